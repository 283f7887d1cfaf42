// Keys typed while the program waits, on the main window signed in to the
// stand-in and wired as start-up wires it: the real event pump and progress
// window, keys sent where the keyboard focus is, as the window system sends
// them. A pupil's report fetched and a save waiting on a slow reply must not
// swallow what the teacher types meanwhile, and a toolbar click must leave
// the keys going into the text whose caret shows.

#include "app/session_window_fixture.h"
#include "app/teacher_clicks.h"
#include "app/teacher_input.h"
#include "app/idle_work.h"
#include "app/main_window_timers.h"
#include "app/wiring.h"
#include "toolkit/status_bar.h"
#include "model/section_list.h"

#include "core/server_text.h"
#include "editor/conflict_dialog.h"
#include "editor/edit_queue.h"
#include "net/request_envelope.h"
#include "sync/paragraph_saving.h"
#include "sync/paragraph_saving_fixture.h"
#include "ui/interface_sinks.h"
#include "ui/message_requester.h"
#include "ui/ui_state.h"
#include "editor/editor_state.h"
#include "editor/pupil_overview_state.h"
#include "editor/text_insertion.h"
#include "handlers/dispatch_tables.h"
#include "model/page_items_state.h"
#include "render/page_item_widgets.h"
#include "ui/main_window_layout.h"
#include "ui/progress_windows.h"

#include <QTimer>

#include <functional>
#include <string>
#include <utility>

// A named namespace: the test files of a folder are compiled together.
namespace typing_while_waiting {

using namespace qm;
using session_test::SessionWindow;

struct TypingWhileWaiting : session_test::TeacherWindow {
    void SetUp() override {
        TeacherWindow::SetUp();
        WireProgram();
        CreateProgressWindows();
        // Waits keep the interface alive through the program's own pump and
        // show the program's progress window; messages are still recorded.
        sinks.progress = [](const QString& text, int steps, int cancellable) {
            ShowTransferWindow(text, steps, cancellable);
        };
        pump.fixture = this;
        eventPump.install(&pump);
        tk::MoveControl(kPupilGrid, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 800, 600);
        DrawStudentOverviewGrid();
        Settle();
        hub->ClearLog();
    }

    void TearDown() override {
        whileWaiting = nullptr;
        ResetDispatchTables();
        TeacherWindow::TearDown();
    }

    static void TypeAtFocus(const QString& text) { ASSERT_TRUE(teacher_input::TypeAtFocus(text)); }




    static QString ActiveText() {
        const PageItem* text = ActiveTextItem();
        return text != nullptr ? text->text : QStringLiteral("<no caret>");
    }

    std::function<void()> whileWaiting;  // runs once, at the start of the next wait

