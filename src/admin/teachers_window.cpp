// The Teachers window and the teacher dialog: the list of the school's
// teachers, and the dialog that adds or edits one with its user name,
// password and access rules.
#include "admin/teachers_window.h"

#include <vector>

#include "admin/admin_frame.h"
#include "admin/forms_window.h"
#include "admin/images_window.h"
#include "admin/record_dialogs_state.h"
#include "admin/teacher_dialogs_state.h"
#include "admin/unclear_adds.h"
#include "core/clock.h"
#include "core/credentials.h"
#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/image_boxes.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "net/session_folders.h"
#include "sync/list_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// Wide enough that the column the edge crosses shows its title.
constexpr int kTeachersWidth = 1000;
constexpr int kTeachersHeight = 400;
// Zero-based place of "[Form]" in the column titles of BuildTeachersWindow. OpenTeachersWindow
// retitles the column by this number, so it must move when the columns are reordered.
constexpr int kTeacherFormColumn = 2;
constexpr int kTeacherDialogWidth = 850;
constexpr int kTeacherDialogHeight = 404;
constexpr quint32 kTeacherHelpLineColour = 0x0000A0;  // red
constexpr int kTeacherReturnKey = 13;
constexpr int kTeacherSignatureKind = 2;
// Checked only when a teacher is added. It is also the length AddRandomDigits pads a derived user
// name to, so a derived name passes the check.
constexpr int kShortestTeacherLogin = 5;
// An empty password is exempt from this limit; see FirstFailedTeacherRule.
constexpr int kShortestTeacherPassword = 8;


// The result points into schoolRecords.userList, so use it before anything changes that list, such
// as a download, and look the teacher up again afterwards. It is null when the id is not in the
// list.
const UserRecord* FindTeacher(qint32 id) {
    for (const UserRecord& teacher : std::as_const(schoolRecords.userList))
        if (teacher.id == id) return &teacher;
    return nullptr;
}

// The account code itself is the Administrator's login; case and outer blanks do not count, so "
// ABC1" matches "abc1". An empty code matches nobody, which is why the openings for a new teacher
// can pass an empty string.
bool IsAdministratorLogin(const QString& login, const QString& accountCode) {
    const QString code = accountCode.trimmed().toLower();
    return !code.isEmpty() && login.trimmed().toLower() == code;
}

// The head teacher, the deputy head and the signed-in teacher may open every form.
bool OpensEveryForm(const UserRecord& teacher) {
    return teacher.id == signedIn.currentUserId || teacher.id == schoolDetails.headteacher ||
           teacher.id == schoolDetails.deputyhead;
}

// The star is added for the list only and the record stays as it is: access "3A" of the head
// teacher shows as "*3A", while "3A*" already holds a star and is shown unchanged.
QString ShownAccess(const UserRecord& teacher) {
    if (!OpensEveryForm(teacher) || teacher.access.contains(QLatin1Char('*'))) return teacher.access;
    return QLatin1Char('*') + teacher.access;
}

// A leading underscore marks a legacy version: "_5" is shown as "5 (Legacy)" and "5" stays "5".
QString ShownVersion(const QString& version) {
    if (!version.startsWith(QLatin1Char('_'))) return version;
    return version.mid(1) + QStringLiteral(" (Legacy)");
}

// ---- window 23

void BuildTeachersWindow() {
    // The order of this table is the order on the button strip, since each button takes the next
    // place from index.
    const struct {
        int control;
        const char* caption;
    } buttons[] = {{kTeachersHelpButton, "Help"}, {kTeachersWizardButton, "Wizard"},
                   {kTeachersRefreshButton, "Refresh"}, {kTeachersAddButton, "Add"},
                   {kTeachersEditButton, "Edit"}, {kTeachersDeleteButton, "Delete"}};
    int index = 0;
    for (const auto& button : buttons)
        CreateIconButton(button.control, StripButtonPlace(kTeachersWindow, index++), QLatin1String(button.caption));
    tk::EnableControl(kTeachersWizardButton, false);
    // index has counted to 6 here, so the header text gets the strip place that follows the six
    // buttons.
    tk::AddLabel(kTeachersHeaderText, StripTextPlace(kTeachersWindow, index, 0), QString());
    // Ten titles and ten widths that belong together by position. FillTeachersList writes its
    // tab-separated texts in the same order, so a column added or moved here must be changed there
    // too.
    AddFramedList(kTeachersList, kTeachersWindow, kTeachersHeight - kHeaderHeight - kButtonStripHeight,
                  {QStringLiteral("Username"), QStringLiteral("Full Name"), QStringLiteral("[Form]"),
                   QStringLiteral("Access"), QStringLiteral("Usage"), QStringLiteral("AI Tokens used"),
                   QStringLiteral("Last logged in"), QStringLiteral("Version"), QStringLiteral("Created"),
                   QStringLiteral("Last update")},
                  {110, 190, 80, 120, 70, 140, 190, 120, 190, 190}, true);
}

// ---- window 24

constexpr int kTeacherLabelX = 8;
constexpr int kTeacherLabelWidth = 120;
constexpr int kTeacherFieldX = 132;
constexpr int kTeacherFieldWidth = 140;
constexpr int kTeacherWideFieldWidth = 236;
// This gives 850 - 466 - 8 = 376. The wide fields end at 132 + 236 = 368, which leaves 8 between
// them and the picture.
constexpr int kTeacherSignatureX = kTeacherDialogWidth - 466 - 8;
constexpr int kTeacherSignatureWidth = 466;
constexpr int kTeacherSignatureHeight = 228;

