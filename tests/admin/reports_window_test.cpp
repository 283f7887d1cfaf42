// The Reports window and the report dialog over the demo school on the
// stand-in: the list with its hidden set, hiding and deleting (never the
// school's current set), the name proposed for a new set, Ok's writes and
// refusals.

#include "admin/reports_window.h"

#include "record_windows_fixture.h"

#include "support/standin_faults.h"

#include "admin/record_dialogs_state.h"
#include "core/clock.h"
#include "core/local_time.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/school_details.h"
#include "sync/document_downloads.h"
#include "sync/other_downloads.h"
#include "ui/framed_lists.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;
using record_windows_test::RecordWindows;

constexpr qint32 kSummer2024 = 40;  // has documents
constexpr qint32 kSpring2025 = 41;  // the school's current set
constexpr qint32 kWinter2023 = 42;  // hidden

// Adds a fixed clock to the signed-in windows, since the name proposed for a new set has a year in
// it and would otherwise change with the day of the run.
struct ReportsWindow : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        // The demo school's own morning.
        programClock.secondsNow = [] { return FromLocalTime(LocalTime{2025, 3, 10, 10, 0, 0}); };
        // Loaded documents decide whether a delete is refused here or by the service, so a test
        // starts with none and loads them itself when it needs them.
        reportContent.documentMap.clear();
    }
    void OpenWindow() {
        Menu(kReportsCommand);
        ASSERT_TRUE(tk::WindowVisible(kReportsWindow));
    }
    // The packed colour has red in its lowest byte and blue in its highest, the reverse of Qt's
    // usual order: 0x0000FF becomes QColor(255, 0, 0).
    static QColor Colour(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int(bgr >> 16)); }
    // The name must be in the list as it is shown now. RowOf gives -1 for one that is not, and the
    // tree has no item there to read a colour from.
    QColor RowColour(const QString& name) {
        return Tree(kReportsList)->topLevelItem(RowOf(kReportsList, name))->foreground(0).color();
    }
    // Returns a pointer into the shared list itself, so it holds only until that list next
    // changes; null means the set is gone. The const view keeps the loop from detaching the list.
    const ReportRecord* Report(qint32 id) {
        for (const ReportRecord& report : std::as_const(schoolRecords.reportList))
            if (report.id == id) return &report;
        return nullptr;
    }
    // The answers are used in the order of the questions. The first is for the offer to hide: Yes
    // hides, No goes on to the delete question, Cancel stops. The second answers the delete
    // question, so a real delete takes {No, Yes}. Messages are cleared first, which makes
    // Said()[0] the offer to hide.
    void Delete(const QStringList& rows, QList<int> answers) {
        recorded.messages.clear();
        recorded.answers = answers;
        SelectRows(kReportsList, rows);
        Click(kReportsDeleteButton);
    }
};

TEST_F(ReportsWindow, ListsTheSetsWithTheirSeasonsAndTheHiddenOneOnlyWhenAsked) {
    OpenWindow();
    EXPECT_EQ(Title(kReportsWindow), u"Reports"_s);
    EXPECT_EQ(Column(kReportsList), QStringList({u"Summer 2024"_s, u"Spring 2025"_s}));
    EXPECT_EQ(Column(kReportsList, 1), QStringList({u"Summer"_s, u"Spring"_s}));
    EXPECT_EQ(Tree(kReportsList)->height(), 400 - 89);
    Grab(kReportsWindow, u"reports_window.png"_s);

    Click(kReportsUnhideToggle);
    // A hidden set is stored with a leading "!" on its name, but the list shows the name without
    // it and marks the row by its muted colour instead.
    EXPECT_EQ(Column(kReportsList), QStringList({u"Summer 2024"_s, u"Spring 2025"_s, u"Winter 2023"_s}));
    EXPECT_EQ(tk::CellText(kReportsList, 2, 1), u"Winter"_s);
    EXPECT_EQ(RowColour(u"Winter 2023"_s).rgb(), Colour(RowToneColour(RowTone::Muted)).rgb());
    EXPECT_EQ(RowColour(u"Summer 2024"_s).rgb(), Colour(RowToneColour(RowTone::Normal)).rgb());
    Grab(kReportsWindow, u"reports_window_unhidden.png"_s);
    // The second click turns the toggle off again, and the hidden set leaves the list.
    Click(kReportsUnhideToggle);
    EXPECT_EQ(Column(kReportsList).size(), 2);
}

