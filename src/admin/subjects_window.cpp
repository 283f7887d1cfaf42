/*
 * Lists the school's subjects and adds, edits, hides and deletes them. A negative id marks a
 * built-in subject, whose changes are made in schoolRecords and saved together by
 * SaveLocalSubjectChanges; the school's own subjects are written to the service one at a time. The
 * dialog's mode is kept in recordDialogs.subjectEditAdding and the edited id in the name combo's
 * control data, and SaveSubject picks its path from these. An add with an unclear reply is
 * remembered in unclearAdds.subject and settled before a later add is sent. A successful write
 * from the dialog downloads the subjects again and refills the list.
 */
#include "admin/subjects_window.h"

#include <QString>

#include <vector>

#include "admin/admin_frame.h"
#include "admin/record_dialogs_state.h"
#include "admin/unclear_adds.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "layout/layout_lists.h"
#include "model/catalogue_tables.h"
#include "model/record_names.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "model/statement_banks_state.h"
#include "model/subject_guess.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "net/server_request.h"
#include "sync/local_subjects.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"
#include "ui/bank_combos.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kSubjectsWidth = 850;
constexpr int kSubjectsHeight = 400;
constexpr int kSubjectDialogWidth = 568;
constexpr int kSubjectDialogHeight = 205;
constexpr quint32 kSubjectHelpLineColour = 0x0000FF;
constexpr int kSubjectReturnKey = 13;
constexpr int kSubjectReturnMenu = 598;  // moves the focus along the dialog
// The labels carry no number of the program's own.
constexpr int kFirstSubjectCaption = 300540;

// Stands in the language and country fields while they are disabled. EnableLanguageFields compares
// with it to tell the placeholder from typed text.
const QString kNone = QStringLiteral("- - -");
const QString kDownloadText = QStringLiteral("Downloading latest subject list");


// Returns a pointer into subjectList, or null when the id is not there. Don't keep it across a
// download, which may replace the records.
SubjectRecord* FindSubject(qint32 id) {
    for (SubjectRecord& subject : schoolRecords.subjectList)
        if (subject.id == id) return &subject;
    return nullptr;
}

// Compares the whole name, ignoring case, so "languages,French,France" does not match; split such
// a bank with PartsOf first.
bool IsLanguagesBank(const QString& bank) { return bank.compare(QLatin1String("languages"), Qt::CaseInsensitive) == 0; }

// A subject's bank as its record holds it: a built-in one may carry
// "languages,<language>,<country>" in its bank.
struct BankParts {
    QString bank, language, country;
};

// "Languages,French,France" gives bank "Languages", language "French" and country "France". The
// first 9 characters are compared because "languages" has 9 letters, and a comma is required too;
// otherwise the record's own language and country are used.
BankParts PartsOf(const SubjectRecord& subject) {
    if (subject.bank.left(9).compare(QLatin1String("languages"), Qt::CaseInsensitive) == 0 &&
        subject.bank.contains(QLatin1Char(','))) {
        const QStringList parts = subject.bank.split(QLatin1Char(','));
        // value() gives an empty string for a part that is absent, so "languages,French" yields an
        // empty country.
        return {parts.value(0), parts.value(1), parts.value(2)};
    }
    return {subject.bank, subject.language, subject.country};
}

// The bank as the service stores it: the bank's name as the bank spells it
// (another spelling would be listed as a bank of its own), and for languages
// the language and the country after it.
QString WireBank(const BankParts& parts) {
    // The reverse of PartsOf: "Languages", "French" and "France" become "languages,French,France",
    // the first word always in lower case. No bank gives an empty string, and the language and
    // country of another bank are left out.
    if (parts.bank.isEmpty()) return QString();
    if (!IsLanguagesBank(parts.bank)) return parts.bank;
    return QStringLiteral("languages,") + parts.language + QLatin1Char(',') + parts.country;
}

