// Questions whose Yes deletes records, drops text, adds a twin or spends an
// allowance, asked by the message window itself over the demo school on the
// stand-in: they open on No, so a Return pressed without reading keeps
// everything; choosing Yes still takes a deliberate key.

#include "dispatched_windows_fixture.h"

#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <vector>

#include "admin/pupil_wizard_window.h"
#include "admin/record_dialogs_state.h"
#include "admin/pupils_window.h"
#include "admin/teachers_window.h"
#include "exchange/gdpr_export_window.h"
#include "toolkit/clipboard.h"
#include "core/sinks.h"
#include "editor/batchscribe.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "support/widget_clicks.h"
#include "support/window_keys.h"
#include "ui/message_requester.h"
#include "ui/ui_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using dispatched_windows_test::RecordWindows;

struct LosingQuestions : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        // The questions go to the message window, as in the program.
        saved = sinks;
        const auto request = [](const Notice& notice) {
            return ShowMessageRequester(notice.text, notice.style, notice.headerIcon, kNoFields);
        };
        sinks.show = request;
        sinks.ask = request;
        PlaceRequesterWindow(kMainWindow);
        requesterState.shownHook = [this](const QString& title, const QString&) {
            QCoreApplication::processEvents();  // the message takes the keyboard
            titles << title;
            focused << tk::FocusedControl(kRequesterWindow);
            const std::vector<Qt::Key> now = keys.empty() ? std::vector<Qt::Key>{} : keys.front();
            if (!keys.empty()) keys.erase(keys.begin());
            for (const Qt::Key key : now) test::PressKeyInActiveWindow(key);
        };
    }
    void TearDown() override {
        requesterState.shownHook = nullptr;
        tk::CloseWindow(kRequesterWindow);
        requesterState.reset();
        sinks = saved;
        RecordWindows::TearDown();
    }

    Sinks saved;
    std::vector<std::vector<Qt::Key>> keys;  // pressed on each message, in order
    QStringList titles;
    QList<int> focused;
};

// The delete question of a list window, answered with the keys given.
struct DeleteCase {
    const char* what;
    int command, window, list, button;
    int column;  // where the name below is
    QString name;
    const char* request;
};

int RowNamed(int list, int column, const QString& name) {
    for (int row = 0; row < tk::ItemCount(list); ++row)
        if (tk::CellText(list, row, column) == name) return row;
    return -1;
}

// A click on the row, as the teacher picks it.
void ClickRow(int list, int row) {
    auto* view = qobject_cast<QTreeView*>(tk::detail::ControlWidget(list));
    ASSERT_NE(view, nullptr);
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    test::ClickAt(view->viewport(), view->visualRect(index).center());
    RecordWindows::Serve();
}

TEST_F(LosingQuestions, DeletingPupilsOrTeachersOpensOnNoAndReturnDeletesNothing) {
    const DeleteCase cases[] = {
        {"pupil", kStudentsCommand, kStudentsWindow, kStudentsList, kStudentsDeleteButton, 3, u"Novak"_s,
         "deletestudent"},
        {"teacher", kTeachersCommand, kTeachersWindow, kTeachersList, kTeachersDeleteButton, 0, u"tokafor"_s,
         "deleteuser"},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Menu(c.command);
        ASSERT_TRUE(tk::WindowVisible(c.window));
        titles.clear();
        focused.clear();
        hub->ClearLog();
        keys = {{Qt::Key_Return}};
        const int row = RowNamed(c.list, c.column, c.name);
        ASSERT_GE(row, 0);
        ClickRow(c.list, row);
        Click(c.button);
        ASSERT_EQ(titles.size(), 1);
        EXPECT_EQ(focused[0], kRequesterNo);
        EXPECT_TRUE(Sent(c.request).empty()) << "Return deleted";
        EXPECT_EQ(RowNamed(c.list, c.column, c.name), row);
        // The window takes the keyboard back off its buttons (the Delete
        // button lost the focus while the question held the window): a
        // second Return opens no Help.
        QCoreApplication::processEvents();
        const int kind = tk::ControlKindOf(tk::FocusedControl(c.window));
        EXPECT_TRUE(kind != tk::kButton && kind != tk::kImageButton)
            << "the focus is on " << tk::GetText(tk::FocusedControl(c.window)).toStdString();

        // Yes is one Shift+Tab away, and then Return deletes.
        keys = {{Qt::Key_Backtab, Qt::Key_Return}};
        ClickRow(c.list, row);
        Click(c.button);
        EXPECT_EQ(Sent(c.request).size(), 1u) << titles.join(u'|').toStdString() << " " << focused.size();
        tk::HideWindow(c.window);
    }
}