    // The program's own pump, after the fixture's step of the moment.
    struct StepThenPump final : EventPump {
        TypingWhileWaiting* fixture = nullptr;
        void Pump(int ms, const std::atomic<int>* until) override {
            if (fixture->whileWaiting) std::exchange(fixture->whileWaiting, nullptr)();
            PumpEventsUntil(ms, until);
        }
    } pump;
};

TEST_F(TypingWhileWaiting, KeysTypedWhileAPupilsReportIsFetchedGoIntoItsText) {
    ClickFirstTitle();
    ASSERT_NE(ActiveTextItem(), nullptr);
    const std::vector<qint32> listed = ListedIds();
    ASSERT_GE(listed.size(), 2u);
    const qint32 next = listed[1];
    ASSERT_NE(next, reportPage.currentStudentId);
    AddFault("downloaddocument", "delay", 1, std::string(), 0, 300);
    whileWaiting = [] { TypeAtFocus(QStringLiteral(" Typed at once")); };

    ClickPupil(next);

    EXPECT_EQ(CountOf("downloaddocument"), 1u);
    EXPECT_EQ(reportPage.currentStudentId, next);
    EXPECT_TRUE(ActiveText().endsWith(QStringLiteral(" Typed at once"))) << ActiveText().toStdString();
}

TEST_F(TypingWhileWaiting, KeysTypedWhileASaveWaitsAndAfterTheToolbarClickGoIntoTheText) {
    ClickFirstTitle();
    ASSERT_NE(ActiveTextItem(), nullptr);
    const QString before = ActiveText();
    TypeAtFocus(QStringLiteral(" Reads"));
    Settle();
    ASSERT_EQ(ActiveText(), before + QStringLiteral(" Reads"));

    AddFault("saveparagraph", "delay", 1, std::string(), 0, 300);
    whileWaiting = [] { TypeAtFocus(QStringLiteral(" aloud")); };
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Save"));
    EXPECT_EQ(CountOf("saveparagraph"), 1u);
    EXPECT_NE(SavedBody().find(EncodeServerText(before + QStringLiteral(" Reads")).toStdString()), std::string::npos);
    EXPECT_EQ(ActiveText(), before + QStringLiteral(" Reads aloud"));

    // The keys go on into the text after the click, with nothing in between.
    TypeAtFocus(QStringLiteral(" daily"));
    Settle();
    EXPECT_EQ(ActiveText(), before + QStringLiteral(" Reads aloud daily"));
}

// A pupil whose stored paragraphs could not be fetched, on a computer that
// keeps no copy of them: the page says so and takes no typing, so that nothing
// typed can be set against the service's text; the next opening asks again.
TEST_F(TypingWhileWaiting, AParagraphWhoseFetchFailedTakesNoTypingUntilAFetchSucceeds) {
    const std::vector<qint32> listed = ListedIds();
    ASSERT_GE(listed.size(), 3u);
    const qint32 first = reportPage.currentStudentId;
    const qint32 next = listed[1] != first ? listed[1] : listed[2];
    AddFault("downloaddocument", "http", 100, std::string(), 503, 0);  // on either host, each try
    ClickPupil(next);
    ASSERT_EQ(reportPage.currentStudentId, next);
    EXPECT_FALSE(recorded.messages.isEmpty());
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    const QString notice = text->text;
    EXPECT_TRUE(notice.startsWith(QStringLiteral("This text could not be loaded"))) << notice.toStdString();
    EXPECT_EQ(text->readOnly, 1);
    ClickFirstTitle();
    TypeAtFocus(QStringLiteral(" Typed"));
    Settle();
    EXPECT_EQ(FirstReportText()->text, notice);
    QueueChangedParagraphs();
    EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty());

    // Another pupil and back: the fetch is asked again and the stored text shows.
    hub->ClearFaults();
    ClickPupil(first);
    hub->ClearLog();
    ClickPupil(next);
    EXPECT_EQ(CountOf("downloaddocument"), 1u);
    text = FirstReportText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->readOnly, 0);
    EXPECT_NE(text->text, notice);
    ClickFirstTitle();
    const QString stored = ActiveText();
    TypeAtFocus(QStringLiteral(" Typed"));
    Settle();
    EXPECT_EQ(ActiveText(), stored + QStringLiteral(" Typed"));
}

// One unanswered fetch shows "Offline" only until the service answers again,
// and the notice standing for an unknown text is no writing of the pupil's.
TEST_F(TypingWhileWaiting, TheConnectionShownFollowsTheLastRequestAndANoticeCountsNoWords) {
    const auto shown = [] {
        MarkOfflineConnection();
        return std::pair{ConnectionIndicatorFor(int(connectionSettings.UsingServer.load())).text, 0};
    };
    const std::vector<qint32> listed = ListedIds();
    ASSERT_GE(listed.size(), 4u);
    const qint32 first = reportPage.currentStudentId;
    std::vector<qint32> others;
    for (qint32 id : listed)
        if (id != first) others.push_back(id);
    const qint32 next = others[0];

    AddFault("downloaddocument", "http", 100, std::string(), 503, 0);
    ClickPupil(next);
    Settle();
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->text.startsWith(QStringLiteral("This text could not be loaded")));
    EXPECT_EQ(text->words, 0);
    EXPECT_EQ(shown().first, QStringLiteral("Offline"));
    for (const PageItem& item : pageItemList)
        if (item.type == kReportTextSection && item.unknownText == 0 && !item.text.trimmed().isEmpty()) {
            EXPECT_GT(item.words, 0) << "a known text is counted";
        }

    // The next request the service answers shows the connection again.
    hub->ClearFaults();
    hub->ClearLog();
    ClickPupil(others[1]);
    Settle();
    EXPECT_EQ(CountOf("downloaddocument"), 1u);
    EXPECT_EQ(shown().first, QStringLiteral("Server 1"));
    AddFault("downloaddocument", "http", 100, std::string(), 503, 0);
    ClickPupil(next);
    Settle();
    ASSERT_EQ(shown().first, QStringLiteral("Offline"));
    hub->ClearFaults();
    ClickFirstTitle();
    ClickPupil(first);
    Settle();
    TypeAtFocus(QStringLiteral(" Saved"));
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Save"));
    EXPECT_EQ(CountOf("saveparagraph"), 1u);
    EXPECT_EQ(shown().first, QStringLiteral("Server 1"));
}

