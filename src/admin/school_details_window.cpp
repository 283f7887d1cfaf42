/*
 * Shows the school's details in one window, carries edits into schoolDetails, and ends by
 * uploading the record or putting a kept copy back. Text fields and the two teacher combos write
 * into the record as they change, so open pages redraw at once; the boxes and the assessment and
 * wording combos are collected when Ok is pressed. A confirmed change of report set takes effect
 * immediately and reloads documents, pupils and the open page. Cancel therefore has to undo live
 * changes, which it does from settingsCopies.details. That copy must be taken before the first
 * edit.
 */
#include "admin/school_details_window.h"

#include <QImage>

#include "admin/admin_frame.h"
#include "admin/email_documents_window.h"
#include "admin/images_window.h"
#include "admin/record_dialogs_state.h"
#include "admin/reports_window.h"
#include "admin/settings_copies_state.h"
#include "admin/teacher_dialogs_state.h"
#include "admin/teachers_window.h"
#include "core/credentials.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/image_boxes.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/pupil_list.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "sync/document_downloads.h"
#include "sync/list_downloads.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "ui/combo_fillers.h"
#include "ui/documents_list.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/main_menus.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/terminology.h"
#include "ui/toolbars.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// The width is the sum of the logo column and its right margin: 872 + 278 + 8 = 1158. Moving or
// widening the logo means changing this too.
constexpr int kSchoolWindowWidth = 1158;
constexpr int kSchoolWindowHeight = 466;
constexpr int kSchoolWindowTallest = 984;
// Written as 0xRRGGBB or its reverse depending on the toolkit, so take the byte order from
// tk::SetTextColour before changing it.
constexpr quint32 kSchoolHelpLineColour = 0x0000A0;

// Three columns: contacts, the school's choices, the logo; the alert under all.
constexpr int kSchoolRowPitch = 28;
// The first row starts 4 below the header; the name editor and the logo share this top edge.
constexpr int kSchoolFirstRowY = kHeaderHeight + 4;
// The columns must not overlap: the left fields end at 130 + 300 = 430, before the middle captions
// at 436, and the middle fields end at 566 + 290 = 856, before the logo at 872.
constexpr int kLeftLabelX = 8;
constexpr int kLeftFieldX = 130;
constexpr int kLeftFieldWidth = 300;
constexpr int kMiddleLabelX = 436;
constexpr int kMiddleFieldX = 566;
constexpr int kMiddleFieldWidth = 290;
constexpr int kLogoX = 872;
constexpr int kLogoWidth = 278;
constexpr int kLogoHeight = 257;
constexpr int kAlertY = 347;
// The alert runs from the left fields to 8 short of the window's right edge: 1158 - 130 - 8 =
// 1020.
constexpr int kAlertWidth = kSchoolWindowWidth - kLeftFieldX - 8;
constexpr int kAlertHeight = 54;


// The static local is built on the first call and shared by the later ones, so every control is
// placed from the same window number, height and row pitch.
const DialogRows& SchoolRows() {
    static const DialogRows rows(kSchoolDetailsWindow, kSchoolWindowHeight, kSchoolRowPitch);
    return rows;
}

// A caption is 17 high beside a field 25 high, so dropping it by (25 - 17) / 2 = 4 centres it on
// the field's line.
void SchoolCaption(int x, int y, int w, const char* text) { tk::AddCaption(SchoolRows().At(x, y + 4, w, 17), QLatin1String(text)); }

// Sits flush with the column's right edge: x is 566 + 290 - 25 = 831. The combos beside it are 290
// - 29 = 261 wide and end at 827, which leaves a gap of 4.
void AddSmallAddButton(int control, int y) {
    IconButtonLook add;
    add.icon = kPlusIcon;
    CreateIconButton(control, SchoolRows().At(kMiddleFieldX + kMiddleFieldWidth - 25, y, 25, 25), QString(), add);
}

