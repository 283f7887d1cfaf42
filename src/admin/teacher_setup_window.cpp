// The teacher setup window: the one page that starts a school year's new set
// of reports, and the caption of the Admin menu item that opens it.
#include "admin/teacher_setup_window.h"

#include <QDateTime>
#include <QStringList>

#include "admin/admin_frame.h"
#include "admin/pupils_window.h"
#include "admin/reports_window.h"
#include "admin/teacher_dialogs_state.h"
#include "admin/teachers_window.h"
#include "admin/unclear_adds.h"
#include "core/clock.h"
#include "core/credentials.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/pupil_list.h"
#include "layout/layout_files.h"
#include "layout/layout_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/report_set_names.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/statement_banks_state.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "net/server_request.h"
#include "sync/document_downloads.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/documents_list.h"
#include "ui/form_lists.h"
#include "ui/icon_buttons.h"
#include "ui/main_menu_state.h"
#include "ui/main_menus.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/terminology.h"
#include "ui/tutorial.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kSetupWidth = 520;
constexpr int kSetupHeight = 379;
constexpr int kTutorialFirstSetupStep = 5;

// SetWizardMenuText picks one of these two as the menu caption, and OpenTeacherSetupWindow uses
// the same text as the window's title.
const QString kQuickstartText = QStringLiteral("Quickstart wizard");
const QString kNewSetText = QStringLiteral("New set of reports wizard");


// The key under which the names of forms, report sets and layouts are compared here: " Class 3B "
// and "class 3b" count as the same name. It is for comparing; what is stored keeps its letter
// case.
QString Comparable(const QString& name) { return name.trimmed().toLower(); }

// The first form whose name matches, or nullptr. The pointer goes into schoolRecords.formList, so
// it must not be kept across a download of the forms; SaveSetupForm copies the record for that
// reason and looks the name up again afterwards.
const FormRecord* FormNamed(const QString& name) {
    const QString wanted = Comparable(name);
    for (const FormRecord& form : std::as_const(schoolRecords.formList))
        if (Comparable(form.name) == wanted) return &form;
    return nullptr;
}

// The same search among the report sets. CreateNewSetOfReports uses it twice: before the add to
// refuse a title already taken, and after it to learn the new set's id.
const ReportRecord* ReportSetNamed(const QString& title) {
    const QString wanted = Comparable(title);
    for (const ReportRecord& set : std::as_const(schoolRecords.reportList))
        if (Comparable(set.name) == wanted) return &set;
    return nullptr;
}

// Where a form keeps its layout per season: spring in profile1_id, winter in profile2_id, summer
// and any other value in profile_id. SaveSetupForm writes with the same mapping, so the two must
// change together.
qint32 SeasonLayout(const FormRecord& form, int season) {
    switch (season) {
    case kSpringSeason: return form.profile1_id;
    case kWinterSeason: return form.profile2_id;
    default: return form.profile_id;
    }
}

// The combo's row number is itself the season number, with no item data between them. A state
// outside the range, such as -1 when nothing is selected, counts as summer.
int ChosenSeason() {
    const int season = tk::GetState(kSetupSeasonCombo);
    return season >= kSummerSeason && season <= kWinterSeason ? season : kSummerSeason;
}

// The number stored with the selected row, or 0 when no row is selected. Built-in layouts are also
// stored with 0, so ChosenLayoutId has to look at the selection again to tell the two cases apart.
qint32 ChosenSetupData(int combo) {
    const int selected = tk::GetState(combo);
    return selected >= 0 ? qint32(tk::ItemData(combo, selected)) : 0;
}

// The lowest bit alone decides; other bits in the control's state are ignored.
bool OptionOn(int option) { return (tk::GetState(option) & 1) != 0; }

// Both radios are written, so the pair ends with exactly one of them on whatever it showed before.
void SetOption(int chosen, int other) {
    tk::SetState(chosen, 1);
    tk::SetState(other, 0);
}

// ---- building

constexpr int kSetupLabelX = 8;
constexpr int kSetupFieldX = 100;
// 520 - 100 - 8 gives 412, which leaves a margin of 8 at the right edge.
constexpr int kSetupFieldWidth = kSetupWidth - kSetupFieldX - 8;