void AddTeacherRowLabel(const DialogRows& rows, int row, const QString& text) {
    tk::AddCaption(rows.Label(row, kTeacherLabelX, kTeacherLabelWidth), text);
}

// The number is the item's data and is what UserRecord::students holds. It is a sum of bits: 1
// add, 2 edit, 4 delete, so 3 is add and edit and 7 is all three. The row with the most rights
// must stay last, because ApplyTeacherRole selects the last row for the privileged roles.
void AddStudentRightsRows() {
    const struct {
        const char* text;
        int rights;
    } rows[] = {{"- - -", 0},
                {"Can add [students]", 1},
                {"Can edit [students]", 2},
                {"Can add and edit [students]", 3},
                {"Can add, edit and delete [students]", 7}};
    for (const auto& row : rows) tk::AddItem(kTeacherStudentsCombo, ApplyTerminology(QLatin1String(row.text)), row.rights);
}

// Runs only when the window is created. Later openings reuse the controls, so whatever depends on
// the teacher is set by OpenTeacherEditWindow and its fill functions, not here.
void BuildTeacherDialog() {
    const DialogRows rows(kTeacherEditWindow, kTeacherDialogHeight, 26);
    const struct {
        int row;
        const char* label;
        int field;
        int flags;
    } fields[] = {{0, "Full Name:", kTeacherFullNameField, 0},
                  {1, "Username:", kTeacherLoginField, 0},
                  {2, "Password:", kTeacherPasswordField, tk::kTextMasked},
                  {3, "Verify:", kTeacherVerifyField, tk::kTextMasked}};
    for (const auto& f : fields) {
        AddTeacherRowLabel(rows, f.row, QLatin1String(f.label));
        // Rows 0 and 1 get the wide field. The password rows get the narrow one, which leaves room
        // for the generate button on their right.
        tk::AddTextField(f.field, rows.Field(f.row, kTeacherFieldX, f.row < 2 ? kTeacherWideFieldWidth : kTeacherFieldWidth),
                         QString(), f.flags);
    }
    // The button starts at 132 + 140 + 8 = 280 and ends at 370, just short of the signature
    // picture at 376.
    CreateIconButton(kTeacherGenerateButton, rows.Field(2, kTeacherFieldX + kTeacherFieldWidth + 8, 90, 51),
                     QStringLiteral("Generate\rPassword"));
    // The text stays empty here because the school's own word for a form is put in at each
    // opening.
    tk::AddLabel(kTeacherFormLabel, rows.Label(4, kTeacherLabelX, kTeacherLabelWidth), QString());
    tk::AddDropDown(kTeacherFormCombo, rows.Field(4, kTeacherFieldX, kTeacherFieldWidth));
    IconButtonLook plus;
    plus.icon = kPlusIcon;
    CreateIconButton(kTeacherAddFormButton, rows.Field(4, kTeacherFieldX + kTeacherFieldWidth + 4, 25), QString(), plus);
    const struct {
        int row;
        const char* label;
        int field;
    } lower[] = {{5, "Access:", kTeacherAccessField},
                 {6, "Past Access:", kTeacherPastAccessField},
                 {7, "Subjects:", kTeacherSubjectsField}};
    for (const auto& f : lower) {
        AddTeacherRowLabel(rows, f.row, QLatin1String(f.label));
        tk::AddTextField(f.field, rows.Field(f.row, kTeacherFieldX, kTeacherWideFieldWidth), QString());
    }
    IconButtonLook toggle;
    toggle.flags = tk::kButtonToggle;
    CreateIconButton(kTeacherCensorToggle, rows.Field(8, kTeacherFieldX, 90), QStringLiteral("Censor"), toggle);
    // The e-mail field is never shown but must exist: it carries the record's address from
    // FillTeacherDialogFromRecord to ReadTeacherDialog. Without it an edit would send an empty
    // address.
    tk::AddTextField(kTeacherEmailField, rows.Field(8, kTeacherFieldX + 100, 100), QString());
    tk::ShowControl(kTeacherEmailField, false);
    // Takes the same place as the hidden e-mail field, so the two must not be shown together.
    // Although hidden and disabled, its selection is still what Ok reads as the teacher's rights
    // over students.
    tk::AddDropDown(kTeacherStudentsCombo, rows.Field(8, kTeacherFieldX + 100, kTeacherFieldWidth));
    AddStudentRightsRows();
    tk::ShowControl(kTeacherStudentsCombo, false);
    tk::EnableControl(kTeacherStudentsCombo, false);
    tk::AddPictureBox(kSignatureBox, rows.Field(0, kTeacherSignatureX, kTeacherSignatureWidth, kTeacherSignatureHeight));
    tk::AcceptFileDrops(kSignatureBox, true);
    IconButtonLook image;
    image.icon = kImageIcon;
    CreateIconButton(kSignatureChoice, rows.At(kTeacherSignatureX, rows.RowY(0) + kTeacherSignatureHeight + 4, kTeacherSignatureWidth, 25),
                     QStringLiteral("Select Teacher's signature"), image);
    // The role note under the signature, the help line under both: neither
    // lies over the picture or its button.
    const int noteY = rows.RowY(0) + kTeacherSignatureHeight + 4 + 25 + 4;
    tk::AddLabel(kTeacherHelpLine, rows.At(kTeacherLabelX, noteY + 24, kTeacherDialogWidth - 16, 20), QString(),
                 tk::kAlignCentre);
    tk::SetTextColour(kTeacherHelpLine, kTeacherHelpLineColour);
    tk::AddLabel(kTeacherRoleNote, rows.At(kTeacherSignatureX, noteY, kTeacherSignatureWidth, 20), QString(),
                 tk::kAlignCentre);
    CreateIconButton(kTeacherDialogHelpButton, rows.Bottom(StripButtonPlace(kTeacherEditWindow, 0)),
                     QStringLiteral("Help"));
    CreateIconButton(kTeacherOkButton, rows.Bottom(StripEndButtonPlace(kTeacherEditWindow, 1)), QStringLiteral("Ok"));
    CreateIconButton(kTeacherCancelButton, rows.Bottom(StripEndButtonPlace(kTeacherEditWindow, 0)),
                     QStringLiteral("Cancel"));
    tk::AddShortcut(kTeacherEditWindow, kTeacherReturnKey, kTeacherReturnMenu);
}