// Leaving Batchscribe loses the text written there: Return keeps it.
TEST_F(LosingQuestions, LeavingBatchscribeWithTextOpensOnNo) {
    reportPage.batchscribeMode = 1;
    PageItem& text = pageItemList.Add();
    text.type = 6;  // the Batchscribe page's text
    text.text = u"[Name] reads well."_s;
    keys = {{Qt::Key_Return}};
    EXPECT_FALSE(LeaveBatchscribeAsking());
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(focused[0], kRequesterNo);
    EXPECT_EQ(reportPage.batchscribeMode, 1);

    keys = {{Qt::Key_Backtab, Qt::Key_Return}};
    EXPECT_TRUE(LeaveBatchscribeAsking());
    EXPECT_EQ(reportPage.batchscribeMode, 0);
    pageItemList.reset();
}

// A twin of a pupil already in the school, added in the pupil dialog or
// listed by the wizard, and the full download the school may make once in
// 90 days: Return on each of those questions answers No, so nothing is
// added or spent. Each row: how the question is reached, with Return on
// every message on the way, the question's headline, and what shows that
// Yes was not taken.
TEST_F(LosingQuestions, TwinsAndAllowancesOpenOnNoAndReturnTakesNothing) {
    const struct {
        const char* what;
        std::function<void()> ask;
        QString headline;
        std::function<void()> check;
    } cases[] = {
        {"a pupil added in the pupil dialog",
         [] {
             Menu(kStudentsCommand);
             recordDialogs.studentEditAdding = 1;
             OpenStudentEditWindow(signedIn.credentials, -1, kStudentsWindow);
             Serve();
             Type(kStudentForenameField, u"Jacob"_s);
             Type(kStudentSurnameField, u"Smith"_s);
             tk::SetState(kStudentPronounCombo, 2);
             Click(kStudentOkButton);
         },
         u"Already there?"_s,
         [this] { EXPECT_TRUE(Sent("uploadstudent").empty()) << "Return added a twin"; }},
        {"pupils listed by the wizard",
         [] {
             Menu(kStudentWizardCommand);
             tk::SetClipboardText(u"Jacob Smith\nMaya Quinn\n"_s);
             Click(kWizardClipboardButton);
         },
         u"Already there?"_s,
         [] {
             ASSERT_EQ(tk::ItemCount(kWizardList), 1) << "Return kept the twin in the list";
             EXPECT_TRUE(tk::ItemText(kWizardList, 0).contains(u"Quinn"_s));
         }},
        {"the full download of the school's data",
         [] {
             // The export window waits for Save: closed, as by its close
             // box, once it waits.
             QTimer closer;
             QObject::connect(&closer, &QTimer::timeout, [] {
                 if (!tk::WindowVisible(kGdprExportWindow) || tk::WindowVisible(kRequesterWindow)) return;
                 tk::Event close;
                 close.kind = tk::kEventClose;
                 close.window = kGdprExportWindow;
                 tk::QueueEvent(close);
             });
             closer.start(200);
             OpenGdprDataExportWindow(signedIn.credentials, kMainWindow);
             Serve();
         },
         u"Sure?"_s,
         [this] { EXPECT_TRUE(Sent("allowbackup").empty()) << "Return spent the allowance"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        titles.clear();
        focused.clear();
        hub->ClearLog();
        keys.assign(4, {Qt::Key_Return});
        c.ask();
        const qsizetype asked = titles.indexOf(c.headline);
        ASSERT_GE(asked, 0) << "asked: " << titles.join(u" | "_s).toStdString();
        EXPECT_EQ(focused[asked], kRequesterNo);
        c.check();
        for (int w = 1; w <= kLastProgramWindow; ++w) tk::HideWindow(w);
        Serve();
    }
}

}  // namespace
}  // namespace qm
