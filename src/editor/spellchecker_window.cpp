/*
 * Runs the spellchecker as a series of control events: an event acts on the word in hand, searches
 * for the next misspelling and returns with that word selected. The searches leave the position in
 * the active text's selection and the word in editorChoices.selectedText, and ShowSpellWord copies
 * that word to the word field. The place in a run over several pupils is kept in spellcheckState,
 * so ContinueSpellcheck can go on through WalkPupils and WalkPage at a later event. A run ends by
 * setting spellcheckMode back to 0, after which the same buttons work on the open subject alone.
 */
#include "editor/spellchecker_window.h"

#include <QString>
#include <QStringList>

#include <span>

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/editor_panes.h"
#include "editor/editor_panes_state.h"
#include "editor/format_commands.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/spellchecker_state.h"
#include "editor/spelling_search.h"
#include "editor/text_insertion.h"
#include "model/editor_choices_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "render/page_item_widgets.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/status_bar.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kWindowWidth = 944;
constexpr int kWindowHeight = 408;
constexpr int kMaxWindowHeight = 984;
constexpr int kPaneWidth = 603;
constexpr int kPaneHeight = 100;
// The two captions above the lists carry no number of the program's own.
constexpr int kSuggestionsCaption = 300845;
constexpr int kUserWordsCaption = 300847;
constexpr int kCautionCount = 35;  // more pupils than this ask first
constexpr quint32 kCorrectColour = 0x00A000;
constexpr quint32 kIncorrectColour = 0x0000A0;
// Windows the Spellchecker keeps out of reach while it is open.
constexpr int kHeldWindows[] = {56, 57, 58, 67};

const QString kHint = QStringLiteral("Please select an option or exit the spellchecker.");
const QString kNoErrors = QStringLiteral("No spelling errors found");
// Characters an own word may not hold; the blank has its own message.
const QString kRefusedCharacters = QStringLiteral("\"!@\u00A3$%^&*()+=[]{}\\/?.,<>~\u00A7\u00B1|;:#\u20AC");

// A reference to the shared state, so spellcheckState.reset() also clears what the functions here
// read.
SpellcheckState& check = spellcheckState;

// The window's data holds its owner's number, written by OpenSpellcheckerWindow. A window that
// exists with data 0 therefore counts as not in use and may be opened over another owner.
bool InUse() { return tk::WindowExists(kSpellcheckerWindow) && tk::WindowData(kSpellcheckerWindow) != 0; }

// Tested before a word is written into the text, so that a report set other than the school's own
// current one is left unchanged.
bool ShowsSchoolSet() { return schoolRecords.currentReportId == schoolDetails.report; }

// A requester enables the windows it held once it goes; the Spellchecker's
// owner stays out of reach while the window is in use.
void KeepMainWindowDisabled() {
    if (InUse()) SetWindowDisabled(kMainWindow, 1);
}
void Warn(const QString& text) {
    ShowWarningMessage(text);
    KeepMainWindowDisabled();
}
void Inform(const QString& text) {
    ShowInfoMessage(text);
    KeepMainWindowDisabled();
}
bool AskedYes(const QString& text) {
    // The answer is kept while the main window is disabled again. Anything other than kAnswerYes
    // counts as no.
    const bool yes = AskYesNo(text) == kAnswerYes;
    KeepMainWindowDisabled();
    return yes;
}

void ShowProgress(int position, int length) {
    // Whole percent, rounded down: 1 of 3 gives 33 and 1 of 1 gives 100. A length of 0 gives 0
    // instead of a division by zero.
    tk::SetStatusProgress(kSpellStatusBar, 0, length > 0 ? position * 100 / length : 0);
}

// ---- the window ----

// The command buttons in a row of their own under the header strip, the
// word's row and the lists below them.
constexpr int kCommandRowY = 60;
// Each row is 25 high with a gap of 4 below it, which puts the rows at 60, 89 and 118. Moving
// kCommandRowY moves everything below it too.
constexpr int kWordRowY = kCommandRowY + 29;
constexpr int kListsY = kWordRowY + 29;
constexpr int kListsHeight = 228;