// One window serves both adding and editing, so title and icon overlay are changed together
// whenever the dialog switches between the two.
void SetTeacherDialogHeader(const QString& title, int overlay) {
    SetWindowHeader(kTeacherEditWindow, IconCode(kTeachersIcon, overlay), title);
}

// Called at each opening, after a successful add and on closing. The window is reused, so without
// this a password typed for one teacher could be saved for the next.
void ClearPasswordFields() {
    tk::SetText(kTeacherPasswordField, QString());
    tk::SetText(kTeacherVerifyField, QString());
}

void FillTeacherDialogFromRecord(const UserRecord& teacher) {
    SetTeacherDialogHeader(QStringLiteral("Edit Teacher"), kOverlayEdit);
    // UpdateTeacher names the record to change by this login, because the field may hold a new
    // name by the time Ok is pressed.
    teacherDialogs.openingLogin = teacher.login;
    tk::SetText(kTeacherFullNameField, teacher.fullname);
    tk::SetText(kTeacherLoginField, teacher.login);
    // The stored access goes in, not the text of ShownAccess, so that a star added only for
    // display is not saved with the record.
    tk::SetText(kTeacherAccessField, teacher.access);
    tk::SetText(kTeacherSubjectsField, teacher.subjects);
    tk::SetState(kTeacherCensorToggle, teacher.censor != 0 ? 1 : 0);
    tk::SetText(kTeacherPastAccessField, teacher.pastAccess);
    tk::SetText(kTeacherEmailField, teacher.email);
    // The button's control data holds the id of the chosen signature. ReadTeacherDialog takes the
    // id from there, so it must be set along with the picture shown.
    tk::SetControlData(kSignatureChoice, teacher.image_id);
    ShowSignatureImage(signedIn.credentials, teacher.image_id);
    FillFormCombo(kTeacherFormCombo, teacher.form_id, -1, SignedInFormAccess());
    tk::SelectItemByData(kTeacherStudentsCombo, teacher.students);
}

// Leaves the student rights alone: OpenTeacherEditWindow has already put that chooser on its first
// row, which stands for no rights.
void FillTeacherDialogEmpty() {
    SetTeacherDialogHeader(QStringLiteral("Add Teacher"), kOverlayAdd);
    teacherDialogs.openingLogin.clear();
    for (int field : {kTeacherFullNameField, kTeacherLoginField, kTeacherEmailField, kTeacherAccessField,
                      kTeacherSubjectsField})
        tk::SetText(field, QString());
    // A new teacher starts with past access to everything and the censor switched on, while the
    // current access starts empty.
    tk::SetText(kTeacherPastAccessField, QStringLiteral("*"));
    tk::SetState(kTeacherCensorToggle, 1);
    tk::SetControlData(kSignatureChoice, 0);
    ShowSignatureImage(signedIn.credentials, 0);
    FillFormCombo(kTeacherFormCombo, kNoRecord, -1, SignedInFormAccess());
}

// The first match wins: an Administrator who is also head teacher is called Administrator. An
// empty result means no special role, and a teacher being added has none.
QString TeacherRole(const UserRecord* teacher, bool administrator) {
    if (administrator) return QStringLiteral("Administrator");
    if (teacher == nullptr) return QString();
    if (teacher->id == schoolDetails.headteacher) return QStringLiteral("Headteacher");
    if (teacher->id == schoolDetails.deputyhead) return QStringLiteral("Deputy head");
    return QString();
}

// The Administrator, the head teacher and the deputy head open every form
// and teach every subject.
void ApplyTeacherRole(const QString& role, const UserRecord* teacher) {
    const bool hasRole = !role.isEmpty();
    // Set both ways, not only disabled, because the reused window may last have shown a teacher
    // with a role.
    tk::EnableControl(kTeacherSubjectsField, !hasRole);
    tk::EnableControl(kTeacherCensorToggle, !hasRole);
    if (!hasRole) {
        tk::SetText(kTeacherRoleNote, QString());
        return;
    }
    // An access text that already holds a star is kept with its other entries, so "*3A" stays
    // "*3A". Only a text without one is replaced, and then the rights chooser is moved as well.
    if (teacher == nullptr || !teacher->access.contains(QLatin1Char('*'))) {
        tk::SetText(kTeacherAccessField, QStringLiteral("*"));
        // Selects by row, not by data: with five rows this is row 4, the one with all rights.
        tk::SetState(kTeacherStudentsCombo, tk::ItemCount(kTeacherStudentsCombo) - 1);
    }
    // A role holder's subjects are emptied in the dialog, so the next Ok stores them as empty too.
    tk::SetText(kTeacherSubjectsField, QString());
    tk::SetText(kTeacherRoleNote, QStringLiteral("Access set to '*' for the ") + role + QLatin1Char('.'));
}

// ---- Ok