TEST_F(ReportsWindow, TheCommandIsTheAdministratorsOnly) {
    // The refusal is tried first, while the window has not been opened yet. In the other order the
    // window left open by the administrator would still be visible when the refusal is checked.
    for (const int administrator : {0, 1}) {
        signedIn.isAdministrator = administrator;
        Menu(kReportsCommand);
        EXPECT_EQ(tk::WindowExists(kReportsWindow) && tk::WindowVisible(kReportsWindow), administrator == 1);
    }
}

TEST_F(ReportsWindow, DeleteAsksToHideTheReportOrTheReports) {
    const struct {
        QStringList rows;
        const char* question;
        const char* confirmation;
    } cases[] = {
        {{u"Summer 2024"_s}, "Would you rather hide the report instead?", "delete 1 report?"},
        {{u"Summer 2024"_s, u"Spring 2025"_s}, "Would you rather hide the reports instead?", "delete 2 reports?"},
    };
    OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirmation);
        // The first No declines hiding and brings up the delete question, the second declines that
        // too. Nothing changes, so the next case can choose the same rows again.
        Delete(c.rows, {kAnswerNo, kAnswerNo});
        ASSERT_EQ(recorded.messages.size(), 2);
        EXPECT_EQ(recorded.Headlines()[0], u"Important"_s);
        EXPECT_EQ(Said()[0], u"Deleting a report is not recommended as it may permanently affect other report "
                             u"data.\r\r"_s + QLatin1String(c.question));
        EXPECT_TRUE(Said()[1].endsWith(QLatin1String(c.confirmation))) << Said()[1].toStdString();
    }
    // Cancel asks nothing more.
    Delete({u"Summer 2024"_s}, {kAnswerCancel});
    EXPECT_EQ(recorded.messages.size(), 1);
    // The log has not been cleared since SetUp, so these two checks cover the cases in the loop as
    // well as the cancelled delete.
    EXPECT_TRUE(Sent("deletereport").empty());
    EXPECT_TRUE(Sent("uploadreport").empty());
}

