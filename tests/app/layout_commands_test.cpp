// The administrator's layout commands of the pupil overview's menu on the
// stand-in: the popup opened by a right click, its items chosen with the
// mouse, the writes the service receives and the lists afterwards.

#include "app/session_window_fixture.h"

#include "core/server_text.h"
#include "editor/pupil_list.h"
#include "handlers/layout_commands.h"
#include "handlers/layout_commands_state.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/report_documents.h"
#include "support/menu_input.h"
#include "sync/document_downloads.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

namespace layout_test {
namespace {

using namespace qm;
using namespace Qt::StringLiterals;
using session_test::kPastSet;

constexpr int kOverviewHeader = 100;
constexpr int kOverviewRow = 27;

// One write as the stand-in logged it: its command and the numbers it names.
struct Sent {
    std::string command;
    std::map<std::string, qint64> numbers;
};

// Takes the first run of digits after the quoted member name. The opening quote is optional, so
// "old":12 and "old":"12" both give 12; a body without the member gives -1.
qint64 NumberIn(const std::string& body, const char* member) {
    const QRegularExpression number(u"\"%1\"\\s*:\\s*\"?(-?\\d+)"_s.arg(QLatin1String(member)));
    const QRegularExpressionMatch match = number.match(QString::fromStdString(body));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The popup is found by scanning the top-level widgets, and the first visible menu wins. An
// earlier menu left open could therefore be returned in its place.
QMenu* ShownMenu() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible()) return menu;
    return nullptr;
}

QAction* ActionNamed(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Hiding a menu that is already hidden does nothing, so visibility needs no check here.
void CloseShownMenus() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget)) menu->hide();
}

struct LayoutCommands : session_test::SessionWindow {
    // Copies of the layouts placed in the school's list; the tests take their expected ids from
    // them.
    ProfileRecord a, b, c;

    // The fixture's constructor runs before SetUp, so the base class already finds this login when
    // it starts the session.
    LayoutCommands() { login = QStringLiteral("larkspur"); }

    // Three of the school's layouts under the names the tests use, the
    // second hidden.
    void SetUp() override {
        SessionWindow::SetUp();
        signedIn.isAdministrator = 1;
        // C is not the open pupil's layout yet, so that the page can show the change.
        const StudentRecord* open = Row(reportPage.currentStudentId);
        ASSERT_NE(open, nullptr);
        QList<ProfileRecord> visible, others;
        for (const ProfileRecord& profile : schoolRecords.profileList) {
            // A leading "!" marks a hidden layout; those are left out so that only the second one
            // chosen below is hidden.
            if (profile.name.startsWith(u'!')) continue;
            (profile.id == open->effectiveProfileId ? others : visible) << profile;
        }
        // The open pupil's present layout goes to the back. With at least three candidates,
        // visible[0], which becomes C, is then a different one.
        visible += others;
        ASSERT_GE(visible.size(), 3);
        c = visible[0];
        a = visible[1];
        b = visible[2];
        a.name = u"A"_s;
        b.name = u"!B"_s;
        c.name = u"C"_s;
        schoolRecords.profileList = {a, b, c};
        recorded.answers = {kAnswerYes};
    }
    void TearDown() override {
        CloseShownMenus();
        SessionWindow::TearDown();
    }

    // The open pupil stays first; these rows are selected as well.
    static void Select(std::initializer_list<int> rows) {
        // Old marks are cleared first, so after the call just the given zero-based rows are
        // selected.
        for (StudentRecord& row : ListedStudentRows()) row.selected = 0;
        for (int row : rows) ListedStudentRows()[size_t(row)].selected = 1;
    }