bool IsLoginLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// Plain ASCII digits only. QChar::isDigit would also accept the digits of other scripts.
bool IsLoginDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Drops what is not allowed instead of refusing it. "Anne-Marie O'Neil" becomes "Anne-MarieONeil"
// with marks and "AnneMarieONeil" without. Accented letters are dropped too, so the result can be
// empty.
QString KeepLoginCharacters(const QString& text, bool withMarks) {
    QString kept;
    for (const QChar c : text)
        if (IsLoginLetter(c) || IsLoginDigit(c) || (withMarks && (c == u'_' || c == u'-'))) kept += c;
    return kept;
}

// The full name without a title in front (cut without looking for a blank
// after it, as the school's teachers have always had it), letters and
// digits only.
QString LoginFromFullName(const QString& fullName) {
    // The first match ends the search, so "mrs" must stand before "mr"; otherwise "Mrs Jones"
    // would give "sJones" instead of "Jones".
    static const char* const kTitles[] = {"mrs", "miss", "mr", "ms", "auntie", "uncle", "dr"};
    // Titles are matched in lower case, but the cut is made in the original text, so the name
    // keeps its capitals.
    const QString lower = fullName.toLower();
    QString rest = fullName;
    for (const char* title : kTitles) {
        const QLatin1String prefix(title);
        if (lower.startsWith(prefix)) {
            rest = fullName.mid(prefix.size());
            break;
        }
    }
    return KeepLoginCharacters(rest, false);
}

// "Jo" gets three digits, for example "Jo407". A name of five characters or more is returned
// unchanged.
QString AddRandomDigits(QString login) {
    while (login.size() < kShortestTeacherLogin) {
        // A negative index counts as the digit 0, so the name still reaches its length when no
        // random number could be drawn.
        const int digit = SecureRandomIndex(10);
        login += QChar(u'0' + (digit < 0 ? 0 : digit));
    }
    return login;
}

// A copy of the dialog taken once per Ok. The rules are checked on it and the request is built
// from it, so a control changed after the read has no effect unless the copy is changed as well.
struct TeacherFields {
    QString fullName;
    QString login;
    QString password;
    QString repetition;
    qint32 formId = 0;
    QString access;
    QString pastAccess;
    QString subjects;
    qint32 censor = 0;
    qint32 students = 0;
    qint32 imageId = 0;
    QString email;
};

// Returns 0 when nothing is selected, which for the student rights is the same as the "- - -" row.
qint32 TeacherChosenData(int combo) {
    const int selected = tk::GetState(combo);
    return selected >= 0 ? qint32(tk::ItemData(combo, selected)) : 0;
}

// Only the text before the first "|" is kept: "3A,4B | 5C" gives "3A,4B".
QString TeacherAccessPart(const QString& text) { return text.section(QLatin1Char('|'), 0, 0).trimmed(); }

// Rules a to c: the user name, derived from the full name when none was
// typed (and written back), and the rest of the fields as typed.
TeacherFields ReadTeacherDialog() {
    TeacherFields f;
    f.fullName = tk::GetText(kTeacherFullNameField).trimmed();
    // Characters outside letters, digits, "_" and "-" vanish without a message: "j.smith" becomes
    // "jsmith".
    f.login = KeepLoginCharacters(tk::GetText(kTeacherLoginField).trimmed(), true);
    if (f.login.isEmpty()) {
        const QString derived = LoginFromFullName(f.fullName);
        // A full name with no usable letters or digits yields nothing. The login then stays empty
        // and, for a new teacher, the length rule reports it.
        if (!derived.isEmpty()) {
            f.login = AddRandomDigits(derived);
            ShowInfoMessage(Headlined(
                QStringLiteral("Generated a username."),
                QStringLiteral("You did not enter a username, so for your convenience a username has been "
                               "automatically generated.\r\rThe generated username is:\r\r'") +
                    f.login + QLatin1Char('\'')));
        }
    }
    // Written back in every case, so that the user sees the filtered or generated name that will
    // be sent.
    tk::SetText(kTeacherLoginField, f.login);
    f.password = tk::GetText(kTeacherPasswordField).trimmed();
    f.repetition = tk::GetText(kTeacherVerifyField).trimmed();
    f.formId = TeacherChosenData(kTeacherFormCombo);
    f.access = TeacherAccessPart(tk::GetText(kTeacherAccessField));
    f.pastAccess = TeacherAccessPart(tk::GetText(kTeacherPastAccessField));
    f.subjects = tk::GetText(kTeacherSubjectsField).trimmed();
    // Only the lowest bit of the toggle's state is read as pressed; other bits are ignored.
    f.censor = (tk::GetState(kTeacherCensorToggle) & 1) != 0 ? 1 : 0;
    f.students = TeacherChosenData(kTeacherStudentsCombo);
    f.imageId = qint32(tk::ControlData(kSignatureChoice));
    f.email = tk::GetText(kTeacherEmailField).trimmed();
    return f;
}

// Counts the same ASCII letters as the user name does, so a password whose only letters are
// accented or non-Latin has no letter by this rule.
bool PasswordHasLetter(const QString& text) {
    for (const QChar c : text)
        if (IsLoginLetter(c)) return true;
    return false;
}

bool PasswordHasDigit(const QString& text) {
    for (const QChar c : text)
        if (IsLoginDigit(c)) return true;
    return false;
}