void AddCommandButtons() {
    const auto at = [](int x, int width) { return tk::Place{kSpellcheckerWindow, x, kCommandRowY, width, 25}; };
    CreateIconButton(kSpellHelpButton, at(4, 90), QStringLiteral("Help"));
    CreateIconButton(kCheckSubjectButton, at(98, 184), QStringLiteral("Check subject"), {.icon = kSpellcheckIcon});
    CreateIconButton(kCheckSelectedButton, at(286, 278), QStringLiteral("Check selected [student](s)"),
                     {.icon = kSpellcheckIcon});
    CreateIconButton(kCheckAllListedButton, at(589, 184), QStringLiteral("Check all listed"), {.icon = kWarningIcon});
    CreateIconButton(kSpellDeleteUserWordButton, at(799, 141), QStringLiteral("Delete user word"));
}

void AddWordControls() {
    const auto at = [](int x, int y, int width, int height) { return tk::Place{kSpellcheckerWindow, x, y, width, height}; };
    tk::AddTextField(kSpellWordField, at(4, kWordRowY, 184, 25), QString());
    tk::AddLabel(kSpellVerdictLabel, at(192, kWordRowY + 4, 90, 25), QString());
    CreateIconButton(kSpellAddButton, at(286, kWordRowY, 90, 25), QStringLiteral("Add"));
    CreateIconButton(kSpellSkipButton, at(380, kWordRowY, 90, 25), QStringLiteral("Skip"));
    CreateIconButton(kSpellReplaceButton, at(474, kWordRowY, 90, 25), QStringLiteral("Replace"));
    CreateIconButton(kSpellDeleteButton, at(568, kWordRowY, 90, 25), QStringLiteral("Delete"));
    tk::AddLabel(kSuggestionsCaption, at(662, kWordRowY + 4, 133, 25), QStringLiteral("Suggestions:"));
    tk::AddLabel(kUserWordsCaption, at(799, kWordRowY + 4, 141, 25), QStringLiteral("User dictionary:"));
    tk::AddList(kSpellSuggestionList, at(662, kListsY, 133, kListsHeight));
    tk::AddList(kSpellUserWordList, at(799, kListsY, 141, kListsHeight));
}

// The four preview panes of the subject: Subject Start, Title, Report Text,
// Subject End, each the page's full width at the canvas width.
void AddEditorPanes() {
    tk::AddScrollArea(kSpellPaneArea, tk::Place{kSpellcheckerWindow, 4, kListsY, 654, kListsHeight});
    tk::SetInnerSizeIfChanged(kSpellPaneArea, kPaneWidth, kPaneHeight);
    tk::SetScrollStep(kSpellPaneArea, 10);
    static constexpr qint32 kPaneTypes[kEditorPanes] = {kSubjectStartSection, kTitleSection, kReportTextSection,
                                                        kSubjectEndSection};
    std::vector<PageItem>& panes = editorPanes.editorPaneItems;
    // Every pane starts from a fresh PageItem, so no widget or drawing state of an earlier window
    // is carried into the new canvases.
    panes.assign(kEditorPanes, PageItem());
    // The fallback also keeps the zoom below from dividing by zero. With a page width of 2100 the
    // zoom is 603 / 2100, about 0.287.
    const int pageWidth = startupState.pageWidth > 0 ? startupState.pageWidth : 2100;
    for (int i = 0; i < kEditorPanes; ++i) {
        const int canvas = kSpellFirstPane + i;
        tk::AddCanvas(canvas, tk::Place{kSpellcheckerWindow, 0, 0, kPaneWidth, kPaneHeight, kSpellPaneArea});
        PageItem& pane = panes[size_t(i)];
        pane.type = kPaneTypes[i];
        // Ties the item to its canvas, numbered 849 to 852 in the order of kPaneTypes. The pane
        // types and the canvas numbers must keep the same order.
        WidgetOf(pane).gadget = canvas;
        pane.zoom = double(kPaneWidth) / double(pageWidth);
    }
}

void CreateSpellcheckerWindow(int owner) {
    tk::OpenWindow(kSpellcheckerWindow, kWindowWidth, kWindowHeight, programIdentity.programTitle,
                   tk::kWindowCloseBox | tk::kWindowCentredOnOwner, tk::WindowExists(owner) ? owner : -1);
    SetThemedWindowBackground(kSpellcheckerWindow);
    tk::AddStatusBar(kSpellStatusBar, kSpellcheckerWindow, {tk::kLeaveUnchanged});
    // The table is indexed by window number, and the entry is filled in before DrawWindowHeader is
    // called for that window.
    WindowHeader& header = windowHeaderTable.windowHeaders[size_t(kSpellcheckerWindow)];
    header.icon = kSpellcheckIcon;
    header.title = QStringLiteral("Spellchecker");
    header.statusBar = kSpellStatusBar;
    DrawWindowHeader(kSpellcheckerWindow);
    AddCommandButtons();
    AddWordControls();
    AddEditorPanes();
    // Minimum and maximum width are equal, so only the height can be changed, between 408 and 984.
    tk::SetInnerSizeLimits(kSpellcheckerWindow, kWindowWidth, kWindowHeight, kWindowWidth, kMaxWindowHeight);
}