// Created on the first call and then shared by labels and fields, so a label and a field given the
// same row number line up.
const DialogRows& SetupRows() {
    static const DialogRows rows(kTeacherSetupWindow, kSetupHeight, 26);
    return rows;
}
tk::Place SetupPlace(int x, int row, int w) { return SetupRows().Field(row, x, w); }

// Two options of one choice, in a holder of their own so that they form their group.
void AddOptionPair(int row, int first, const char* firstCaption, int second, const char* secondCaption,
                   int firstWidth) {
    // Positions start again at 0 inside the holder. With a first width of 70, the second option
    // starts at 76 and is 412 - 70 - 6 = 336 wide, ending exactly at the holder's right edge.
    const int holder = tk::AddDynamicCanvas(SetupPlace(kSetupFieldX, row, kSetupFieldWidth));
    tk::AddRadio(first, tk::Place{kTeacherSetupWindow, 0, 2, firstWidth, 22, holder},
                 ApplyTerminology(QLatin1String(firstCaption)));
    tk::AddRadio(second, tk::Place{kTeacherSetupWindow, firstWidth + 6, 2, kSetupFieldWidth - firstWidth - 6, 22, holder},
                 ApplyTerminology(QLatin1String(secondCaption)));
}

// Runs once, when the window is created. Whatever depends on the signed-in teacher, the school's
// words or the date is filled in by OpenTeacherSetupWindow, since a reopened window does not come
// through here.
void BuildTeacherSetupWindow() {
    CreateIconButton(kSetupHelpButton, StripButtonPlace(kTeacherSetupWindow, 0), QStringLiteral("Help"));
    CreateIconButton(kSetupOkButton, StripEndButtonPlace(kTeacherSetupWindow, 1), QStringLiteral("Ok"));
    CreateIconButton(kSetupCancelButton, StripEndButtonPlace(kTeacherSetupWindow, 0), QStringLiteral("Cancel"));
    // The index in this array is the row number, so it must keep step with the rows given to the
    // fields below. Row 4 is nullptr because its label is a control with changeable text, added
    // separately.
    const char* labels[] = {"School:", "E-Mail:", "Your Name:", "Teacher:", nullptr,
                            "Layout:", "Frontpage:", "Season:", "Report:", "Current:"};
    for (int row = 0; row < int(std::size(labels)); ++row)
        if (labels[row] != nullptr)
            tk::AddCaption(SetupRows().Label(row, kSetupLabelX, kSetupFieldX - 12), QLatin1String(labels[row]));
    // Empty for now: the text is the school's own word for a form and is set at each opening.
    tk::AddLabel(kSetupFormLabel, SetupRows().Label(4, kSetupLabelX, kSetupFieldX - 12), QString());
    tk::AddTextField(kSetupSchoolField, SetupPlace(kSetupFieldX, 0, kSetupFieldWidth), QString());
    tk::AddTextField(kSetupEmailField, SetupPlace(kSetupFieldX, 1, kSetupFieldWidth), QString());
    tk::AddTextField(kSetupNameField, SetupPlace(kSetupFieldX, 2, kSetupFieldWidth), QString());
    AddOptionPair(3, kSetupTeacherYes, "Yes", kSetupTeacherNo, "No", 70);
    tk::AddEditableCombo(kSetupFormCombo, SetupPlace(kSetupFieldX, 4, kSetupFieldWidth));
    tk::AddDropDown(kSetupLayoutCombo, SetupPlace(kSetupFieldX, 5, kSetupFieldWidth));
    AddOptionPair(6, kSetupFrontPageYes, "Yes", kSetupFrontPageNo, "No", 70);
    tk::AddDropDown(kSetupSeasonCombo, SetupPlace(kSetupFieldX, 7, 150));
    // The order is a rule: ChosenSeason takes the row as the season, and SeasonLayout and
    // DefaultReportTitle rely on the same numbers.
    for (const char* season : {"Summer", "Spring", "Winter"}) tk::AddItem(kSetupSeasonCombo, QLatin1String(season));
    tk::AddTextField(kSetupTitleField, SetupPlace(kSetupFieldX, 8, kSetupFieldWidth), QString());
    AddOptionPair(9, kSetupArchiveOption, "Archive", kSetupArchiveRemoveOption, "Archive and remove [students]", 100);

    const struct {
        int control;
        const char* tip;
    } tips[] = {
        {kSetupSchoolField, "Enter the school name."},
        {kSetupEmailField,
         "Enter your E-Mail so we can help you with things like account verification, password recovery, etc."},
        {kSetupNameField,
         "Enter your name as you would like it displayed in the reports (even if you are not a teacher)."},
        {kSetupLayoutCombo,
         "And existing layout is marked with blue, a predefined layout layout is marked with red."},
        {kSetupFrontPageYes, "Click 'Yes' if you are using a predefined layout and want a front page."},
        {kSetupFrontPageNo, "Click 'No' if you are using a predefined layout and don't want a front page."},
        {kSetupSeasonCombo,
         "There are usually up to 3 report seasons per year, each can have it's own layout profile.  Most schools "
         "just have a Summer report."},
    };
    for (const auto& tip : tips) tk::SetTooltip(tip.control, QLatin1String(tip.tip));
    // These two choices get their starting value here and not at each opening, unlike the teacher
    // option, which FillTeacherAndForm sets every time.
    SetOption(kSetupFrontPageYes, kSetupFrontPageNo);
    SetOption(kSetupArchiveRemoveOption, kSetupArchiveOption);
}