// Rules d to i: the warning of the first that fails, empty when all pass.
QString FirstFailedTeacherRule(const TeacherFields& f, bool adding) {
    // Not applied to an edit, so a teacher who already has a shorter login can still be saved.
    if (adding && f.login.size() < kShortestTeacherLogin)
        return QStringLiteral("The username should be at least 5 alphanumeric characters long.");
    if (f.password != f.repetition) return QStringLiteral("The password and verification should be identical.");
    // Case is ignored here, unlike in the comparison above: "Smith2024" is refused as the password
    // of "smith2024".
    if (f.login.toLower() == f.password.toLower()) return QStringLiteral("The username and password must be different.");
    const QString lower = f.password.toLower();
    if (lower.contains(QLatin1String("domino")))
        return QStringLiteral("Passwords that contain the word 'domino' are not allowed.");
    if (lower.contains(QLatin1String("shine")))
        return QStringLiteral("Passwords that contain the word 'shine' are not allowed.");
    // This rule and the next two let an empty password pass. For a new teacher SaveTeacher then
    // generates one, and for an edit it is handed on empty.
    if (!f.password.isEmpty() && f.password.size() < kShortestTeacherPassword)
        return QStringLiteral("The password must be at least 8 characters long.");
    if (!f.password.isEmpty() && !PasswordHasLetter(f.password))
        return QStringLiteral("The password should contain at least one letter.");
    if (!f.password.isEmpty() && !PasswordHasDigit(f.password))
        return QStringLiteral("The password should contain at least one number.");
    return QString();
}

// Begins with the quote that closes the password, since GivePasswordToFields puts the password
// directly in front of this text.
const QString kTeacherWriteDownPassword =
    QStringLiteral("'\r\rPlease write this down for the user.\r\rImportant: The password is case sensitive.");

// A generated password in both fields, told once to the administrator.
QString GivePasswordToFields(const QString& lead) {
    // Both fields get the same text, so the check against the repetition passes at the next Ok.
    const QString password = GeneratePassword(0);
    tk::SetText(kTeacherPasswordField, password);
    tk::SetText(kTeacherVerifyField, password);
    ShowInfoMessage(Headlined(QStringLiteral("Generated a password."),
                              lead + QStringLiteral("The generated password is:\r\r'") + password + kTeacherWriteDownPassword));
    // Returned because SaveTeacher has already read the dialog by then and must put the new
    // password into its own copy.
    return password;
}

// The teacher as the dialog holds them, under `login`.
UserRecord AsUserRecord(const TeacherFields& f, const QString& login) {
    // The id and the other members not set here keep their defaults. That is enough for the
    // requests, since UpdateUser is told separately which login to change.
    UserRecord user;
    user.login = login;
    user.fullname = f.fullName;
    user.form_id = f.formId;
    user.email = f.email;
    user.access = f.access;
    user.pastAccess = f.pastAccess;
    user.subjects = f.subjects;
    user.students = f.students;
    user.censor = f.censor;
    user.image_id = f.imageId;
    return user;
}