void HoldOtherWindows() {
    ReleaseWindowsHeldBy(kSpellcheckerWindow);  // shown again: hold each once
    for (int window : kHeldWindows) HoldWindowForDialog(kSpellcheckerWindow, window);
}

// ---- walking the pupils ----

struct QueuedPupils {
    QList<qint32> ids;
    bool formsDiffer = false;
};

// Mode 1 takes the selected rows and also the pupil whose page is open, selected or not, as long
// as that pupil is listed. Mode 2 takes every listed row.
QueuedPupils QueuePupils(int mode) {
    QueuedPupils queued;
    qint32 firstForm = 0;
    for (const StudentRecord& row : ListedStudentRows()) {
        if (mode == 1 && row.selected == 0 && row.id != reportPage.currentStudentId) continue;
        queued.ids.append(row.id);
        // A pupil without a form is queued but never counts as a different form. Forms 0, 3, 3, 5
        // make 3 the first form, and only the 5 sets formsDiffer.
        if (row.form_id == 0) continue;
        if (firstForm == 0) firstForm = row.form_id;
        else if (row.form_id != firstForm) queued.formsDiffer = true;
    }
    return queued;
}

bool CautionAccepted(const QueuedPupils& queued) {
    // 35 pupils of one form go ahead without a question, while 36 are asked about. Two different
    // forms are asked about however few the pupils are.
    const bool many = queued.ids.size() > kCautionCount;
    if (!queued.formsDiffer && !many) return true;
    QString text = QStringLiteral("Caution required.") + QChar(kHeadlineSeparator) +
                   QStringLiteral("You are about to spell check: ~red \r");
    if (queued.formsDiffer) text += QStringLiteral("\r[Students] from different [forms].\r");
    if (many) text += QStringLiteral("\rA large amount of [students].\r");
    text += QStringLiteral(" ~black \r") +
            QStringLiteral("You should only do this when you are sure that others have finished editing these "
                           "[student]s.\r\r") +
            QStringLiteral("Are you sure you want to continue?");
    return AskedYes(text);
}

// The open page's edits join the queue before the next pupil's page is built.
void OpenQueuedPupil() {
    const int length = int(check.spellcheckQueue.size());
    // Counting one more step than there are pupils keeps the bar below full while the last one is
    // checked. Four pupils show 20, 40, 60 and 80 percent, and EndWalk then shows 100.
    ShowProgress(check.spellcheckPupilIndex + 1, length + 1);
    QueueChangedParagraphs();
    reportPage.currentStudentId = check.spellcheckQueue.at(check.spellcheckPupilIndex);
    OpenStudentDocument(signedIn.credentials, 1);
}

// The editable texts of the open page from item `from` on; true when a
// misspelling is selected and shown.
bool WalkPage(int from) {
    for (int index = from;;) {
        // The index is kept in the state because the walk stops at each misspelling, and
        // ContinueSpellcheck later resumes at the section after this one.
        check.spellcheckSection = FindNextMisspeltSection(index);
        RefreshSpellcheckerWindow();
        if (check.spellcheckSection < 0) return false;
        // Searches from the first character, because the section has only just become active and
        // its caret need not be at the start. Searching on from the selection could pass over
        // words.
        if (FindNextMisspelling(1) != 0) {
            ShowSpellWord();
            return true;
        }
        // Without the step past this section the same one would be found again and the loop would
        // not end.
        index = check.spellcheckSection + 1;
    }
}

// From item `from` of the current pupil's page, then the following pupils.
bool WalkPupils(int from) {
    // Covers an empty queue and a run that has finished, since the loop below leaves the index
    // equal to the queue's size.
    if (check.spellcheckPupilIndex < 0 || check.spellcheckPupilIndex >= check.spellcheckQueue.size()) return false;
    while (!WalkPage(from)) {
        if (++check.spellcheckPupilIndex >= check.spellcheckQueue.size()) return false;
        OpenQueuedPupil();
        // Only the page already open is resumed part of the way down. The page of each following
        // pupil is searched from its first item.
        from = 0;
    }
    return true;
}

