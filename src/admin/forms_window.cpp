/*
 * Lists the school's forms and adds, edits, hides, deletes and tidies them through a list window
 * and one dialog. The list window hands a description of itself to the shared admin list code,
 * which calls back here to fill, edit, hide or delete. The dialog keeps the form and image ids as
 * data on its controls; Ok reads them back, checks the name and sends an add or an update
 * according to recordDialogs.formEditAdding. An add without a clear answer is remembered in
 * unclearAdds.form and looked up in a fresh download, so that a second Ok does not store the form
 * twice. A leading "!" in a name marks a hidden form.
 */
#include "admin/forms_window.h"

#include <QSet>

#include <vector>

#include "admin/admin_frame.h"
#include "admin/images_window.h"
#include "admin/layouts_window.h"
#include "admin/record_dialogs_state.h"
#include "admin/teachers_window.h"
#include "admin/unclear_adds.h"
#include "core/credentials.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/editor_area.h"
#include "editor/editor_panes.h"
#include "editor/edit_queue.h"
#include "editor/image_boxes.h"
#include "editor/pupil_list.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/content_state.h"
#include "model/editor_choices_state.h"
#include "model/record_names.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "net/server_request.h"
#include "render/report_page.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/documents_list.h"
#include "ui/form_lists.h"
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

constexpr int kFormsWidth = 900;
constexpr int kFormsHeight = 450;
// Counted from 0 in the column list of BuildFormsWindow. The title is set again at each opening,
// so this must move with the column.
constexpr int kNextFormColumn = 5;
constexpr int kFormDialogWidth = 568;
constexpr int kFormDialogHeight = 321;
constexpr quint32 kFormHelpLineColour = 0x0000FF;
constexpr int kFormReturnKey = 13;
constexpr int kFormReturnMenu = 594;  // moves the focus along the dialog
// The labels carry no number of the program's own.
constexpr int kFirstFormCaption = 300520;


// The result points into schoolRecords.formList itself and is null for an unknown id. Do not hold
// it across a download, which may rebuild the list.
const FormRecord* FindForm(qint32 id) {
    for (const FormRecord& form : schoolRecords.formList)
        if (form.id == id) return &form;
    return nullptr;
}

// The lists that show form names, refilled after the forms were downloaded.
void FillFormWindows() {
    FillFormsList();
    FillTeachersList();
    FillDocumentsList();
}

void FormOpenDialogFromList(qint32 id, int owner) {
    // A negative id asks for a new form. The flag is set before the dialog opens because
    // OpenFormEditWindow can only raise it, never clear it.
    recordDialogs.formEditAdding = id < 0 ? 1 : 0;
    OpenFormEditWindow(signedIn.credentials, id, owner);
}

// Sends the form under a hidden name, every other field as it is.
void HideForm(const FormRecord& form) {
    // The mark is put on a copy; the record in schoolRecords keeps its old name until the forms
    // are downloaded again.
    FormRecord hidden = form;
    hidden.name = QLatin1Char('!') + form.name;
    UploadChangedForm(signedIn.credentials, hidden, kTransferStatusBar);
}

void HideForms(const std::vector<qint32>& ids) {
    for (const qint32 id : ids) {
        const FormRecord* form = FindForm(id);
        // Ids no longer in the list are passed over, and so are forms already hidden: a second
        // mark would make "!5A" into "!!5A", which would still look hidden after one mark is taken
        // off.
        if (form != nullptr && !form->name.startsWith(QLatin1Char('!'))) HideForm(*form);
    }
}

// Looks only through reportContent.documentMap, so the answer covers the documents held there and
// no others.
bool NamedByLoadedDocument(qint32 formId) {
    for (const DocumentRecord& document : std::as_const(reportContent.documentMap))
        if (document.form_id == formId) return true;
    return false;
}

// True means the form must stay and the user has been told why; false means no document in the map
// names it.
bool KeepFormOfDocuments(qint32 id) {
    if (!NamedByLoadedDocument(id)) return false;
    ShowErrorMessage(Headlined(QStringLiteral("Unable to delete [form]"),
                               QStringLiteral("Documents exist that uses it, delete these first!")));
    return true;
}