// Walks y down the column, each step being a control's height plus 4: 54 + 4 for the name, 83 + 4
// for the address, then 28 for each single-line field. The folder button lands 58 + 87 + 4 * 28 =
// 257 below the first row. A change of one height moves what follows, but not the alert, whose y
// is fixed.
void BuildContactColumn() {
    const int labelWidth = kLeftFieldX - kLeftLabelX - 4;
    SchoolCaption(kLeftLabelX, kSchoolFirstRowY, labelWidth, "School Name:");
    tk::AddTextEditor(kSchoolNameField, SchoolRows().At(kLeftFieldX, kSchoolFirstRowY, kLeftFieldWidth, 54), QString());
    int y = kSchoolFirstRowY + 58;
    SchoolCaption(kLeftLabelX, y, labelWidth, "Address:");
    tk::AddTextEditor(kSchoolAddressField, SchoolRows().At(kLeftFieldX, y, kLeftFieldWidth, 83), QString());
    y += 87;
    const struct {
        int control;
        const char* caption;
    } fields[] = {{kSchoolTelephoneField, "Telephone:"}, {kSchoolWebsiteField, "Website:"},
                  {kSchoolEmailField, "E-Mail:"}, {kPortraitsFolderField, "Portraits:"}};
    // One more entry in the table pushes the folder button down by 28, towards the alert at its
    // fixed y.
    for (const auto& field : fields) {
        SchoolCaption(kLeftLabelX, y, labelWidth, field.caption);
        tk::AddTextField(field.control, SchoolRows().At(kLeftFieldX, y, kLeftFieldWidth, 25), QString());
        y += kSchoolRowPitch;
    }
    CreateIconButton(kPickPortraitsButton, SchoolRows().At(kLeftFieldX, y, kLeftFieldWidth, 25), QStringLiteral("Pick local folder"));
}

// Places its controls by row number instead of a running y. Paired controls take half the column
// each: (290 - 4) / 2 = 143, so 143 + 4 + 143 fills the 290 exactly.
void BuildChoicesColumn() {
    const int labelWidth = kMiddleFieldX - kMiddleLabelX - 4;
    const int narrow = kMiddleFieldWidth - 29;
    const int half = (kMiddleFieldWidth - 4) / 2;
    SchoolCaption(kMiddleLabelX, SchoolRows().RowY(0), labelWidth, "Head:");
    tk::AddDropDown(kHeadTeacherCombo, SchoolRows().At(kMiddleFieldX, SchoolRows().RowY(0), narrow, 25));
    AddSmallAddButton(kAddHeadTeacherButton, SchoolRows().RowY(0));
    tk::SetTooltip(kAddHeadTeacherButton, QStringLiteral("Add teacher"));
    SchoolCaption(kMiddleLabelX, SchoolRows().RowY(1), labelWidth, "Deputy:");
    tk::AddDropDown(kDeputyHeadCombo, SchoolRows().At(kMiddleFieldX, SchoolRows().RowY(1), narrow, 25));
    // Left empty here because its word follows the school's terminology; FillSchoolDetailsWindow
    // writes it on each fill.
    tk::AddLabel(kStudentsWordLabel, SchoolRows().At(kMiddleLabelX, SchoolRows().RowY(2) + 4, labelWidth, 17), QString());
    tk::AddCheckBox(kStudentAddBox, SchoolRows().At(kMiddleFieldX, SchoolRows().RowY(2), half, 25), QStringLiteral("Add"));
    tk::AddCheckBox(kStudentEditBox, SchoolRows().At(kMiddleFieldX + half + 4, SchoolRows().RowY(2), half, 25), QStringLiteral("Edit"));
    SchoolCaption(kMiddleLabelX, SchoolRows().RowY(3), labelWidth, "Report:");
    tk::AddDropDown(kSchoolReportCombo, SchoolRows().At(kMiddleFieldX, SchoolRows().RowY(3), narrow, 25));
    AddSmallAddButton(kAddReportSetButton, SchoolRows().RowY(3));
    tk::SetTooltip(kAddReportSetButton, QStringLiteral("Add report"));
    SchoolCaption(kMiddleLabelX, SchoolRows().RowY(4), labelWidth, "Assessment:");
    tk::AddDropDown(kAssessmentStyleCombo, SchoolRows().At(kMiddleFieldX, SchoolRows().RowY(4), kMiddleFieldWidth, 25));
    // In this combo and the two wording combos the row number itself is stored in the record, so
    // rows must stay in the order of their data. Putting an item in front would shift the meaning
    // of saved values.
    tk::AddItem(kAssessmentStyleCombo, QStringLiteral("- - -"), 0);
    // The icon may not be available; the item then gets an empty image instead of a null handle
    // being dereferenced.
    const ImageHandle style = GetSmallIcon(kAssessmentIcon);
    tk::AddItem(kAssessmentStyleCombo, QStringLiteral("Assessment tracker style 1"), 1, style ? *style : QImage());
    SchoolCaption(kMiddleLabelX, SchoolRows().RowY(5), labelWidth, "Terminology:");
    tk::AddDropDown(kStudentWordCombo, SchoolRows().At(kMiddleFieldX, SchoolRows().RowY(5), half, 25));
    tk::AddItem(kStudentWordCombo, QStringLiteral("Student"), 0);
    tk::AddItem(kStudentWordCombo, QStringLiteral("Pupil"), 1);
    tk::AddDropDown(kFormWordCombo, SchoolRows().At(kMiddleFieldX + half + 4, SchoolRows().RowY(5), half, 25));
    tk::AddItem(kFormWordCombo, QStringLiteral("Form"), 0);
    tk::AddItem(kFormWordCombo, QStringLiteral("Class"), 1);
    SchoolCaption(kMiddleLabelX, SchoolRows().RowY(6), labelWidth, "Encryption:");
    tk::AddCheckBox(kLocalEncryptionBox, SchoolRows().At(kMiddleFieldX, SchoolRows().RowY(6), half, 25), QStringLiteral("Local"));
    tk::AddCheckBox(kServerEncryptionBox, SchoolRows().At(kMiddleFieldX + half + 4, SchoolRows().RowY(6), half, 25), QStringLiteral("Server"));
    tk::AddCaption(SchoolRows().At(kMiddleLabelX, SchoolRows().RowY(7), kMiddleFieldX + kMiddleFieldWidth - kMiddleLabelX, 42),
                   QStringLiteral("(Recommended AES-256 encryption settings:\nLocal off, Server on)"), tk::kAlignCentre);
}

