/*
 * Fills and serves two windows: the administrator's list of pupils (37) and the dialog that adds
 * or edits one of them (38). Ok in the dialog goes through SavePupil, which reads and checks the
 * fields, then either sends an update or first settles any earlier add of unknown outcome and
 * sends a new pupil. After a successful write the pupil list is downloaded again and the lists are
 * refilled from schoolRecords.studentList. Whether the dialog adds or edits is held in
 * recordDialogs.studentEditAdding, which callers set before opening it, and an add still in doubt
 * is kept in unclearAdds between two presses of Ok.
 */
#include "admin/pupils_window.h"

#include <QImage>

#include <vector>

#include "admin/admin_frame.h"
#include "admin/email_documents_window.h"
#include "admin/forms_window.h"
#include "admin/images_window.h"
#include "admin/pupil_wizard_window.h"
#include "admin/record_dialogs_state.h"
#include "admin/unclear_adds.h"
#include "admin/reports_window.h"
#include "core/clock.h"
#include "core/credentials.h"
#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/image_boxes.h"
#include "editor/pupil_list.h"
#include "editor/state_icons.h"
#include "layout/section_editors.h"
#include "model/catalogue_tables.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/first_names.h"
#include "model/pupil_import.h"
#include "model/record_names.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "net/server_request.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/documents_list.h"
#include "ui/form_lists.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_controls.h"
#include "ui/terminology.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kPupilsWidth = 950;
constexpr int kPupilsHeight = 400;
constexpr int kPupilsInactiveWidth = 184;
// Index of "[Form]" among the columns given to AddFramedList, counted from 0; it has to move with
// them, because OpenStudentsWindow renames the column by this number.
constexpr int kPupilsFormColumn = 6;
constexpr int kPupilDialogWidth = 450;
constexpr int kPupilDialogHeight = 408;
constexpr quint32 kPupilHelpLineColour = 0x0000A0;  // dark red
constexpr int kPupilReturnKey = 13;
constexpr int kPupilReturnMenu = 600;
// Caps the layouts offered in the popup, so their menu numbers run from kFirstForceLayoutMenu + 1
// to kFirstForceLayoutMenu + 18 at most.
constexpr int kForceLayoutItems = 18;
constexpr int kPupilPortraitKind = 3;  // the image kind the picker lists
constexpr int kPupilFormSettingYear = -3;  // the year combo's "Use [form] setting"
// The form setting thus becomes -3 + 3 = 0 in the record, and a year group with id 4 becomes 7.
// Loading a record subtracts the same 3.
constexpr int kPupilYearIdOffset = 3;      // year_id = year group id + 3


// The result points into schoolRecords.studentList, so it must not be kept across a download that
// renews the list. It is null when no pupil has the id.
const StudentRecord* FindPupil(qint32 id) {
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList))
        if (pupil.id == id) return &pupil;
    return nullptr;
}

// Gives 0 both when nothing is selected and when the chosen item carries 0, so callers can treat
// the two alike as "none".
qint32 PupilChosenData(int combo) {
    const int selected = tk::GetState(combo);
    return selected >= 0 ? qint32(tk::ItemData(combo, selected)) : 0;
}

