// The pupil wizard: its window, its import buttons and the rows' edits, and
// Ok sending the rows. The list itself holds the rows; its control data is
// the row shown in the fields (-1 none).

#include "admin/pupil_wizard_window.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>

#include "admin/admin_frame.h"
#include "admin/import_files.h"
#include "admin/pupils_window.h"
#include "admin/unclear_adds.h"
#include "core/core_state.h"
#include "core/csv_import.h"
#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/outside_text.h"
#include "core/sinks.h"
#include "editor/pupil_list.h"
#include "layout/section_editors.h"
#include "model/data_lookups.h"
#include "model/first_names.h"
#include "model/pupil_import.h"
#include "model/record_names.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "net/request_flight.h"
#include "net/server_request.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/clipboard.h"
#include "toolkit/compact_list.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/documents_list.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kWizardWidth = 1038;
constexpr int kWizardHeight = 582;
constexpr int kWizardBarHeight = 91;
constexpr int kWizardListHeight = kWizardHeight - kHeaderHeight - kWizardBarHeight;
constexpr int kWizardButtonY = 62;
constexpr int kWizardLabelY = 4;
constexpr int kWizardFieldY = 24;
constexpr int kWizardFieldPitch = 147;
constexpr int kWizardFieldWidth = 143;
constexpr char kWizardDateMask[] = "%dd/%mm/%yyyy";

constexpr int kWizardNameFields[] = {kWizardUpnField, kWizardForenameField, kWizardKnownAsField, kWizardSurnameField};


QString NoValue() { return QString::fromUtf16(kImportNoValue); }

int CurrentImportRow() { return int(tk::ControlData(kWizardList)); }

QStringList ImportRowColumns(int row) {
    QStringList columns = tk::ItemText(kWizardList, row).split(u'\t');
    while (columns.size() < kImportColumns) columns << QString();
    return columns;
}

void SetImportColumn(int row, int column, const QString& text) {
    if (row < 0 || row >= tk::ItemCount(kWizardList)) return;
    QStringList columns = ImportRowColumns(row);
    columns[column] = QString(text).replace(u'\t', u' ');
    tk::SetItemText(kWizardList, row, columns.join(u'\t'));
}

ImportRow ListedImportRow(int row) {
    const QStringList c = ImportRowColumns(row);
    return {c[kImportUpn], c[kImportForename], c[kImportKnownAs], c[kImportSurname], c[kImportDob], c[kImportPronoun],
            c[kImportForm], c[kImportEmail]};
}

// Rows from `first` on that name a pupil already in the school or a row
// above them stay only when the administrator says so: a list imported
// twice must not make twins. The summary's counts lose the rows taken out.
void AskAboutTwins(int first, ImportCounts* counts = nullptr) {
    // Twins are looked for without a copy of every name beside the list.
    const FoundTwins found = FindImportTwins(tk::ItemCount(kWizardList), first, ListedImportRow);
    if (found.rows.empty()) return;
    const QString question =
        Headlined(QStringLiteral("Already there?"),
                  QStringLiteral("These names are already [student]s of the school or rows of the list:\r\r") +
                      found.listed + QStringLiteral("\r\rDo you want to add them again?"));
    if (ConfirmTwin(question)) return;
    for (auto row = found.rows.rbegin(); row != found.rows.rend(); ++row) {
        if (counts != nullptr) {
            --counts->added;
            const QString upn = ImportRowColumns(*row).at(kImportUpn);
            if (upn.trimmed().isEmpty() || upn == NoValue()) --counts->missingUpn;
        }
        tk::RemoveItem(kWizardList, *row);
    }
}

// The list holds no more rows than a school has pupils (the largest have a
// few thousand): a file of millions of short lines is read to its end but
// listed no further. A listed row costs about 90 bytes whatever its length
// in the file (its view item 40, its index 12, its text), so a file of
// lines like "a,b" would otherwise keep over ten times its size.
constexpr int kWizardRowLimit = 20000;

// Rows taken into the list up to its limit; those beyond counted.
struct RowsTaken {
    int room = kWizardRowLimit - tk::ItemCount(kWizardList);
    int leftOut = 0;
    // False when the row was left out.
    bool Take(const ImportRow& row) {
        if (room <= 0) {
            ++leftOut;
            return false;
        }
        --room;
        tk::AddItem(kWizardList, ImportRowText(row));
        return true;
    }
};

void WarnOfRowsLeftOut(const RowsTaken& taken) {
    if (taken.leftOut <= 0) return;
    ShowWarningMessage(Headlined(
        QStringLiteral("Too many rows."),
        QStringLiteral("The list holds at most %1 [student]s: %2 more rows of the file were not read into it.")
            .arg(kWizardRowLimit)
            .arg(taken.leftOut)));
}

// The birth date belongs to a row as the names do: with no row there is
// nothing for it to write to, so it must not take the opening keyboard.
void EnableNameFields(bool enabled) {
    for (const int field : kWizardNameFields) tk::EnableControl(field, enabled);
    tk::EnableControl(kWizardDobField, enabled);
}