void EndWalk(const QString& text) {
    // The full bar is set before the message, so it is there while the message is up.
    // SetSpellButtons then resets it along with the hint.
    ShowProgress(1, 1);
    Inform(text);
    SetSpellButtons(0);
    check.spellcheckMode = 0;
}

// Starts a run and returns at the first misspelling with spellcheckMode still set, which is how
// later clicks on Skip, Replace and the like know to go on through the queue. With no misspelling
// at all the run ends here.
void CheckPupils(int mode) {
    if (schoolRecords.studentRowCount <= 0) {
        Warn(QStringLiteral("No [student]s to check spelling for!"));
        return;
    }
    SetSpellButtons(1);
    check.spellcheckMode = mode;
    const QueuedPupils queued = QueuePupils(mode);
    check.spellcheckQueue = queued.ids;
    // The check buttons are already hidden and the mode is set by now, so a refusal has to undo
    // both. The pupil that is open stays open.
    if (!CautionAccepted(queued)) {
        SetSpellButtons(0);
        check.spellcheckMode = 0;
        return;
    }
    check.spellcheckPupilIndex = 0;
    // With -1 here, resuming at spellcheckSection + 1 would begin at item 0.
    check.spellcheckSection = -1;
    if (!check.spellcheckQueue.isEmpty()) {
        OpenQueuedPupil();
        if (WalkPupils(0)) return;
    }
    EndWalk(kNoErrors);
}

// ---- the controls ----

void CheckSubject() {
    SetSpellButtons(1);
    check.spellcheckMode = 0;
    if (FindNextMisspelling(0) != 0) {
        ShowSpellWord();
        return;
    }
    ShowProgress(1, 1);
    Inform(kNoErrors);
    SetSpellButtons(0);
}

// Returns an empty string for a word that may be added, else the message for the first rule it
// breaks. "well done" gets the message about the space and "and/or" the one naming '/'.
// Apostrophes, hyphens and digits are not refused, so "co-op" goes on to the dictionary test.
QString RefusalOfWord(const QString& word) {
    if (word.isEmpty()) return QStringLiteral("Nothing to add, please try again.");
    if (word.contains(u' ')) return QStringLiteral("Word cannot be added because it contains a space character.");
    for (const QChar c : word)
        if (kRefusedCharacters.contains(c))
            return QStringLiteral("Word cannot be added because it contains a '") + c + QStringLiteral("' character.");
    if (IsKnownWord(word)) return QStringLiteral("Word cannot be added because it is already in the dictionary.");
    return QString();
}

// The selected misspelling becomes `word`, an undo step of its own.
bool PutWordInSelection(const QString& word) {
    // An empty selectedText means no word is waiting to be changed. Callers clear it after a
    // change, so the same selection is not written over twice.
    if (editorChoices.selectedText.isEmpty() || !ShowsSchoolSet()) return false;
    InsertTextAtCaret(word, {.allowEmpty = true, .forceArrange = true, .pushUndo = true});
    return true;
}

void AddWord() {
    const QString word = tk::GetText(kSpellWordField).trimmed();
    const QString refusal = RefusalOfWord(word);
    if (!refusal.isEmpty()) {
        Warn(refusal);
        return;
    }
    // With 0 as its second argument ToggleUserWord adds the word, with 1, as in DeleteUserWord, it
    // removes it. A result of 0 means nothing was added.
    if (ToggleUserWord(word, 0) == 0) {
        Warn(QStringLiteral("Unable to add word to user dictionary."));
        return;
    }
    RefreshSpellcheckerWindow();
    Inform(QStringLiteral("Word added to user dictionary."));
    // The field may have been edited since the misspelling was shown, so the added word also goes
    // into the text. With "Smyth" selected and "Smythe" in the field, "Smythe" is added and
    // replaces "Smyth".
    if (PutWordInSelection(word)) {
        MarkReportTextItemsForRedraw();
        // The release order makes the writes before this store visible to a thread that reads the
        // flag with acquire order.
        spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
        RefreshEditorPanes();
        editorChoices.selectedText.clear();
    }
    ContinueSpellcheck();
}