// Edit and the double click only: built-in subjects have negative ids, so
// Add does not come this way with -1.
void SubjectOpenDialogFromList(qint32 id, int owner) {
    recordDialogs.subjectEditAdding = 0;
    OpenSubjectEditWindow(id, owner);
}

// Hiding is a '!' put before the name. The school's own subjects are uploaded one by one, while
// the built-in ones are changed here and saved once after the loop.
void HideSubjects(const std::vector<qint32>& ids) {
    bool builtInHidden = false;
    for (const qint32 id : ids) {
        SubjectRecord* subject = FindSubject(id);
        // Skips an id that is gone and a subject already hidden, which would otherwise gain a
        // second '!'.
        if (subject == nullptr || subject->name.startsWith(QLatin1Char('!'))) continue;
        subject->name.prepend(QLatin1Char('!'));
        if (subject->id < 0) builtInHidden = true;
        else
            UploadChangedSubject(signedIn.credentials, subject->id, subject->name, WireBank(PartsOf(*subject)),
                                 kTransferStatusBar);
    }
    // One write carries every built-in subject's change.
    if (builtInHidden) SaveLocalSubjectChanges(signedIn.credentials);
}

// Built-in subjects live in the school's setting, not on the service's list.
bool KeepBuiltInSubject(qint32 id) {
    // True means the subject must be kept. Only negative ids are refused, so the school's own
    // subjects go on to deletion.
    if (id >= 0) return false;
    // No request was made: no earlier request's reason belongs beside it.
    ShowErrorMessage(QStringLiteral("You cannot delete an official subject, try hiding it."));
    return true;
}

RequestResult DeleteOwnSubject(const Credentials& credentials, qint32 id) {
    return DeleteSubject(credentials, id, kTransferStatusBar);
}

// Gathers the texts and functions through which the shared admin list code works on subjects: what
// to download, how to fill, edit, hide and delete, and which records to keep.
AdminList SubjectsList() {
    AdminList admin;
    admin.window = kSubjectsWindow;
    admin.list = kSubjectsList;
    admin.downloadText = kDownloadText;
    admin.download = DownloadSubjects;
    admin.fill = FillSubjectsList;
    admin.openEditor = SubjectOpenDialogFromList;
    const QString lead =
        QStringLiteral("Deleting a subject is not recommended as it may permanently affect other report data.\r\r");
    admin.hideQuestion = lead + QStringLiteral("Would you rather hide the subject instead?");
    admin.hideQuestionMany = lead + QStringLiteral("Would you rather hide the subjects instead?");
    admin.hideRecords = HideSubjects;
    admin.recordWord = QStringLiteral(" subject");
    admin.deleteWarning = QStringLiteral(" (NOT RECOMMENDED)");
    admin.deleteIcon = IconCode(kSubjectsIcon, kOverlayDelete);
    admin.keepRecord = KeepBuiltInSubject;
    admin.deleteRecord = DeleteOwnSubject;
    admin.deleteFailure = QStringLiteral("Unable to delete subject.");
    return admin;
}

void BuildSubjectsWindow() {
    const struct {
        int control;
        const char* caption;
    } buttons[] = {{kSubjectsHelpButton, "Help"},
                   {kSubjectsRefreshButton, "Refresh"},
                   {kSubjectsAddButton, "Add"},
                   {kSubjectsEditButton, "Edit"},
                   {kSubjectsDeleteButton, "Delete"}};
    int index = 0;
    for (const auto& button : buttons)
        CreateIconButton(button.control, StripButtonPlace(kSubjectsWindow, index++), QLatin1String(button.caption));
    // The toggle takes the next place after the five plain buttons, index 5.
    IconButtonLook toggle;
    toggle.flags = tk::kButtonToggle;
    CreateIconButton(kSubjectsUnhideToggle, StripButtonPlace(kSubjectsWindow, index), QStringLiteral("Unhide"), toggle);
    AddFramedList(kSubjectsList, kSubjectsWindow, kSubjectsHeight - kHeaderHeight - kButtonStripHeight,
                  {QStringLiteral("Name"), QStringLiteral("Bank"), QStringLiteral("Language"), QStringLiteral("Country")},
                  {250, 250, 150, 150}, true);
}