// The tips that name the school's words, set again at every opening.
void SetSetupTermTips() {
    const struct {
        int control;
        const char* tip;
    } tips[] = {
        {kSetupTeacherYes, "Click 'Yes' if you teach a [form]."},
        {kSetupTeacherNo, "Click 'No' if you do not teach a [form] (admin, head, etc)."},
        {kSetupFormCombo,
         "Enter the [form] name as you would like it displayed in the reports.  You need to enter a [form] name even "
         "if you are not a teacher."},
        {kSetupArchiveOption, "Click to backup reports for future access and keep existing [students]."},
        {kSetupArchiveRemoveOption, "Click to backup reports for future access, remove existing [students]."},
    };
    for (const auto& tip : tips) tk::SetTooltip(tip.control, ApplyTerminology(QLatin1String(tip.tip)));
    // The caption made when the window was built holds the word in use at that moment, so it is
    // renewed together with the tips.
    tk::SetText(kSetupArchiveRemoveOption, ApplyTerminology(QStringLiteral("Archive and remove [students]")));
}

// Replaces whatever stands in the title field, so a title typed by hand is lost when the season is
// changed afterwards. The tip takes the same text as its example.
void SetDefaultTitle(int season) {
    const QString title = DefaultReportTitle(season);
    tk::SetText(kSetupTitleField, title);
    tk::SetTooltip(kSetupTitleField,
                   QStringLiteral("Enter the report title for this years group of reports.  e.g. ") + title);
}

// The signed-in teacher's name and form, or the form the main window shows.
void FillTeacherAndForm() {
    tk::SetText(kSetupNameField, QString());
    SetOption(kSetupTeacherYes, kSetupTeacherNo);
    // The form shown in the main window is the fallback; a form of the teacher's own replaces it
    // further down.
    qint32 proposed = tk::ControlExists(kFormCombo) ? ChosenSetupData(kFormCombo) : 0;
    for (const UserRecord& teacher : std::as_const(schoolRecords.userList)) {
        if (teacher.id != signedIn.currentUserId) continue;
        tk::SetText(kSetupNameField, teacher.fullname);
        // A teacher with no full name gets "Yes" even without a form. "No" is proposed just for
        // one who has a name but no form.
        if (teacher.fullname.isEmpty() || teacher.form_id != 0) SetOption(kSetupTeacherYes, kSetupTeacherNo);
        else SetOption(kSetupTeacherNo, kSetupTeacherYes);
        if (teacher.form_id != 0) proposed = teacher.form_id;
        break;
    }
    // -1 is passed when neither the teacher nor the main window gave a form.
    FillFormCombo(kSetupFormCombo, proposed > 0 ? proposed : -1, -1, SignedInFormAccess());
}

// ---- Ok

QString SetupEmailProblem(const QString& email) {
    // A rough test: exactly one "@", at least one dot anywhere and no space. "a.b@c" passes, "a@b"
    // does not. The caller has already trimmed the ends.
    if (email.count(QLatin1Char('@')) == 1 && email.contains(QLatin1Char('.')) && !email.contains(QLatin1Char(' ')))
        return QString();
    return QStringLiteral("We require a valid E-Mail address so we can help you with things like account "
                          "verification, password recovery, etc.");
}

