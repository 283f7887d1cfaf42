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
#include "toolkit/registry.h"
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
#include <QWidget>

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

    std::string LastSavedBody() {
        std::string body;
        for (const auto& entry : hub->Log())
            if (entry.command == "saveparagraph") body = entry.body;
        return body;
    }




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

// The real message requester and conflict dialog, each answered once it
// is on screen: a message with Ok, the conflict with `conflictAnswer`.
struct AnsweredOnScreen : TypingWhileWaiting {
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
                shownYours = tk::GetText(kConflictYourText);
                if (!grabPath.isEmpty())
                    if (QWidget* window = tk::detail::WindowWidget(kConflictWindow)) window->grab().save(grabPath);
                Press(kConflictWindow, conflictAnswer);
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

    int conflictAnswer = kConflictUseYours;
    int messages = 0;
    int conflicts = 0;
    QString shownYours;  // the teacher's text as the conflict showed it
    QString grabPath;    // where the conflict is grabbed when shown, if anywhere
    bool answered = false;
    QTimer dialogWatch;
};

struct SaveEndings : AnsweredOnScreen, ::testing::WithParamInterface<SaveEnd> {};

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

    // They reach the service: with the next save, or sent again with the
    // text the conflict kept.
    hub->ClearFaults();
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Save"));
    Settle();
    EXPECT_NE(LastSavedBody().find(EncodeServerText(typed + QStringLiteral(" aloud")).toStdString()),
              std::string::npos)
        << LastSavedBody();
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

// Words typed while a save waits, which then meets another teacher's text:
// the conflict shows the teacher's text with them, and each answer keeps
// them where the teacher sees them: sent with the text, left on the page
// with the edit queued, or typed at the caret after the other teacher's text.
struct ConflictAnswers : AnsweredOnScreen, ::testing::WithParamInterface<int> {};

TEST_P(ConflictAnswers, TheConflictShowsAndKeepsWordsTypedWhileTheSaveWaited) {
    conflictAnswer = GetParam();
    if (GetParam() == kConflictUseYours) grabPath = qm_test::BinaryPath(QStringLiteral("/conflict_with_typed_words.png"));
    ClickFirstTitle();
    ASSERT_NE(ActiveTextItem(), nullptr);
    const qint32 paragraph = ActiveTextItem()->paragraphId;
    TypeAtFocus(QStringLiteral(" Reads"));
    Settle();
    const QString typed = ActiveText();
    OtherTeacherSaves();
    AddFault("saveparagraph", "delay", 1, std::string(), 0, 300);
    whileWaiting = [] { TypeAtFocus(QStringLiteral(" aloud")); };
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Save"));
    Settle();
    ASSERT_EQ(conflicts, 1);
    EXPECT_TRUE(shownYours.endsWith(QStringLiteral(" Reads aloud"))) << "the conflict shows the text as it stands: "
                                                                      << shownYours.toStdString();

    const QString others = QStringLiteral("Another teacher's words.");
    const auto queued = [paragraph]() -> QString {
        for (const PendingParagraph& e : reportContent.pendingParagraphList)
            if (e.id == paragraph) return e.text;
        return QStringLiteral("<none>");
    };
    switch (GetParam()) {
    case kConflictUseYours:
        EXPECT_EQ(ActiveText(), typed + QStringLiteral(" aloud"));
        EXPECT_NE(LastSavedBody().find(EncodeServerText(typed + QStringLiteral(" aloud")).toStdString()),
                  std::string::npos)
            << "sent with the text: " << LastSavedBody();
        EXPECT_EQ(queued(), QStringLiteral("<none>"));
        break;
    case kConflictDecideLater:
        EXPECT_EQ(ActiveText(), typed + QStringLiteral(" aloud"));
        EXPECT_EQ(queued(), typed + QStringLiteral(" aloud")) << "the edit waits with them";
        break;
    case kConflictUseOthers:
        EXPECT_EQ(ActiveText(), others + QStringLiteral(" aloud")) << "typed at the caret after the other text";
        QueueChangedParagraphs();
        EXPECT_EQ(queued(), others + QStringLiteral(" aloud"));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ConflictAnswers,
                         ::testing::Values(kConflictUseYours, kConflictDecideLater, kConflictUseOthers),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                             case kConflictUseYours: return std::string("UseYourText");
                             case kConflictDecideLater: return std::string("DecideLater");
                             default: return std::string("UseOtherTeachersText");
                             }
                         });

// The words typed while the save waited went into another text than the
// one in conflict: the conflict shows its own text as it was sent, and the
// words stay, once, in the text they were typed into, also when the answer
// builds the page anew.
struct ConflictElsewhere : AnsweredOnScreen {
    // A click on the title above the page's `index`th subject text.
    static qm::PageItem* ClickTitle(int index) {
        for (qm::PageItem& item : qm::pageItemList) {
            if (item.type != qm::kTitleSection || qm::WidgetOf(item).gadget == 0 || index-- > 0) continue;
            teacher_input::PointAt(qm::WidgetOf(item).gadget, QPoint(10, 5));
            teacher_input::Click(qm::WidgetOf(item).gadget, QPoint(10, 5));
            Settle();
            return ActiveTextItem();
        }
        return nullptr;
    }
};

TEST_F(ConflictElsewhere, WordsTypedIntoAnotherTextStayThereOnce) {
    conflictAnswer = kConflictUseOthers;
    ClickFirstTitle();
    ASSERT_NE(ActiveTextItem(), nullptr);
    TypeAtFocus(QStringLiteral(" Reads"));
    Settle();
    OtherTeacherSaves();
    const PageItem* second = ClickTitle(1);
    ASSERT_NE(second, nullptr);
    const qint32 subject = second->subjectId;
    const QString before = ActiveText();
    AddFault("saveparagraph", "delay", 1, std::string(), 0, 300);
    whileWaiting = [] { TypeAtFocus(QStringLiteral(" aloud")); };
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Save"));
    Settle();
    ASSERT_EQ(conflicts, 1);
    EXPECT_TRUE(shownYours.endsWith(QStringLiteral(" Reads"))) << shownYours.toStdString();
    const PageItem* typedInto = ActiveTextItem();
    ASSERT_NE(typedInto, nullptr);
    EXPECT_EQ(typedInto->subjectId, subject);
    EXPECT_EQ(ActiveText(), before + QStringLiteral(" aloud"));
}

}  // namespace typing_while_waiting