// Each row: what is chosen, and what reaches the service and the teacher.
TEST_F(ReportsWindow, HidingSendsOnlyVisibleSetsOtherThanTheCurrentOne) {
    const struct {
        const char* what;
        QStringList rows;
        QStringList hidden;  // names sent
        QStringList warnings;
    } cases[] = {
        {"an already hidden set sends nothing", {u"Winter 2023"_s}, {}, {}},
        {"the current set is kept and warned about once, after the others",
         {u"Summer 2024"_s, u"Spring 2025"_s, u"Winter 2023"_s},
         {u"!Summer 2024"_s},
         {u"You can't hide the current school report."_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        ASSERT_TRUE(hub->Reseed(error)) << error;
        DownloadReports(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1);
        OpenWindow();
        // Set directly instead of clicked: a click would turn the toggle off in the second row,
        // where the first has left it on. The list is then refilled by hand.
        tk::SetState(kReportsUnhideToggle, 1);
        FillReportsList();
        // Cleared after the download above, so that the getreports counted below is the one that
        // follows the hides.
        hub->ClearLog();
        Delete(c.rows, {kAnswerYes});
        QStringList sent;
        for (const auto& members : Sent("uploadreport")) sent << members.value(u"name"_s);
        EXPECT_EQ(sent, c.hidden);
        // The first message is the offer to hide, so the warnings start at the second.
        EXPECT_EQ(Said().mid(1), c.warnings);
        // One download is expected even in the first row, where no set was sent.
        EXPECT_EQ(Sent("getreports").size(), 1u) << "one download after the hides";
    }
    // The toggle is still on after the last row, so the newly hidden set stays listed in its old
    // place, now muted.
    EXPECT_EQ(Column(kReportsList), QStringList({u"Summer 2024"_s, u"Spring 2025"_s, u"Winter 2023"_s}));
    EXPECT_EQ(RowColour(u"Summer 2024"_s).rgb(), Colour(RowToneColour(RowTone::Muted)).rgb());
}

TEST_F(ReportsWindow, AHideTheServiceRefusesIsSaidAndTheNextGoesOn) {
    SignIn(u"jpatel"_s);
    signedIn.credentials = {u"jpatel"_s, kPassword};
    // The menu command is refused to anyone but an administrator, so the window is opened directly
    // to let a teacher's request reach the service.
    OpenReportsWindow(kMainWindow);
    hub->ClearLog();
    Delete({u"Summer 2024"_s}, {kAnswerYes});
    ASSERT_EQ(Sent("uploadreport").size(), 1u);
    // The offer to hide, then the service's refusal.
    ASSERT_EQ(Said().size(), 2);
    EXPECT_TRUE(Said()[1].startsWith(u"Unable to update report."_s)) << Said()[1].toStdString();
    EXPECT_TRUE(Said()[1].contains(u"You do not have permission to do that."_s));
}

// Summer 2024 has documents: refused here when they are loaded, else by the
// service; the other sets chosen with it go on.
TEST_F(ReportsWindow, ASetWithDocumentsIsNeverDeleted) {
    const struct {
        const char* what;
        bool loaded;
        const char* headline;  // nullptr: a message without one
        const char* said;
    } cases[] = {
        {"its documents loaded", true, "Unable to delete report", "Documents exist that uses it, delete these first!"},
        {"its documents not loaded", false, nullptr, "Unable to delete report."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each row, or the documents loaded by the first would still be there in the
        // second and the service would not be asked.
        reportContent.documentMap.clear();
        if (c.loaded) {
            ASSERT_GT(DownloadDocuments(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, kSummer2024), 0);
        }
        OpenWindow();
        hub->ClearLog();
        Delete({u"Summer 2024"_s}, {kAnswerNo, kAnswerYes});
        // With the documents loaded the refusal is made before anything is sent. Without them one
        // request goes out and the service refuses it.
        EXPECT_EQ(Sent("deletereport").size(), c.loaded ? 0u : 1u);
        ASSERT_EQ(Said().size(), 3);
        if (c.headline != nullptr) {
            EXPECT_EQ(recorded.Headlines()[2], QLatin1String(c.headline));
        }
        EXPECT_TRUE(Said()[2].startsWith(QLatin1String(c.said))) << Said()[2].toStdString();
        // Both refusals end in the same sentence. The service's has "Unable to delete report." in
        // front of it, while the local one carries that as its headline.
        EXPECT_TRUE(Said()[2].endsWith(u"Documents exist that uses it, delete these first!"_s)) << Said()[2].toStdString();
        EXPECT_NE(Report(kSummer2024), nullptr);
    }
}

TEST_F(ReportsWindow, DeletingTheCurrentSetWithAnotherDeletesTheOtherThenWarnsOnce) {
    OpenWindow();
    // Winter 2023 is hidden, so it has to be shown before its row can be selected.
    Click(kReportsUnhideToggle);
    hub->ClearLog();
    Delete({u"Spring 2025"_s, u"Winter 2023"_s}, {kAnswerNo, kAnswerYes});
    const auto deletes = Sent("deletereport");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].value(u"old"_s), QString::number(kWinter2023));
    // The first two messages are the questions. One warning is left for the current set, and the
    // single request above was for the other set, 42.
    EXPECT_EQ(Said().mid(2), QStringList({u"You can't delete the current school report."_s}));
    EXPECT_EQ(Report(kWinter2023), nullptr);
    EXPECT_EQ(Column(kReportsList), QStringList({u"Summer 2024"_s, u"Spring 2025"_s}));
}

TEST_F(ReportsWindow, NothingSelectedWarnsWithTheTipForDeleteOnly) {
    OpenWindow();
    // Clears whatever row the window may have selected by itself.
    Tree(kReportsList)->clearSelection();
    Click(kReportsEditButton);
    Click(kReportsDeleteButton);
    ASSERT_EQ(recorded.Headlines(), QStringList({u"Nothing selected!"_s, u"Nothing selected!"_s}));
    EXPECT_FALSE(Said()[0].contains(u"Tip:"_s));
    EXPECT_TRUE(Said()[1].contains(u"Tip:"_s));
    EXPECT_FALSE(tk::WindowExists(kReportDialog) && tk::WindowVisible(kReportDialog));
}

TEST_F(ReportsWindow, FillingWithNoCurrentSetMakesTheFirstVisibleOrTheLastCurrent) {
    const struct {
        const char* what;
        bool allHidden;
        qint32 current;
        qint32 season;
    } cases[] = {
        {"the first visible set", false, kSummer2024, 0},
        {"every set hidden: the last", true, kWinter2023, 2},
    };
    OpenWindow();
    // A copy of the sets as downloaded, put back at the start of each row because the second row
    // renames them.
    const QList<ReportRecord> sets = schoolRecords.reportList;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schoolRecords.reportList = sets;
        if (c.allHidden) {
            // Winter 2023 already has the mark, so it is not given a second one.
            for (ReportRecord& set : schoolRecords.reportList)
                if (!set.name.startsWith(u'!')) set.name.prepend(u'!');
        }
        schoolRecords.currentReportId = 0;
        // 7 is the season of neither row, so a match below shows that the fill wrote the season
        // along with the id.
        schoolRecords.currentSeason = 7;
        FillReportsList();
        EXPECT_EQ(schoolRecords.currentReportId, c.current);
        EXPECT_EQ(schoolRecords.currentSeason, c.season);
    }
}