// ---- the subject dialog

constexpr int kSubjectFieldX = 92;

// Lays the dialog out in rows: name, bank, language beside country, then the help line. Choices
// that don't change between openings are added here; the banks are filled in at each opening.
void BuildSubjectDialog() {
    const DialogRows rows(kSubjectEditWindow, kSubjectDialogHeight, 29);
    // 568 less 92 less 8 is 468, so full-width fields end at 560.
    const int fullWidth = kSubjectDialogWidth - kSubjectFieldX - 8;
    const struct {
        int x, row;
        const char* caption;
    } captions[] = {{8, 0, "Name:"}, {8, 1, "Bank:"}, {8, 2, "Language:"}, {296, 2, "Country:"}};
    // The four labels take the numbers 300540 to 300543.
    int number = kFirstSubjectCaption;
    for (const auto& c : captions) tk::AddLabel(number++, rows.Label(c.row, c.x, 80), QLatin1String(c.caption));
    tk::AddEditableCombo(kSubjectNameCombo, rows.Field(0, kSubjectFieldX, fullWidth));
    // The bank is guessed from what was typed, not from a completion of it.
    tk::SetInlineCompletion(kSubjectNameCombo, false);
    // An empty first item, so a chosen index above 0 means a catalogue subject. GuessFromName
    // relies on this.
    tk::AddItem(kSubjectNameCombo, QString(), 0);
    // Only entries marked '*' or 'e' are offered. The entry's code goes in as item data, by which
    // CatalogueEntry finds it again.
    for (const SubjectCatalogueEntry& entry : subjectCatalogue)
        if (entry.marks.contains(QLatin1Char('*')) || entry.marks.contains(QLatin1Char('e')))
            tk::AddItem(kSubjectNameCombo, entry.name, entry.code);
    tk::AddDropDown(kSubjectBankCombo, rows.Field(1, kSubjectFieldX, fullWidth));
    tk::AddEditableCombo(kSubjectLanguageCombo, rows.Field(2, kSubjectFieldX, 200));
    for (const QString& language : LanguageChoices()) tk::AddItem(kSubjectLanguageCombo, language);
    // Starts at 380 and is 568 less 388, or 180, wide, so it ends at 560 like the fields above.
    tk::AddEditableCombo(kSubjectCountryCombo, rows.Field(2, 380, kSubjectDialogWidth - 388));
    for (const QString& country : CountryChoices()) tk::AddItem(kSubjectCountryCombo, country);
    tk::AddLabel(kSubjectHelpLine, rows.Label(3, 8, kSubjectDialogWidth - 16), QString(), tk::kAlignCentre);
    tk::SetTextColour(kSubjectHelpLine, kSubjectHelpLineColour);
    CreateIconButton(kSubjectDialogHelpButton, rows.Bottom(StripButtonPlace(kSubjectEditWindow, 0)), QStringLiteral("Help"));
    CreateIconButton(kSubjectOkButton, rows.Bottom(StripEndButtonPlace(kSubjectEditWindow, 1)), QStringLiteral("Ok"));
    CreateIconButton(kSubjectCancelButton, rows.Bottom(StripEndButtonPlace(kSubjectEditWindow, 0)), QStringLiteral("Cancel"));
    tk::AddShortcut(kSubjectEditWindow, kSubjectReturnKey, kSubjectReturnMenu);
}

void SubjectSetDialogHeader(const QString& title, int overlay) {
    SetWindowHeader(kSubjectEditWindow, IconCode(kSubjectsIcon, overlay), title);
}