// The pupil list downloaded again with its stamp ignored, under the progress window.
void DownloadPupilsAgain(const QString& text) {
    const ScopedTransferProgress progress(text);
    DownloadStudents(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
}

// Warns by itself when it returns false, so callers just stop.
bool PupilReportSetExists() {
    if (CountVisibleReports() != 0) return true;
    ShowWarningMessage(Headlined(QStringLiteral("No report!"), QStringLiteral("You need to add a report first.")));
    return false;
}

void OpenPupilDialogForRow(qint32 id, int owner) {
    // Has to be set before the dialog is used: SavePupil chooses between update and add by this
    // flag, and OpenStudentEditWindow can turn it to 1 but never back to 0.
    recordDialogs.studentEditAdding = id < 0 ? 1 : 0;
    OpenStudentEditWindow(signedIn.credentials, id, owner);
}

// ---- window 37

void BuildPupilsWindow() {
    const struct {
        int control;
        const char* caption;
    } buttons[] = {{kStudentsHelpButton, "Help"}, {kStudentsWizardButton, "Wizard"},
                   {kStudentsRefreshButton, "Refresh"}, {kStudentsAddButton, "Add"},
                   {kStudentsEditButton, "Edit"}, {kStudentsDeleteButton, "Delete"}};
    // Counts strip places as the buttons are made; after the six buttons it stands at 6, the place
    // where the filter combo begins.
    int index = 0;
    for (const auto& button : buttons)
        CreateIconButton(button.control, StripButtonPlace(kStudentsWindow, index++), QLatin1String(button.caption));
    tk::Place combo = StripButtonPlace(kStudentsWindow, index);
    // Ends the combo at 950 - 184 - 8 - 4 = 754 whatever its x, which leaves 8 pixels before the
    // inactive button at 762.
    combo.w = kPupilsWidth - kPupilsInactiveWidth - 8 - combo.x - 4;
    tk::AddDropDown(kStudentsFilterCombo, combo);
    // Takes over the strip's vertical place and height; x and width are then replaced to set the
    // button against the right edge.
    tk::Place inactive = StripButtonPlace(kStudentsWindow, index);
    inactive.x = kPupilsWidth - kPupilsInactiveWidth - 4;
    inactive.w = kPupilsInactiveWidth;
    IconButtonLook remove;
    remove.icon = kRemoveIcon;
    CreateIconButton(kStudentsInactiveButton, inactive, QStringLiteral("Mark as inactive -->"), remove);
    // The order of these columns is the order in which FillStudentsList joins its tab-separated
    // texts, so the two must change together.
    AddFramedList(kStudentsList, kStudentsWindow, kPupilsHeight - kHeaderHeight - kButtonStripHeight,
                  {QStringLiteral("UPN"), QStringLiteral("Forename"), QStringLiteral("Known as"),
                   QStringLiteral("Surname"), QStringLiteral("DOB"), QStringLiteral("Pronouns"),
                   QStringLiteral("[Form]"), QStringLiteral("E-Mail"), QStringLiteral("User"),
                   QStringLiteral("Edited")},
                  {210, 150, 150, 150, 110, 100, 100, 250, 200, 200}, true);
}

// The icon of the pupil's report in the shown set, as the overview draws it:
// slot 0 without a document, else the document's state + 1.
const QImage* PupilReportStateIcon(qint32 studentId) {
    // The key joins the report now shown with the pupil, so the icons belong to that report and
    // the list has to be filled again to follow another one.
    const auto found = reportContent.documentMap.constFind(DocumentKey(schoolRecords.currentReportId, studentId));
    const int slot = found == reportContent.documentMap.cend() ? 0 : found->state_id + 1;
    const ImageHandle& icon = StateIcon(slot);
    // The pointer is borrowed from the shared icon, not owned by the caller. A missing or empty
    // image gives null, and the row then stays without an icon.
    return icon && !icon->isNull() ? icon.get() : nullptr;
}

// No date of birth (0 or the server's NULL) shows nothing rather than 1970.
QString PupilDobText(qint32 dob, const char* mask) {
    // UTC matters here: midnight UTC shown in a zone behind it would fall on the day before the
    // birthday.
    return dob > 0 ? FormatDateMask(QLatin1String(mask), dob, DateZone::Utc) : QString();
}

// ---- window 38

constexpr int kPupilLabelX = 8;
constexpr int kPupilFieldX = 104;
constexpr int kPupilFieldWidth = 180;
// Comes to 104 - 8 - 4 = 92, so a label stops 4 pixels short of its field.
constexpr int kPupilLabelWidth = kPupilFieldX - kPupilLabelX - 4;
constexpr int kPupilWideLabelWidth = 184;
constexpr int kPupilWideFieldX = 196;
constexpr int kPupilPortraitWidth = 115;
// Comes to 450 - 8 - 115 = 327, clear of the fields, which end at 104 + 180 = 284.
constexpr int kPupilPortraitX = kPupilDialogWidth - 8 - kPupilPortraitWidth;
constexpr int kPupilPortraitHeight = 141;

void BuildPupilDialog() {
    const DialogRows rows(kStudentEditWindow, kPupilDialogHeight, 26);
    const char* upper[] = {"UPN:", "Forename:", "Known As:", "Surname:", "DOB:", "Pronouns:"};
    for (int row = 0; row < int(std::size(upper)); ++row)
        tk::AddCaption(rows.Label(row, kPupilLabelX, kPupilLabelWidth), QLatin1String(upper[row]));
    // Listed in the order of the first four captions, since both loops use the array position as
    // the row.
    const int fields[] = {kStudentUpnField, kStudentForenameField, kStudentKnownAsField, kStudentSurnameField};
    for (int row = 0; row < int(std::size(fields)); ++row)
        tk::AddTextField(fields[row], rows.Field(row, kPupilFieldX, kPupilFieldWidth), QString());
    tk::AddDateField(kStudentDobField, rows.Field(4, kPupilFieldX, kPupilFieldWidth), QLatin1String(kStudentDateMask));
    tk::AddDropDown(kStudentPronounCombo, rows.Field(5, kPupilFieldX, kPupilFieldWidth));
    // The position in this list is the value used: 0 is no choice, and positions 1 to 3 stand for
    // gender 0 to 2 in the record. Reordering the items would change what is stored; their item
    // data is 0 throughout and carries nothing.
    const struct {
        const char* text;
        int icon;
    } pronouns[] = {{"- - -", 212}, {"Male", 198}, {"Female", 197}, {"They", 199}};
    for (const auto& pronoun : pronouns) {
        const ImageHandle icon = GetSmallIcon(pronoun.icon);
        // An icon that cannot be had leaves the item with an empty image instead of stopping the
        // build.
        tk::AddItem(kStudentPronounCombo, QLatin1String(pronoun.text), 0, icon ? *icon : QImage());
    }
    tk::AddLabel(kStudentFormLabel, rows.Label(6, kPupilLabelX, kPupilLabelWidth), QString());
    // Gives up 29 pixels for the plus button: the combo ends at 255, and the 25 wide button runs
    // from 259 to 284, level with the fields above.
    tk::AddDropDown(kStudentFormCombo, rows.Field(6, kPupilFieldX, kPupilFieldWidth - 29));
    IconButtonLook plus;
    plus.icon = kPlusIcon;
    CreateIconButton(kStudentAddFormButton, rows.Field(6, kPupilFieldX + kPupilFieldWidth - 25, 25), QString(), plus);
    tk::AddCaption(rows.Label(7, kPupilLabelX, kPupilLabelWidth), QStringLiteral("Copies:"));
    tk::AddSpin(kStudentCopiesSpin, rows.Field(7, kPupilFieldX, 70), 0, 99, 1);
    const char* lower[] = {"Layout (advanced only):", "Year (advanced only):", "E-Mail:"};
    for (int i = 0; i < int(std::size(lower)); ++i)
        tk::AddCaption(rows.Label(8 + i, kPupilLabelX, kPupilWideLabelWidth), QLatin1String(lower[i]));
    // Comes to 450 - 196 - 8 = 246, for the three rows whose longer captions push the field to the
    // right.
    const int wide = kPupilDialogWidth - kPupilWideFieldX - 8;
    tk::AddDropDown(kStudentLayoutCombo, rows.Field(8, kPupilWideFieldX, wide));
    tk::AddDropDown(kStudentYearCombo, rows.Field(9, kPupilWideFieldX, wide));
    tk::AddTextField(kStudentEmailField, rows.Field(10, kPupilWideFieldX, wide), QString());
    tk::AddPictureBox(kPortraitBox, rows.Field(0, kPupilPortraitX, kPupilPortraitWidth, kPupilPortraitHeight));
    tk::AcceptFileDrops(kPortraitBox, true);
    IconButtonLook image;
    image.icon = kImageIcon;
    CreateIconButton(kPortraitChoice, rows.At(kPupilPortraitX, rows.RowY(0) + kPupilPortraitHeight + 4, kPupilPortraitWidth, 25),
                     QStringLiteral("Select Portrait"), image);
    tk::EnableControl(kPortraitChoice, signedIn.isAdministrator != 0);
    tk::AddLabel(kStudentHelpLine, rows.At(kPupilLabelX, rows.RowY(11) + 2, kPupilDialogWidth - 16, 17), QString(), tk::kAlignCentre);
    tk::SetTextColour(kStudentHelpLine, kPupilHelpLineColour);
    CreateIconButton(kStudentDialogHelpButton, rows.Bottom(StripButtonPlace(kStudentEditWindow, 0)), QStringLiteral("Help"));
    CreateIconButton(kStudentOkButton, rows.Bottom(StripEndButtonPlace(kStudentEditWindow, 1)), QStringLiteral("Ok"));
    CreateIconButton(kStudentCancelButton, rows.Bottom(StripEndButtonPlace(kStudentEditWindow, 0)), QStringLiteral("Cancel"));
    // The Return key arrives as menu 600 of this window and not as a press of the Ok button, so
    // HandleStudentDialogControl does not see it as kStudentOkButton.
    tk::AddShortcut(kStudentEditWindow, kPupilReturnKey, kPupilReturnMenu);
}

void SetPupilDialogHeader(const QString& title, int overlay) {
    SetWindowHeader(kStudentEditWindow, IconCode(kPupilsIcon, overlay), ApplyTerminology(title));
}

// Takes the position in the pronoun combo, not the record's gender. The image id comes from the
// data of kPortraitChoice, where the dialog keeps the chosen portrait until Ok.
void RedrawPupilPortrait(int pronounIndex) {
    ShowPortraitImage(signedIn.credentials, qint32(tk::ControlData(kPortraitChoice)), pronounIndex,
                      tk::GetText(kStudentUpnField));
}

// A combo that leaves out hidden records still offers the pupil's own, under
// its shown name, so that Ok sends back what nobody changed.
void OfferPupilHiddenChoice(int combo, qint32 id, const QString& storedName) {
    // Must run after the combo has been filled: if the filler already selected the pupil's own
    // record there is nothing to add. An unknown record has an empty name and is not offered.
    if (id == 0 || storedName.isEmpty() || PupilChosenData(combo) == id) return;
    // A leading "!" in the stored name is dropped for display, so "!7B" is offered as "7B" while
    // the item still carries the id.
    tk::AddItem(combo, storedName.startsWith(QLatin1Char('!')) ? storedName.mid(1) : storedName, id);
    // The item just added is the last one, so selecting the last position selects it.
    tk::SetState(combo, tk::ItemCount(combo) - 1);
}

// Empty for an id no form has, which OfferPupilHiddenChoice takes as nothing to offer.
QString PupilFormName(qint32 id) {
    const FormRecord* form = FindFormById(id);
    return form != nullptr ? form->name : QString();
}

QString PupilProfileName(qint32 id) {
    for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList))
        if (profile.id == id) return profile.name;
    return QString();
}