// ---- the dialog

TEST_F(ReportsWindow, AddProposesTheNextSetAndSendsItsNameAndSeason) {
    OpenWindow();
    Click(kReportsAddButton);
    ASSERT_TRUE(tk::WindowVisible(kReportDialog));
    EXPECT_EQ(Title(kReportDialog), u"Add Report"_s);
    EXPECT_EQ(Overlay(kReportDialog), kOverlayAdd);
    EXPECT_EQ(tk::GetText(kReportNameField), u"Spring 2026"_s);
    EXPECT_EQ(Shown(kReportSeasonCombo), u"Spring"_s);
    EXPECT_EQ(tk::FocusedControl(kReportDialog), kReportNameField);
    // The owner is disabled while the dialog is open and must be enabled again once Ok closes it,
    // as checked below.
    EXPECT_FALSE(tk::WindowEnabled(kReportsWindow));
    Grab(kReportDialog, u"report_dialog.png"_s);

    Choose(kReportSeasonCombo, u"Winter"_s);
    // The proposed name names a season, so choosing another one rewrites it: Spring 2026 becomes
    // Winter 2026.
    EXPECT_EQ(tk::GetText(kReportNameField), u"Winter 2026"_s);
    Type(kReportNameField, u"  Summer 2025 "_s);
    Click(kReportOkButton);
    const auto sent = Sent("uploadreport");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value(u"name"_s), u"Summer 2025"_s);
    // The season sent is the combo's, not the one in the typed name. Winter was chosen and typing
    // Summer 2025 left it so; 2 is also the season expected for Winter 2023 in the test above.
    EXPECT_EQ(sent[0].value(u"layout"_s), u"2"_s);
    // An old member would make this an edit of an existing set.
    EXPECT_FALSE(sent[0].contains(u"old"_s));
    EXPECT_FALSE(tk::WindowVisible(kReportDialog));
    EXPECT_TRUE(tk::WindowEnabled(kReportsWindow));
    EXPECT_EQ(Column(kReportsList), QStringList({u"Summer 2024"_s, u"Spring 2025"_s, u"Summer 2025"_s}));
    EXPECT_EQ(recorded.progress.first(), u"Adding report online"_s);
}

TEST_F(ReportsWindow, EditRenamesTheChosenSetAndADoubleClickOpensItToo) {
    OpenWindow();
    DoubleClickRow(kReportsList, u"Summer 2024"_s);
    ASSERT_TRUE(tk::WindowVisible(kReportDialog));
    EXPECT_EQ(recordDialogs.reportDialogAdding, 0);
    EXPECT_EQ(Title(kReportDialog), u"Edit Report"_s);
    EXPECT_EQ(Overlay(kReportDialog), kOverlayEdit);
    EXPECT_EQ(tk::GetText(kReportNameField), u"Summer 2024"_s);
    Click(kReportCancelButton);
    EXPECT_FALSE(tk::WindowVisible(kReportDialog));
    // Cancel has sent nothing, so the single upload counted further down belongs to the second
    // edit.
    EXPECT_TRUE(Sent("uploadreport").empty());

    SelectRows(kReportsList, {u"Spring 2025"_s});
    Click(kReportsEditButton);
    EXPECT_EQ(Shown(kReportSeasonCombo), u"Spring"_s);
    Type(kReportNameField, u"Spring term 2025"_s);
    Click(kReportOkButton);
    const auto sent = Sent("uploadreport");
    ASSERT_EQ(sent.size(), 1u);
    // An edit is tied to its set by id, here 41, so the name is free to change.
    EXPECT_EQ(sent[0].value(u"old"_s), QString::number(kSpring2025));
    EXPECT_EQ(sent[0].value(u"name"_s), u"Spring term 2025"_s);
    EXPECT_EQ(sent[0].value(u"layout"_s), u"1"_s);
    EXPECT_EQ(recorded.progress.first(), u"Updating report online"_s);
    EXPECT_EQ(Column(kReportsList), QStringList({u"Summer 2024"_s, u"Spring term 2025"_s}));
}