// ---- building

tk::Place BarPlace(int x, int y, int w, int h) {
    const int bar = windowHeaderTable.windowHeaders[size_t(kStudentWizardWindow)].buttonBar;
    return tk::Place{kStudentWizardWindow, x, y, w, h, bar != 0 ? bar : -1};
}

void BuildWizardFields() {
    const char* labels[] = {"UPN:", "Forename:", "Known as:", "Surname:", "DOB:", "Pronouns:", "[Form]:"};
    for (int i = 0; i < int(std::size(labels)); ++i)
        tk::AddCaption(BarPlace(4 + kWizardFieldPitch * i, kWizardLabelY, kWizardFieldWidth, 17),
                       ApplyTerminology(QLatin1String(labels[i])));
    int column = 0;
    for (const int field : kWizardNameFields)
        tk::AddTextField(field, BarPlace(4 + kWizardFieldPitch * column++, kWizardFieldY, kWizardFieldWidth, 25), QString());
    tk::AddDateField(kWizardDobField, BarPlace(4 + kWizardFieldPitch * column++, kWizardFieldY, kWizardFieldWidth, 25),
                     QLatin1String(kWizardDateMask));
    tk::AddDropDown(kWizardPronounCombo, BarPlace(4 + kWizardFieldPitch * column++, kWizardFieldY, kWizardFieldWidth, 25));
    const struct {
        const char* text;
        int icon;
    } pronouns[] = {{"- - -", 212}, {"He", 198}, {"She", 197}, {"They", 199}};
    for (const auto& pronoun : pronouns) {
        const ImageHandle icon = GetSmallIcon(pronoun.icon);
        tk::AddItem(kWizardPronounCombo, QLatin1String(pronoun.text), 0, icon ? *icon : QImage());
    }
    tk::AddDropDown(kWizardFormCombo, BarPlace(4 + kWizardFieldPitch * column, kWizardFieldY, kWizardFieldWidth, 25));
}

void BuildWizardButtons() {
    const struct {
        int control;
        const char* caption;
        int icon;
    } buttons[] = {{kWizardHelpButton, "Help", 0},        {kWizardClipboardButton, "Clipboard", 0},
                   {kWizardTextButton, "Text", 0},        {kWizardCsvButton, "CSV", kExcelIcon},
                   {kWizardCtfButton, "CTF", kCtfIcon},   {kWizardAddButton, "Add", 0},
                   {kWizardDeleteButton, "Delete", 0},    {kWizardOkButton, "Ok", 0},
                   {kWizardCancelButton, "Cancel", 0}};
    int index = 0;
    for (const auto& button : buttons) {
        tk::Place place = StripButtonPlace(kStudentWizardWindow, index++);
        place.y = kWizardButtonY;
        IconButtonLook look;
        look.icon = button.icon;
        CreateIconButton(button.control, place, QLatin1String(button.caption), look);
    }
}

void BuildWizardWindow() {
    // A whole school's CSV may fill the list: its rows are kept as compact
    // text, not as an item of ten strings each.
    QStringList titles;
    for (const char* title : {"UPN", "Forename", "Known as", "Surname", "DOB", "Pronouns", "[Form]", "E-Mail", "User",
                              "Edited"})
        titles << ApplyTerminology(QLatin1String(title));
    tk::AddCompactList(kWizardList, ContentPlace(kStudentWizardWindow, kWizardListHeight), titles,
                       {170, 150, 150, 150, 110, 100, 100, 250, 200, 200}, tk::kMultiSelect);
    SetFramedContent(kStudentWizardWindow, kWizardList);
    tk::SetTooltip(kWizardList, ApplyTerminology(QStringLiteral("Use CTRL or SHIFT to select multiple [students].")));
    BuildWizardFields();
    BuildWizardButtons();
}

// ---- the rows' edits

void WriteNameField(int field) {
    const int row = CurrentImportRow();
    if (row < 0) return;
    const QString text = tk::GetText(field).trimmed();
    SetImportColumn(row, field - kWizardUpnField, text.isEmpty() ? NoValue() : text);
}

void WriteDobField() {
    const qint64 date = tk::DateValue(kWizardDobField);
    const QString text = date == 0 ? NoValue() : FormatDateMask(QLatin1String(kWizardDateMask), date, DateZone::Utc);
    SetImportColumn(CurrentImportRow(), kImportDob, text);
}

// A combo's choice goes to every selected row and to the row shown.
void WriteComboToRows(int combo, int column) {
    const QString text = tk::GetText(combo);
    const int current = CurrentImportRow();
    for (int row = 0; row < tk::ItemCount(kWizardList); ++row)
        if (row == current || (tk::ItemState(kWizardList, row) & tk::kRowSelected) != 0) SetImportColumn(row, column, text);
}