// Known As takes the forename while the teacher has not typed one of its own.
void KnownAsFollowsForename() {
    // Only a forename the teacher changed is followed: leaving the field as
    // it was changes nothing.
    const QString forename = tk::GetText(kStudentForenameField).trimmed();
    // Passing through the field without a change ends here, so a Known As that differs on purpose
    // is not overwritten.
    if (forename == recordDialogs.forenameSeen) return;
    recordDialogs.forenameSeen = forename;
    // An emptied Known As follows again.
    const QString shown = tk::GetText(kStudentKnownAsField).trimmed();
    // The shown text is compared with what was last written here or loaded. With "Ann" in both
    // fields, changing the forename to "Anna" makes Known As "Anna"; had the teacher typed "Annie"
    // there, it would differ from the "Ann" given and following would stop.
    if (shown.isEmpty()) recordDialogs.knownAsFollows = true;
    else if (shown != recordDialogs.knownAsGiven) recordDialogs.knownAsFollows = false;
    if (!recordDialogs.knownAsFollows) return;
    // Remembered before it is written, so the next change of forename can tell this text from one
    // typed by the teacher.
    recordDialogs.knownAsGiven = tk::GetText(kStudentForenameField).trimmed();
    tk::SetText(kStudentKnownAsField, recordDialogs.knownAsGiven);
}

void FillPupilDialogFromRecord(const StudentRecord& pupil) {
    // A record whose two names are equal goes on following its forename; one whose names differ
    // keeps its Known As until that field is emptied. These three values are what
    // KnownAsFollowsForename compares with, so they must be set whenever the fields are loaded.
    recordDialogs.knownAsFollows = pupil.knownas == pupil.forename;
    recordDialogs.knownAsGiven = pupil.knownas;
    recordDialogs.forenameSeen = pupil.forename;
    tk::SetText(kStudentUpnField, pupil.upn);
    tk::SetText(kStudentForenameField, pupil.forename);
    tk::SetText(kStudentKnownAsField, pupil.knownas);
    tk::SetText(kStudentSurnameField, pupil.surname);
    tk::SetDateValue(kStudentDobField, pupil.dob > 0 ? pupil.dob : 0);
    // Gender counts from 0 and the combo has "- - -" first, so gender 1 selects position 2.
    tk::SetState(kStudentPronounCombo, pupil.gender + 1);
    tk::SetControlData(kPortraitChoice, pupil.image_id);
    ShowPortraitImage(signedIn.credentials, pupil.image_id, pupil.gender + 1, pupil.upn);
    // Filled first and completed by the next line, which looks at what the filler selected before
    // it adds a hidden form.
    FillFormCombo(kStudentFormCombo, pupil.form_id, -1, SignedInFormAccess());
    OfferPupilHiddenChoice(kStudentFormCombo, pupil.form_id, PupilFormName(pupil.form_id));
    tk::SetState(kStudentCopiesSpin, pupil.copies);
    FillProfileCombo(kStudentLayoutCombo, pupil.profile_id, -1);
    OfferPupilHiddenChoice(kStudentLayoutCombo, pupil.profile_id, PupilProfileName(pupil.profile_id));
    // Undoes the stored offset: a year_id of 0 looks for -3, the form setting, and 7 looks for
    // year group 4.
    FillYearCombo(kStudentYearCombo, pupil.year_id - kPupilYearIdOffset, -1);
    tk::SetText(kStudentEmailField, pupil.email);
    // The id travels with the dialog as data of the UPN field; ReadPupilDialog takes it from
    // there, so an edited UPN does not change which pupil is updated.
    tk::SetControlData(kStudentUpnField, pupil.id);
}

