#pragma once

#include <QtGlobal>

namespace qm {

// documentsFolder = the data folder + "data/"; with report sets, that folder
// and one per report set (its id in decimal), owner-only (0700), each made
// when missing. Failures are not reported. Returns 0.
int CreateReportDataFolders();

}  // namespace qm