void GuessPronounFromField(int field) {
    if (tk::GetState(kWizardPronounCombo) != 0) return;
    const quint8 gender = FirstNameGender(tk::GetText(field).trimmed());
    if (gender != 1 && gender != 2) return;
    const QString word = gender == 1 ? QStringLiteral("He") : QStringLiteral("She");
    tk::SetText(kWizardPronounCombo, word);
    SetImportColumn(CurrentImportRow(), kImportPronoun, word);
}

QString FieldText(const QString& column) { return column == NoValue() ? QString() : column; }

void AddImportRow() {
    const int chosen = tk::GetState(kWizardFormCombo);
    const QString form = chosen >= 0 ? tk::ItemText(kWizardFormCombo, chosen) : NoValue();
    ImportRow row{NoValue(), NoValue(), NoValue(), NoValue(), NoValue(), NoValue(), form, QString()};
    tk::AddItem(kWizardList, ImportRowText(row));
    EnableNameFields(true);
    ShowImportRow(tk::ItemCount(kWizardList) - 1);
    tk::SetFocus(kWizardUpnField);
}

void DeleteImportRows() {
    const int current = CurrentImportRow();
    for (int row = tk::ItemCount(kWizardList) - 1; row >= 0; --row)
        if (row == current || (tk::ItemState(kWizardList, row) & tk::kRowSelected) != 0) tk::RemoveItem(kWizardList, row);
    const int left = tk::ItemCount(kWizardList);
    if (left == 0) {
        tk::SetControlData(kWizardList, -1);
        EnableNameFields(false);
        return;
    }
    ShowImportRow(left - 1);
}

void CancelWizard() {
    if (tk::ItemCount(kWizardList) > 0) {
        const QString question =
            QStringLiteral("You have not added all the [student]s in the list.\r\rDo you want to exit the Wizard?");
        if (AskYesNo(question, 0, kMessageQuestion | kMessageNoByDefault) != kAnswerYes) return;
    }
    HideDialogWindow(kStudentWizardWindow);
}

// ---- the imports

QString NameFormatsText() {
    return QStringLiteral(
        "Forename Surname\rSurname, Forename\r ~red \rImportant: Once imported you need to enter the UPN, pronouns and "
        "[form] of each [student]. ~black ~normal \r\rDo you have this ready?");
}

QString CurrentFormText() { return tk::GetText(kWizardFormCombo); }

// An import only fills the list: its summary says that nothing is stored
// until Ok.
QString ListedNotSent(const QString& summary, int added) {
    if (added <= 0) return summary;
    return summary + (added == 1 ? QStringLiteral("\r\rNothing has been sent yet: the [student] is in the list "
                                                  "below, and Ok sends it to the online service.")
                                 : QStringLiteral("\r\rNothing has been sent yet: the [student]s are in the list "
                                                  "below, and Ok sends them to the online service."));
}

using NamesReader = std::function<int(const std::function<void(const ImportRow&)>&)>;

// Names go to the list as they are read, then twins are asked about.
void AppendNames(const NamesReader& read) {
    const int first = tk::ItemCount(kWizardList);
    RowsTaken taken;
    const int changed = read([&taken](const ImportRow& row) { taken.Take(row); });
    AskAboutTwins(first);
    if (changed > 0) ShowInfoMessage(Headlined(QStringLiteral("Import names."), ChangedNamesText(changed).mid(2)));
    WarnOfRowsLeftOut(taken);
}

void ImportFromClipboard() {
    const QString question = Headlined(
        QStringLiteral("Import from Clipboard."),
        QStringLiteral("You should have copied a list of names into the Clipboard: ~small \r\r"
                       "To do this, highlight a list of names in a document or text file, then right-click the list "
                       "and select 'Copy'.\r\rThe list should have names in either of these two formats:\r\r") +
            NameFormatsText());
    if (AskYesNo(question) != kAnswerYes) return;
    const QString text = tk::ClipboardText();
    AppendNames([&text](const auto& take) { return ReadPastedStudents(text, CurrentFormText(), take); });
}

void ImportFromTextFile() {
    const QString question = Headlined(
        QStringLiteral("Import from a text file."),
        QStringLiteral("You should have a list of names in a text file: ~small \r\r"
                       "The list of names should be in either of these two formats:\r\r") +
            NameFormatsText());
    if (AskYesNo(question) != kAnswerYes) return;
    QByteArray bytes;
    if (!ChooseImportFile(QStringLiteral("Import names"), QStringLiteral("Text (*.txt)|*.txt|All files (*.*)|*.*"),
                          ShowErrorMessage,
                          Headlined(QStringLiteral("Cannot read file."),
                                    QStringLiteral("Perhaps the file is already open in some other program?  If so, please "
                                                   "close the other program and try again.")),
                          bytes))
        return;
    AppendNames([&bytes](const auto& take) { return ReadNamesFile(bytes, CurrentFormText(), take); });
}