// Supplies the status bar number, so that the call fits the two arguments of the deleteRecord
// hook.
RequestResult DeleteOneForm(const Credentials& credentials, qint32 id) {
    return DeleteForm(credentials, id, kTransferStatusBar);
}

// Shared by the list description and TidyForms, so both show the same progress text when forms are
// fetched again.
const QString kFormsRenewText = QStringLiteral("Downloading latest [forms] list");

// Everything the shared admin list code needs to know about forms: the controls, the wording and
// the functions to call. It is put together afresh on each call, so a caller may alter its copy,
// as RenewForms does. Words in square brackets stand for the school's own terms and are kept as
// placeholders here.
AdminList FormsList() {
    AdminList admin;
    admin.window = kFormsWindow;
    admin.list = kFormsList;
    admin.downloadText = QStringLiteral("Downloading latest [form] list");
    admin.renewText = kFormsRenewText;
    admin.download = DownloadForms;
    admin.fill = FillFormWindows;
    admin.openEditor = FormOpenDialogFromList;
    const QString lead =
        QStringLiteral("Deleting a [form] is not recommended as it may permanently affect other report data.\r\r");
    admin.hideQuestion = lead + QStringLiteral("Would you rather hide the [form] instead?");
    admin.hideQuestionMany = lead + QStringLiteral("Would you rather hide the [forms] instead?");
    admin.hideRecords = HideForms;
    // One word for any count: the question reads "delete 3 [form]".
    admin.recordWord = admin.recordWords = QStringLiteral(" [form]");
    admin.deleteWarning = QStringLiteral(" (NOT RECOMMENDED)");
    // The forms icon with the delete overlay.
    admin.deleteIcon = IconCode(kFormsIcon, kOverlayDelete);
    admin.keepRecord = KeepFormOfDocuments;
    admin.deleteRecord = DeleteOneForm;
    admin.deleteFailure = QStringLiteral("Unable to delete [form].");
    return admin;
}

// The ordinary refresh of the list under another progress text.
void RenewForms(const QString& downloadText) {
    AdminList admin = FormsList();
    admin.downloadText = downloadText;
    RefreshAdminList(admin);
}

void TidyForms() {
    if (ConfirmAction(QStringLiteral("tidy by hiding any [forms] that don't have [student]s")) == 0) return;
    // Form ids that at least one pupil names; a pupil with form_id 0 is in no form and adds
    // nothing. With pupils in forms 3 and 5 and forms 3, 4 and 5 in the list, only 4 is hidden.
    QSet<qint32> used;
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList))
        if (pupil.form_id != 0) used.insert(pupil.form_id);
    std::vector<qint32> unused;
    // Forms that are already hidden are collected too; HideForms leaves them alone.
    for (const FormRecord& form : std::as_const(schoolRecords.formList))
        if (!used.contains(form.id)) unused.push_back(form.id);
    HideForms(unused);
    // Fetched only after every form has been sent, so one download brings in all the new names.
    RenewForms(kFormsRenewText);
}

void BuildFormsWindow() {
    const struct {
        int control;
        const char* caption;
    } buttons[] = {{kFormsHelpButton, "Help"},     {kFormsRefreshButton, "Refresh"}, {kFormsAddButton, "Add"},
                   {kFormsEditButton, "Edit"},     {kFormsDeleteButton, "Delete"},   {kFormsTidyButton, "Tidy"}};
    // Counts places along the strip: the six buttons take 0 to 5, which leaves 6 for the toggle
    // after the loop.
    int index = 0;
    for (const auto& button : buttons)
        CreateIconButton(button.control, StripButtonPlace(kFormsWindow, index++), QLatin1String(button.caption));
    IconButtonLook toggle;
    toggle.flags = tk::kButtonToggle;
    CreateIconButton(kFormsUnhideToggle, StripButtonPlace(kFormsWindow, index), QStringLiteral("Unhide"), toggle);
    AddFramedList(kFormsList, kFormsWindow, kFormsHeight - kHeaderHeight - kButtonStripHeight,
                  {QStringLiteral("Name"), QStringLiteral("Year"), QStringLiteral("Summer Layout"),
                   QStringLiteral("Spring Layout"), QStringLiteral("Winter Layout"), QStringLiteral("Next [Form]"),
                   QStringLiteral("Matched")},
                  {130, 110, 150, 150, 150, 110, 200}, true);
}