bool LanguagesChosen() {
    const int selected = tk::GetState(kSubjectBankCombo);
    // Item 0 stands for no bank, and a negative state for no selection; neither counts as
    // languages.
    return selected > 0 && IsLanguagesBank(tk::ItemText(kSubjectBankCombo, selected));
}

// Language and country are asked only for a languages bank.
void ShowLanguageFields(bool languages, const QString& language, const QString& country) {
    // Overwrites both fields, whatever they hold. EnableLanguageFields is the one to call while
    // the administrator is typing.
    tk::SetText(kSubjectLanguageCombo, languages ? language : kNone);
    tk::SetText(kSubjectCountryCombo, languages ? country : kNone);
    tk::EnableControl(kSubjectLanguageCombo, languages);
    tk::EnableControl(kSubjectCountryCombo, languages);
}

// Switching on keeps text already typed and clears only the placeholder, since this runs again at
// each change of the name. Switching off shows the placeholder and loses the text.
void EnableLanguageFields(bool languages) {
    if (!languages) {
        ShowLanguageFields(false, QString(), QString());
        return;
    }
    for (const int combo : {kSubjectLanguageCombo, kSubjectCountryCombo}) {
        if (tk::GetText(combo) == kNone) tk::SetText(combo, QString());
        tk::EnableControl(combo, true);
    }
}

void ChooseBank(const QString& name) {
    const int count = tk::ItemCount(kSubjectBankCombo);
    // Starts at 1 to pass over the empty item. If no bank has the name, the selection stays as it
    // is.
    for (int i = 1; i < count; ++i)
        if (tk::ItemText(kSubjectBankCombo, i).compare(name, Qt::CaseInsensitive) == 0) {
            tk::SetState(kSubjectBankCombo, i);
            return;
        }
}

const SubjectCatalogueEntry* CatalogueEntry(qint64 code) {
    for (const SubjectCatalogueEntry& entry : subjectCatalogue)
        if (entry.code == code) return &entry;
    return nullptr;
}

// The bank shown is a guess from the name until the administrator picks
// one; a bank picked, or the one a subject was stored with, is never
// replaced by a guess.
struct BankGuess {
    bool picked = false;
    QString guessed;  // the bank the guess chose, empty for none
};
// Belongs to the dialog as it is now open; OpenSubjectEditWindow sets it afresh each time.
BankGuess bankGuess;

QString ShownBank() {
    const int selected = tk::GetState(kSubjectBankCombo);
    return selected > 0 ? tk::ItemText(kSubjectBankCombo, selected) : QString();
}

// An empty bank means that the name suggests none. Nothing happens once a bank has been picked.
void GuessBank(const QString& bank) {
    if (bankGuess.picked) return;
    if (!bank.isEmpty()) {
        ChooseBank(bank);
        // Read back from the combo rather than copied from the argument, because ChooseBank
        // ignores case and may find no match. The comparison below then uses the combo's own
        // spelling.
        bankGuess.guessed = ShownBank();
        return;
    }
    // A guess the name no longer bears out is taken back.
    if (!bankGuess.guessed.isEmpty() && ShownBank() == bankGuess.guessed) tk::SetState(kSubjectBankCombo, 0);
    bankGuess.guessed.clear();
}

// Runs at each change of the name: first the bank, then the language fields that depend on it,
// then the language.
void GuessFromName() {
    const int chosen = tk::GetState(kSubjectNameCombo);
    const QString name = tk::GetText(kSubjectNameCombo);
    const SubjectCatalogueEntry* entry = chosen > 0 ? CatalogueEntry(tk::ItemData(kSubjectNameCombo, chosen)) : nullptr;
    // The catalogue entry counts only while the text is exactly its name; otherwise the bank is
    // guessed from the text.
    if (entry != nullptr && entry->name == name) GuessBank(entry->bank);
    else GuessBank(GuessBankForName(name, bankLists.statementBankList));
    const bool languages = LanguagesChosen();
    EnableLanguageFields(languages);
    if (!languages) return;
    const LanguageGuess guess = GuessLanguageInName(name);
    // Without a language in the name, the two fields keep what they hold.
    if (guess.language.isEmpty()) return;
    tk::SetText(kSubjectLanguageCombo, guess.language);
    tk::SetText(kSubjectCountryCombo, guess.country);
}