void ImportFromCsvFile() {
    const QString question = Headlined(
        QStringLiteral("Import CSV."),
        QStringLiteral("Your CSV file should contain headers for: ~small \r\r"
                       "UPN, Forename, KnownAs (optional), Surname, DOB (optional), Pronouns, and [Form].\r\r"
                       "The UPN is used to match the imported [student]s with previously imported [student]s, "
                       "this allows you to update the whole school in one csv file. \r\r"
                       "The full list of available [forms] should have already been entered. ~red \r\r"
                       "Important: Only re-import [student]s if you use the proper UPN or they may be duplicated. "
                       "~black ~normal \r\rDo you have this ready?"));
    if (AskYesNo(question) != kAnswerYes) return;
    QByteArray bytes;
    if (!ChooseCsvImportFile(bytes)) return;
    // Each row goes to the list as it is read: the list is the one copy.
    const int first = tk::ItemCount(kWizardList);
    ImportCounts counts;
    // The summary speaks of the rows listed: what the rows left out would
    // have added or lacked is not counted.
    ImportCounts listed;
    RowsTaken taken;
    const bool found = ReadCsvExportRows(
        bytes, [&](const ImportRow& row) { if (taken.Take(row)) listed = counts; }, counts);
    bytes = QByteArray();
    if (!found) {
        ShowWarningMessage(CsvNoHeaderMessage());
        return;
    }
    if (taken.leftOut > 0) counts = listed;
    AskAboutTwins(first, &counts);
    ShowInfoMessage(ListedNotSent(CsvImportSummary(counts), counts.added));
    WarnOfRowsLeftOut(taken);
}

void ImportFromCtfFile() {
    const QString question = Headlined(
        QStringLiteral("Import CTF."),
        QStringLiteral("Your CTF file should contain fields for: ~small \r\r"
                       "UPN, Forename, KnownAs (optional), Surname, DOB (optional), Pronouns, and RegGroup.\r\r"
                       "The UPN is used to match the imported [student]s with previously imported [student]s, "
                       "this allows you to update the whole school in one ctf file. \r\r"
                       "The full list of available [forms] should have already been entered. ~red \r\r"
                       "Important: Only re-import [student]s if you use the proper UPN or they may be duplicated. "
                       "~black ~normal \r\rDo you have this ready?"));
    if (AskYesNo(question) != kAnswerYes) return;
    QByteArray bytes;
    if (!ChooseImportFile(QStringLiteral("Import from CTF file"), QStringLiteral("CTF (*xml)|*.xml"), ShowWarningMessage,
                          Headlined(QStringLiteral("Cannot open CTF file."),
                                    QStringLiteral("Possibly the file is already opened by another program?")),
                          bytes))
        return;
    // Read once to find any fault before a row is listed, then again into
    // the list: the file's rows are never all held beside it.
    const CtfOutcome check = ReadCtfRows(bytes, [](const ImportRow&, const ImportCounts&) {});
    switch (check.read) {
    case CtfRead::Error: ShowWarningMessage(CtfErrorMessage(check)); return;
    case CtfRead::NotCtfFile:
        ShowWarningMessage(
            Headlined(QStringLiteral("Malformed CTF file"), QStringLiteral("Cannot find the CTFile tree in the CTF file.")));
        return;
    case CtfRead::Read: break;
    }
    const int first = tk::ItemCount(kWizardList);
    RowsTaken taken;
    ImportCounts listed;
    const CtfOutcome outcome = ReadCtfRows(bytes, [&](const ImportRow& row, const ImportCounts& counts) {
        if (taken.Take(row)) listed = counts;
    });
    bytes = QByteArray();
    ImportCounts counts = taken.leftOut > 0 ? listed : outcome.batch.counts;
    AskAboutTwins(first, &counts);
    ShowInfoMessage(ListedNotSent(CtfImportSummary(counts), counts.added));
    WarnOfRowsLeftOut(taken);
}

// ---- Ok

// Rows on their way at once: enough to keep the line busy, few enough that
// Cancel leaves little to finish.
constexpr int kRowsInFlight = 6;

// Rows start faster than a person reads: the progress line is drawn at most
// this often, each drawing a repaint of the whole progress window.
constexpr qint64 kProgressLineMs = 50;

struct SendingRun {
    int rows = 0;
    bool progressStarted = false;
    int progressRows = 0;  // rows the progress counts as started
    QElapsedTimer sinceLine;
    int askedMissingUpn = 0;  // 0 not asked, else the answer
    int sent = 0;
    bool startedAny = false;  // the Cancel flag is this run's from the first start on
    bool cancelled = false;   // Cancel was pressed: no row after those in flight
    // Why rows stay, for the closing words.
    int failed = 0;  // refused, or not stored after a reply that was lost
    QString failure;  // the last reason given
    int guessedPronouns = 0;  // "Male" or "Female" from a name list: a guess to confirm
    int unsettled = 0;        // may be stored: the list could not be fetched to see
};

void ShowSendingProgress(SendingRun& run, const QString& text) {
    ++run.progressRows;
    if (!run.progressStarted) {
        ShowTransferProgress(text, run.rows, 1);
        run.progressStarted = true;
        run.sinceLine.start();
        return;
    }
    if (run.sinceLine.elapsed() < kProgressLineMs) return;
    // The line's counter steps once per line shown: it is set to the rows started.
    progressState.transferStep = run.progressRows - 1;
    ShowTransferProgress(text, 0, 1);
    run.sinceLine.restart();
}