// A new pupil goes into the form the main window shows, else the first real form.
void ChoosePupilDefaultForm() {
    const int items = tk::ItemCount(kStudentFormCombo);
    if (items == 0) return;
    // This is the combo of the main window, not the dialog's own.
    const qint32 shown = PupilChosenData(kFormCombo);
    if (shown > 0) {
        for (int i = 0; i < items; ++i)
            if (tk::ItemData(kStudentFormCombo, i) == shown) tk::SetState(kStudentFormCombo, i);
        // Returns whether or not the form was found; if the dialog does not offer it, the
        // selection stays as the caller left it.
        return;
    }
    for (int i = 0; i < items; ++i)
        if (tk::ItemData(kStudentFormCombo, i) > 0) {
            tk::SetState(kStudentFormCombo, i);
            return;
        }
}

// Every piece of dialog state an earlier pupil may have left is reset here, because the same
// window is reused from one opening to the next.
void FillPupilDialogEmpty() {
    recordDialogs.knownAsFollows = true;
    recordDialogs.knownAsGiven.clear();
    recordDialogs.forenameSeen.clear();
    for (const int field : {kStudentUpnField, kStudentForenameField, kStudentKnownAsField, kStudentSurnameField,
                            kStudentEmailField})
        tk::SetText(field, QString());
    tk::SetDateValue(kStudentDobField, 0);
    tk::SetState(kStudentPronounCombo, 0);
    tk::SetControlData(kPortraitChoice, 0);
    ShowPortraitImage(signedIn.credentials, 0, 0, QString());
    FillFormCombo(kStudentFormCombo, -1, -1, SignedInFormAccess());
    // Clears whatever the filler selected, so that ChoosePupilDefaultForm at the end decides the
    // form alone.
    tk::SetState(kStudentFormCombo, -1);
    tk::SetState(kStudentCopiesSpin, 1);
    FillYearCombo(kStudentYearCombo, kPupilFormSettingYear, -1);
    FillProfileCombo(kStudentLayoutCombo, 0, -1);
    // Marks that no record lies behind the dialog; SavePupil turns it into 0 before an add.
    tk::SetControlData(kStudentUpnField, -1);
    ChoosePupilDefaultForm();
}

// Trimmed, the first letter a capital; a first name the names list knows
// picks the pronoun while none is chosen.
void TidyPupilNameField(int field) {
    QString name = tk::GetText(field).trimmed();
    // Touches the first letter and leaves the rest as typed: "anna" becomes "Anna", while "McKay"
    // keeps its inner capital.
    if (!name.isEmpty()) name[0] = name.at(0).toUpper();
    tk::SetText(field, name);
    // Comes after the tidied text is put back, so Known As receives the capital letter too.
    if (field == kStudentForenameField) KnownAsFollowsForename();
    // A pronoun already chosen is never replaced by a guess from the name. The lookup serves the
    // Known As field as well as the forename.
    if (tk::GetState(kStudentPronounCombo) != 0 || name.isEmpty()) return;
    const quint8 gender = FirstNameGender(name);
    // 1 and 2 are used directly as combo positions, Male and Female; another answer leaves the
    // choice to the teacher.
    if (gender != 1 && gender != 2) return;
    tk::SetState(kStudentPronounCombo, gender);
    RedrawPupilPortrait(gender);
}

// Carries the dialog's values from reading to sending. The pronoun is still the combo position
// here, while yearId already has its offset added.
struct PupilFields {
    qint32 id = 0;
    QString upn, forename, knownas, surname, email;
    qint64 dob = 0;
    int pronoun = 0;
    qint32 copies = 0;
    qint32 formId = 0, profileId = 0, yearId = 0, imageId = 0;
};

// The dialog's pronoun counts from 1 (0: none chosen); the record's gender from 0.
StudentRecord AsStudentRecord(const PupilFields& f) {
    StudentRecord s;
    s.id = f.id;
    s.upn = f.upn;
    s.knownas = f.knownas;
    s.forename = f.forename;
    s.surname = f.surname;
    s.dob = qint32(f.dob);
    // No choice would give -1, but PupilPassesChecks refuses a pronoun of 0 before anything is
    // sent.
    s.gender = f.pronoun - 1;
    s.form_id = f.formId;
    s.profile_id = f.profileId;
    s.year_id = f.yearId;
    s.image_id = f.imageId;
    s.email = f.email;
    s.copies = f.copies;
    return s;
}

// Besides reading, this writes the completed names back into the dialog, so the teacher sees what
// is being sent even if a check or the upload then fails.
PupilFields ReadPupilDialog() {
    // Ok may come before the forename's field is left.
    KnownAsFollowsForename();
    PupilFields f;
    f.id = qint32(tk::ControlData(kStudentUpnField));
    f.upn = tk::GetText(kStudentUpnField).trimmed();
    f.forename = StoredRecordName(tk::GetText(kStudentForenameField));
    f.knownas = StoredRecordName(tk::GetText(kStudentKnownAsField));
    f.surname = StoredRecordName(tk::GetText(kStudentSurnameField));
    f.email = tk::GetText(kStudentEmailField).trimmed();
    // Dates of birth are days of the calendar, kept at midnight UTC.
    const qint32 dob = ParseDateMask(QLatin1String(kStudentDateMask), tk::GetText(kStudentDobField), DateZone::Utc);
    // An empty or unreadable date becomes 0, which stands for no date of birth.
    f.dob = dob > 0 ? dob : 0;
    f.pronoun = tk::GetState(kStudentPronounCombo);
    f.copies = tk::GetState(kStudentCopiesSpin);
    f.formId = PupilChosenData(kStudentFormCombo);
    f.profileId = PupilChosenData(kStudentLayoutCombo);
    const int yearRow = tk::GetState(kStudentYearCombo);
    // With no row selected the year falls back to the form setting, -3 + 3 = 0.
    f.yearId = (yearRow >= 0 ? qint32(tk::ItemData(kStudentYearCombo, yearRow)) : kPupilFormSettingYear) + kPupilYearIdOffset;
    f.imageId = qint32(tk::ControlData(kPortraitChoice));
    // Each name stands in for the other when one is missing. If both are empty they stay so, and
    // the check on the forename then catches it.
    if (f.knownas.isEmpty()) f.knownas = f.forename;
    if (f.forename.isEmpty()) f.forename = f.knownas;
    tk::SetText(kStudentForenameField, f.forename);
    tk::SetText(kStudentKnownAsField, f.knownas);
    return f;
}