// ---- the form dialog

constexpr int kFormFieldX = 80;
// Fields run from 80 to 270, which keeps them clear of the photo at 282.
constexpr int kFormFieldWidth = 190;
constexpr int kFormPhotoX = 282;

void BuildFormDialog() {
    // All controls are placed by row number through this helper, so a caption and its field stay
    // level as long as they name the same row.
    const DialogRows rows(kFormEditWindow, kFormDialogHeight, 29);
    const char* captions[] = {"Name:", "Year:", "Next:", "Summer:", "Spring:", "Winter:", "Matched:"};
    for (int row = 0; row < int(std::size(captions)); ++row)
        tk::AddLabel(kFirstFormCaption + row, rows.Label(row, 8, 70), QLatin1String(captions[row]));
    tk::AddTextField(kFormNameField, rows.Field(0, kFormFieldX, kFormFieldWidth), QString());
    tk::AddDropDown(kFormYearCombo, rows.Field(1, kFormFieldX, kFormFieldWidth));
    tk::AddDropDown(kNextFormCombo, rows.Field(2, kFormFieldX, kFormFieldWidth));
    // Shortened by 29 to make room for the add button: the combo ends at 241 and the button, 25
    // wide, runs from 245 to 270, level with the end of the other fields.
    tk::AddDropDown(kSummerLayoutCombo, rows.Field(3, kFormFieldX, kFormFieldWidth - 29));
    IconButtonLook add;
    add.icon = kPlusIcon;
    CreateIconButton(kFormAddLayoutButton, rows.Field(3, kFormFieldX + kFormFieldWidth - 25, 25), QString(), add);
    tk::SetTooltip(kFormAddLayoutButton, QStringLiteral("Add layout"));
    tk::AddDropDown(kSpringLayoutCombo, rows.Field(4, kFormFieldX, kFormFieldWidth));
    tk::AddDropDown(kWinterLayoutCombo, rows.Field(5, kFormFieldX, kFormFieldWidth));
    tk::AddPictureBox(kFormPhotoBox, rows.Field(0, kFormPhotoX, 278, 141));
    // Lets an image file be dropped on the photo box as well as chosen with the button below it.
    tk::AcceptFileDrops(kFormPhotoBox, true);
    CreateIconButton(kFormPhotoChoice, rows.Field(5, kFormPhotoX, 278),
                     ApplyTerminology(QStringLiteral("Select [form] Photo")));
    // Takes the full width under the photo: 568 - 80 - 8 = 480.
    tk::AddTextField(kFormMatchedField, rows.Field(6, kFormFieldX, kFormDialogWidth - kFormFieldX - 8), QString());
    tk::AddLabel(kFormHelpLine, rows.Label(7, 8, kFormDialogWidth - 16), QString(), tk::kAlignCentre);
    tk::SetTextColour(kFormHelpLine, kFormHelpLineColour);
    CreateIconButton(kFormDialogHelpButton, rows.Bottom(StripButtonPlace(kFormEditWindow, 0)), QStringLiteral("Help"));
    CreateIconButton(kFormOkButton, rows.Bottom(StripEndButtonPlace(kFormEditWindow, 1)), QStringLiteral("Ok"));
    CreateIconButton(kFormCancelButton, rows.Bottom(StripEndButtonPlace(kFormEditWindow, 0)), QStringLiteral("Cancel"));
    // Return raises a menu number of its own here and does not press Ok.
    tk::AddShortcut(kFormEditWindow, kFormReturnKey, kFormReturnMenu);
}

// The title may hold bracketed terms; they are replaced here, so callers pass the raw text.
void FormSetDialogHeader(const QString& title, int overlay) {
    SetWindowHeader(kFormEditWindow, IconCode(kFormsIcon, overlay), ApplyTerminology(title));
}

// A combo whose record is hidden lists it anyway, under its shown name, so
// that Ok sends back what the administrator left alone.
void OfferHiddenChoice(int combo, qint32 id, const QString& storedName) {
    const int selected = tk::GetState(combo);
    // Nothing to add when the form names no record, the record is unknown or the combo already has
    // it selected.
    if (id == 0 || storedName.isEmpty() || (selected >= 0 && tk::ItemData(combo, selected) == id)) return;
    // A record that is not hidden is left to the normal filling of the combo; this function deals
    // with marked names only.
    if (!storedName.startsWith(QLatin1Char('!'))) return;
    // "!Old" with id 7 is listed as "Old" carrying 7, and the last item is then selected, so
    // ChosenId gives 7 back.
    tk::AddItem(combo, storedName.mid(1), id);
    tk::SetState(combo, tk::ItemCount(combo) - 1);
}