// A languages bank chosen after the name was typed finds the name's
// language as typing would have.
void FollowBank() {
    bankGuess.picked = true;  // only the administrator's pick comes this way
    const bool languages = LanguagesChosen();
    EnableLanguageFields(languages);
    // A language already typed is kept; only an empty field is filled from the name.
    if (!languages || !tk::GetText(kSubjectLanguageCombo).isEmpty()) return;
    const LanguageGuess guess = GuessLanguageInName(tk::GetText(kSubjectNameCombo));
    if (guess.language.isEmpty()) return;
    tk::SetText(kSubjectLanguageCombo, guess.language);
    tk::SetText(kSubjectCountryCombo, guess.country);
}

// A language with no known country leaves the country field alone.
void FollowLanguage() {
    const QString country = CountryOfLanguage(tk::GetText(kSubjectLanguageCombo));
    if (!country.isEmpty()) tk::SetText(kSubjectCountryCombo, country);
}

// The Cancel path: nothing is written, the list is refilled and the dialog hidden.
void CloseSubjectDialog() {
    FillSubjectsList();
    HideDialogWindow(kSubjectEditWindow);
}

// The subjects downloaded again after a write, the write's progress line
// gone, and the list refilled.
void RenewSubjects(int force, ScopedTransferProgress& progress) {
    // Callers pass force as 1 after writing to the service's list and 0 after saving built-in
    // subjects.
    DownloadSubjects(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, force);
    progress.Hide();
    FillSubjectsList();
}

// No selection gives three empty parts, which WireBank turns into an empty bank. Language and
// country are read only for a languages bank, so the placeholder is never sent.
BankParts ReadBank() {
    const int selected = tk::GetState(kSubjectBankCombo);
    if (selected <= 0) return {};
    BankParts parts{tk::ItemText(kSubjectBankCombo, selected), QString(), QString()};
    if (IsLanguagesBank(parts.bank)) {
        parts.language = tk::GetText(kSubjectLanguageCombo).trimmed();
        parts.country = tk::GetText(kSubjectCountryCombo).trimmed();
    }
    return parts;
}

AddLookup LookUpSubjectAdd() {
    // A reference, so the name compared below is that of the pending add itself. Only positive ids
    // can match: a built-in subject of the same name is no proof that the add was stored.
    const UnclearAdd& add = unclearAdds.subject;
    return LookUpUnclearAdd(
        unclearAdds.subject, schoolRecords.subjectList,
        [] { return DownloadSubjects(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1) > 0; },
        [&add](const SubjectRecord& subject) { return subject.id > 0 && SameRecordName(subject.name, add.name); });
}

// True when the subject is stored. A reply other than "ok" has the list
// fetched before anything is said: the subject may be there.
bool SendNewSubject(const QString& name, const QString& bank, ScopedTransferProgress& progress) {
    // The ids are taken before sending, so that a subject which appears afterwards can be told
    // from one that was already there.
    const QSet<qint32> before = ListIds(schoolRecords.subjectList);
    const RequestResult sent = UploadNewSubject(signedIn.credentials, name, bank, kTransferStatusBar);
    if (sent) return true;
    // Recorded before the lookup, which reads the name from it.
    unclearAdds.subject = PendingAdd(name, before, sent);
    const AddLookup found = LookUpSubjectAdd();
    // Found on the fresh list, the subject counts as added despite the reply. If the check stays
    // open, the message says so; otherwise the reply's own failure is shown.
    if (found.check == AddCheck::Stored) return true;
    progress.Hide();
    if (found.check == AddCheck::Unknown)
        ShowErrorMessage(UnclearAddText(QStringLiteral("subject"), unclearAdds.subject));
    else
        ShowErrorTextMessage(QStringLiteral("Unable to add subject."), sent);
    return false;
}