// The items whose write the service refused, named as the closing message
// names them, and the first refusal, whose words are told.
struct SetupFailures {
    QStringList items;
    RequestResult first;
    // A success leaves no trace. The test for an empty list has to come before the item is added,
    // or the first refusal would not be kept.
    void Note(const RequestResult& result, const char* item) {
        if (result) return;
        if (items.isEmpty()) first = result;
        items << ApplyTerminology(QLatin1String(item));
    }
};

// In quickstart mode there is no earlier set to lose, so no question is asked. Otherwise the
// phrase is put together from the chosen option; with "Archive and remove" it reads "archive the
// current reports, remove current [students] and start a new set of reports".
bool ConfirmNewSet() {
    if (teacherDialogs.quickstartMode == 1) return true;
    QString phrase = QStringLiteral("archive the current reports");
    if (OptionOn(kSetupArchiveRemoveOption)) phrase += QStringLiteral(", remove current [students]");
    phrase += QStringLiteral(" and start a new set of reports");
    return ConfirmLoss(phrase) != 0;
}

// Gives the general lookup its two parts for report sets: a fresh download of the list, which
// counts as fetched when the result is above 0, and a match by title that ignores letter case and
// outer spaces.
AddLookup LookUpSetupReportAdd() {
    const UnclearAdd& add = unclearAdds.report;
    return LookUpUnclearAdd(
        unclearAdds.report, schoolRecords.reportList,
        [] { return DownloadReports(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1) > 0; },
        [&add](const ReportRecord& set) { return Comparable(set.name) == Comparable(add.name); });
}

// False when the set may be stored but the list could not be fetched to
// see: nothing more is sent. A reply other than "ok" has the set looked for
// on the fresh list, where the caller finds it by its title.
bool CreateReportSet(const QString& title) {
    ScopedTransferProgress progress(QStringLiteral("Adding report online"));
    // Taken before the upload, so that a set which was already there can be told from one this add
    // created.
    const QSet<qint32> before = ListIds(schoolRecords.reportList);
    const RequestResult sent = UploadNewReport(signedIn.credentials, title, ChosenSeason(), kTransferStatusBar);
    if (sent) {
        // The result of this download is not tested here. If the new set is missing from the list,
        // the caller's search by title finds nothing and stops the setup.
        DownloadReports(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    } else {
        unclearAdds.report = PendingAdd(title, before, sent);
        if (LookUpSetupReportAdd().check == AddCheck::Unknown) {
            // The progress text is taken away before the message opens.
            progress.Hide();
            ShowErrorMessage(UnclearAddText(QStringLiteral("report"), unclearAdds.report));
            return false;
        }
    }
    // Reached after a plain success and also when the lookup found that the set was not stored.
    // True therefore means "the list is known", and the caller must still look for the title.
    FillReportsList();
    FillDocumentsList();
    return true;
}

// A set of an earlier Ok whose outcome is unknown is looked for first:
// false while the list cannot be fetched. True in `stored` when it is the
// set of this title, which the setup then goes on with.
bool SettleEarlierSetupSet(const QString& title, bool& stored) {
    // A copy, because the lookup is handed the shared record itself while the earlier title is
    // still needed afterwards, for the message and for the comparison.
    const UnclearAdd earlier = unclearAdds.report;
    const AddLookup found = LookUpSetupReportAdd();
    if (found.check == AddCheck::Unknown) {
        ShowErrorMessage(UnclearAddText(QStringLiteral("report"), earlier));
        return false;
    }
    FillReportsList();
    FillDocumentsList();
    // Both conditions are needed. If the earlier set was stored under another title, the present
    // title still goes through the uniqueness check and is added as a set of its own.
    stored = found.check == AddCheck::Stored && Comparable(earlier.name) == Comparable(title);
    return true;
}

RequestResult SaveSchoolDetails(qint32 reportId) {
    const QString school = tk::GetText(kSetupSchoolField).trimmed();
    const QString email = tk::GetText(kSetupEmailField).trimmed();
    // With name, address and current set all unchanged, nothing is sent and the step counts as
    // done.
    if (school == schoolDetails.name && email == schoolDetails.email && reportId == schoolDetails.report)
        return RequestResult::Ok();
    // The record is filled in before the upload because UploadSchoolDetails is given no values,
    // just the credentials. ShowNewReportSet later takes the new set's id from here as well.
    schoolDetails.name = school;
    schoolDetails.email = email;
    schoolDetails.report = reportId;
    const ScopedTransferProgress progress(QStringLiteral("Updating school details online"));
    const RequestResult saved = UploadSchoolDetails(signedIn.credentials, kTransferStatusBar);
    if (saved) MarkPageItemsForRedraw();
    return saved;
}

// The school's layout chosen, or the built-in one imported under its name; 0 when none results.
qint32 ChosenLayoutId() {
    // A row with a number of its own is a layout the school already has, and its id is returned
    // directly; the front page option plays no part then.
    const qint32 chosen = ChosenSetupData(kSetupLayoutCombo);
    if (chosen != 0) return chosen;
    const int selected = tk::GetState(kSetupLayoutCombo);
    if (selected < 0) return 0;
    // Built-in rows all carry 0, so the layout is found by the row's text. FillTeacherSetupLayouts
    // adds these names without replacing any terms in them, which keeps this comparison possible.
    const QString name = Comparable(tk::ItemText(kSetupLayoutCombo, selected));
    for (const PredefinedLayout& layout : std::as_const(bankLists.predefinedLayoutList)) {
        if (Comparable(layout.name) != name) continue;
        const QString failure = ImportLayoutFile(layout.text, signedIn.accountCode, signedIn.credentials,
                                                 OptionOn(kSetupFrontPageYes) ? 1 : 0);
        if (!failure.isEmpty()) ShowErrorMessage(QStringLiteral("Problem importing layout.\r\r") + failure);
        break;
    }
    if (layoutFiles.lastImportedLayoutName.isEmpty()) return 0;
    const QString imported = Comparable(layoutFiles.lastImportedLayoutName);
    // The import yields a name, while the form needs an id, so the name is looked up among the
    // school's layouts.
    for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList))
        if (Comparable(profile.name) == imported) return profile.id;
    return 0;
}