// Empty for an id that is not in the list, which makes OfferHiddenChoice do nothing.
QString StoredProfileName(qint32 id) {
    for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList))
        if (profile.id == id) return profile.name;
    return QString();
}

void FillFormDialog(const Credentials& credentials, const FormRecord& form) {
    tk::SetText(kFormNameField, form.name);
    // The id travels with the name field: ReadFormDialog takes it from there, and
    // TurnFormDialogToEdit replaces it.
    tk::SetControlData(kFormNameField, form.id);
    FillYearCombo(kFormYearCombo, form.year, -1);
    // profile_id is the summer layout, profile1_id the spring one and profile2_id the winter one;
    // AsFormRecord uses the same pairing.
    const std::pair<int, qint32> layouts[] = {
        {kSummerLayoutCombo, form.profile_id}, {kSpringLayoutCombo, form.profile1_id}, {kWinterLayoutCombo, form.profile2_id}};
    for (const auto& [combo, id] : layouts) {
        // Filled first, since OfferHiddenChoice judges by what is selected afterwards.
        FillProfileCombo(combo, id, -1);
        OfferHiddenChoice(combo, id, StoredProfileName(id));
    }
    FillFormCombo(kNextFormCombo, form.next_id, -1, SignedInFormAccess());
    const FormRecord* next = FindForm(form.next_id);
    OfferHiddenChoice(kNextFormCombo, form.next_id, next != nullptr ? next->name : QString());
    // The photo button carries the image id, and Ok sends whatever id it holds at that moment.
    tk::SetControlData(kFormPhotoChoice, form.image_id);
    ShowFormPhotoImage(credentials, form.image_id);
    tk::SetText(kFormMatchedField, form.matched);
}

// 0 stands for no choice, the same value that marks an empty link in a form. It also serves the
// year combo, whose item data is the year.
qint32 ChosenId(int combo) {
    const int selected = tk::GetState(combo);
    return selected >= 0 ? qint32(tk::ItemData(combo, selected)) : 0;
}

// What the dialog holds, with the layouts named by season. An id of 0 means a form not yet known
// to be stored.
struct FormFields {
    qint32 id = 0;
    QString name;
    qint32 summer = 0, spring = 0, winter = 0, next = 0, year = 0, image = 0;
    QString matched;
};

FormRecord AsFormRecord(const FormFields& f) {
    FormRecord form;
    form.id = f.id;
    form.name = f.name;
    form.profile_id = f.summer;
    form.profile1_id = f.spring;
    form.profile2_id = f.winter;
    form.next_id = f.next;
    form.year = f.year;
    form.image_id = f.image;
    form.matched = f.matched;
    return form;
}

FormFields ReadFormDialog() {
    FormFields fields;
    fields.id = qint32(tk::ControlData(kFormNameField));
    // Trimmed and stripped of characters unfit for a file name, then written back to the field, so
    // the user sees the name that will be sent.
    fields.name = KeepFileNameChars(tk::GetText(kFormNameField).trimmed());
    tk::SetText(kFormNameField, fields.name);
    fields.matched = tk::GetText(kFormMatchedField).trimmed();
    fields.summer = ChosenId(kSummerLayoutCombo);
    fields.spring = ChosenId(kSpringLayoutCombo);
    fields.winter = ChosenId(kWinterLayoutCombo);
    fields.next = ChosenId(kNextFormCombo);
    fields.year = ChosenId(kFormYearCombo);
    fields.image = qint32(tk::ControlData(kFormPhotoChoice));
    return fields;
}

// The forms downloaded again after a write, the write's progress line gone,
// and the lists that show them.
void RenewAfterWrite(const Credentials& credentials, ScopedTransferProgress& progress) {
    // Call it only after a successful write. The progress line is hidden here, not left to the
    // caller's scope, so it is gone before a question is asked or the page is rebuilt.
    DownloadForms(signedIn.accountCode, credentials, kTransferStatusBar, 1);
    progress.Hide();
    FillFormWindows();
}