void NoteCancel(SendingRun& run) { run.cancelled = run.cancelled || (run.startedAny && TransferCancelled()); }

// The school's pupils by UPN (trimmed, upper-cased) to the first of each in
// studentList, as FindStudentByUpn finds it: one lookup per row, not a walk
// through the whole school, which grows with every pupil added.
class PupilsByUpn {
public:
    PupilsByUpn() { Rebuild(); }
    void Rebuild() {
        at_.clear();
        at_.reserve(schoolRecords.studentList.size());
        for (qsizetype i = 0; i < schoolRecords.studentList.size(); ++i) Note(i);
    }
    StudentRecord* Find(const QString& upn) {
        const auto it = at_.constFind(upn.trimmed().toUpper());
        return upn.trimmed().isEmpty() || it == at_.cend() ? nullptr : &schoolRecords.studentList[*it];
    }
    void Append(const StudentRecord& pupil) {
        schoolRecords.studentList.append(pupil);
        Note(schoolRecords.studentList.size() - 1);
    }

private:
    void Note(qsizetype i) {
        const QString upn = schoolRecords.studentList.at(i).upn.trimmed().toUpper();
        if (!upn.isEmpty() && !at_.contains(upn)) at_.insert(upn, i);
    }
    QHash<QString, qsizetype> at_;
};

// A row on its way: where it is in the list now, and the pupil it adds.
struct FlyingRow {
    int row = 0;
    bool adds = false;
    qint64 storedKey = 0;  // the key of a row found stored by an earlier Ok
    ImportedStudent student;
};

// ---- rows whose adds did not come back "ok"

// A row's key is its item data: it stays with the row as rows above leave.
int RowWithKey(qint64 key) {
    for (int row = 0; row < tk::ItemCount(kWizardList); ++row)
        if (tk::ItemData(kWizardList, row) == key) return row;
    return -1;
}

// The row stays, keyed, until one fresh list settles its add.
void NoteUnclearRow(int row, const ImportedStudent& sent, const QSet<qint32>& idsBefore, const RequestResult& verdict) {
    const qint64 key = ++unclearAdds.lastWizardKey;
    tk::SetItemData(kWizardList, row, key);
    unclearAdds.wizardRows.insert(
        key, UnclearWizardRow{sent, idsBefore, verdict.reason.isEmpty() ? QStringLiteral("No reply.") : verdict.reason});
}

bool IsSentPupil(const StudentRecord& pupil, const ImportedStudent& sent) {
    if (!sent.upn.isEmpty()) return pupil.upn.trimmed().toUpper() == sent.upn;
    return SameRecordName(pupil.forename, sent.forename) && SameRecordName(pupil.surname, sent.surname) &&
           pupil.dob == sent.dob;
}

const StudentRecord* NewPupilSent(const UnclearWizardRow& add) {
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList))
        if (!add.idsBefore.contains(pupil.id) && IsSentPupil(pupil, add.sent)) return &pupil;
    return nullptr;
}

// The row as it would be sent now, next to the pupil sent from it.
bool RowAsSent(int row, const ImportedStudent& sent) {
    ImportedStudent now = ReadImportedStudent(ImportRowColumns(row));
    SettleKnownAs(now);
    return now.upn == sent.upn && now.forename == sent.forename && now.knownas == sent.knownas &&
           now.surname == sent.surname && now.dob == sent.dob && now.pronoun == sent.pronoun &&
           now.formId == sent.formId && now.email == sent.email;
}

// What one fresh list made of the unsettled rows.
struct RowsSettled {
    bool fetched = false;
    int notStored = 0;
    QString reason;  // the last of those not stored
};

// Looks for every unsettled row's pupil on one fresh list. A row stored as
// sent leaves the list as sent; one changed since is sent as an update of
// the pupil stored; one not stored is an add again.
RowsSettled SettleUnclearRows(SendingRun& run) {
    RowsSettled settled;
    if (DownloadStudents(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1) <= 0) return settled;
    settled.fetched = true;
    const QHash<qint64, UnclearWizardRow> rows = std::exchange(unclearAdds.wizardRows, {});
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const int row = RowWithKey(it.key());
        const StudentRecord* stored = NewPupilSent(*it);
        if (stored == nullptr) {
            ++settled.notStored;
            settled.reason = it->reason;
            if (row >= 0) tk::SetItemData(kWizardList, row, 0);
            continue;
        }
        if (row < 0) continue;
        if (RowAsSent(row, it->sent)) {
            tk::RemoveItem(kWizardList, row);
            ++run.sent;
            continue;
        }
        unclearAdds.wizardStored.insert(it.key(), stored->id);
    }
    return settled;
}

StudentRecord* PupilWithId(qint32 id) {
    for (StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.id == id) return &pupil;
    return nullptr;
}