    // Right click on the overview, then the submenu and its item by mouse.
    void ChooseFromPopup(const QString& submenu, const QString& item) {
        QWidget* canvas = Widget(kPupilGrid);
        ASSERT_NE(canvas, nullptr);
        // 27 / 2 is 13 in whole numbers, so y is 113: just below the header and inside the first
        // row.
        const QPoint at(60, kOverviewHeader + kOverviewRow / 2);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton;
            // Qt reports the buttons still down after the event, so the release no longer counts
            // the right button as held.
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        }
        Settle();
        QMenu* menu = ShownMenu();
        ASSERT_NE(menu, nullptr) << "no popup";
        QAction* layouts = ActionNamed(menu, submenu);
        ASSERT_NE(layouts, nullptr);
        test::ClickMenuEntry(menu, layouts);
        QMenu* sub = layouts->menu();
        // The submenu may open with a delay, and its entries can be clicked only once it is on
        // screen.
        ASSERT_TRUE(test::WaitUntil([sub] { return sub->isVisible(); }));
        // Leaves a picture of the submenu beside the binaries for inspection; whether saving
        // worked is not checked.
        sub->grab().save(qm_test::BinaryPath(u"/") + u"layout_commands_popup.png"_s);
        QAction* chosen = ActionNamed(sub, item);
        ASSERT_NE(chosen, nullptr) << item.toStdString();
        test::ClickMenuEntry(sub, chosen);
        CloseShownMenus();
        Settle();
    }

    // Goes straight to the event handling without opening the popup, so a command can be sent even
    // when no menu offers it.
    void Post(int menu) {
        tk::PostEvent(kMainWindow, menu);
        Settle();
    }

    // The layout writes and list downloads the stand-in received, in order.
    std::vector<Sent> Writes() {
        // Other requests in the log are skipped. The numbers are read from the request bodies, so
        // they show what was really sent.
        std::vector<Sent> sent;
        for (const auto& entry : hub->Log()) {
            const std::string& command = entry.command;
            if (command == "uploadstudent")
                sent.push_back({command, {{"old", NumberIn(entry.body, "old")}, {"profile", NumberIn(entry.body, "profile")}}});
            else if (command == "updatedocument")
                sent.push_back({command,
                                {{"doc", NumberIn(entry.body, "doc")},
                                 {"report", NumberIn(entry.body, "report")},
                                 {"profile", NumberIn(entry.body, "profile")}}});
            else if (command == "getstudents" || command == "getdocuments")
                sent.push_back({command, {}});
        }
        return sent;
    }
    // The map sorts the member names, so a document update prints as doc, profile, report whatever
    // order it was filled in. Expected strings must follow that order.
    static std::string Describe(const std::vector<Sent>& sent) {
        std::string text;
        for (const Sent& s : sent) {
            text += s.command;
            for (const auto& [member, value] : s.numbers) text += ' ' + member + '=' + std::to_string(value);
            text += '\n';
        }
        return text;
    }
    // Builds the line Describe gives for one pupil: Upload(12, 5) is "uploadstudent old=12
    // profile=5".
    static std::string Upload(qint64 student, qint64 profile) {
        return "uploadstudent old=" + std::to_string(student) + " profile=" + std::to_string(profile) + "\n";
    }

    // The pointer leads into the listed rows, and a reload can leave it dangling. Callers look the
    // pupil up again after each command.
    static const StudentRecord* Row(qint32 id) {
        for (const StudentRecord& row : ListedStudentRows())
            if (row.id == id) return &row;
        return nullptr;
    }
};

TEST_F(LayoutCommands, SetLayoutSendsTheItemsProfileForEachChosenPupilInRowOrder) {
    const std::vector<qint32> ids = ListedIds();
    ASSERT_GE(ids.size(), 4u);
    ASSERT_EQ(reportPage.currentStudentId, ids[0]);
    // Rows 1 and 3 join the open pupil in row 0, which leaves row 2 as the untouched one. The
    // uploads are expected as 0, 1, 3 although 3 is named first.
    Select({3, 1});
    ChooseFromPopup(u"Set layout to..."_s, u"C"_s);
    EXPECT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(Messages().value(0), u"Are you sure you want to set the [student](s) to the C layout?"_s);
    EXPECT_EQ(Describe(Writes()),
              Upload(ids[0], c.id) + Upload(ids[1], c.id) + Upload(ids[3], c.id) + "getstudents\n");
    EXPECT_EQ(layoutChoice.chosenProfileId, c.id);
    // The lists and the open page follow the service.
    const StudentRecord* open = Row(reportPage.currentStudentId);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->effectiveProfileId, c.id);
    EXPECT_EQ(open->profileName, u"C"_s);
    // The service holds the chosen pupils' layout, and no other pupil's.
    for (size_t row = 0; row < 4; ++row) {
        // Stays -1 when the reloaded list lacks the pupil, which then fails the check for rows 0,
        // 1 and 3.
        qint32 held = -1;
        for (const StudentRecord& pupil : schoolRecords.studentList)
            if (pupil.id == ids[row]) held = pupil.profile_id;
        EXPECT_EQ(held == c.id, row != 2) << "row " << row;
    }
}