AddLookup LookUpFormAdd(const Credentials& credentials) {
    UnclearAdd& add = unclearAdds.form;
    // Hands over the two parts that are special to forms: how to fetch the list, where a result
    // above 0 counts as fetched, and how to recognise the form by its name. It works on
    // unclearAdds.form, which must describe the add before this is called.
    return LookUpUnclearAdd(
        add, schoolRecords.formList,
        [&] { return DownloadForms(signedIn.accountCode, credentials, kTransferStatusBar, 1) > 0; },
        [&add](const FormRecord& form) { return SameRecordName(form.name, add.name); });
}

// The id is not compared, since the caller has already found the stored form by its id.
bool SameFormFields(const FormRecord& a, const FormRecord& b) {
    return a.name == b.name && a.profile_id == b.profile_id && a.profile1_id == b.profile1_id &&
           a.profile2_id == b.profile2_id && a.next_id == b.next_id && a.year == b.year && a.image_id == b.image_id &&
           a.matched == b.matched;
}

// The dialog goes on as the editor of the form stored by an earlier Ok.
void TurnFormDialogToEdit(qint32 id) {
    // With the flag down and the id on the name field, the next Ok goes to UpdateForm instead of
    // adding the form again.
    recordDialogs.formEditAdding = 0;
    tk::SetControlData(kFormNameField, id);
    FormSetDialogHeader(QStringLiteral("Edit [Form]"), kOverlayEdit);
}

// Sends the new form; true when it is stored. A reply other than "ok" has
// the list fetched before anything is said: the form may be there.
bool SendNewForm(const Credentials& credentials, const FormFields& f, ScopedTransferProgress& progress) {
    // Taken before sending: these ids let a form that was there all along be told from one this
    // request created.
    const QSet<qint32> before = ListIds(schoolRecords.formList);
    const RequestResult sent = UploadNewForm(credentials, AsFormRecord(f), kTransferStatusBar);
    if (sent) return true;
    // Recorded before the lookup, which reads the name from it.
    unclearAdds.form = PendingAdd(f.name, before, sent);
    const AddLookup found = LookUpFormAdd(credentials);
    // The form is in the list despite the reply, so the add counts as done.
    if (found.check == AddCheck::Stored) return true;
    progress.Hide();
    // Two different messages: either the list could not settle whether the form was stored, or the
    // add failed and the reply says why.
    if (found.check == AddCheck::Unknown) ShowErrorMessage(UnclearAddText(QStringLiteral("[form]"), unclearAdds.form));
    else ShowErrorTextMessage(QStringLiteral("Unable to add [form]."), sent);
    return false;
}

// Writes the dialog over the form an earlier Ok stored, when it differs.
bool CompleteStoredForm(const Credentials& credentials, const FormFields& f, ScopedTransferProgress& progress) {
    const FormRecord* stored = FindForm(f.id);
    // Nothing is sent when the dialog still matches what the earlier Ok stored.
    if (stored != nullptr && SameFormFields(*stored, AsFormRecord(f))) return true;
    const RequestResult written = UploadChangedForm(credentials, AsFormRecord(f), kTransferStatusBar);
    if (written) return true;
    progress.Hide();
    // The form exists even though this write failed, so the dialog becomes its editor before the
    // error is shown.
    TurnFormDialogToEdit(f.id);
    ShowErrorTextMessage(QStringLiteral("Unable to update [form]."), written);
    return false;
}

// f.id is a form stored by an earlier Ok of this dialog, else 0.
void AddForm(const Credentials& credentials, const FormFields& f) {
    ScopedTransferProgress progress(QStringLiteral("Adding [form] online"));
    // Either path has shown its own message when it fails; the dialog then stays open with what
    // was typed.
    if (f.id != 0 ? !CompleteStoredForm(credentials, f, progress) : !SendNewForm(credentials, f, progress)) return;
    RenewAfterWrite(credentials, progress);
    // Yes reopens the same dialog with id -1, which matches no form and so empties the fields; the
    // adding flag is still up from this add.
    if (AskYesNo(QStringLiteral("Do you want to add another?")) == kAnswerYes)
        OpenFormEditWindow(credentials, -1, 0);
    else
        HideDialogWindow(kFormEditWindow);
}