// Every check runs, so that the teacher sees all that is missing at once.
bool PupilPassesChecks(const PupilFields& f) {
    bool passed = true;
    if (f.forename.isEmpty()) {
        ShowWarningMessage(QStringLiteral("The forename needs to be at least one character long."));
        passed = false;
    }
    if (f.pronoun <= 0) {
        ShowWarningMessage(QStringLiteral("The [student] gender needs to be set."));
        passed = false;
    }
    // An administrator may leave the form unset, which SavePupil asks about; other users must
    // choose a real one.
    if (signedIn.isAdministrator == 0 && f.formId <= 0) {
        ShowWarningMessage(QStringLiteral("The [student] [form] needs to be set to a valid [form]."));
        passed = false;
    }
    return passed;
}

void RenewPupilsAfterWrite(ScopedTransferProgress& progress) {
    // The download has to come first, since the fills below draw on the records in memory. The
    // final 1 ignores the stamp, so the list is fetched even if it seems up to date.
    DownloadStudents(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    // Hidden here and not at the end of the caller, because AddPupil asks a question next.
    progress.Hide();
    FillStudentsList();
    FillDocumentsList();
}

// The pupil sent: by UPN when it has one, else by name and date of birth.
bool IsDialogPupilSent(const StudentRecord& pupil) {
    const StudentRecord& sent = unclearAdds.pupilSent;
    // The sent UPN was trimmed when the dialog was read, so only the stored one needs trimming;
    // capitals make no difference.
    if (!sent.upn.isEmpty()) return pupil.upn.trimmed().compare(sent.upn, Qt::CaseInsensitive) == 0;
    // Forename, surname and date must all agree, so a namesake with another birthday is not taken
    // for the pupil. Two missing dates, both 0, count as equal.
    return SameRecordName(pupil.forename, sent.forename) && SameRecordName(pupil.surname, sent.surname) &&
           pupil.dob == sent.dob;
}

AddLookup LookUpPupilAdd() {
    return LookUpUnclearAdd(
        unclearAdds.pupil, schoolRecords.studentList,
        [] { return DownloadStudents(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1) > 0; },
        IsDialogPupilSent);
}

// The fields the dialog sends, compared with a stored pupil's.
bool SamePupilFields(const StudentRecord& a, const StudentRecord& b) {
    // The id is left out because the pair was already matched by it. Texts are compared exactly,
    // so a change of capitals counts as a change worth sending.
    return a.upn == b.upn && a.knownas == b.knownas && a.forename == b.forename && a.surname == b.surname &&
           a.dob == b.dob && a.gender == b.gender && a.form_id == b.form_id && a.profile_id == b.profile_id &&
           a.year_id == b.year_id && a.image_id == b.image_id && a.email == b.email && a.copies == b.copies;
}

// True when the pupil is stored. A reply other than "ok" has the list
// fetched before anything is said: the pupil may be there.
bool SendNewPupil(const PupilFields& f, ScopedTransferProgress& progress) {
    // Taken before the upload, so that afterwards a pupil newly in the list can be told from those
    // already there.
    const QSet<qint32> before = ListIds(schoolRecords.studentList);
    const RequestResult sent = UploadNewStudent(signedIn.credentials, AsStudentRecord(f), kTransferStatusBar);
    if (sent) return true;
    // Both records must be filled before the lookup, because LookUpPupilAdd and IsDialogPupilSent
    // read them from unclearAdds, not from arguments.
    unclearAdds.pupil = PendingAdd(f.forename, before, sent);
    unclearAdds.pupilSent = AsStudentRecord(f);
    const AddLookup found = LookUpPupilAdd();
    // The reply was not "ok", yet the fetched list holds the pupil: the add counts as done and no
    // error is shown.
    if (found.check == AddCheck::Stored) return true;
    progress.Hide();
    // When the outcome is still open, the pending add stays in unclearAdds, and the next Ok
    // settles it through SettleEarlierPupilAdd before sending again.
    if (found.check == AddCheck::Unknown)
        ShowErrorMessage(UnclearAddText(QStringLiteral("[student]"), unclearAdds.pupil));
    else
        ShowErrorTextMessage(QStringLiteral("Unable to add [student]."), sent);
    return false;
}

// Writes the dialog over the pupil an earlier Ok stored, when it differs.
bool CompleteStoredPupil(const PupilFields& f, ScopedTransferProgress& progress) {
    const StudentRecord* stored = FindPupil(f.id);
    // Nothing is sent when the stored pupil already equals the dialog. If the pupil is not in the
    // list, the update is sent all the same.
    if (stored != nullptr && SamePupilFields(*stored, AsStudentRecord(f))) return true;
    const RequestResult written = UploadChangedStudent(signedIn.credentials, AsStudentRecord(f), kTransferStatusBar);
    if (written) return true;
    progress.Hide();
    // The pupil exists although its update failed, so the open dialog turns into an edit of that
    // pupil: flag, id and header change together, and the next Ok updates it instead of adding a
    // second one.
    recordDialogs.studentEditAdding = 0;
    tk::SetControlData(kStudentUpnField, f.id);
    SetPupilDialogHeader(QStringLiteral("Edit [Student]"), kOverlayEdit);
    ShowErrorTextMessage(QStringLiteral("Unable to update [student]."), written);
    return false;
}

// f.id is a pupil stored by an earlier Ok of this dialog, else 0.
void AddPupil(const PupilFields& f) {
    ScopedTransferProgress progress(QStringLiteral("Adding [student] online"));
    // Both helpers have already told the teacher about a failure; returning here leaves the dialog
    // open with everything typed.
    if (f.id != 0 ? !CompleteStoredPupil(f, progress) : !SendNewPupil(f, progress)) return;
    RenewPupilsAfterWrite(progress);
    if (AskYesNo(QStringLiteral("Do you want to add another?")) == kAnswerYes)
        OpenStudentEditWindow(signedIn.credentials, -1, 0);
    else
        HideDialogWindow(kStudentEditWindow);
}

// An earlier add whose outcome is unknown is settled on a fresh list before
// this Ok sends anything: false while the list cannot be fetched. Found
// stored, it is the pupil this dialog completes (fields.id), unless the
// dialog was opened afresh since.
bool SettleEarlierPupilAdd(PupilFields& fields) {
    // Held as a copy, so the values stay as they were while the lookup works on the shared record.
    const UnclearAdd earlier = unclearAdds.pupil;
    const QString sent = FormatDisplayName(unclearAdds.pupilSent.forename, unclearAdds.pupilSent.surname);
    return SettleEarlierAdd(earlier, [] { return LookUpPupilAdd(); }, QStringLiteral("[student]"), sent,
                            [] {
                                // The lookup has renewed the records in memory, so the lists are
                                // refilled without another download.
                                FillStudentsList();
                                FillDocumentsList();
                            },
                            fields.id);
}

void UpdatePupil(const PupilFields& f) {
    ScopedTransferProgress progress(QStringLiteral("Updating [student] online"));
    const RequestResult written = UploadChangedStudent(signedIn.credentials, AsStudentRecord(f), kTransferStatusBar);
    if (!written) {
        progress.Hide();
        ShowErrorTextMessage(QStringLiteral("Unable to update [student]."), written);
        // The dialog stays open with the typed values, so Ok can be pressed again.
        return;
    }
    RenewPupilsAfterWrite(progress);
    HideDialogWindow(kStudentEditWindow);
}

// A new pupil of the name (and date of birth) of one already in the school
// is added only when the administrator says so, as the wizard asks.
bool AddAsTwin(const PupilFields& f) {
    ImportTwins twins;
    // The twin check works on a row of texts like those of an import list, so the date is turned
    // back into text with the dialog's own mask.
    const QString dob = f.dob > 0 ? FormatDateMask(QLatin1String(kStudentDateMask), f.dob, DateZone::Utc) : QString();
    // The first five texts are UPN, forename, known as, surname and date of birth; the other three
    // are left empty. Without a match the pupil is added with no question.
    if (!twins.Check({f.upn, f.forename, f.knownas, f.surname, dob, QString(), QString(), QString()})) return true;
    const QString question =
        Headlined(QStringLiteral("Already there?"),
                  QStringLiteral("This name is already a [student] of the school:\r\r") + twins.Listed() +
                      QStringLiteral("\r\rDo you want to add the [student] again?"));
    return ConfirmTwin(question);
}

void SavePupil() {
    PupilFields fields = ReadPupilDialog();
    if (!PupilPassesChecks(fields)) return;
    // Reached with 0 only by an administrator, since the checks stop other users without a form.
    if (fields.formId == 0) {
        const QString question = Headlined(
            QStringLiteral("No current [form]."),
            QStringLiteral("You have not set the [form] for this [student], this means they are no longer at the "
                           "school.\r\rDo you want to continue?"));
        if (AskYesNo(question) != kAnswerYes) return;
    }
    if (recordDialogs.studentEditAdding == 0) {
        UpdatePupil(fields);
    } else {
        // Drops the -1 of an empty dialog. From here 0 means that nothing is stored yet, and
        // SettleEarlierPupilAdd may replace it with the id of a pupil an earlier Ok did store.
        fields.id = 0;
        // Runs before the twin check: otherwise a pupil stored by the earlier Ok would turn up as
        // a namesake of itself. False means the earlier add could not be settled, and nothing is
        // sent.
        if (SettleEarlierPupilAdd(fields)) {
            // A pupil an earlier Ok stored (fields.id) is this one, not a twin.
            if (fields.id == 0 && !AddAsTwin(fields)) return;  // the dialog stays open
            AddPupil(fields);
        }
    }
    // Reached after a refused write as well, but not when the teacher answers no to one of the
    // questions above.
    RefreshStudentList(signedIn.credentials);
}

void PickPupilPortrait() {
    OpenImagePicker(kStudentEditWindow, kPupilPortraitKind);
}

void AddFormFromPupilDialog() {
    // Like the pupil dialog, the form dialog is told by a flag that it adds; it is set before the
    // window opens.
    recordDialogs.formEditAdding = 1;
    OpenFormEditWindow(signedIn.credentials, -1, kStudentEditWindow);
}

// ---- window 37's actions

RequestResult DeleteOnePupil(const Credentials& credentials, qint32 id) {
    // Fits DeleteStudent to the two arguments that deleteRecord is given, by adding the status
    // bar.
    return DeleteStudent(credentials, id, kTransferStatusBar);
}

// Describes this list to the shared helpers for refresh, add, edit and delete: which window and
// list, what to download and fill, which dialog to open and what words to use. Words in square
// brackets are put into the school's own terms when shown.
AdminList PupilsAdminList() {
    AdminList admin;
    admin.window = kStudentsWindow;
    admin.list = kStudentsList;
    admin.downloadText = QStringLiteral("Downloading latest [student] list");
    admin.download = DownloadStudents;
    admin.fill = FillStudentsList;
    admin.openEditor = OpenPupilDialogForRow;
    admin.recordWord = QStringLiteral(" [student]");
    admin.deleteWarning = QStringLiteral(" (NOT RECOMMENDED)");
    admin.deleteIcon = IconCode(kPupilsIcon, kOverlayDelete);
    admin.deleteRecord = DeleteOnePupil;
    admin.deleteFailure = QStringLiteral("Unable to delete [student].");
    return admin;
}

void MarkPupilsInactive() {
    // No choice or a negative entry becomes 0, which here means the whole school and not one form.
    const qint32 formId = qMax(PupilChosenData(kStudentsFilterCombo), 0);
    const qint32 count = CountStudentsInForm(formId);
    const QString phrase =
        formId > 0 ? QStringLiteral("mark the %1 [student](s) from [form] %2 as inactive").arg(count).arg(GetFormNameById(formId))
                   : QStringLiteral("mark %1 [student](s) as inactive").arg(count);
    // Checked before the confirmation, so nobody is asked to confirm a change that would touch no
    // pupil.
    if (count == 0) {
        const QString body = formId == 0
                                 ? QStringLiteral("There are no active [student]s!")
                                 : QStringLiteral("There are no [student]s in that [form], maybe they are already inactive?");
        ShowInfoMessage(Headlined(QStringLiteral("No [student]s found."), body));
        return;
    }
    if (ConfirmLoss(phrase) == 0) return;
    ScopedTransferProgress progress(QStringLiteral("Marking %1 [students] as inactive").arg(count));
    const RequestResult marked = MarkFormInactive(signedIn.credentials, formId, kTransferStatusBar);
    // The progress window is taken away before an error message can come up.
    progress.Hide();
    // Whatever the service did, the list shows what it now holds.
    if (!marked) ShowErrorTextMessage(QStringLiteral("Unable to mark [students] as inactive."), marked);
    DownloadPupilsAgain(QStringLiteral("Downloading latest [student] list"));
    FillStudentsList();
    FillDocumentsList();
    // Pupils marked inactive also affect the main window's pupil list and the e-mail recipients,
    // so both are renewed along with this window.
    RefreshStudentList(signedIn.credentials);
    FillEmailRecipientList();
}

void ShowPupilsPopup() {
    tk::CreatePopup(kStudentsPopup);
    AddSubMenu(kStudentsPopup, QStringLiteral("Force layout"), 0);
    AddMenuItem(kStudentsPopup, kFirstForceLayoutMenu, QStringLiteral("Use [form] setting"));
    int position = 0;
    // Layout names are the school's own, hidden ones too: no terminology.
    for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList)) {
        // Layouts beyond the first 18 are not offered.
        if (position == kForceLayoutItems) break;
        // The menu number encodes the position in profileList, which RunForceStudentCommand turns
        // back into an id. Skipping or sorting entries here alone would make it apply a different
        // layout.
        tk::AddMenuItem(kStudentsPopup, kFirstForceLayoutMenu + 1 + position++, profile.name);
    }
    tk::CloseSubmenu(kStudentsPopup);
    AddSubMenu(kStudentsPopup, QStringLiteral("Force year"), 0);
    AddMenuItem(kStudentsPopup, kFirstForceYearMenu, QStringLiteral("Use [form] setting"));
    int year = 0;
    for (const YearGroup& group : yearGroups) {
        // Year numbers lie below the layout numbers, and RunForceStudentCommand tells them apart
        // by that border, so the years must stop before reaching it.
        if (kFirstForceYearMenu + 1 + year >= kFirstForceLayoutMenu) break;
        tk::AddMenuItem(kStudentsPopup, kFirstForceYearMenu + 1 + year++, group.name);
    }
    tk::CloseSubmenu(kStudentsPopup);
    tk::ShowPopupAtMouse(kStudentsPopup, kStudentsWindow);
}

