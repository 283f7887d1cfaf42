/*
 * Builds the multi-column lists of framed windows and gives rows and record combos a common look.
 * AddFramedList creates the control first and hands it to the window frame only when that worked.
 * Titles and AddListRow texts pass through ApplyTerminology, and RowToneColour asks the theme on
 * each call, so a row has the colour current when it was added.
 */
#include "ui/framed_lists.h"

#include "model/theme.h"
#include "toolkit/controls.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "ui/window_frame.h"

namespace qm {

bool AddFramedList(int list, int window, int height, const QStringList& titles, const QList<int>& widths,
                   bool multiSelect, bool tickBoxes) {
    QStringList shownTitles;
    shownTitles.reserve(titles.size());
    for (const QString& title : titles) shownTitles.append(ApplyTerminology(title));
    if (!tk::AddMultiList(list, ContentPlace(window, height), shownTitles, widths, (multiSelect ? tk::kMultiSelect : 0) | (tickBoxes ? tk::kTickBoxes : 0)))
        return false;
    tk::SetTooltip(list, QStringLiteral("Click 'Refresh' to see more accurate data."));
    UseAlternatingRows(list);
    // Reached only once the list exists, so a failed creation leaves the window's framed content
    // as it was.
    SetFramedContent(window, list);
    return true;
}

quint32 RowToneColour(RowTone tone) {
    switch (tone) {
    case RowTone::Normal: return Themed(ThemeColour::Navy);
    case RowTone::Muted: return Themed(ThemeColour::Red);
    case RowTone::Plain: break;
    }
    return 0;
}

void AddListRow(int control, qint64 id, const QString& text, RowTone tone) {
    tk::AddColouredItem(control, ApplyTerminology(text), id, RowToneColour(tone));
}

void StartRecordCombo(int combo) {
    tk::ClearItems(combo);
    tk::AddItem(combo, QStringLiteral("- - -"), kNoRecord);
}

}  // namespace qm