// Creates the controls without the school's values; OpenSchoolDetailsWindow fills them afterwards,
// both for a new window and for a reopened one.
void BuildSchoolDetailsWindow() {
    CreateIconButton(kSchoolDetailsHelpButton, StripButtonPlace(kSchoolDetailsWindow, 0), QStringLiteral("Help"));
    CreateIconButton(kSchoolDetailsRefreshButton, StripButtonPlace(kSchoolDetailsWindow, 1), QStringLiteral("Refresh"));
    tk::AddLabel(kSchoolDetailsHeaderText, StripTextPlace(kSchoolDetailsWindow, 2, 2), QString(), tk::kAlignCentre);
    CreateIconButton(kSchoolDetailsOkButton, StripEndButtonPlace(kSchoolDetailsWindow, 1), QStringLiteral("Ok"));
    CreateIconButton(kSchoolDetailsCancelButton, StripEndButtonPlace(kSchoolDetailsWindow, 0), QStringLiteral("Cancel"));
    BuildContactColumn();
    BuildChoicesColumn();
    tk::AddPictureBox(kSchoolLogoBox, SchoolRows().At(kLogoX, kSchoolFirstRowY, kLogoWidth, kLogoHeight));
    tk::AcceptFileDrops(kSchoolLogoBox, true);
    // This button also holds the chosen image's number as its control data, which the logo display
    // and Ok both read. It stands at 347 - 29 = 318 and ends at 343, 4 above the alert.
    CreateIconButton(kSchoolLogoChoice, SchoolRows().At(kLogoX, kAlertY - 29, kLogoWidth, 25), QStringLiteral("Select school logo"),
                     IconButtonLook{.icon = 173});
    SchoolCaption(kLeftLabelX, kAlertY, kLeftFieldX - kLeftLabelX - 4, "Alert:");
    tk::AddTextEditor(kSchoolAlertField, SchoolRows().At(kLeftFieldX, kAlertY, kAlertWidth, kAlertHeight), QString());
    tk::AddLabel(kSchoolHelpLine, SchoolRows().At(kLeftLabelX, kAlertY + kAlertHeight + 3, kSchoolWindowWidth - 2 * kLeftLabelX, 17),
                 QString(), tk::kAlignCentre);
    tk::SetTextColour(kSchoolHelpLine, kSchoolHelpLineColour);
}

// Finds a set's season by a linear search of reportList. An id that is not in the list, such as 0
// or a set since removed, gives 0.
qint32 SchoolSeasonOf(qint32 id) {
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList))
        if (report.id == id) return report.layout_id;
    return 0;
}