void PupilsListEvent(const tk::Event& event) {
    // The popup needs no report, while opening a pupil by double click does.
    if (event.subtype == tk::kSubRightClick) {
        ShowPupilsPopup();
        return;
    }
    if (event.subtype != tk::kSubDoubleClick || !PupilReportSetExists()) return;
    const int row = tk::GetState(kStudentsList);
    // A double click outside the rows leaves nothing selected and is ignored.
    if (row < 0) return;
    OpenPupilDialogForRow(qint32(tk::ItemData(kStudentsList, row)), kStudentsWindow);
}

}  // namespace

void OpenStudentsWindow(int owner) {
    const QString title = ApplyTerminology(QStringLiteral("[Students]"));
    const FramedWindow frame{kStudentsWindow, kPupilsWidth, kPupilsHeight, FramedKind::List, kPupilsIcon, title};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildPupilsWindow(); break;
    }
    // Set at each opening, so a window built earlier also takes up the school's current word for
    // pupils; the column title below is renewed for the same reason.
    windowHeaderTable.windowHeaders[size_t(kStudentsWindow)].title = title;
    tk::SetColumnTitle(kStudentsList, kPupilsFormColumn, ApplyTerminology(QStringLiteral("[Form]")));
    // The form chosen here is what MarkPupilsInactive works on; FillStudentsList does not read it
    // and lists pupils of every form.
    FillFormCombo(kStudentsFilterCombo, 0, -1, SignedInFormAccess());
    FillStudentsList();
    ShowFramedWindow(kStudentsWindow);
}