// The row as the service stores a pupil; its pronoun counts from 1.
StudentRecord ImportedPupil(const ImportedStudent& s) {
    StudentRecord pupil;
    pupil.upn = s.upn;
    pupil.knownas = s.knownas;
    pupil.forename = s.forename;
    pupil.surname = s.surname;
    pupil.dob = s.dob;
    pupil.gender = s.pronoun - 1;
    pupil.form_id = s.formId;
    pupil.profile_id = s.profileId;
    pupil.year_id = s.yearId;
    pupil.image_id = s.imageId;
    pupil.email = s.email;
    pupil.copies = s.copies;
    return pupil;
}

// Later rows with the same UPN find an added pupil, and stay rather than
// update pupil 0.
StudentRecord AddedPupil(const ImportedStudent& s) {
    StudentRecord added = ImportedPupil(s);
    added.profile_id = added.year_id = added.image_id = 0;
    added.copies = kNewPupilCopies;
    return added;
}

enum class RowStart { Stays, Started, Waits };

// Starts row `row` as an update of the pupil with its UPN or as a new pupil.
// A row whose UPN is on its way in another row waits for it, so that the two
// reach the service in the list's order. The file names no layout or year:
// a forced one stays.
RowStart StartImportRow(SendingRun& run, RequestFlight& flight, PupilsByUpn& pupils, const QSet<QString>& busy,
                        int row, FlyingRow& flying) {
    ImportedStudent s = ReadImportedStudent(ImportRowColumns(row));
    if (!s.upn.isEmpty() && busy.contains(s.upn)) return RowStart::Waits;
    if (s.upn.isEmpty()) {
        if (run.askedMissingUpn == 0) {
            const QString question = Headlined(
                QStringLiteral("Missing UPN"),
                QStringLiteral("IMPORTANT: If there is no UPN then you cannot update these or existing [student]s with "
                               "new details or attendance data.\r\rDo you want to enter the data anyway?"));
            run.askedMissingUpn = AskYesNo(question);
        }
        if (run.askedMissingUpn != kAnswerYes) return RowStart::Stays;
    }
    RecordWrite write;
    const qint64 key = tk::ItemData(kWizardList, row);
    const auto storedByKey = unclearAdds.wizardStored.constFind(key);
    StudentRecord* stored = storedByKey != unclearAdds.wizardStored.cend() ? PupilWithId(*storedByKey) : nullptr;
    if (stored != nullptr) flying.storedKey = key;
    else stored = pupils.Find(s.upn);
    if (stored != nullptr) {
        if (stored->id == 0) return RowStart::Stays;
        FillFromStoredStudent(s, *stored);
        SettleKnownAs(s);
        ShowSendingProgress(run, QStringLiteral("Updating [student] online: ") + FormatDisplayName(s.forename, s.surname));
        StudentRecord changed = ImportedPupil(s);
        changed.id = stored->id;
        write = UploadChangedStudentRequest(changed);
    } else {
        SettleKnownAs(s);
        if (s.formId <= 0 || s.pronoun <= 0) {
            const QString pronoun = ImportRowColumns(row).at(kImportPronoun);
            if (pronoun == QLatin1String("Male") || pronoun == QLatin1String("Female")) ++run.guessedPronouns;
            return RowStart::Stays;
        }
        ShowSendingProgress(run, QStringLiteral("Adding [student] online: ") + FormatDisplayName(s.forename, s.surname));
        StudentRecord added = ImportedPupil(s);
        added.profile_id = added.year_id = added.image_id = 0;
        added.copies = kNewPupilCopies;
        write = UploadNewStudentRequest(added);
        flying.adds = true;
    }
    // The progress line pumps the interface: a Cancel pressed then counts.
    NoteCancel(run);
    if (run.cancelled) return RowStart::Stays;
    const WireWrite wire = WireRecordWrite(signedIn.credentials, write);
    if (!flight.Start(row, wire.command, wire.body)) return RowStart::Stays;
    run.startedAny = true;
    flying.row = row;
    flying.student = std::move(s);
    return RowStart::Started;
}

// A row that landed: true when the pupil is on the service. An add that
// did not come back "ok" stays keyed for one fresh list to settle after the
// run; a later row of its UPN stays until then.
bool RowLanded(SendingRun& run, PupilsByUpn& pupils, const QSet<qint32>& idsAtStart, const FlyingRow& flying,
               const RequestOutcome& outcome) {
    const RequestResult verdict = ReadWriteVerdict(outcome);
    if (!verdict) {
        if (flying.adds) {
            NoteUnclearRow(flying.row, flying.student, idsAtStart, verdict);
            if (pupils.Find(flying.student.upn) == nullptr) pupils.Append(AddedPupil(flying.student));
        } else {
            ++run.failed;
            run.failure = verdict.reason;
        }
        return false;
    }
    if (flying.storedKey != 0) unclearAdds.wizardStored.remove(flying.storedKey);
    if (flying.adds && pupils.Find(flying.student.upn) == nullptr) pupils.Append(AddedPupil(flying.student));
    return true;
}