// Gives 0 when no row is chosen. An item may carry 0 as well, so callers that must tell the two
// apart test tk::GetState first.
qint32 SchoolChosenData(int combo) {
    const int row = tk::GetState(combo);
    return row >= 0 ? qint32(tk::ItemData(combo, row)) : 0;
}

// Chooses the first row whose data matches. Without a match the combo keeps the row it had, so a
// caller cannot take the choice for granted.
void SchoolSelectData(int combo, qint64 data) {
    for (int row = 0; row < tk::ItemCount(combo); ++row)
        if (tk::ItemData(combo, row) == data) {
            tk::SetState(combo, row);
            return;
        }
}

// The record keeps an address's lines apart with CR; the editor gives LF.
QString AddressOf(const QString& text) { return QString(text).replace(QLatin1Char('\n'), QLatin1Char('\r')); }

// Copies one editor's text into its field of schoolDetails as it changes. A control that is not
// listed returns before the redraw mark, so a new field needs its own case here as well as in
// ReadWindowIntoDetails and RestoreSchoolDetails.
void FollowText(int control) {
    const QString text = tk::GetText(control);
    switch (control) {
    case kSchoolNameField: schoolDetails.name = text; break;
    case kSchoolAddressField: schoolDetails.address = AddressOf(text); break;
    case kSchoolTelephoneField: schoolDetails.telephone = text; break;
    case kSchoolWebsiteField: schoolDetails.website = text; break;
    case kSchoolEmailField: schoolDetails.email = text; break;
    // Spaces around the path are dropped from the record while the field goes on showing them; "
    // /photos " is stored as "/photos".
    case kPortraitsFolderField: schoolDetails.lportraitsosx = text.trimmed(); break;
    case kSchoolAlertField: schoolDetails.alert = text; break;
    default: return;
    }
    MarkPageItemsForRedraw();
}

// An empty choice returns early, as SchoolChosenData would give 0 and overwrite the teacher. Here
// \"- - -\" is stored like any other item, which is how a post is cleared; ReadWindowIntoDetails
// relies on that.
void FollowTeacher(int combo, qint32& field) {
    if (tk::GetState(combo) < 0) return;
    field = SchoolChosenData(combo);
    MarkPageItemsForRedraw();
}

// The main window shows the school's report set from now on: its documents
// loaded, the pupil list and the open page rebuilt.
void ShowSchoolReportSet() {
    // Callers must have put the wanted set into schoolDetails.report first. The season is looked
    // up from the id just stored, and the documents list is filled after the download for that
    // same id.
    schoolRecords.currentReportId = schoolDetails.report;
    schoolRecords.currentSeason = SchoolSeasonOf(schoolRecords.currentReportId);
    FillReportCombos(schoolRecords.currentReportId, kReportSetCombo);
    DownloadDocuments(signedIn.accountCode, signedIn.credentials, schoolRecords.currentReportId);
    FillDocumentsList();
}

// Runs when the combo has already changed but schoolDetails.report still holds the old set. That
// is why a refusal can put the combo back from the record, and why the record is written only
// after the confirmation.
void SwitchReportSet() {
    if (ConfirmAction(QStringLiteral("change the report as this is usually done to start a new school year")) == 0) {
        SchoolSelectData(kSchoolReportCombo, schoolDetails.report);
        return;
    }
    // With no row chosen, SchoolChosenData would give 0 and that would be stored as the school's
    // set.
    if (tk::GetState(kSchoolReportCombo) < 0) return;
    // The page is rebuilt for the new set: what was typed on it is queued first.
    QueueChangedParagraphs();
    // Has to come before ShowSchoolReportSet, which reads the new set from the record.
    schoolDetails.report = SchoolChosenData(kSchoolReportCombo);
    ShowSchoolReportSet();
    FillEmailRecipientList();
    UpdateStudentDocumentStates();
    RefreshStudentList(signedIn.credentials);
    OpenStudentDocument(signedIn.credentials, 1);
}