void FillStudentsList() {
    // The dialog can be opened from the main window without window 37 ever being built, and its
    // writes still call this, so a missing list is simply passed over.
    if (!tk::ControlExists(kStudentsList)) return;
    tk::ClearItems(kStudentsList);
    // One reading of the clock serves the whole fill, so equal stamps get the same wording in
    // every row.
    const RelativeTimes times(NowSeconds());
    const QChar tab(u'\t');
    int row = 0;
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) {
        const QString text = pupil.upn + tab + pupil.forename + tab + pupil.knownas + tab + pupil.surname + tab +
                             PupilDobText(pupil.dob, "%dd/%mm/%yy") + tab + GetPronounWord(pupil.gender) + tab +
                             GetFormNameById(pupil.form_id) + tab + pupil.email + tab +
                             GetUserLoginById(pupil.edited_id) + tab + FormatStampRelativeTime(pupil.updated_on, times);
        // The pupil's id goes in as the row's data; a double click and the selection for the popup
        // find the pupil by it.
        AddListRow(kStudentsList, pupil.id, text);
        // The icon is set by position, so row must count every pupil added, with or without an
        // icon.
        if (const QImage* icon = PupilReportStateIcon(pupil.id)) tk::SetItemIcon(kStudentsList, row, *icon);
        ++row;
    }
}

void OpenStudentEditWindow(const Credentials& credentials, qint32 studentId, int owner) {
    Q_UNUSED(credentials);
    // The title and icon given here are for an add; SetPupilDialogHeader puts the right ones in
    // once it is known whether the pupil exists.
    const FramedWindow frame{kStudentEditWindow, kPupilDialogWidth, kPupilDialogHeight, FramedKind::Dialog,
                             IconCode(kPupilsIcon, kOverlayAdd), ApplyTerminology(QStringLiteral("Add [Student]")),
                             FramedUse::Exclusive};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildPupilDialog(); break;
    }
    // Renewed at each opening, since a reopened dialog is not built again.
    tk::SetText(kStudentFormLabel, ApplyTerminology(QStringLiteral("[Form]:")));
    tk::SetTooltip(kStudentAddFormButton, ApplyTerminology(QStringLiteral("Add [form]")));
    // A pupil of an earlier Ok whose outcome is unknown is not this dialog's.
    if (unclearAdds.pupil.pending) unclearAdds.pupil.detached = true;
    // Any negative id means a new pupil and is not looked up.
    const StudentRecord* pupil = studentId >= 0 ? FindPupil(studentId) : nullptr;
    // A pupil gone since the list was filled is added anew, not sent as id -1.
    if (pupil == nullptr) recordDialogs.studentEditAdding = 1;
    if (pupil != nullptr) {
        SetPupilDialogHeader(QStringLiteral("Edit [Student]"), kOverlayEdit);
        FillPupilDialogFromRecord(*pupil);
    } else {
        SetPupilDialogHeader(QStringLiteral("Add [Student]"), kOverlayAdd);
        FillPupilDialogEmpty();
    }
    ShowFramedWindow(kStudentEditWindow);
    tk::ActivateWindow(kStudentEditWindow);
    tk::SetFocus(kStudentUpnField);
}