// Saves that end in a reply, in a message or in the conflict dialog: the
// words typed while the save waited reach the text and, with the next save,
// the service. A message or dialog takes only what is typed after it shows.
enum class SaveEnd { Reply, Message, Conflict };

struct SaveEndings : TypingWhileWaiting, ::testing::WithParamInterface<SaveEnd> {
    void SetUp() override {
        TypingWhileWaiting::SetUp();
        // The real message requester and conflict dialog, answered once on screen.
        InstallInterfaceSinks();
        eventPump.install(&pump);
        PlaceRequesterWindow(kMainWindow);
        requesterState.shownHook = [this](const QString&, const QString&) {
            ++messages;
            Press(kRequesterWindow, kRequesterOk);
        };
        dialogWatch.setInterval(5);
        QObject::connect(&dialogWatch, &QTimer::timeout, [this] {
            const bool visible = tk::WindowVisible(kConflictWindow);
            if (visible && !answered) {
                ++conflicts;
                Press(kConflictWindow, kConflictUseYours);
            }
            answered = visible;
        });
        dialogWatch.start();
    }
    void TearDown() override {
        dialogWatch.stop();
        requesterState.shownHook = nullptr;
        TypingWhileWaiting::TearDown();
    }
    static void Press(int window, int button) {
        tk::Event click;
        click.kind = tk::kEventControl;
        click.window = window;
        click.control = button;
        tk::QueueEvent(click);
    }
    // Another teacher saves the paragraph first, so that the save meets a conflict.
    void OtherTeacherSaves() {
        const PageItem* item = ActiveTextItem();
        ASSERT_NE(item, nullptr);
        const ParagraphRecord stored = reportContent.paragraphMap.value(QString::number(item->paragraphId));
        ASSERT_NE(stored.student_id, 0);
        PendingParagraph e = saving_test::SavingFixture::NewEdit(stored.student_id, stored.subject_id,
                                                                 QStringLiteral("Another teacher's words."),
                                                                 stored.report_id);
        e.id = item->paragraphId;
        e.checksum = stored.checksum;
        e.user = saving_test::kRmorgan;
        hub->HandleCommand("saveparagraph", SwapRequestQuotes(BuildSaveParagraphBody(qm::Credentials{QStringLiteral("rmorgan"), download_test::kPassword}, e))
                                                .toStdString());
    }

    int messages = 0;
    int conflicts = 0;
    bool answered = false;
    QTimer dialogWatch;
};

TEST_P(SaveEndings, WordsTypedWhileASaveWaitsReachTheTextAndTheService) {
    ClickFirstTitle();
    ASSERT_NE(ActiveTextItem(), nullptr);
    TypeAtFocus(QStringLiteral(" Reads"));
    Settle();
    const QString typed = ActiveText();
    switch (GetParam()) {
    case SaveEnd::Reply: AddFault("saveparagraph", "delay", 1, std::string(), 0, 300); break;
    case SaveEnd::Message: AddFault("saveparagraph", "http", 1, std::string(), 503, 0); break;
    case SaveEnd::Conflict: OtherTeacherSaves(); break;
    }
    whileWaiting = [] { TypeAtFocus(QStringLiteral(" aloud")); };
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Save"));
    Settle();
    EXPECT_EQ(messages, GetParam() == SaveEnd::Message ? 1 : 0);
    EXPECT_EQ(conflicts, GetParam() == SaveEnd::Conflict ? 1 : 0);
    EXPECT_EQ(ActiveText(), typed + QStringLiteral(" aloud"));

    // The next save sends them.
    hub->ClearFaults();
    hub->ClearLog();
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Save"));
    Settle();
    EXPECT_NE(SavedBody().find(EncodeServerText(typed + QStringLiteral(" aloud")).toStdString()), std::string::npos)
        << SavedBody();
}

INSTANTIATE_TEST_SUITE_P(Ends, SaveEndings, ::testing::Values(SaveEnd::Reply, SaveEnd::Message, SaveEnd::Conflict),
                         [](const ::testing::TestParamInfo<SaveEnd>& info) {
                             switch (info.param) {
                             case SaveEnd::Reply: return std::string("InAReply");
                             case SaveEnd::Message: return std::string("InAMessage");
                             case SaveEnd::Conflict: return std::string("InTheConflictDialog");
                             }
                             return std::string();
                         });

}  // namespace typing_while_waiting