// Writes the dialog over the subject an earlier Ok stored, when it differs.
bool CompleteStoredSubject(qint32 id, const QString& name, const QString& bank, ScopedTransferProgress& progress) {
    // No request is made when the stored name and bank already match. A record missing from the
    // list is still written by its id.
    const SubjectRecord* stored = FindSubject(id);
    if (stored != nullptr && stored->name == name && stored->bank == bank) return true;
    const RequestResult written = UploadChangedSubject(signedIn.credentials, id, name, bank, kTransferStatusBar);
    if (written) return true;
    progress.Hide();
    // The subject exists, so the dialog turns from adding to editing: the flag, the id in the
    // control data and the header change together. The next Ok then updates this subject instead
    // of adding a second one.
    recordDialogs.subjectEditAdding = 0;
    tk::SetControlData(kSubjectNameCombo, id);
    SubjectSetDialogHeader(QStringLiteral("Edit Subject"), kOverlayEdit);
    ShowErrorTextMessage(QStringLiteral("Unable to update subject."), written);
    return false;
}

// storedId is a subject stored by an earlier Ok of this dialog, else 0.
void AddSubject(const QString& name, const QString& bank, qint32 storedId = 0) {
    ScopedTransferProgress progress(QStringLiteral("Adding subject online"));
    // A subject stored earlier is completed, otherwise a new one is sent. Both report their own
    // failure and leave the dialog open.
    if (storedId != 0 ? !CompleteStoredSubject(storedId, name, bank, progress) : !SendNewSubject(name, bank, progress))
        return;
    RenewSubjects(1, progress);
    // Yes opens the same dialog again with id 0, which clears it for another subject.
    if (AskYesNo(QStringLiteral("Do you want to add another?")) == kAnswerYes) OpenSubjectEditWindow(0, 0);
    else HideDialogWindow(kSubjectEditWindow);
}

// An earlier add whose outcome is unknown is settled on a fresh list before
// this Ok sends anything: false while the list cannot be fetched. Found
// stored, it is the subject this dialog completes (storedId), unless the
// dialog was opened afresh since.
bool SettleEarlierSubjectAdd(qint32& storedId) {
    // A copy, because the lookup works on the live record and may change it while these values are
    // still needed.
    const UnclearAdd earlier = unclearAdds.subject;
    return SettleEarlierAdd(earlier, [] { return LookUpSubjectAdd(); }, QStringLiteral("subject"), earlier.name,
                            [] { FillSubjectsList(); }, storedId);
}

void RenameBuiltInSubject(SubjectRecord& subject, const QString& name, const QString& bank) {
    ScopedTransferProgress progress(QStringLiteral("Updating official subjects online"));
    // The record is changed before the request because SaveLocalSubjectChanges gets no subject.
    // Don't use the reference after RenewSubjects, which may rebuild the list.
    subject.name = name;
    subject.bank = bank;
    const RequestResult written = SaveLocalSubjectChanges(signedIn.credentials);
    if (!written) {
        progress.Hide();
        ShowErrorTextMessage(QStringLiteral("Unable to update official subjects."), written);
        return;
    }
    // The built-in subjects are rebuilt from the catalogue and the setting.
    RenewSubjects(0, progress);
    HideDialogWindow(kSubjectEditWindow);
}

// Leaves the local record alone: the new name and bank arrive with the download that follows a
// successful write. A failure keeps the dialog open for another Ok.
void UpdateOwnSubject(qint32 id, const QString& name, const QString& bank) {
    ScopedTransferProgress progress(QStringLiteral("Updating subject online"));
    const RequestResult written = UploadChangedSubject(signedIn.credentials, id, name, bank, kTransferStatusBar);
    if (!written) {
        progress.Hide();
        ShowErrorTextMessage(QStringLiteral("Unable to update subject."), written);
        return;
    }
    RenewSubjects(1, progress);
    HideDialogWindow(kSubjectEditWindow);
}