void RunStudentsCommand() {
    // Reports are checked first, then forms. Agreeing to add one opens that window and ends the
    // command, so the pupils window has to be asked for again afterwards.
    if (CountVisibleReports() == 0) {
        const QString question = Headlined(
            QStringLiteral("No reports available."),
            QStringLiteral("You need to 'add' a report before any [students].\r\rWould you like to do this now?"));
        if (AskYesNo(question) == kAnswerYes) OpenReportsWindow(kMainWindow);
        return;
    }
    if (schoolRecords.formList.isEmpty()) {
        const QString question = Headlined(
            QStringLiteral("No [forms] available."),
            QStringLiteral("You need to 'add' a [form] before any [students].\r\rWould you like to do this now?"));
        if (AskYesNo(question) == kAnswerYes) OpenFormsWindow(kMainWindow);
        return;
    }
    OpenStudentsWindow(kMainWindow);
}

void RunAddStudentCommand() {
    if (!PupilReportSetExists()) return;
    // The school's studentadd setting opens this command to users who are not administrators.
    if (signedIn.isAdministrator == 0 && schoolDetails.studentadd == 0) {
        ShowWarningMessage(Headlined(QStringLiteral("Not allowed."),
                                     QStringLiteral("You don't have access rights to add a [student].")));
        return;
    }
    recordDialogs.studentEditAdding = 1;
    OpenStudentEditWindow(signedIn.credentials, -1, kMainWindow);
}

void RunEditStudentCommand() {
    if (!PupilReportSetExists()) return;
    // A pupil must be shown in the main window whoever asks; without one even an administrator
    // gets the warning below.
    const bool allowed = reportPage.currentStudentId > 0 && (signedIn.isAdministrator != 0 || schoolDetails.studentedit != 0);
    if (!allowed) {
        ShowWarningMessage(Headlined(QStringLiteral("Not allowed."),
                                     QStringLiteral("You don't have access rights to edit a [student].")));
        return;
    }
    recordDialogs.studentEditAdding = 0;
    OpenStudentEditWindow(signedIn.credentials, reportPage.currentStudentId, kMainWindow);
}

void RunForceStudentCommand(int menu) {
    // The year and layout numbers are handled as one range, with the years first.
    if (menu < kFirstForceYearMenu || menu > kLastForceLayoutMenu) return;
    const std::vector<qint32> ids = SelectedRecordIds(kStudentsList);
    if (ids.empty()) {
        ShowSelectionTipWarning(1);
        return;
    }
    const bool year = menu < kFirstForceLayoutMenu;
    // 0 stands for "Use [form] setting" in both submenus, so their first items need no case of
    // their own.
    qint64 value = 0;
    if (year) {
        // Sends the position in the year submenu: 0 for the form setting, 1 for the first year
        // group.
        value = menu - kFirstForceYearMenu;
    } else if (menu > kFirstForceLayoutMenu) {
        // Undoes the numbering of ShowPupilsPopup: kFirstForceLayoutMenu + 3 is the third layout,
        // index 2. The test below keeps the index inside the list.
        const qsizetype index = menu - kFirstForceLayoutMenu - 1;
        if (index < schoolRecords.profileList.size()) value = schoolRecords.profileList.at(index).id;
    }
    int refused = 0;
    RequestResult lastRefusal;  // the last refusal's reason is the one told
    // Each pupil is sent on its own, and a refusal does not stop the rest; refusals are counted
    // and told once at the end.
    for (const qint32 id : ids) {
        const RequestResult sent = year ? UploadStudentYear(signedIn.credentials, id, value, kTransferStatusBar)
                                        : UploadStudentProfile(signedIn.credentials, id, value, kTransferStatusBar);
        if (sent) continue;
        ++refused;
        lastRefusal = sent;
    }
    if (refused != 0) ShowErrorTextMessage(QStringLiteral("Unable to update %1 [student](s).").arg(refused), lastRefusal);
    // Fetched even after refusals, because some of the pupils may have been changed.
    DownloadPupilsAgain(QStringLiteral("Downloading latest [student] list"));
    FillStudentsList();
}

void HandleStudentsWindowControl(const tk::Event& event) {
    if (event.control == kStudentsList) {
        PupilsListEvent(event);
        return;
    }
    const AdminList admin = PupilsAdminList();
    switch (event.control) {
    case kStudentsHelpButton: OpenHelpTopic(QString()); break;
    case kStudentsWizardButton: OpenStudentWizardWindow(kStudentsWindow); break;
    case kStudentsRefreshButton: RefreshAdminList(admin); break;
    case kStudentsAddButton:
        // Add and Edit need a report to exist; Delete, Refresh and the wizard do not ask for one.
        if (PupilReportSetExists()) AddAdminRecord(admin);
        break;
    case kStudentsEditButton:
        if (PupilReportSetExists()) EditAdminRecord(admin);
        break;
    case kStudentsDeleteButton: DeleteAdminRecords(admin); break;
    case kStudentsInactiveButton: MarkPupilsInactive(); break;
    default: break;
    }
}

void HandleStudentDialogControl(const tk::Event& event) {
    // The names are tidied when the field is left, not while typing, which would trim spaces and
    // move text under the teacher's hands.
    if ((event.control == kStudentForenameField || event.control == kStudentKnownAsField) &&
        event.subtype == tk::kSubLostFocus) {
        TidyPupilNameField(event.control);
        return;
    }
    if (event.control == kStudentPronounCombo) {
        // The pronoun is handed on with the portrait id, so each event of the combo draws the
        // portrait afresh.
        RedrawPupilPortrait(tk::GetState(kStudentPronounCombo));
        return;
    }
    switch (event.control) {
    case kStudentDialogHelpButton: OpenHelpTopic(QString()); break;
    case kStudentOkButton: SavePupil(); break;
    case kStudentCancelButton:
        // Refills from the records in memory, without a download, and keeps nothing typed in the
        // dialog.
        FillStudentsList();
        HideDialogWindow(kStudentEditWindow);
        break;
    case kStudentAddFormButton: AddFormFromPupilDialog(); break;
    case kPortraitChoice: PickPupilPortrait(); break;
    default: break;
    }
}

}  // namespace qm