// The download must come before the fill, because the list is drawn from schoolRecords.userList.
// The progress display is hidden once the transfer is over.
void RenewTeachersAfterWrite(ScopedTransferProgress& progress) {
    DownloadUsers(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    progress.Hide();
    FillTeachersList();
}

// The passwords are cleared before hiding, because the window and its controls are kept for the
// next opening.
void CloseTeacherDialog() {
    ClearPasswordFields();
    HideDialogWindow(kTeacherEditWindow);
}

AddLookup LookUpTeacherAdd() {
    // A reference to the shared entry, so the comparison below uses the name of the add still in
    // question. A download result of 0 or less counts as failed, and the logins are compared
    // without regard to case.
    const UnclearAdd& add = unclearAdds.teacher;
    return LookUpUnclearAdd(
        unclearAdds.teacher, schoolRecords.userList,
        [] { return DownloadUsers(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1) > 0; },
        [&add](const UserRecord& user) { return user.login.compare(add.name, Qt::CaseInsensitive) == 0; });
}

// The password that was sent is kept only while the outcome of an add is open. Call this once that
// is settled, but after copying anything still needed.
void ForgetSentTeacher() {
    unclearAdds.teacherSent = UserRecord();
    unclearAdds.teacherPasswordSent.clear();
}

// True when the teacher is stored. A reply other than "ok" has the list
// fetched before anything is said: the teacher may be there.
bool SendNewTeacher(const TeacherFields& f, ScopedTransferProgress& progress) {
    // The ids must be collected before the request, because the lookup below downloads the list
    // again. They are the teachers who were there already, as opposed to one this request added.
    const QSet<qint32> before = ListIds(schoolRecords.userList);
    const UserRecord user = AsUserRecord(f, f.login);
    const RequestResult sent = CreateUser(signedIn.credentials, user, f.password, kTransferStatusBar);
    if (sent) return true;
    // Must be set before LookUpTeacherAdd, which reads its search name from this shared entry.
    unclearAdds.teacher = PendingAdd(f.login, before, sent);
    unclearAdds.teacherSent = user;
    unclearAdds.teacherPasswordSent = f.password;
    const AddLookup found = LookUpTeacherAdd();
    // While the outcome is unknown, the sent record and password stay: the next Ok compares the
    // dialog with them in CompleteStoredTeacher.
    if (found.check != AddCheck::Unknown) ForgetSentTeacher();
    if (found.check == AddCheck::Stored) return true;
    progress.Hide();
    // An unknown outcome gets its own text, because the teacher may exist after all. Only a
    // confirmed absence is reported as a failed add.
    if (found.check == AddCheck::Unknown)
        ShowErrorMessage(UnclearAddText(QStringLiteral("teacher"), unclearAdds.teacher));
    else
        ShowErrorTextMessage(QStringLiteral("Unable to add teacher."), sent);
    return false;
}

// Covers exactly the members AsUserRecord sets. A member added there must be added here as well,
// or a change to it alone would look like no change and would not be sent.
bool SameTeacherFields(const UserRecord& a, const UserRecord& b) {
    return a.login == b.login && a.fullname == b.fullname && a.form_id == b.form_id && a.email == b.email &&
           a.access == b.access && a.pastAccess == b.pastAccess && a.subjects == b.subjects &&
           a.students == b.students && a.censor == b.censor && a.image_id == b.image_id;
}

// Writes the dialog over the teacher an earlier Ok stored under
// `storedLogin` when it differs from what was sent then; the password only
// when another was typed since.
bool CompleteStoredTeacher(const TeacherFields& f, const QString& storedLogin, const UserRecord& sent,
                           const QString& sentPassword, ScopedTransferProgress& progress) {
    const UserRecord user = AsUserRecord(f, f.login);
    // Example: an Ok stored "jsmith" but its reply was lost, and the user then corrects the full
    // name. The second Ok updates "jsmith" with the new name and passes an empty password, as that
    // did not change.
    const bool newPassword = f.password != sentPassword;
    if (!newPassword && SameTeacherFields(user, sent)) return true;
    const RequestResult written = UpdateUser(signedIn.credentials, storedLogin, user,
                                             newPassword ? f.password : QString(), kTransferStatusBar);
    if (written) return true;
    progress.Hide();
    // The teacher exists, so from here the dialog is an edit. The next Ok goes to UpdateTeacher
    // under the stored login instead of trying to add the teacher a second time.
    teacherDialogs.teacherDialogAdding = 0;
    teacherDialogs.openingLogin = storedLogin;
    SetTeacherDialogHeader(QStringLiteral("Edit Teacher"), kOverlayEdit);
    ShowErrorTextMessage(QStringLiteral("Unable to update teacher."), written);
    return false;
}

// A teacher an earlier Ok of this dialog stored: the login it has, and what
// was sent.
struct StoredTeacher {
    // Empty means that no earlier add was found stored; AddTeacher then creates the teacher
    // instead of completing one.
    QString login;
    UserRecord sent;
    QString password;
};

void AddTeacher(const TeacherFields& f, const StoredTeacher& stored) {
    ScopedTransferProgress progress(QStringLiteral("Adding teacher online"));
    const bool done = stored.login.isEmpty()
                          ? SendNewTeacher(f, progress)
                          : CompleteStoredTeacher(f, stored.login, stored.sent, stored.password, progress);
    // The failure has already been reported. The dialog stays open with its contents so that Ok
    // can be pressed again.
    if (!done) return;
    ClearPasswordFields();
    RenewTeachersAfterWrite(progress);
    if (AskYesNo(QStringLiteral("Do you want to add another?")) == kAnswerYes) {
        // Set before the opening, which reads this flag to decide on the focus and on whether the
        // user name may be typed.
        teacherDialogs.teacherDialogAdding = 1;
        OpenTeacherEditWindow(signedIn.credentials, -1, QString(), 1, 0);
    } else {
        CloseTeacherDialog();
    }
}

// An earlier add whose outcome is unknown is settled on a fresh list before
// this Ok sends anything: false while the list cannot be fetched. Found
// stored, it is the teacher this dialog completes, unless the dialog was
// opened afresh since.
bool SettleEarlierTeacherAdd(StoredTeacher& stored) {
    // A copy, because the name and the detached flag are needed after the lookup, which is handed
    // the shared entry itself.
    const UnclearAdd earlier = unclearAdds.teacher;
    const AddLookup found = LookUpTeacherAdd();
    switch (found.check) {
    case AddCheck::NotStored: ForgetSentTeacher(); return true;
    case AddCheck::Unknown: ShowErrorMessage(UnclearAddText(QStringLiteral("teacher"), earlier)); return false;
    case AddCheck::Stored: break;
    }
    // The lookup has downloaded the list again, so the Teachers window is brought up to date with
    // it.
    FillTeachersList();
    // The dialog was opened again since, so its fields describe another teacher. The user is only
    // told about the earlier one, and stored stays empty so that this Ok creates a new record.
    if (earlier.detached) {
        ShowInfoMessage(StoredAfterAllText(QStringLiteral("teacher"), earlier.name));
    } else {
        // The login is taken as the downloaded list has it, since the match ignored case; the name
        // that was sent is the fallback.
        const UserRecord* teacher = FindTeacher(found.storedId);
        stored = StoredTeacher{teacher != nullptr ? teacher->login : earlier.name, unclearAdds.teacherSent,
                               unclearAdds.teacherPasswordSent};
    }
    // Only after the sent record and password have been copied into stored, which AddTeacher still
    // needs.
    ForgetSentTeacher();
    return true;
}

void UpdateTeacher(const TeacherFields& f) {
    ScopedTransferProgress progress(QStringLiteral("Updating teacher online"));
    // The Administrator's login is the account's own: never renamed, whatever the field holds.
    const bool sameLogin = f.login.toLower() == teacherDialogs.openingLogin.toLower() ||
                           IsAdministratorLogin(teacherDialogs.openingLogin, signedIn.accountCode);
    // A change of case alone is no rename: with "JSmith" opened and "jsmith" in the field,
    // "JSmith" is sent.
    const UserRecord user = AsUserRecord(f, sameLogin ? teacherDialogs.openingLogin : f.login);
    const RequestResult written =
        UpdateUser(signedIn.credentials, teacherDialogs.openingLogin, user, f.password, kTransferStatusBar);
    // The dialog stays open with everything typed, passwords included, for another try.
    if (!written) {
        progress.Hide();
        ShowErrorTextMessage(QStringLiteral("Unable to update teacher."), written);
        return;
    }
    RenewTeachersAfterWrite(progress);
    CloseTeacherDialog();
}

// The steps of one Ok: read the dialog, check the rules, generate a missing password for a new
// teacher, then update or add. Nothing is sent before the rules have passed.
void SaveTeacher() {
    const bool adding = teacherDialogs.teacherDialogAdding != 0;
    TeacherFields fields = ReadTeacherDialog();
    const QString failed = FirstFailedTeacherRule(fields, adding);
    if (!failed.isEmpty()) {
        ShowWarningMessage(failed);
        return;
    }
    if (adding && fields.password.isEmpty()) {
        // The fields were read before the password existed, so it has to be stored in them here;
        // otherwise the request would carry an empty one.
        fields.password = GivePasswordToFields(QStringLiteral(
            "You did not enter a password, so for your convenience a password has been automatically generated.\r\r"));
        if (fields.password.isEmpty()) return;  // no secure random source
    }
    if (!adding) {
        UpdateTeacher(fields);
        return;
    }
    // Settling comes first, so that a second Ok after a lost reply does not create the same
    // teacher twice.
    StoredTeacher stored;
    if (SettleEarlierTeacherAdd(stored)) AddTeacher(fields, stored);
}

void PickSignature() {
    OpenImagePicker(kTeacherEditWindow, kTeacherSignatureKind);
}

void AddFormFromTeacherDialog() {
    // The flag goes first, as with the teacher dialog, so that the form window opens for a new
    // form. The teacher dialog is its owner.
    recordDialogs.formEditAdding = 1;
    OpenFormEditWindow(signedIn.credentials, -1, kTeacherEditWindow);
}

// ---- window 23's actions

void OpenTeacherForRow(qint32 id, int lockUserName, int owner) {
    // Only a first assumption: OpenTeacherEditWindow turns it back to adding when the id is no
    // longer in the list.
    teacherDialogs.teacherDialogAdding = 0;
    OpenTeacherEditWindow(signedIn.credentials, id, signedIn.accountCode, lockUserName, owner);
}

void OpenTeacherFromList(qint32 id, int owner) {
    // A negative id asks for a new teacher. The empty account code then matches no Administrator.
    if (id < 0) {
        teacherDialogs.teacherDialogAdding = 1;
        OpenTeacherEditWindow(signedIn.credentials, -1, QString(), 1, owner);
        return;
    }
    OpenTeacherForRow(id, 1, owner);
}

// The Administrator is refused here, before the service would refuse it:
// the warning stands for that row, and the other rows go on.
RequestResult DeleteTeacherRecord(const Credentials& credentials, qint32 id) {
    // The lists work with ids while DeleteUser takes a login, so the id is resolved here, once for
    // each row.
    const UserRecord* teacher = FindTeacher(id);
    if (teacher == nullptr) return RequestResult::Ok();  // gone already: the refresh shows it
    if (IsAdministratorLogin(teacher->login, signedIn.accountCode)) {
        ShowWarningMessage(Headlined(QStringLiteral("Cannot Delete!"),
                                     QStringLiteral("You cannot delete the Administrator teacher.")));
        return RequestResult::Ok();  // told already
    }
    return DeleteUser(credentials, teacher->login, kTransferStatusBar);
}

// Ties this window to the shared code for admin lists, which refreshes, adds, edits and deletes
// through these functions. The texts are the words it uses for teachers.
AdminList TeachersAdminList() {
    AdminList admin;
    admin.window = kTeachersWindow;
    admin.list = kTeachersList;
    admin.downloadText = QStringLiteral("Downloading latest teachers list");
    admin.recordWord = QStringLiteral(" teacher");
    admin.deleteFailure = QStringLiteral("Unable to delete teacher.");
    admin.download = DownloadUsers;
    admin.fill = FillTeachersList;
    admin.openEditor = OpenTeacherFromList;
    admin.deleteRecord = DeleteTeacherRecord;
    return admin;
}

void TeachersListEvent(const tk::Event& event) {
    if (event.subtype != tk::kSubDoubleClick && event.subtype != tk::kSubRightDoubleClick) return;
    // Without a row in the event the selected row is used. The next line rejects the case where
    // nothing is selected or the row no longer exists.
    const int row = event.data >= 0 ? int(event.data) : tk::GetState(kTeachersList);
    if (row < 0 || row >= tk::ItemCount(kTeachersList)) return;
    // A right double click frees the user name for a rename.
    OpenTeacherForRow(qint32(tk::ItemData(kTeachersList, row)), event.subtype == tk::kSubDoubleClick ? 1 : 0,
                      kTeachersWindow);
}

}  // namespace