// Each row: why Ok sends nothing or is refused; the dialog stays with the name.
TEST_F(ReportsWindow, OkKeepsTheDialogAndTheTypedNameWhenNothingIsWritten) {
    const struct {
        const char* what;
        const char* typed;
        bool teacher;
        const char* said;
        const char* reason;  // the service's, after the text
    } cases[] = {
        {"an empty name", "   ", false, "The report name should be at least one alphanumeric character long.", ""},
        {"the service refuses", "Summer 2025", true, "Unable to add report.", "You do not have permission to do that."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The change of user lasts for the rest of the loop, so this row has to stay last; a row
        // after it would run as the teacher too.
        if (c.teacher) {
            SignIn(u"jpatel"_s);
            signedIn.credentials = {u"jpatel"_s, kPassword};
        }
        OpenReportsWindow(kMainWindow);
        Click(kReportsAddButton);
        Type(kReportNameField, QString::fromLatin1(c.typed));
        recorded.messages.clear();
        Click(kReportOkButton);
        EXPECT_TRUE(tk::WindowVisible(kReportDialog));
        // Ok leaves the trimmed name in the field, so three spaces become an empty text.
        EXPECT_EQ(tk::GetText(kReportNameField), QString::fromLatin1(c.typed).trimmed());
        ASSERT_EQ(Said().size(), 1);
        EXPECT_TRUE(Said()[0].startsWith(QLatin1String(c.said))) << Said()[0].toStdString();
        // An empty reason matches the end of every text, so this checks only the row where the
        // service answers.
        EXPECT_TRUE(Said()[0].endsWith(QLatin1String(c.reason))) << Said()[0].toStdString();
        // Closes the dialog so that the next row can open it; a dialog in use is refused to a
        // second caller.
        Click(kReportCancelButton);
    }
}

TEST_F(ReportsWindow, TheDialogIsRefusedOverAnOwnerWhileInUse) {
    OpenWindow();
    Click(kReportsAddButton);
    Type(kReportNameField, u"kept"_s);
    recorded.messages.clear();
    // Called directly with another set and another owner, as the disabled Reports window could not
    // ask for it.
    OpenReportEditWindow(kSummer2024, kSchoolDetailsWindow);
    Serve();
    EXPECT_EQ(Said(), QStringList({u"Cannot open window as it's already in use.\r\rClick OK to continue..."_s}));
    EXPECT_EQ(tk::GetText(kReportNameField), u"kept"_s);
    // The window's data holds the dialog's owner, which the refused call must not replace.
    EXPECT_EQ(tk::WindowData(kReportDialog), kReportsWindow);
}

// Each row: the name in the field, the season then chosen, and the name
// after it; a season changes only a name that names a season (in that
// name's own style) or an empty one, never the administrator's own words.
TEST_F(ReportsWindow, AChosenSeasonRenamesOnlyANameThatNamesASeason) {
    const struct Case {
        QString name, season, after;
    } cases[] = {
        {u"Spring 2026"_s, u"Spring"_s, u"Spring 2026"_s},
        {u"Spring 2026"_s, u"Winter"_s, u"Winter 2026"_s},
        {u"april 2026"_s, u"Summer"_s, u"July 2026"_s},
        {u"Autumn term"_s, u"Summer"_s, u"Autumn term"_s},
        {u"2026"_s, u"Winter"_s, u"2026"_s},
        {QString(), u"Winter"_s, u"December 2025"_s},
    };
    OpenWindow();
    Click(kReportsAddButton);
    // The proposal and its season agree.
    EXPECT_EQ(tk::GetText(kReportNameField), u"Spring 2026"_s);
    EXPECT_EQ(Shown(kReportSeasonCombo), u"Spring"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " -> " + c.season.toStdString());
        Type(kReportNameField, c.name);
        // Away from the season first, so that choosing it is a change.
        Choose(kReportSeasonCombo, c.season == u"Spring"_s ? u"Summer"_s : u"Spring"_s);
        // Typed again because the step away may itself have renamed it: Spring 2026 would by then
        // be Summer 2026.
        Type(kReportNameField, c.name);
        Choose(kReportSeasonCombo, c.season);
        // A month counts as naming a season, so april 2026 turns into July 2026, and an empty name
        // gets the month form, December 2025. Autumn term and 2026 name none of the three seasons
        // and stay as typed.
        EXPECT_EQ(tk::GetText(kReportNameField), c.after);
    }
}