void ReplaceOrDelete(bool remove) {
    const QString field = tk::GetText(kSpellWordField);
    // Delete needs a word in the field as well, although it inserts nothing from it. The trimmed
    // copy serves only this test; Replace inserts the field as typed.
    if (editorChoices.selectedText.isEmpty() || field.trimmed().isEmpty() || !ShowsSchoolSet()) return;
    // Each change is an undo step of its own, apart from the typing before it.
    if (remove)
        InsertTextAtCaret(QString(), {.allowEmpty = true, .forceArrange = true, .pushUndo = true, .swallowSpace = true});
    else
        InsertTextAtCaret(field, {.allowEmpty = true, .forceArrange = true, .pushUndo = true});
    MarkReportTextItemsForRedraw();
    RefreshEditorPanes();
    // If the search that follows finds nothing, this stays empty and a further Replace or Delete
    // does nothing.
    editorChoices.selectedText.clear();
    ContinueSpellcheck();
}

// A single click only copies the word to the field and judges it. A double click also puts it in
// place of the selected misspelling and moves on to the next one.
void TakeListWord(int list, bool replace) {
    const int row = tk::GetState(list);
    if (row < 0 || row >= tk::ItemCount(list)) return;
    const QString word = tk::ItemText(list, row);
    if (replace && PutWordInSelection(word)) {
        RefreshEditorPanes();
        editorChoices.selectedText.clear();
    }
    tk::SetText(kSpellWordField, word);
    // Passing 0 leaves the suggestion list as it is. Refilling it here would replace the rows the
    // user is choosing from.
    CheckWordSpelling(0);
    if (replace) ContinueSpellcheck();
}

void DeleteUserWord() {
    const int row = tk::GetState(kSpellUserWordList);
    if (row < 0 || row >= tk::ItemCount(kSpellUserWordList)) {
        Warn(QStringLiteral("First select a word from the list above."));
        return;
    }
    ToggleUserWord(tk::ItemText(kSpellUserWordList, row), 1);
    spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
    MarkReportTextItemsForRedraw();
    // Starts again at the top of the active text, because the removed word may now count as
    // misspelt before the current selection.
    FindNextMisspelling(1);
    RefreshSpellcheckerWindow();
}

bool IsClick(const tk::Event& event) { return event.subtype == tk::kSubClick; }

}  // namespace

int OpenSpellcheckerWindow(int owner) {
    // Its verdicts and its walk are the dictionary's: a loader at work is waited for.
    AwaitDictionary();
    // A non-zero owner is a fresh opening and is refused while the window is in use, before the
    // new owner is disabled. Owner 0 shows the window again over its last owner, even while in
    // use.
    if (owner != 0) {
        if (InUse()) {
            ShowWarningMessage(QStringLiteral("Cannot open window as already in use."));
            return 0;
        }
        SetWindowDisabled(owner, 1);
    } else {
        owner = check.spellcheckOwner;
    }

    if (tk::WindowExists(kSpellcheckerWindow)) {
        if (owner != check.spellcheckOwner) SetParentWindow(kSpellcheckerWindow, owner);
    } else {
        CreateSpellcheckerWindow(owner);
    }
    check.spellcheckOwner = owner;
    tk::SetWindowData(kSpellcheckerWindow, owner);

    // Copied before ExtendSelectionToTags runs, so the field shows the words as they were
    // selected, without anything the extension takes in.
    const QString selected = editorChoices.selectedText.trimmed();
    if (!selected.isEmpty()) {
        ExtendSelectionToTags();
        tk::SetText(kSpellWordField, selected);
        RefreshSpellcheckerWindow();
    } else if (FindNextMisspelling(1) != 0) {
        ShowSpellWord();
    } else {
        tk::SetText(kSpellWordField, QString());
        RefreshSpellcheckerWindow();
    }

    SetSpellButtons(0);
    // A run over several pupils that was still under way is dropped when the window is opened or
    // shown again.
    check.spellcheckMode = 0;
    DrawWindowHeader(kSpellcheckerWindow);
    tk::ShowWindow(kSpellcheckerWindow);
    HoldOtherWindows();
    return 0;
}

void CheckWordSpelling(int withSuggestions) {
    const QString word = tk::GetText(kSpellWordField).trimmed();
    // Cleared before the early returns, so a blank or correct word leaves an empty list and not
    // the suggestions for the word before it.
    if (withSuggestions != 0) tk::ClearItems(kSpellSuggestionList);
    if (word.isEmpty()) {
        tk::SetText(kSpellVerdictLabel, QString());
        return;
    }
    if (IsKnownWord(word)) {
        tk::SetText(kSpellVerdictLabel, QStringLiteral("Correct"));
        tk::SetTextColour(kSpellVerdictLabel, kCorrectColour);
        return;
    }
    tk::SetText(kSpellVerdictLabel, QStringLiteral("Incorrect"));
    tk::SetTextColour(kSpellVerdictLabel, kIncorrectColour);
    if (withSuggestions == 0) return;
    BuildSpellingSuggestions(word);
    for (const SpellingSuggestion& suggestion : std::as_const(spellingState.spellingSuggestions))
        tk::AddItem(kSpellSuggestionList, suggestion.word);
}