// Leaves everything as it was when the question is not answered with yes or the folder dialog
// returns an empty path. The dialog is given the folder now in the field as its starting point.
void PickPortraitsFolder() {
    const QString question = Headlined(
        QStringLiteral("Pick local portraits folder."),
        QStringLiteral("If the [student] portrait has not been uploaded then this folder will be searched for an image "
                       "to be used instead.\r\r"
                       "The images in the folder should match the [student] UPN.\r\r"
                       "JPG files will take priority over PNG and BMP image files.\r\r"
                       "Do you have a local folder containing [student] portraits?"));
    if (AskYesNo(question) != kAnswerYes) return;
    const QString folder = tk::ChooseFolder(QStringLiteral("Local portraits folder"), tk::GetText(kPortraitsFolderField));
    if (folder.isEmpty()) return;
    tk::SetText(kPortraitsFolderField, folder);
    // Stored directly too, so the record is right whether or not setting the text raises a change
    // event.
    schoolDetails.lportraitsosx = folder.trimmed();
    MarkPageItemsForRedraw();
}

// The adding flag is set before the dialog opens, so it is already in place for whatever the
// dialog does; -1 is passed where an existing teacher's id would go.
void AddTeacher() {
    teacherDialogs.teacherDialogAdding = 1;
    OpenTeacherEditWindow(signedIn.credentials, -1, QString(), 1, kSchoolDetailsWindow);
}

// The id -1 stands for a set that is not in reportList, which makes the dialog start a new one.
// The flag is set first so that it is in place when the dialog opens.
void AddReportSet() {
    recordDialogs.reportDialogAdding = 1;
    OpenReportEditWindow(-1, kSchoolDetailsWindow);
}

// The inner block ends the progress object's life with the download, before the fields are filled
// again from schoolDetails.
void RefreshSchoolDetails() {
    {
        const ScopedTransferProgress progress(QStringLiteral("Downloading latest school details"));
        DownloadDetails(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    }
    FillSchoolDetailsWindow(signedIn.credentials);
}

// Collects the whole window for Ok, including the boxes and combos that do not write as they
// change. The text fields are read again by the same rules as in FollowText: CR between address
// lines and a trimmed folder. The two places must agree, or Ok would store something other than
// what typing did.
void ReadWindowIntoDetails() {
    SchoolDetails& d = schoolDetails;
    d.name = tk::GetText(kSchoolNameField);
    d.address = AddressOf(tk::GetText(kSchoolAddressField));
    d.telephone = tk::GetText(kSchoolTelephoneField);
    d.website = tk::GetText(kSchoolWebsiteField);
    d.email = tk::GetText(kSchoolEmailField);
    // Only the lowest bit of a box's state is kept, so the record holds 0 or 1: a state of 3 would
    // give 1.
    d.studentadd = tk::GetState(kStudentAddBox) & 1;
    d.studentedit = tk::GetState(kStudentEditBox) & 1;
    d.encrypt = tk::GetState(kLocalEncryptionBox) & 1;
    d.encrypt2 = tk::GetState(kServerEncryptionBox) & 1;
    d.alert = tk::GetText(kSchoolAlertField);
    d.lportraitsosx = tk::GetText(kPortraitsFolderField).trimmed();
    // Without a chosen row the record keeps its set instead of receiving 0.
    if (tk::GetState(kSchoolReportCombo) >= 0) d.report = SchoolChosenData(kSchoolReportCombo);
    // "- - -" leaves what its change already stored.
    if (SchoolChosenData(kHeadTeacherCombo) != kNoRecord) d.headteacher = SchoolChosenData(kHeadTeacherCombo);
    if (SchoolChosenData(kDeputyHeadCombo) != kNoRecord) d.deputyhead = SchoolChosenData(kDeputyHeadCombo);
    // The picked logo reaches the record here, from the button's data; until then d.image keeps
    // the earlier one.
    d.image = qint32(tk::ControlData(kSchoolLogoChoice));
    // The row number is the stored value: row 1 gives 1, and no choice, a negative row, becomes 0.
    // The two wording combos below work the same way.
    d.assessment = qMax(0, tk::GetState(kAssessmentStyleCombo));
    // The toolbar, and below it the menus, change before the upload has answered. If it fails and
    // the user then cancels, RestoreSchoolDetails turns them back.
    SetAssessmentButton(d.assessment, 1);
    d.pupil = qMax(0, tk::GetState(kStudentWordCombo));
    d.class_ = qMax(0, tk::GetState(kFormWordCombo));
    SetStudentMenuTexts();
}

// The window is read first because the upload is handed no record, only the credentials and a
// control.
void SaveSchoolDetails() {
    ReadWindowIntoDetails();
    const RequestResult saved = UploadSchoolDetails(signedIn.credentials, kSchoolDetailsOkButton);
    // On failure the window stays open and schoolDetails keeps the new values, so Ok can be tried
    // again or Cancel can put the kept copy back.
    if (!saved) {
        ShowErrorTextMessage(QStringLiteral("Unable to save details."), saved);
        return;
    }
    dialogFlags.schoolDetailsWindowOpen = 0;
    HideDialogWindow(kSchoolDetailsWindow);
    MarkPageItemsForRedraw();
}

// Undoes the live edits from the copy that KeepSchoolDetailsForCancel took. Fields are put back by
// name, so a field newly made editable in this window must join one of the two lists, or Cancel
// would leave its edit in place. The report set is shown again even when it was not switched.
void RestoreSchoolDetails() {
    dialogFlags.schoolDetailsWindowOpen = 0;
    const SchoolDetails& kept = settingsCopies.details;
    PutBackFields(schoolDetails, kept, &SchoolDetails::name, &SchoolDetails::address, &SchoolDetails::telephone,
                  &SchoolDetails::website, &SchoolDetails::email, &SchoolDetails::headteacher,
                  &SchoolDetails::deputyhead, &SchoolDetails::sessions, &SchoolDetails::encrypt,
                  &SchoolDetails::encrypt2, &SchoolDetails::image, &SchoolDetails::report, &SchoolDetails::alert,
                  &SchoolDetails::lportraitsosx);
    // The kept copy may hold a folder with spaces around it, so the trimming done elsewhere on
    // storing is repeated.
    schoolDetails.lportraitsosx = schoolDetails.lportraitsosx.trimmed();
    // Read by an Ok the service refused: not stored, so not kept either, and
    // the toolbar and the menus follow them back.
    if (schoolDetails.assessment != kept.assessment || schoolDetails.studentadd != kept.studentadd ||
        schoolDetails.studentedit != kept.studentedit || schoolDetails.pupil != kept.pupil ||
        schoolDetails.class_ != kept.class_) {
        // This second group is put back only when something differs, which spares the toolbar and
        // menu updates on an ordinary Cancel.
        PutBackFields(schoolDetails, kept, &SchoolDetails::assessment, &SchoolDetails::studentadd,
                      &SchoolDetails::studentedit, &SchoolDetails::pupil, &SchoolDetails::class_);
        SetAssessmentButton(schoolDetails.assessment, 1);
        SetStudentMenuTexts();
    }

    // As a switch of the set: one list and one opening, which brings the open
    // pupil's row up to date itself.
    QueueChangedParagraphs();
    // Relies on schoolDetails.report having been put back above; run earlier, it would load the
    // set being abandoned.
    ShowSchoolReportSet();
    UpdateStudentDocumentStates();
    RefreshStudentList(signedIn.credentials);
    OpenStudentDocument(signedIn.credentials, 1);
    FillEmailRecipientList();
    HideDialogWindow(kSchoolDetailsWindow);
}

}  // namespace