// Each row: the name typed in an add or an edit of Spring 2025; a name that
// differs from another set's only in capitals or spaces, a hidden set's
// too, is refused before anything is sent.
TEST_F(ReportsWindow, ANameThatDiffersOnlyInCapitalsOrSpacesIsRefused) {
    // The rows that are sent come last, since they change the stored sets. Once Spring 2025 has
    // become SPRING 2025, no later row could select it by its old name. That row passes because a
    // set does not clash with itself. The refusals quote the stored name, not the typed one.
    const struct Case {
        const char* editing;  // null: adding
        QString typed;
        const char* said;  // null: sent
    } cases[] = {
        {nullptr, u" spring 2025 "_s, "The report name should be unique: \"Spring 2025\" already exists."},
        {nullptr, u"SUMMER 2024"_s, "The report name should be unique: \"Summer 2024\" already exists."},
        {nullptr, u"winter 2023"_s, "The report name should be unique: \"Winter 2023\" already exists (hidden"},
        {"Spring 2025", u"Summer 2024"_s, "The report name should be unique: \"Summer 2024\" already exists."},
        {"Spring 2025", u"SPRING 2025"_s, nullptr},
        {nullptr, u"Summer 2025"_s, nullptr},
    };
    OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        hub->ClearLog();
        recorded.messages.clear();
        if (c.editing != nullptr) {
            SelectRows(kReportsList, {QLatin1String(c.editing)});
            Click(kReportsEditButton);
        } else {
            Click(kReportsAddButton);
        }
        ASSERT_TRUE(tk::WindowVisible(kReportDialog));
        Type(kReportNameField, c.typed);
        Click(kReportOkButton);
        if (c.said == nullptr) {
            EXPECT_EQ(Sent("uploadreport").size(), 1u);
            EXPECT_FALSE(tk::WindowVisible(kReportDialog));
            // Ok has closed the dialog here, so there is nothing left to cancel.
            continue;
        }
        EXPECT_TRUE(Sent("uploadreport").empty());
        ASSERT_EQ(Said().size(), 1);
        // Only the start is compared, as the message for a hidden set goes on after the word
        // hidden.
        EXPECT_TRUE(Said()[0].startsWith(QLatin1String(c.said))) << Said()[0].toStdString();
        EXPECT_TRUE(tk::WindowVisible(kReportDialog));
        Click(kReportCancelButton);
    }
}

// The service stores the set but the reply is lost: the list is asked and
// the set found, and it is stored once.
TEST_F(ReportsWindow, AnAddWhoseReplyIsLostIsFoundOnTheService) {
    OpenWindow();
    Click(kReportsAddButton);
    Type(kReportNameField, u"Summer 2025"_s);
    // Put in place before Ok, whose upload is the request that loses its reply.
    test::InjectStandInFault(hub->ControlPort(), "uploadreport", "lost");
    Click(kReportOkButton);
    EXPECT_TRUE(Said().isEmpty()) << Said().join(u'|').toStdString();
    EXPECT_FALSE(tk::WindowVisible(kReportDialog));
    // The request is logged although its reply was lost. A second one would mean the add was sent
    // again instead of being looked up.
    EXPECT_EQ(Sent("uploadreport").size(), 1u);
    EXPECT_EQ(Column(kReportsList).count(u"Summer 2025"_s), 1);
}

}  // namespace
}  // namespace qm
