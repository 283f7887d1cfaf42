/*
 * Carries text and selection state between toolkit controls and plain strings. LF-separated lines
 * become the TAB-separated cells of a row, selected rows become a count or a mask, and saved
 * searches and the wizard's school details are copied into their controls. Nothing is remembered
 * here between calls, and a missing control or window ends a call before anything is written.
 */
#include "ui/list_controls.h"

#include <QStringList>

#include "core/preference_file.h"
#include "core/text_utilities.h"
#include "model/settings_colours.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/ui_state.h"

namespace qm {

namespace {

bool IsListKind(int gadget) {
    const int kind = tk::ControlKindOf(gadget);
    return kind == tk::kList || kind == tk::kMultiList || kind == tk::kTree;
}

// Field k (from 1) of an LF-separated text, empty when missing.
QString LineField(const QStringList& lines, int k) { return k <= lines.size() ? lines[k - 1] : QString(); }

}  // namespace

// ---- list controls ----

void SetItemLines(int gadget, int item, const QString& text, int columns) {
    if (!tk::ControlExists(gadget) || item < 0 || item >= tk::ItemCount(gadget)) return;
    QString body = text;
    // Trailing LFs would count as extra empty columns: "a\nb\n\n" is cut to "a\nb", whose one LF
    // gives 2 columns. An empty text gives 1 column, so it blanks the first cell.
    if (columns == 0) {
        while (body.endsWith(QLatin1Char('\n'))) body.chop(1);
        columns = int(body.count(QLatin1Char('\n'))) + 1;
    }
    const QStringList lines = body.split(QLatin1Char('\n'));
    const int kind = tk::ControlKindOf(gadget);
    // Other kinds of control take the first line as the whole item text.
    if (kind != tk::kMultiList && kind != tk::kTree) {
        if (columns >= 1) tk::SetItemText(gadget, item, LineField(lines, 1));
        return;
    }
    // Starting from the present cells keeps the columns past `columns`: writing "a\nb" over the
    // cells x, y, z gives a, b, z.
    QStringList cells = tk::ItemText(gadget, item).split(QLatin1Char('\t'));
    while (cells.size() < columns) cells.append(QString());
    // A TAB inside a line would split it over two columns.
    for (int k = 1; k <= columns; ++k) cells[k - 1] = LineField(lines, k).replace(QLatin1Char('\t'), QLatin1Char(' '));
    tk::SetItemText(gadget, item, cells.join(QLatin1Char('\t')));
}

int CountSelectedItems(int gadget) {
    if (!IsListKind(gadget)) return 0;
    int count = 0;
    for (int row = 0, rows = tk::ItemCount(gadget); row < rows; ++row) {
        if (tk::ItemState(gadget, row) & tk::kRowSelected) ++count;
    }
    return count;
}

QString GetSelectionMask(int gadget) {
    if (!tk::ControlExists(gadget)) return QString();
    const int rows = tk::ItemCount(gadget);
    if (rows <= 0) return QString();
    // A control that has items but is not a list kind gets one space per item, so the mask's
    // length still matches the item count.
    if (!IsListKind(gadget)) return QString(rows, QLatin1Char(' '));
    QString mask(rows, QLatin1Char(' '));
    for (int row = 0; row < rows; ++row) {
        if (tk::ItemState(gadget, row) & tk::kRowSelected) mask[row] = u'.';
    }
    return mask;
}

void LoadSearchHistory() {
    constexpr int kSearchHistoryList = 49;
    if (!tk::ControlExists(kSearchHistoryList)) return;
    // Cleared before the file is looked for, so a missing or unreadable preference file leaves an
    // empty list, not old searches.
    tk::ClearItems(kSearchHistoryList);
    const QString path = PersonalFilePath();
    PreferenceFile file;
    if (path.isEmpty() || !OpenPreferences(file, path)) return;
    bool inGroup = false;
    for (const PreferenceLine& line : file.lines) {
        if (line.kind == PreferenceLine::Group) {
            // Only the first "Searches" group counts, as the settings reader sees it.
            if (inGroup) break;
            inGroup = line.name.compare(QLatin1String("Searches"), Qt::CaseInsensitive) == 0;
        } else if (inGroup && line.kind == PreferenceLine::Key) {
            tk::AddItem(kSearchHistoryList, TrimSpacesAndTabs(line.value));
        }
    }
}

// ---- setup wizard ----

void FillSetupWizardSchoolPage() {
    if (!tk::WindowExists(60)) return;
    tk::SetText(223, setupWizardSchool.name);
    tk::SetText(224, setupWizardSchool.address);
    tk::SetText(225, setupWizardSchool.telephone);
    tk::SetText(226, setupWizardSchool.website);
    tk::SetText(227, setupWizardSchool.email);
    tk::SetState(228, setupWizardSchool.sessions);
}

}  // namespace qm