// Sends the rows from the last up, several at once; each row sent leaves the
// list as its reply comes. Cancel lets the rows on their way land and starts
// no other.
void SendRowsInFlight(SendingRun& run) {
    RequestFlight flight(kRowsInFlight);
    PupilsByUpn pupils;
    const QSet<qint32> idsAtStart = ListIds(schoolRecords.studentList);
    QHash<qint64, FlyingRow> flying;  // by the row it was started from, which only rows above it can move
    QSet<QString> busy;               // UPNs on their way
    int next = run.rows - 1;
    for (;;) {
        while (!run.cancelled && next >= 0 && flight.HasRoom()) {
            FlyingRow row;
            const RowStart start = StartImportRow(run, flight, pupils, busy, next, row);
            if (start == RowStart::Waits) break;
            if (start == RowStart::Started) {
                if (!row.student.upn.isEmpty()) busy.insert(row.student.upn);
                flying.insert(next, std::move(row));
            }
            --next;
        }
        if (flight.InFlight() == 0) break;
        const std::vector<FlightLanded> landed = flight.WaitForAny(kTransferStatusBar);
        NoteCancel(run);
        for (const FlightLanded& one : landed) {
            const FlyingRow row = flying.take(one.tag);
            busy.remove(row.student.upn);
            if (!RowLanded(run, pupils, idsAtStart, row, one.outcome)) continue;
            tk::RemoveItem(kWizardList, row.row);
            ++run.sent;
            for (FlyingRow& other : flying)
                if (other.row > row.row) --other.row;
        }
    }
}

QString CountedPupils(int n) {
    return QString::number(n) + QStringLiteral(" [student]") + (n == 1 ? QString() : QStringLiteral("s"));
}

// Rows whose adds may be stored: the list to look on could not be fetched.
QString UnsettledSentence(int n) {
    return n == 1 ? QStringLiteral("The reply to adding 1 [student] was lost or refused, and the [student] list "
                                   "could not be fetched to see whether it was stored all the same.")
                  : QStringLiteral("The replies to adding ") + CountedPupils(n) +
                        QStringLiteral(" were lost or refused, and the [student] list could not be fetched to see "
                                       "whether they were stored all the same.");
}

QString UnsettledRowsText(int n) {
    return Headlined(QStringLiteral("Not known yet."),
                     UnsettledSentence(n) + QStringLiteral(" Nothing was sent again; ") +
                         (n == 1 ? QStringLiteral("it stays") : QStringLiteral("they stay")) +
                         QStringLiteral(" in the list: please click Ok again when the connection is back."));
}

// Why the rows left stay, each reason once.
QString RowsLeftText(const SendingRun& run, int left) {
    QStringList parts;
    if (run.unsettled > 0)
        parts << UnsettledSentence(run.unsettled) +
                     QStringLiteral(" Nothing was sent again: click Ok when the connection is back.");
    if (run.failed > 0)
        parts << CountedPupils(run.failed) + QStringLiteral(" not stored. The reason given: ") + run.failure;
    if (run.guessedPronouns > 0)
        parts << CountedPupils(run.guessedPronouns) +
                     (run.guessedPronouns == 1 ? QStringLiteral(" has") : QStringLiteral(" have")) +
                     QStringLiteral(" the pronouns \"Male\" or \"Female\" guessed from the name: choose He, She or "
                                    "They for each, then click Ok again.");
    const int other = left - run.unsettled - run.failed - run.guessedPronouns;
    if (other > 0)
        parts << (other == 1 ? QStringLiteral("A") : QStringLiteral("Some")) + QStringLiteral(" [student]") +
                     (other == 1 ? QString() : QStringLiteral("s")) +
                     QStringLiteral(" could not be input, please check the UPN, pronouns or [form] have been properly "
                                    "entered or selected, then try again.");
    return parts.join(QStringLiteral("\r\r"));
}

void ShowFirstRowLeft() {
    tk::SetState(kWizardList, 0);
    EnableNameFields(true);
    ShowImportRow(0);
}