void OpenTeachersWindow(int owner) {
    const FramedWindow frame{kTeachersWindow, kTeachersWidth, kTeachersHeight, FramedKind::List, kTeachersIcon,
                             QStringLiteral("Teachers")};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildTeachersWindow(); break;
    }
    // Set at each opening, not just at creation, so that the title follows the school's current
    // word for a form.
    tk::SetColumnTitle(kTeachersList, kTeacherFormColumn, ApplyTerminology(QStringLiteral("[Form]")));
    FillTeachersList();
    ShowFramedWindow(kTeachersWindow);
}

void FillTeachersList() {
    // The dialog calls this after saving and on Cancel whether or not the Teachers window has been
    // built, so a missing list must be passed over.
    if (!tk::ControlExists(kTeachersList)) return;
    tk::ClearItems(kTeachersList);
    // One moment for the whole list, so that all rows measure their relative times from the same
    // point.
    const RelativeTimes times(NowSeconds());
    const QChar tab(u'\t');
    for (const UserRecord& teacher : std::as_const(schoolRecords.userList)) {
        // Ten texts in the order of the column titles in BuildTeachersWindow; the tab separates
        // the columns.
        const QString text = teacher.login + tab + teacher.fullname + tab + GetFormNameById(teacher.form_id) + tab +
                             ShownAccess(teacher) + tab + QString::number(teacher.weblogincount) + tab +
                             QString::number(teacher.tokens) + tab +
                             FormatStampRelativeTime(teacher.weblastlogin, times) + tab +
                             ShownVersion(teacher.version) + tab + FormatStampRelativeTime(teacher.created_on, times) +
                             tab + FormatStampRelativeTime(teacher.updated_on, times);
        // The teacher's id becomes the row's data, which TeachersListEvent reads back to open the
        // right record. Teachers without a full name are shown muted.
        AddListRow(kTeachersList, teacher.id, text,
                   teacher.fullname.trimmed().isEmpty() ? RowTone::Muted : RowTone::Normal);
    }
}