// Copies the whole record. Call it before the window's first edit: typing goes straight into
// schoolDetails, so a later copy would contain the edits and Cancel would restore those.
void KeepSchoolDetailsForCancel() { settingsCopies.details = schoolDetails; }

// A refused opening changes nothing. A new window is built first, a reopened one keeps its
// controls, and both then take their values from schoolDetails before being shown.
void OpenSchoolDetailsWindow(const Credentials& credentials, int owner) {
    const FramedWindow frame{kSchoolDetailsWindow, kSchoolWindowWidth, kSchoolWindowHeight, FramedKind::Resizable,
                             kSchoolDetailsIcon, QStringLiteral("School Details"), FramedUse::Shared,
                             kSchoolWindowHeight, kSchoolWindowTallest};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildSchoolDetailsWindow(); break;
    }
    // These combos have two rows, so a nonzero value of whatever size selects row 1; a stored 2
    // would show as row 1.
    tk::SetState(kAssessmentStyleCombo, schoolDetails.assessment != 0 ? 1 : 0);
    SetAssessmentButton(schoolDetails.assessment, 0);
    tk::SetState(kStudentWordCombo, schoolDetails.pupil != 0 ? 1 : 0);
    tk::SetState(kFormWordCombo, schoolDetails.class_ != 0 ? 1 : 0);
    // Must precede the fill, which draws the logo from this button's data and not from the record.
    tk::SetControlData(kSchoolLogoChoice, schoolDetails.image);
    FillSchoolDetailsWindow(credentials);
    ShowFramedWindow(kSchoolDetailsWindow);
}