void SendImportRows() {
    SendingRun run;
    // Rows whose adds an earlier Ok left unsettled are looked for first:
    // while the list cannot be fetched nothing is sent.
    bool fetched = false;
    if (!unclearAdds.wizardRows.isEmpty()) {
        if (!SettleUnclearRows(run).fetched) {
            ShowWarningMessage(UnsettledRowsText(int(unclearAdds.wizardRows.size())));
            if (tk::ItemCount(kWizardList) > 0) ShowFirstRowLeft();
            return;
        }
        fetched = true;
    }
    run.rows = tk::ItemCount(kWizardList);
    SendRowsInFlight(run);
    bool freshAfterSending = false;  // the list was fetched after the last row landed
    if (!unclearAdds.wizardRows.isEmpty()) {
        const RowsSettled settled = SettleUnclearRows(run);
        fetched = fetched || settled.fetched;
        freshAfterSending = settled.fetched;
        if (settled.fetched) {
            run.failed += settled.notStored;
            if (settled.notStored > 0) run.failure = settled.reason;
        } else {
            run.unsettled = int(unclearAdds.wizardRows.size());
        }
    }
    if (run.sent > 0 && !freshAfterSending)
        DownloadStudents(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    if (run.sent > 0 || fetched) {
        FillStudentsList();
        FillDocumentsList();
        RefreshStudentList(signedIn.credentials);
    }
    ShowTransferProgress(QString(), 0, 0);
    const int left = tk::ItemCount(kWizardList);
    if (left == 0) {
        HideDialogWindow(kStudentWizardWindow);
        return;
    }
    if (run.cancelled) {
        ShowInfoMessage(Headlined(
            QStringLiteral("Sending stopped."),
            QString::number(run.sent) + QStringLiteral(" [student]") + (run.sent == 1 ? QString() : QStringLiteral("s")) +
                QStringLiteral(" sent; the ") + QString::number(left) + QStringLiteral(" left stay in the list for the "
                                                                                       "next Ok.")));
        ShowFirstRowLeft();
        return;
    }
    ShowWarningMessage(RowsLeftText(run, left));
    ShowFirstRowLeft();
}

void WizardListEvent(const tk::Event& event) {
    if (event.subtype != tk::kSubClick && event.subtype != tk::kSubChange) return;
    const int row = tk::GetState(kWizardList);
    if (row < 0) return;
    EnableNameFields(true);
    ShowImportRow(row);
}

}  // namespace

void OpenStudentWizardWindow(int owner) {
    const QString title = ApplyTerminology(QStringLiteral("[Student] wizard"));
    FramedWindow frame{kStudentWizardWindow, kWizardWidth, kWizardHeight, FramedKind::List, kPupilsIcon, title,
                       FramedUse::Exclusive};
    frame.stripHeight = kWizardBarHeight;
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildWizardWindow(); break;
    }
    tk::SetColumnTitle(kWizardList, kImportForm, ApplyTerminology(QStringLiteral("[Form]")));
    FillFormCombo(kWizardFormCombo, -1, -1, SignedInFormAccess());
    tk::ClearItems(kWizardList);
    for (const int field : kWizardNameFields) tk::SetText(field, QString());
    tk::SetDateValue(kWizardDobField, 0);
    tk::SetState(kWizardPronounCombo, 0);
    tk::SetState(kWizardFormCombo, 0);
    tk::SetControlData(kWizardList, -1);
    EnableNameFields(false);
    ShowFramedWindow(kStudentWizardWindow);
}

void ShowImportRow(int row) {
    if (row < 0 || row >= tk::ItemCount(kWizardList)) return;
    tk::SetControlData(kWizardList, row);
    const QStringList columns = ImportRowColumns(row);
    for (const int field : kWizardNameFields) tk::SetText(field, FieldText(columns.at(field - kWizardUpnField)));
    const QString dob = FieldText(columns.at(kImportDob));
    const qint32 date = dob.isEmpty() ? -1 : ParseDateMask(QLatin1String(kWizardDateMask), dob, DateZone::Utc);
    tk::SetDateValue(kWizardDobField, date == -1 ? 0 : date);
    tk::SetText(kWizardPronounCombo, columns.at(kImportPronoun));
    tk::SetText(kWizardFormCombo, columns.at(kImportForm));
}

void RunStudentWizardCommand() {
    // The wizard writes the whole school's pupils: the administrator's alone.
    if (signedIn.isAdministrator == 0) return;
    OpenStudentWizardWindow(kMainWindow);
}

void HandleStudentWizardControl(const tk::Event& event) {
    const int control = event.control;
    if (control == kWizardList) {
        WizardListEvent(event);
        return;
    }
    if (control >= kWizardUpnField && control <= kWizardSurnameField) {
        if (event.subtype == tk::kSubChange) WriteNameField(control);
        else if (event.subtype == tk::kSubLostFocus && (control == kWizardForenameField || control == kWizardKnownAsField))
            GuessPronounFromField(control);
        return;
    }
    if (event.subtype == tk::kSubChange) {
        if (control == kWizardDobField) WriteDobField();
        else if (control == kWizardPronounCombo) WriteComboToRows(kWizardPronounCombo, kImportPronoun);
        else if (control == kWizardFormCombo) WriteComboToRows(kWizardFormCombo, kImportForm);
        return;
    }
    switch (control) {
    case kWizardClipboardButton: ImportFromClipboard(); break;
    case kWizardTextButton: ImportFromTextFile(); break;
    case kWizardCsvButton: ImportFromCsvFile(); break;
    case kWizardCtfButton: ImportFromCtfFile(); break;
    case kWizardAddButton: AddImportRow(); break;
    case kWizardDeleteButton: DeleteImportRows(); break;
    case kWizardOkButton: SendImportRows(); break;
    case kWizardCancelButton: CancelWizard(); break;
    default: break;  // Help does nothing
    }
}

}  // namespace qm
