/*
 * Turns the selection in the legacy grid, read with the width slider's current state, into text
 * kept in two forms: unexpanded in textEditing.copiedText, expanded on the clipboard. Window
 * events other than the Copy button's go on to HandleLegacyReportsControl.
 */
#include "handlers/legacy_report_copy.h"

#include "exchange/legacy_past_reports_window.h"
#include "exchange/legacy_reports_state.h"
#include "handlers/text_editing_state.h"
#include "model/legacy_grid.h"
#include "text/placeholders.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"

namespace qm {

void CopyLegacyReportText() {
    if (!tk::ControlExists(kLegacyCanvas)) return;
    const QString text = LegacySelectionText(legacyReports.legacyGrid, tk::GetState(kLegacyWidthSlider));
    textEditing.copiedText = text;
    tk::SetClipboardText(ExpandPlaceholders(text, true));
}

void HandleLegacyReportsWindowEvent(const tk::Event& event) {
    if (event.control == kLegacyCopyButton) CopyLegacyReportText();
    else HandleLegacyReportsControl(event);
}

}  // namespace qm