// An earlier add whose outcome is unknown is settled on a fresh list before
// this Ok sends anything: false while the list cannot be fetched. Found
// stored, it is the form this dialog completes (fields.id), unless the
// dialog was opened afresh since.
bool SettleEarlierFormAdd(const Credentials& credentials, FormFields& fields) {
    // A copy, because the lookup works on unclearAdds.form by reference while this call still
    // needs the earlier name.
    const UnclearAdd earlier = unclearAdds.form;
    return SettleEarlierAdd(earlier, [&credentials] { return LookUpFormAdd(credentials); }, QStringLiteral("[form]"),
                            earlier.name, [] { FillFormWindows(); }, fields.id);
}

void UpdateForm(const Credentials& credentials, const FormFields& f) {
    // The page is rebuilt from the stored paragraphs: what was typed on it
    // since the last queueing goes into the queue first.
    QueueChangedParagraphs();
    ScopedTransferProgress progress(QStringLiteral("Updating [form] online"));
    // On failure the dialog stays open and the report page is left as it was.
    const RequestResult written = UploadChangedForm(credentials, AsFormRecord(f), kTransferStatusBar);
    if (!written) {
        progress.Hide();
        ShowErrorTextMessage(QStringLiteral("Unable to update [form]."), written);
        return;
    }
    RenewAfterWrite(credentials, progress);
    HideDialogWindow(kFormEditWindow);
    // Rebuilt only after the forms were downloaded again, so the page is drawn from the renewed
    // records; the last subject is then brought back into view.
    BuildReportPage();
    ArrangeEditorArea(1);
    GoToSubjectText(editorChoices.lastSubject);
}

void SaveForm() {
    FormFields fields = ReadFormDialog();
    // Tested after the clean-up, so a name made up only of dropped characters counts as empty.
    if (fields.name.isEmpty()) {
        ShowWarningMessage(QStringLiteral("The [form] name should be at least one alphanumeric character long."));
        return;
    }
    if (recordDialogs.formEditAdding != 0) {
        // The name field may still carry an id, which must not be taken for this new form. Only
        // the settling below may give it one, when an earlier Ok turns out to have stored it.
        fields.id = 0;
        // Comes before the duplicate check: it can bring in a fresh list, and a form found stored
        // must have its id known or it would be refused as its own duplicate.
        if (!SettleEarlierFormAdd(signedIn.credentials, fields)) return;
    }
    // Names are compared without the hidden mark on either side, so "5a" is refused while "!5A"
    // exists, and the message then says where to find the hidden form.
    const QString bare = fields.name.startsWith(QLatin1Char('!')) ? fields.name.mid(1) : fields.name;
    for (const FormRecord& form : std::as_const(schoolRecords.formList)) {
        const bool hidden = form.name.startsWith(QLatin1Char('!'));
        // An edited form does not clash with itself. For a new form the id is 0 and every record
        // is compared.
        if ((fields.id != 0 && form.id == fields.id) || !SameRecordName(hidden ? form.name.mid(1) : form.name, bare))
            continue;
        ShowWarningMessage(Headlined(
            QStringLiteral("[Form] already exists."),
            QStringLiteral("There is already a [form] named \"") + (hidden ? form.name.mid(1) : form.name) +
                (hidden ? QStringLiteral("\" (hidden: press Unhide in the [Forms] window to see it).")
                        : QStringLiteral("\".")) +
                QStringLiteral("\r\rNames that differ only in capitals or spaces are the same name.")));
        return;
    }
    if (recordDialogs.formEditAdding != 0) AddForm(signedIn.credentials, fields);
    else UpdateForm(signedIn.credentials, fields);
    RefreshStudentList(signedIn.credentials);
}

void AddLayoutFromDialog() {
    // The mode is set before the editor opens, and -1 stands for no existing layout.
    layoutEdit.layoutEditMode = LayoutEditMode::Add;
    OpenLayoutEditor(signedIn.credentials, -1, kFormEditWindow, false);
}

}  // namespace