void OpenTeacherEditWindow(const Credentials& credentials, qint32 teacherId,
                           const QString& accountCode, int lockUserName, int owner) {
    Q_UNUSED(credentials);
    const FramedWindow frame{kTeacherEditWindow, kTeacherDialogWidth, kTeacherDialogHeight, FramedKind::Dialog,
                             IconCode(kTeachersIcon, kOverlayAdd), QStringLiteral("Add Teacher"),
                             FramedUse::Exclusive};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildTeacherDialog(); break;
    }
    // A teacher of an earlier Ok whose outcome is unknown is not this dialog's.
    if (unclearAdds.teacher.pending) unclearAdds.teacher.detached = true;
    const UserRecord* teacher = teacherId >= 0 ? FindTeacher(teacherId) : nullptr;
    // Decided by the account code passed in, so an opening with an empty code never treats the
    // teacher as the Administrator.
    const bool administrator = teacher != nullptr && IsAdministratorLogin(teacher->login, accountCode);
    tk::SetText(kTeacherFormLabel, ApplyTerminology(QStringLiteral("[Form]:")));
    tk::SetTooltip(kTeacherAddFormButton, ApplyTerminology(QStringLiteral("Add [form]")));
    // Done before the fill: a new teacher keeps this first row, while an existing one has the row
    // of their own rights selected afterwards.
    tk::SetState(kTeacherStudentsCombo, 0);
    // A teacher gone since the list was filled is added anew.
    if (teacher == nullptr) teacherDialogs.teacherDialogAdding = 1;
    // Filling must come before ApplyTeacherRole, which corrects the access and subjects placed
    // here. In the opposite order the record's values would overwrite the correction.
    if (teacher != nullptr) FillTeacherDialogFromRecord(*teacher);
    else FillTeacherDialogEmpty();
    ClearPasswordFields();
    // The Administrator's password cannot be changed here. Set both ways, because the same
    // controls serve the next teacher.
    for (int control : {kTeacherPasswordField, kTeacherVerifyField, kTeacherGenerateButton})
        tk::EnableControl(control, !administrator);
    ApplyTeacherRole(TeacherRole(teacher, administrator), teacher);
    // Read only now, because a teacher missing from the list has switched the dialog to adding
    // above.
    const bool adding = teacherDialogs.teacherDialogAdding != 0;
    // Open for typing when adding. In an edit it opens only for a teacher other than the
    // Administrator and with lockUserName 0, which a right double click in the list passes.
    tk::EnableControl(kTeacherLoginField, adding || (!administrator && lockUserName == 0));
    ShowFramedWindow(kTeacherEditWindow);
    tk::ActivateWindow(kTeacherEditWindow);
    if (adding) tk::SetFocus(kTeacherFullNameField);
    tk::EnableControl(kTeacherStudentsCombo, false);
}

void RunTeachersCommand() {
    // The teachers and their passwords are the administrator's to keep.
    if (signedIn.isAdministrator == 0) return;
    OpenTeachersWindow(kMainWindow);
}

void HandleTeachersWindowControl(const tk::Event& event) {
    if (event.control == kTeachersList) {
        TeachersListEvent(event);
        return;
    }
    // Built anew for each event from constants and function pointers; it keeps no state between
    // two clicks.
    const AdminList admin = TeachersAdminList();
    switch (event.control) {
    case kTeachersHelpButton: OpenHelpTopic(QStringLiteral("The_Teachers_Window")); break;
    case kTeachersRefreshButton: RefreshAdminList(admin); break;
    case kTeachersAddButton: AddAdminRecord(admin); break;
    case kTeachersEditButton: EditAdminRecord(admin); break;
    case kTeachersDeleteButton: DeleteAdminRecords(admin); break;
    default: break;
    }
}

void HandleTeacherDialogControl(const tk::Event& event) {
    switch (event.control) {
    // Only fills the two fields and shows the password; nothing is sent until Ok.
    case kTeacherGenerateButton: GivePasswordToFields(QString()); break;
    case kSignatureChoice: PickSignature(); break;
    case kTeacherAddFormButton: AddFormFromTeacherDialog(); break;
    case kTeacherCancelButton:
        // An Ok with an unclear outcome may have downloaded a newer list without redrawing it, so
        // Cancel brings the Teachers window up to date.
        FillTeachersList();
        CloseTeacherDialog();
        break;
    case kTeacherDialogHelpButton: OpenHelpTopic(QString()); break;
    case kTeacherOkButton: SaveTeacher(); break;
    default: break;
    }
}

}  // namespace qm
