#pragma once

// What the Legacy Past Reports window (55) holds between its events: the
// files found, the records of the file shown, the report in the viewer and
// its character grid with the selection. User-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>

#include "model/legacy_grid.h"
#include "model/legacy_reports_file.h"

namespace qm {

inline constexpr int kLegacyCanvas = 209;
inline constexpr int kLegacyScrollBar = 210;
inline constexpr int kLegacyFileCombo = 211;
inline constexpr int kLegacyPupilCombo = 212;
inline constexpr int kLegacyMinimumCombo = 213;
inline constexpr int kLegacyFormCombo = 214;
inline constexpr int kLegacyHelpButton = 215;
inline constexpr int kLegacySearchButton = 216;
inline constexpr int kLegacyBrowseButton = 217;
inline constexpr int kLegacyCopyButton = 218;
inline constexpr int kLegacyWidthSlider = 219;
inline constexpr int kLegacyReportsPopup = 55;

struct LegacyCell {
    int column = 0;
    int row = 0;
};

struct LegacyReportsState {
    QStringList legacyReportFiles;  // full paths, sorted once listed
    QList<LegacyReportRecord> legacyReportRecords;
    QStringList legacyForms;
    QString legacyReportText;
    LegacyGrid legacyGrid;
    // The last parse; a width of 0 parses whatever the text.
    QString parsedText;
    int parsedWidth = 0;
    int rowCount = 100;  // the scroll bar's maximum
    LegacyCell selectionStart;
    LegacyCell selectionEnd;
    bool selecting = false;
    bool dragging = false;
    void reset() { *this = LegacyReportsState(); }
};
inline LegacyReportsState legacyReports;

}  // namespace qm