// Does nothing until the window has been built, so it can be called at other times. It refills the
// fields from schoolDetails, but the assessment combo and the logo button's data are set in
// OpenSchoolDetailsWindow.
void FillSchoolDetailsWindow(const Credentials& credentials) {
    if (!tk::ControlExists(kSchoolNameField)) return;
    // A reference, not a copy: change events raised during the fill write into the same record
    // that the next lines read.
    const SchoolDetails& d = schoolDetails;
    // Filling raises the editors' change events; each then finds its value in place.
    tk::SetText(kSchoolNameField, d.name);
    tk::SetText(kSchoolAddressField, d.address);
    tk::SetText(kSchoolTelephoneField, d.telephone);
    tk::SetText(kSchoolWebsiteField, d.website);
    tk::SetText(kSchoolEmailField, d.email);
    // Brings the beginning of a long text into view, where setting it could leave the end showing.
    for (int field : {kSchoolTelephoneField, kSchoolWebsiteField, kSchoolEmailField}) tk::ShowTextStart(field);
    tk::SetState(kStudentAddBox, d.studentadd != 0 ? 1 : 0);
    tk::SetState(kStudentEditBox, d.studentedit != 0 ? 1 : 0);
    tk::SetState(kStudentWordCombo, d.pupil != 0 ? 1 : 0);
    tk::SetState(kFormWordCombo, d.class_ != 0 ? 1 : 0);
    tk::SetState(kLocalEncryptionBox, d.encrypt != 0 ? 1 : 0);
    tk::SetState(kServerEncryptionBox, d.encrypt2 != 0 ? 1 : 0);
    tk::SetText(kPortraitsFolderField, d.lportraitsosx);
    tk::ShowTextStart(kPortraitsFolderField);
    tk::SetText(kSchoolAlertField, d.alert);
    tk::SetText(kSchoolDetailsHeaderText,
                QString::number(CountStudentsInForm(0)) + ApplyTerminology(QStringLiteral(" [students] active.")));
    FillUserCombos(d.headteacher, kHeadTeacherCombo);
    FillUserCombos(d.deputyhead, kDeputyHeadCombo);
    FillReportCombos(d.report, kSchoolReportCombo);
    // Uses the button's data, so a logo picked but not yet saved stays on view when the window is
    // refilled.
    ShowSchoolLogoImage(credentials, qint32(tk::ControlData(kSchoolLogoChoice)));
    tk::SetText(kStudentsWordLabel, ApplyTerminology(QStringLiteral("[Students]:")));
}

// Value changes are dealt with in the first switch and return; buttons go on to the second. The
// boxes and the assessment and wording combos have no case here, since ReadWindowIntoDetails
// collects them at Ok.
void HandleSchoolDetailsControl(const tk::Event& event) {
    const int control = event.control;
    switch (control) {
    case kSchoolNameField:
    case kSchoolAddressField:
    case kSchoolTelephoneField:
    case kSchoolWebsiteField:
    case kSchoolEmailField:
    case kPortraitsFolderField:
    case kSchoolAlertField:
        FollowText(control);
        return;
    case kHeadTeacherCombo:
        FollowTeacher(control, schoolDetails.headteacher);
        return;
    case kDeputyHeadCombo:
        FollowTeacher(control, schoolDetails.deputyhead);
        return;
    case kSchoolReportCombo:
        SwitchReportSet();
        return;
    default: break;
    }
    switch (control) {
    case kSchoolDetailsHelpButton: OpenHelpTopic(QString()); break;
    case kSchoolDetailsRefreshButton: RefreshSchoolDetails(); break;
    case kSchoolDetailsOkButton: SaveSchoolDetails(); break;
    case kSchoolDetailsCancelButton: RestoreSchoolDetails(); break;
    case kAddHeadTeacherButton: AddTeacher(); break;
    case kAddReportSetButton: AddReportSet(); break;
    case kPickPortraitsButton: PickPortraitsFolder(); break;
    case kSchoolLogoChoice: OpenImagePicker(kSchoolDetailsWindow, 1); break;
    default: break;  // 288 and 289 are followed by the idle pass
    }
}

}  // namespace qm