// Checks come before writes: an empty name is refused, an earlier unclear add is settled, a name
// in use is refused, and only then is the add, built-in or own path taken.
void SaveSubject() {
    const QString name = tk::GetText(kSubjectNameCombo).trimmed();
    // Put back trimmed, so that the field shows the name that will be stored.
    tk::SetText(kSubjectNameCombo, name);
    const QString bank = WireBank(ReadBank());
    if (name.isEmpty()) {
        ShowWarningMessage(QStringLiteral("The subject name should be at least one alphanumeric character long."));
        return;
    }
    qint32 storedId = 0;  // a subject an earlier Ok of this dialog stored
    // Comes before the name check because an earlier add may by now be on the list; its id is then
    // exempted through editedId.
    if (recordDialogs.subjectEditAdding != 0 && !SettleEarlierSubjectAdd(storedId)) return;
    const qint32 editedId =
        recordDialogs.subjectEditAdding != 0 ? storedId : qint32(tk::ControlData(kSubjectNameCombo));
    // Drops the hiding mark on both sides of the comparison, so a hidden "!Art" also blocks a new
    // "Art".
    const auto shown = [](const QString& text) { return text.startsWith(QLatin1Char('!')) ? text.mid(1) : text; };
    for (const SubjectRecord& other : std::as_const(schoolRecords.subjectList)) {
        // The edited subject may keep its own name or change its capitals. With editedId 0, for a
        // new subject, no record is exempted.
        if ((editedId != 0 && other.id == editedId) || !SameRecordName(shown(other.name), shown(name))) continue;
        const bool hidden = other.name.startsWith(QLatin1Char('!'));
        ShowWarningMessage(Headlined(
            QStringLiteral("Subject already exists."),
            QStringLiteral("There is already a subject named \"") + shown(other.name) +
                (hidden ? QStringLiteral("\" (hidden: press Unhide to see it).") : QStringLiteral("\".")) +
                QStringLiteral("\r\rNames that differ only in capitals or spaces are the same name.")));
        return;
    }
    if (recordDialogs.subjectEditAdding != 0) {
        AddSubject(name, bank, storedId);
        return;
    }
    // Reached only when editing. If the subject has gone from the list since the dialog opened, it
    // is added as a new one.
    const qint32 id = qint32(tk::ControlData(kSubjectNameCombo));
    SubjectRecord* subject = FindSubject(id);
    if (subject == nullptr) {
        AddSubject(name, bank);
        return;
    }
    // Negative ids are saved in the school's setting, others on the service.
    if (id < 0) RenameBuiltInSubject(*subject, name, bank);
    else UpdateOwnSubject(id, name, bank);
}

}  // namespace

void OpenSubjectsWindow(int owner) {
    QueueChangedParagraphs();
    const FramedWindow frame{kSubjectsWindow, kSubjectsWidth, kSubjectsHeight, FramedKind::List, kSubjectsIcon,
                             QStringLiteral("Subjects")};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildSubjectsWindow(); break;
    }
    FillSubjectsList();
    ShowFramedWindow(kSubjectsWindow);
}

void RunSubjectsCommand() {
    // The command does nothing for a user who is not an administrator.
    if (signedIn.isAdministrator == 0) return;
    OpenSubjectsWindow(kMainWindow);
}

