#pragma once

// How a caller asks a downloader for a school list or a report set's rows.

namespace qm {

struct DownloadAsk {
    int statusBar = 0;   // the status bar whose first field shows the wait; 0 none
    bool force = false;  // ask the service even when the stamp or cache says current
};

}  // namespace qm