// A new form gets the layout for every season; an existing one keeps the
// rest of what it has. Returns the form's id after the forms were
// downloaded again (0 when it is not there).
qint32 SaveSetupForm(qint32 layoutId, SetupFailures& failures) {
    const QString name = tk::GetText(kSetupFormCombo).trimmed();
    const int season = ChosenSeason();
    FormRecord form;
    form.name = name;
    // The starting point for a form not yet known: one layout for all three seasons, and an id of
    // 0, which selects the add below.
    form.profile_id = form.profile1_id = form.profile2_id = layoutId;
    if (const FormRecord* existing = FormNamed(name)) {
        // Copying the whole record keeps the layouts of the other two seasons. If a form has
        // layouts 4, 5 and 6 and the season is spring, a choice of 9 gives 4, 9 and 6.
        form = *existing;
        // The match ignored letter case, so the name as typed now is what gets saved: "3b" becomes
        // "3B" if it was entered that way.
        form.name = name;
        if (season == kSummerSeason) form.profile_id = layoutId;
        if (season == kSpringSeason) form.profile1_id = layoutId;
        if (season == kWinterSeason) form.profile2_id = layoutId;
    }
    ScopedTransferProgress progress(QStringLiteral("Updating [form] information online"));
    // Needed after the download to decide whether a form of this name is new. With 3 and 5 here
    // and the name found under id 8, the add did reach the service, whatever the reply said.
    const QSet<qint32> before = ListIds(schoolRecords.formList);
    const RequestResult sent = form.id == 0 ? UploadNewForm(signedIn.credentials, form, kTransferStatusBar)
                                            : UploadChangedForm(signedIn.credentials, form, kTransferStatusBar);
    progress.Hide();
    progress.Show(QStringLiteral("Downloading latest [form] list"));
    DownloadForms(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    progress.Hide();
    FillFormsList();
    // Searched again since the list has been downloaded in the meantime.
    const FormRecord* saved = FormNamed(name);
    // A new form stored despite the reply is no failure: the list says so.
    const bool storedAnyway = form.id == 0 && saved != nullptr && !before.contains(saved->id);
    if (!storedAnyway) failures.Note(sent, "[form]");
    const qint32 formId = saved != nullptr ? saved->id : 0;
    FillFormCombos(formId, -1, SignedInFormAccess());
    return formId;
}

RequestResult SaveSetupTeacher(qint32 formId) {
    const QString name = tk::GetText(kSetupNameField).trimmed();
    // With "No" the service is told form 0 for this teacher, although a form was saved from the
    // page.
    const qint32 teacherForm = OptionOn(kSetupTeacherYes) ? formId : 0;
    ScopedTransferProgress progress(QStringLiteral("Updating teacher details online"));
    // The reply is kept while the list is downloaded in either case, so a refusal still reaches
    // the caller after the screen has been brought up to date.
    const RequestResult saved =
        UploadUserNameAndForm(signedIn.credentials, signedIn.credentials.user, name, teacherForm, 0);
    progress.Hide();
    progress.Show(QStringLiteral("Downloading latest teacher list"));
    DownloadUsers(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    progress.Hide();
    // After the download, which copies the teacher's own form (0 for one
    // who teaches none): the new form is the teacher's own either way.
    signedIn.userFormId = formId;
    FillTeachersList();
    return saved;
}

// Must run after SaveSchoolDetails, which puts the new set's id into schoolDetails.report. The
// season comes from that set's layout_id and stays 0 if the set is not in the list.
void ShowNewReportSet() {
    schoolRecords.currentReportId = schoolDetails.report;
    schoolRecords.currentSeason = 0;
    for (const ReportRecord& set : std::as_const(schoolRecords.reportList))
        if (set.id == schoolRecords.currentReportId) schoolRecords.currentSeason = set.layout_id;
    FillReportCombos(schoolRecords.currentReportId, -1);
}

// Changes nothing on screen by itself; the pupils shown follow with the download in
// ReloadPupilsAndPage, so this has to be called first.
RequestResult MarkEveryPupilInactive() {
    const ScopedTransferProgress progress(QStringLiteral("Marking current [students] as inactive online"));
    return MarkFormInactive(signedIn.credentials, 0, kTransferStatusBar);
}

// Expects ShowNewReportSet to have run, because the documents are fetched for currentReportId. The
// inner blocks end each progress text before the lists are refilled. The open page comes last,
// when pupils and documents are both up to date.
void ReloadPupilsAndPage() {
    {
        const ScopedTransferProgress progress(QStringLiteral("Downloading latest [student] list"));
        DownloadStudents(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    }
    FillStudentsList();
    {
        const ScopedTransferProgress progress(QStringLiteral("Downloading latest documents list"));
        DownloadDocuments(signedIn.accountCode, signedIn.credentials, schoolRecords.currentReportId,
                          {.statusBar = kTransferStatusBar, .force = true});
    }
    FillDocumentsList();
    UpdateStudentDocumentStates();
    RefreshStudentList(signedIn.credentials);
    OpenStudentDocument(signedIn.credentials, 1);
}

// The Ok button's work, in two halves. Up to the new set being found by its title, any problem
// ends the run. After that, each later write is attempted even if an earlier one was refused, and
// the refusals are collected for one closing message.
void CreateNewSetOfReports() {
    const QString email = tk::GetText(kSetupEmailField).trimmed();
    const QString emailProblem = SetupEmailProblem(email);
    if (!emailProblem.isEmpty()) {
        ShowInfoMessage(emailProblem);
        return;
    }
    const QString title = tk::GetText(kSetupTitleField).trimmed();
    bool storedEarlier = false;
    // Settled before the uniqueness check, as the lookup refreshes the list which that check
    // reads.
    if (unclearAdds.report.pending && !SettleEarlierSetupSet(title, storedEarlier)) return;
    // A set stored by an earlier Ok is this very title, so the check would otherwise reject the
    // setup's own set.
    if (!storedEarlier && ReportSetNamed(title) != nullptr) {
        ShowInfoMessage(QStringLiteral(
            "The report name you want to create should be unique, the name you want already exists."));
        return;
    }
    // Asked after the checks and before the first write, so answering no leaves the service
    // unchanged.
    if (!ConfirmNewSet()) return;
    if (!storedEarlier && !CreateReportSet(title)) return;
    const ReportRecord* created = ReportSetNamed(title);
    if (created == nullptr) {
        ShowInfoMessage(QStringLiteral("Unable to properly create the report name."));
        return;
    }
    SetupFailures failures;
    failures.Note(SaveSchoolDetails(created->id), "school details");
    // The layout comes first because the form stores its id, and the form comes before the teacher
    // because the teacher's record needs the form's id.
    const qint32 formId = SaveSetupForm(ChosenLayoutId(), failures);
    failures.Note(SaveSetupTeacher(formId), "teacher details");
    ShowNewReportSet();
    if (OptionOn(kSetupArchiveRemoveOption)) failures.Note(MarkEveryPupilInactive(), "inactive [students]");
    ReloadPupilsAndPage();
    // A refusal is told, and the window stays for another try or Cancel.
    if (!failures.items.isEmpty()) {
        ShowErrorTextMessage(QStringLiteral("Some changes could not be saved online: ") +
                                 failures.items.join(QStringLiteral(", ")) + QLatin1Char('.'),
                             failures.first);
        return;
    }
    HideDialogWindow(kTeacherSetupWindow);
    timerWorkState.tutorialActive = 1;
    ShowTutorialStep(kTutorialFirstSetupStep, 0);
    // Cleared here too, so that cancelling a later opening does not bring up the hint about
    // finding the wizard again.
    dialogFlags.quickstartAutoOpened = 0;
}

// The hint is shown just for a window that opened by itself. Clearing the flag afterwards keeps it
// from appearing again at the next Cancel.
void CancelTeacherSetup() {
    HideDialogWindow(kTeacherSetupWindow);
    if (dialogFlags.quickstartAutoOpened != 1) return;
    ShowInfoMessage(QStringLiteral(
        "If you want to start the 'Quickstart wizard' again then you can find it by clicking the toolbar Admin icon."));
    dialogFlags.quickstartAutoOpened = 0;
}

// The season's layout of the form typed in 167, and its default title.
void FollowSeason() {
    // With a form name that is not known, the layout stays as it is and just the title changes.
    if (const FormRecord* form = FormNamed(tk::GetText(kSetupFormCombo))) {
        const qint32 layout = SeasonLayout(*form, ChosenSeason());
        for (int i = 0; i < tk::ItemCount(kSetupLayoutCombo); ++i) {
            // The same happens if the layout is not in the combo. A form whose layout for this
            // season is 0 lands on the first built-in row, since those rows carry 0.
            if (tk::ItemData(kSetupLayoutCombo, i) != layout) continue;
            tk::SetState(kSetupLayoutCombo, i);
            break;
        }
    }
    SetDefaultTitle(ChosenSeason());
}

}  // namespace

// Besides the caption this sets quickstartMode, which the setup window depends on. The text is
// stored even when the Admin menu does not exist yet, and an existing menu item is touched only
// when its text differs.
void SetWizardMenuText() {
    const bool anySet = CountVisibleReports() > 0;
    teacherDialogs.quickstartMode = anySet ? 0 : 1;
    mainMenuTexts.wizardMenuText = anySet ? kNewSetText : kQuickstartText;
    if (!tk::PopupExists(kAdminPopup)) return;
    if (tk::MenuItemText(kAdminPopup, kTeacherSetupCommand) != mainMenuTexts.wizardMenuText)
        tk::SetMenuItemText(kAdminPopup, kTeacherSetupCommand, mainMenuTexts.wizardMenuText);
}

// January to April give spring, May to July summer and August to December winter, by the local
// date.
int TermFromMonth() {
    const int month = QDateTime::fromSecsSinceEpoch(NowSeconds()).date().month();
    if (month <= 4) return kSpringSeason;
    if (month >= 8) return kWinterSeason;
    return kSummerSeason;
}

// The month belongs to the season, the year to today's date: spring in 2025 gives "April 2025". A
// season out of range is titled as summer, with "July".
QString DefaultReportTitle(int season) {
    static const char* const kMonths[] = {"July ", "April ", "December "};
    const int index = season >= kSummerSeason && season <= kWinterSeason ? season : kSummerSeason;
    return QLatin1String(kMonths[index]) + QString::number(QDateTime::fromSecsSinceEpoch(NowSeconds()).date().year());
}

void OpenTeacherSetupWindow(const Credentials& credentials, int owner) {
    // Has to come first: both the title and the quickstart mode used below are worked out here.
    SetWizardMenuText();
    const QString title = mainMenuTexts.wizardMenuText;
    const FramedWindow frame{kTeacherSetupWindow, kSetupWidth, kSetupHeight, FramedKind::Resizable, kSetupIcon, title};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildTeacherSetupWindow(); break;
    }
    // Its owner waits, as under an edit dialog; a second opening is only a refill.
    if (owner != 0) SetWindowDisabled(owner, 1);
    // Written at each opening because a window built as the quickstart wizard may be reopened when
    // the school already has a set.
    windowHeaderTable.windowHeaders[size_t(kTeacherSetupWindow)].title = title;
    tk::SetText(kSetupFormLabel, ApplyTerminology(QStringLiteral("[Form]:")));
    SetSetupTermTips();
    tk::SetText(kSetupSchoolField, schoolDetails.name);
    tk::SetText(kSetupEmailField, schoolDetails.email);
    FillTeacherAndForm();
    const int season = TermFromMonth();
    // Season and form must both be set before FillTeacherSetupLayouts, which reads them from their
    // combos to preselect the layout.
    tk::SetState(kSetupSeasonCombo, season);
    SetDefaultTitle(season);
    // Without an earlier set there is nothing to archive, so both options are greyed out in
    // quickstart mode.
    for (int option : {kSetupArchiveOption, kSetupArchiveRemoveOption})
        tk::EnableControl(option, teacherDialogs.quickstartMode != 1);
    FillTeacherSetupLayouts(credentials);
    ShowFramedWindow(kTeacherSetupWindow);
}

void FillTeacherSetupLayouts(const Credentials& credentials) {
    Q_UNUSED(credentials);
    // Does nothing unless the window and its combo exist, so a caller need not know whether the
    // setup window has been built.
    if (!tk::WindowExists(kTeacherSetupWindow) || !tk::ControlExists(kSetupLayoutCombo)) return;
    tk::ClearItems(kSetupLayoutCombo);
    const FormRecord* form = FindFormById(ChosenSetupData(kSetupFormCombo));
    // -1 stands for "no layout wanted" when the chosen form is not found.
    const qint32 wanted = form != nullptr ? SeasonLayout(*form, ChosenSeason()) : -1;
    const ImageHandle schoolIcon = GetSmallIcon(kSchoolLayoutIcon);
    const ImageHandle builtInIcon = GetSmallIcon(kBuiltInLayoutIcon);
    int selected = -1;
    // Counts the rows added, not the places in profileList, because names starting with "!" are
    // left out. With "A", "!B" and "C", the layout "C" is row 1.
    int row = 0;
    for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList)) {
        if (profile.name.startsWith(QLatin1Char('!'))) continue;
        tk::AddItem(kSetupLayoutCombo, ApplyTerminology(profile.name), profile.id, schoolIcon ? *schoolIcon : QImage());
        if (selected < 0 && profile.id == wanted) selected = row;
        ++row;
    }
    // The school's layouts come first, so their number is also the row of the first built-in one.
    const int firstBuiltIn = row;
    for (const PredefinedLayout& layout : std::as_const(bankLists.predefinedLayoutList))
        tk::AddItem(kSetupLayoutCombo, layout.name, 0, builtInIcon ? *builtInIcon : QImage());
    // Without a match the first built-in layout is proposed, then the school's first, then
    // nothing. With 3 school and 2 built-in layouts that is row 3 of 5; with no built-in ones, 3
    // is not below 3 and row 0 is taken.
    if (selected < 0) selected = firstBuiltIn < tk::ItemCount(kSetupLayoutCombo) ? firstBuiltIn : (row > 0 ? 0 : -1);
    tk::SetState(kSetupLayoutCombo, selected);
}

void RunTeacherSetupCommand() {
    // Starting a school year is the administrator's.
    if (signedIn.isAdministrator == 0) return;
    OpenTeacherSetupWindow(signedIn.credentials, kMainWindow);
}

// Typing in the other fields and switching the options need no handling here: their contents are
// read when Ok is pressed. The season is the exception, since layout and title follow it at once.
void HandleTeacherSetupControl(const tk::Event& event) {
    if (event.control == kSetupSeasonCombo) {
        FollowSeason();
        return;
    }
    switch (event.control) {
    case kSetupHelpButton: OpenHelpTopic(QString()); break;
    case kSetupOkButton: CreateNewSetOfReports(); break;
    case kSetupCancelButton: CancelTeacherSetup(); break;
    default: break;
    }
}

}  // namespace qm