void OpenSubjectEditWindow(qint32 subjectId, int owner) {
    const FramedWindow frame{kSubjectEditWindow, kSubjectDialogWidth, kSubjectDialogHeight, FramedKind::Dialog,
                             IconCode(kSubjectsIcon, kOverlayAdd), QStringLiteral("Add Subject"), FramedUse::Exclusive};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildSubjectDialog(); break;
    }
    // A subject of an earlier Ok whose outcome is unknown is not this dialog's.
    if (unclearAdds.subject.pending) unclearAdds.subject.detached = true;
    // Id 0 asks for a new subject. The adding flag is only raised here, never cleared, so
    // SubjectOpenDialogFromList clears it before calling.
    const SubjectRecord* subject = subjectId != 0 ? FindSubject(subjectId) : nullptr;
    // A subject gone since the list was filled is added anew.
    if (subject == nullptr) recordDialogs.subjectEditAdding = 1;
    // Drops the item picked during the last use before the new text goes in.
    tk::SetState(kSubjectNameCombo, -1);
    if (subject != nullptr) {
        SubjectSetDialogHeader(QStringLiteral("Edit Subject"), kOverlayEdit);
        const BankParts parts = PartsOf(*subject);
        tk::SetText(kSubjectNameCombo, subject->name);
        tk::SetControlData(kSubjectNameCombo, subject->id);
        // The bank combo has to be filled before ShowLanguageFields is called, because
        // LanguagesChosen reads its selection.
        FillSubjectBankCombo(kSubjectBankCombo, parts.bank, -1);
        if (parts.bank.isEmpty()) tk::SetState(kSubjectBankCombo, 0);
        // A stored bank counts as picked, so editing the name won't replace it. A subject without
        // a bank still gets guesses.
        bankGuess = BankGuess{!parts.bank.isEmpty(), QString()};
        ShowLanguageFields(LanguagesChosen(), parts.language, parts.country);
    } else {
        SubjectSetDialogHeader(QStringLiteral("Add Subject"), kOverlayAdd);
        tk::SetText(kSubjectNameCombo, QString());
        tk::SetControlData(kSubjectNameCombo, 0);
        FillSubjectBankCombo(kSubjectBankCombo, QString(), -1);
        tk::SetState(kSubjectBankCombo, 0);
        bankGuess = BankGuess{};
        ShowLanguageFields(false, QString(), QString());
    }
    ShowFramedWindow(kSubjectEditWindow);
    tk::ActivateWindow(kSubjectEditWindow);
    tk::SetFocus(kSubjectNameCombo);
}

void HandleSubjectsWindowControl(const tk::Event& event) {
    const AdminList admin = SubjectsList();
    if (event.control == kSubjectsList) {
        HandleAdminListEvent(admin, event);
        return;
    }
    switch (event.control) {
    case kSubjectsHelpButton: OpenHelpTopic(QString()); break;
    case kSubjectsRefreshButton: RefreshAdminList(admin); break;
    case kSubjectsAddButton:
        // Set before opening, so that Ok takes the adding path even if the last use was an edit.
        recordDialogs.subjectEditAdding = 1;
        OpenSubjectEditWindow(0, kSubjectsWindow);
        break;
    case kSubjectsEditButton: EditAdminRecord(admin); break;
    case kSubjectsDeleteButton: DeleteAdminRecords(admin); break;
    case kSubjectsUnhideToggle: FillSubjectsList(); break;
    default: break;
    }
}

void HandleSubjectDialogControl(const tk::Event& event) {
    // Changes in the combos are handled apart from the buttons and end here, so they never reach
    // the Ok or Cancel cases.
    if (event.subtype == tk::kSubChange) {
        switch (event.control) {
        case kSubjectNameCombo: GuessFromName(); break;
        case kSubjectBankCombo: FollowBank(); break;
        case kSubjectLanguageCombo: FollowLanguage(); break;
        default: break;
        }
        return;
    }
    switch (event.control) {
    case kSubjectDialogHelpButton: OpenHelpTopic(QStringLiteral("Adding_a_new_subject")); break;
    case kSubjectOkButton: SaveSubject(); break;
    case kSubjectCancelButton: CloseSubjectDialog(); break;
    default: break;
    }
}

}  // namespace qm