void SetSpellButtons(int running) {
    const bool pupilChecks = running == 0 && reportPage.batchscribeMode == 0;
    tk::ShowControl(kCheckSelectedButton, pupilChecks);
    tk::ShowControl(kCheckAllListedButton, pupilChecks);
    tk::ShowControl(kCheckSubjectButton, running == 0);
    ShowSpellOptionHint();
}

void ShowSpellWord() {
    // The field is set first because the refresh takes its verdict and suggestions from the field,
    // not from the selection.
    tk::SetText(kSpellWordField, editorChoices.selectedText.trimmed());
    RefreshSpellcheckerWindow();
}

void RefreshSpellcheckerWindow() {
    if (!tk::WindowExists(kSpellcheckerWindow)) return;
    tk::ClearItems(kSpellUserWordList);
    for (const QString& word : std::as_const(spellingState.userWordList)) tk::AddItem(kSpellUserWordList, word);
    CheckWordSpelling(1);
    RefreshEditorPanes();
}

void ShowSpellOptionHint() {
    tk::SetStatusText(kSpellStatusBar, 0, kHint);
    tk::SetStatusProgress(kSpellStatusBar, 0, -1);
}

void ContinueSpellcheck() {
    // The rest of the active text comes first in every mode. Only when it holds no more
    // misspellings does the mode decide what follows.
    if (FindNextMisspelling(0) != 0) {
        ShowSpellWord();
        return;
    }
    if (check.spellcheckMode == 0) {
        if (!AskedYes(QStringLiteral("You have checked to the end of the subject, would you like to start again "
                                     "from the beginning?"))) {
            SetSpellButtons(0);
        } else if (FindNextMisspelling(1) != 0) {
            ShowSpellWord();
        } else {
            ShowProgress(1, 1);
            Inform(kNoErrors);
            SetSpellButtons(0);
        }
        return;
    }
    // The current section has just been searched to its end, so the walk goes on with the next
    // one.
    if (WalkPupils(check.spellcheckSection + 1)) return;
    EndWalk(QStringLiteral("No more spelling errors found"));
}

// Returns true for the window's own controls even when the event's subtype calls for nothing, so
// the caller sees them as dealt with.
bool HandleSpellcheckerControl(const tk::Event& event) {
    if (event.kind != tk::kEventControl || event.window != kSpellcheckerWindow) return false;
    switch (event.control) {
    case kSpellWordField:
        if (event.subtype == tk::kSubChange) CheckWordSpelling(1);
        return true;
    case kCheckSubjectButton:
        if (IsClick(event)) CheckSubject();
        return true;
    case kCheckSelectedButton:
    case kCheckAllListedButton:
        if (!IsClick(event)) return true;
        CheckPupils(event.control == kCheckSelectedButton ? 1 : 2);
        ShowSpellOptionHint();
        return true;
    case kSpellAddButton:
        if (!IsClick(event)) return true;
        AddWord();
        ShowSpellOptionHint();
        return true;
    case kSpellSkipButton:
        if (!IsClick(event)) return true;
        ContinueSpellcheck();
        ShowSpellOptionHint();
        return true;
    case kSpellReplaceButton:
    case kSpellDeleteButton:
        if (!IsClick(event)) return true;
        ReplaceOrDelete(event.control == kSpellDeleteButton);
        ShowSpellOptionHint();
        return true;
    case kSpellSuggestionList:
    case kSpellUserWordList:
        if (event.subtype != tk::kSubClick && event.subtype != tk::kSubDoubleClick) return true;
        TakeListWord(event.control, event.subtype == tk::kSubDoubleClick);
        ShowSpellOptionHint();
        return true;
    case kSpellDeleteUserWordButton:
        if (IsClick(event)) DeleteUserWord();
        return true;
    case kSpellHelpButton:
        if (IsClick(event)) OpenHelpTopic(QString());
        return true;
    // Claims the controls from 843 to 860 that have no case above: the verdict label, the pane
    // area and the four panes.
    default: return event.control >= kSpellWordField && event.control <= kCheckAllListedButton;
    }
}

}  // namespace qm