TEST_F(LayoutCommands, FormSettingSendsZeroAndNoSendsNothing) {
    const std::vector<qint32> ids = ListedIds();
    Select({});
    recorded.answers = {kAnswerNo};
    Post(kFormLayoutSettingMenu);
    EXPECT_EQ(Describe(Writes()), "");
    EXPECT_EQ(recorded.messages.size(), 1) << "the question is asked";

    recorded.answers = {kAnswerYes};
    Post(kFormLayoutSettingMenu);
    // The log is not cleared between the two posts, so this also confirms that answering No left
    // no write behind.
    EXPECT_EQ(Describe(Writes()), Upload(ids[0], 0) + "getstudents\n");
    EXPECT_EQ(layoutChoice.chosenLayoutName, u"[form]"_s);
}

TEST_F(LayoutCommands, ARefusalStopsTheRunReloadsAndNamesThePupil) {
    const std::vector<qint32> ids = ListedIds();
    Select({1, 2});
    std::string error;
    // The pupil is marked deleted at the service alone. The window still lists the row, so its
    // upload is tried and refused, and row 2 is never sent.
    ASSERT_TRUE(hub->MutateRecord(download_test::kAccount.toStdString(), "students", ids[1], "deleted_id", "1", true, error)) << error;
    // The name has to be read now, because the reload after the refusal drops this pupil from the
    // list.
    const QString refused = GetStudentNameById(ids[1]);
    Post(kFirstPupilLayoutMenu);
    EXPECT_EQ(Describe(Writes()), Upload(ids[0], a.id) + Upload(ids[1], a.id) + "getstudents\n");
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(u"Unable to change the layout of "_s + refused + u"."_s))
        << messages[1].toStdString();
    EXPECT_GT(messages[1].size(), (u"Unable to change the layout of "_s + refused + u"."_s).size())
        << "the service's reason is shown";
    EXPECT_EQ(Row(ids[1]), nullptr) << "the list was not reloaded";
}

TEST_F(LayoutCommands, TextTypedBeforeSetLayoutIsKeptAndSaved) {
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    const QString typed = text->text + u" Reads with real expression."_s;
    // The sentence exists only on the open page when the command runs. If the following reload
    // rebuilt the page from stored text, the later save would lack it.
    text->text = typed;
    Post(kFirstPupilLayoutMenu);
    Post(141);  // Save
    EXPECT_NE(SavedBody().find(EncodeServerText(typed).toStdString()), std::string::npos);
}

TEST_F(LayoutCommands, OnlyTheAdministratorsEventsAct) {
    signedIn.isAdministrator = 0;
    // Posting bypasses the menu, so this shows that the handlers check the role themselves, before
    // asking any question.
    Post(kFirstPupilLayoutMenu);
    Post(kFormLayoutSettingMenu);
    EXPECT_EQ(Describe(Writes()), "");
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(LayoutCommands, ForceOldLayoutSendsTheHiddenProfileForPupilsWithADocument) {
    schoolRecords.currentReportId = kPastSet;
    // The past set's documents and the pupil list must be loaded before the row ids and document
    // ids are read below.
    DownloadDocuments(download_test::kAccount, qm::Credentials{login, download_test::kPassword}, kPastSet, {.statusBar = 8});
    RefreshStudentList(qm::Credentials{login, download_test::kPassword});
    Settle();
    const std::vector<qint32> ids = ListedIds();
    ASSERT_GE(ids.size(), 3u);
    reportPage.currentStudentId = ids[0];
    Select({1, 2});
    // The second chosen pupil's document is not in the shown set.
    const qint32 doc0 = reportContent.documentMap.value(DocumentKey(kPastSet, ids[0])).id;
    const qint32 doc2 = reportContent.documentMap.value(DocumentKey(kPastSet, ids[2])).id;
    // Only the local entry goes; the pupil stays selected. The run should pass over this pupil and
    // carry on with the next one.
    reportContent.documentMap.remove(DocumentKey(kPastSet, ids[1]));
    // The downloads above were logged too and would otherwise appear among the command's own
    // requests.
    hub->ClearLog();
    ChooseFromPopup(u"Force old document layout to"_s, u"!B"_s);
    const auto update = [&](qint64 doc) {
        return "updatedocument doc=" + std::to_string(doc) + " profile=" + std::to_string(b.id) +
               " report=" + std::to_string(kPastSet) + "\n";
    };
    EXPECT_EQ(Describe(Writes()), update(doc0) + update(doc2) + "getdocuments\n");
    EXPECT_EQ(Messages().value(0),
              u"Are you sure you want to set the old [student] report to the !B layout?"_s);
}

}  // namespace
}  // namespace layout_test