void OpenFormsWindow(int owner) {
    // Text typed on the report page is queued before the window opens over it.
    QueueChangedParagraphs();
    const QString title = ApplyTerminology(QStringLiteral("[Forms]"));
    const FramedWindow frame{kFormsWindow, kFormsWidth, kFormsHeight, FramedKind::List, kFormsIcon, title};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildFormsWindow(); break;
    }
    // The school may have changed its words since the last opening.
    windowHeaderTable.windowHeaders[size_t(kFormsWindow)].title = title;
    tk::SetColumnTitle(kFormsList, kNextFormColumn, ApplyTerminology(QStringLiteral("Next [Form]")));
    FillFormsList();
    ShowFramedWindow(kFormsWindow);
}

void RunFormsCommand() {
    // For anyone but an administrator the command does nothing, without a message.
    if (signedIn.isAdministrator == 0) return;
    // A form points to layouts, so without one the user is offered the layouts window instead of
    // the forms window.
    if (!schoolRecords.profileList.isEmpty()) {
        OpenFormsWindow(kMainWindow);
        return;
    }
    const QString question =
        Headlined(QStringLiteral("No layouts available."),
                  QStringLiteral("You need to 'add' a layout before any [forms].\r\rWould you like to do this now?"));
    if (AskYesNo(question) == kAnswerYes) OpenLayoutsWindow(kMainWindow);
}

// Opens the dialog for the form with this id, or as an empty add dialog when there is none, as
// with -1. The one window serves both uses, so header and fields are set at every opening and not
// only when it is built.
void OpenFormEditWindow(const Credentials& credentials, qint32 formId, int owner) {
    const FramedWindow frame{kFormEditWindow, kFormDialogWidth, kFormDialogHeight, FramedKind::Dialog,
                             IconCode(kFormsIcon, kOverlayAdd), ApplyTerminology(QStringLiteral("Add [Form]")),
                             FramedUse::Exclusive};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildFormDialog(); break;
    }
    // A form of an earlier Ok whose outcome is unknown is not this dialog's.
    if (unclearAdds.form.pending) unclearAdds.form.detached = true;
    const FormRecord* form = FindForm(formId);
    // A form gone since the list was filled is added anew, not sent as id 0.
    if (form == nullptr) recordDialogs.formEditAdding = 1;
    if (form != nullptr) {
        FormSetDialogHeader(QStringLiteral("Edit [Form]"), kOverlayEdit);
        FillFormDialog(credentials, *form);
    } else {
        FormSetDialogHeader(QStringLiteral("Add [Form]"), kOverlayAdd);
        // An empty record clears whatever the previous use of the dialog left in its controls.
        FillFormDialog(credentials, FormRecord{});
    }
    ShowFramedWindow(kFormEditWindow);
    tk::ActivateWindow(kFormEditWindow);
    // Last, once the window is shown and active, so typing starts in the name field.
    tk::SetFocus(kFormNameField);
}

void HandleFormsWindowControl(const tk::Event& event) {
    const AdminList admin = FormsList();
    if (event.control == kFormsList) {
        HandleAdminListEvent(admin, event);
        return;
    }
    switch (event.control) {
    case kFormsHelpButton: OpenHelpTopic(QString()); break;
    case kFormsRefreshButton: RefreshAdminList(admin); break;
    case kFormsAddButton: AddAdminRecord(admin); break;
    case kFormsEditButton:
        // Queued first because an edit that is saved ends by rebuilding the report page.
        QueueChangedParagraphs();
        EditAdminRecord(admin);
        break;
    case kFormsDeleteButton: DeleteAdminRecords(admin); break;
    case kFormsTidyButton: TidyForms(); break;
    // Nothing is stored for the toggle here; pressing it just has the list filled again.
    case kFormsUnhideToggle: FillFormsList(); break;
    default: break;
    }
}

void HandleFormDialogControl(const tk::Event& event) {
    switch (event.control) {
    case kFormDialogHelpButton: OpenHelpTopic(QString()); break;
    case kFormOkButton: SaveForm(); break;
    case kFormCancelButton:
        // An add that failed may have downloaded the forms without refilling the list, so it is
        // brought up to date before the dialog goes away.
        FillFormsList();
        HideDialogWindow(kFormEditWindow);
        break;
    case kFormAddLayoutButton: AddLayoutFromDialog(); break;
    case kFormPhotoChoice: OpenImagePicker(kFormEditWindow, 0); break;
    default: break;
    }
}

}  // namespace qm
