// A teacher's editing on the main window signed in to the stand-in, with keys
// and clicks going where the window system sends them: selections made with
// the keyboard, the steps of Undo and Redo, typing in Batchscribe after
// clicks on the pupils, what Batchscribe starts from and when leaving it
// asks, and the pupils' rows after a save and while working offline.

#include "app/session_window_fixture.h"
#include "app/teacher_clicks.h"
#include "app/teacher_input.h"
#include "app/end_of_startup.h"

#include "editor/ai_windows.h"
#include "editor/batchscribe.h"
#include "editor/editor_state.h"
#include "editor/open_report.h"
#include "editor/pupil_overview_state.h"
#include "editor/text_insertion.h"
#include "handlers/dispatch_tables.h"
#include "handlers/text_editing_state.h"
#include "model/content_state.h"
#include "model/report_documents.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/undo_lists_state.h"
#include "ui/window_numbers.h"
#include "render/page_item_widgets.h"
#include "render/word_positions_state.h"
#include "text/placeholders.h"
#include "toolkit/clipboard.h"
#include "toolkit/shortcuts.h"
#include "ui/main_window_layout.h"

#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

// A named namespace: the test files of a folder are compiled together.
namespace teacher_editing {

using namespace qm;
using session_test::SessionWindow;

constexpr int kAiCopyCommand = 137;

struct TeacherEditing : session_test::TeacherWindow {
    void SetUp() override {
        TeacherWindow::SetUp();
        AddMainWindowShortcuts();
        tk::MoveControl(kPupilGrid, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 800, 600);
        DrawStudentOverviewGrid();
        Settle();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        textEditing.reset();
        hub->ClearLog();
    }

    void TearDown() override {
        tk::RemoveAllShortcuts(kMainWindow);
        ResetDispatchTables();
        TeacherWindow::TearDown();
    }

    // A key pressed where the keyboard focus is.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing takes the keys";
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
        Settle();
    }

    static void Type(const QString& text) {
        ASSERT_TRUE(teacher_input::TypeAtFocus(text));
        Settle();
    }



    static void ClickButton(int control) {
        teacher_input::PointAt(control, QPoint(10, 10));
        teacher_input::Click(control, QPoint(10, 10));
        Settle();
    }


    // A drag with the left button across the active text, from the middle of
    // its `from`-th drawn character to the middle of its `to`-th.
    static void DragAcross(int from, int to) {
        const PageItem* text = ActiveTextItem();
        ASSERT_NE(text, nullptr);
        // Coming in, the pointer has the text's characters measured.
        teacher_input::PointAt(WidgetOf(*text).gadget, QPoint(1, 1));
        Settle();
        const QList<WordPosition>& boxes = wordPositions.wordPositionList;
        ASSERT_GT(boxes.size(), to);
        const auto centre = [&](int n) {
            const WordPosition& box = boxes[n];
            return QPoint(int((box.left + box.right) / 2 * text->zoom), int((box.top + box.bottom) / 2 * text->zoom));
        };
        const QPoint start = centre(from), end = centre(to);
        QWidget* canvas = tk::detail::ControlWidget(WidgetOf(*text).gadget);
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, at, canvas->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              held, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
            Settle();
        };
        send(QEvent::MouseMove, start, Qt::NoButton);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, end, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    }

    // What the item has selected, from the ends it holds.
    static QString Selected(const PageItem& item) {
        const qint32 a = std::min(item.selectionStart, item.selectionEnd);
        const qint32 b = std::max(item.selectionStart, item.selectionEnd);
        return item.text.mid(a, b - a);
    }

    static QString ActiveText() {
        const PageItem* text = ActiveTextItem();
        return text != nullptr ? text->text : QStringLiteral("<no caret>");
    }

    // The listed pupils other than the open one.
    static std::vector<qint32> OtherPupils() {
        std::vector<qint32> others;
        for (const StudentRecord& row : ListedStudentRows())
            if (row.id != reportPage.currentStudentId) others.push_back(row.id);
        return others;
    }

    static const StudentRecord* Row(qint32 id) {
        for (const StudentRecord& row : ListedStudentRows())
            if (row.id == id) return &row;
        return nullptr;
    }

    bool Asked(const QString& question) const {
        for (const auto& message : recorded.messages)
            if (message.kind == test::Recorded::Asked && message.notice.text == question) return true;
        return false;
    }
};

// ---- selections made with the keys ----

TEST_F(TeacherEditing, AKeyboardSelectionIsCopiedCutAndHandedToAiCopyAsAMouseOneIs) {
    ClickFirstTitle();
    PageItem* text = ActiveTextItem();
    ASSERT_NE(text, nullptr);
    const QString before = text->text;
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_End, Qt::ShiftModifier);
    const QString line = Selected(*text);
    ASSERT_FALSE(line.isEmpty());
    ASSERT_TRUE(before.startsWith(line));

    tk::SetClipboardText(QStringLiteral("before"));
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(tk::ClipboardText(), ExpandPlaceholders(line, true));

    schoolDetails.openaikey = QStringLiteral("sk-local");
    firstValues.aiCopySourceText.clear();
    tk::PostEvent(kMainWindow, kAiCopyCommand);
    Settle();
    EXPECT_EQ(firstValues.aiCopySourceText, line);
    EXPECT_FALSE(recorded.Texts().join(u'\n').contains(QStringLiteral("First highlight")));
    ClickButton(kAiCopyCancelButton);

    // Shift with the word keys narrows it again; Cut takes what shows.
    ClickFirstTitle();
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_Right, Qt::ShiftModifier);
    const QString two = Selected(*text);
    ASSERT_FALSE(two.isEmpty());
    ASSERT_TRUE(before.startsWith(two));
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(tk::ClipboardText(), ExpandPlaceholders(two, true));
    EXPECT_EQ(text->text, before.mid(two.size()));

    // With nothing selected Copy leaves the clipboard as it was.
    tk::SetClipboardText(QStringLiteral("kept"));
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(tk::ClipboardText(), QStringLiteral("kept"));
}

// Opening a pupil puts the caret at the end of the subject worked in: the
// word there is corrected if it needs it, but not left selected for the
// first key to replace.
TEST_F(TeacherEditing, KeysTypedAfterOpeningAPupilGoOnFromTheEndOfTheText) {
    const qint32 first = reportPage.currentStudentId;
    ClickFirstTitle();
    Type(QStringLiteral(" Sings"));
    const QString written = ActiveText();
    ASSERT_TRUE(written.endsWith(QStringLiteral(" Sings")));
    ClickPupil(OtherPupils().front());
    ClickPupil(first);
    ASSERT_EQ(ActiveText(), written);
    EXPECT_EQ(editorChoices.selectedText, QString());
    Type(QStringLiteral("Z"));
    EXPECT_EQ(ActiveText(), written + QStringLiteral("Z"));
}

// ---- undo steps ----

// Each row's steps run one after another from the end of the first text;
// every step must come off with one Undo, newest first, and come back with
// one Redo, exactly as it was.
TEST_F(TeacherEditing, EachRunOfTypingAtOnePlaceAndEachPasteIsOneUndoStep) {
    using Action = std::function<void(TeacherEditing&)>;
    const auto type = [](const char* text) { return Action([=](TeacherEditing&) { Type(QString::fromUtf8(text)); }); };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return Action([=](TeacherEditing&) { Press(k, m); });
    };
    const Action paste = [](TeacherEditing&) {
        textEditing.copiedText = QStringLiteral(" Pasted");
        Press(Qt::Key_V, Qt::ControlModifier);
    };
    struct Case {
        const char* name;
        std::vector<std::vector<Action>> steps;
    };
    const Case cases[] = {
        {"typing at the end, then at the line's start", {{type("abc")}, {key(Qt::Key_Home), type("xyz")}}},
        {"typing at the end, then at the text's start",
         {{type("abc")}, {key(Qt::Key_Home, Qt::ControlModifier), type("xyz")}}},
        {"the caret moved away and back", {{type("abc")}, {key(Qt::Key_Left), key(Qt::Key_Right), type("d")}}},
        {"typing, a paste, typing", {{type("abc")}, {paste}, {type("def")}}},
        {"a backspace goes with the run it ends", {{type("abx"), key(Qt::Key_Backspace), type("c")}}},
        {"typing at four places",
         {{type("a")}, {key(Qt::Key_Home, Qt::ControlModifier), type("b")}, {key(Qt::Key_Right), type("c")},
          {key(Qt::Key_End, Qt::ControlModifier), type("d")}}},
        {"each word typed", {{type(" ab")}, {type(" cd")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        ClickPupil(OtherPupils().front());
        ClickFirstTitle();
        ASSERT_NE(ActiveTextItem(), nullptr);
        std::vector<QString> states{ActiveText()};
        for (const auto& step : c.steps) {
            for (const Action& act : step) act(*this);
            states.push_back(ActiveText());
            ASSERT_NE(states.back(), states[states.size() - 2]) << "a step that changed nothing";
        }
        for (size_t i = states.size() - 1; i > 0; --i) {
            Press(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(ActiveText(), states[i - 1]) << "undo " << states.size() - i;
        }
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ActiveText(), states.front()) << "nothing more to undo";
        for (size_t i = 1; i < states.size(); ++i) {
            Press(Qt::Key_Y, Qt::ControlModifier);
            EXPECT_EQ(ActiveText(), states[i]) << "redo " << i;
        }
        Press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(ActiveText(), states.back()) << "nothing more to redo";
    }
}

TEST_F(TeacherEditing, TypingAfterAnUndoLeavesNothingToRedo) {
    ClickFirstTitle();
    const QString before = ActiveText();
    Type(QStringLiteral("abc"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(ActiveText(), before);
    Type(QStringLiteral("x"));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ActiveText(), before + QStringLiteral("x"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ActiveText(), before);
}

// ---- Batchscribe ----

TEST_F(TeacherEditing, KeysTypedInBatchscribeAfterClicksOnPupilsAndGroupButtonsGoIntoItsText) {
    ClickFirstTitle();
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Batchscribe"));
    ASSERT_EQ(reportPage.batchscribeMode, 1);
    ASSERT_EQ(ActiveText(), QString());
    const std::vector<qint32> others = OtherPupils();
    ASSERT_GE(others.size(), 3u);
    for (size_t i = 0; i < 3; ++i) ClickPupil(others[i]);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Row(others[i])->selected, 1);

    Type(QStringLiteral("Works hard"));
    EXPECT_EQ(ActiveText(), QStringLiteral("Works hard"));

    ClickButton(kSelectAllButton);
    Type(QStringLiteral(" daily"));
    EXPECT_EQ(ActiveText(), QStringLiteral("Works hard daily"));
    GrabWindow(kMainWindow, QStringLiteral("teacher_editing_batchscribe.png"));
}

TEST_F(TeacherEditing, BatchscribeStartsFromTheSelectionThePageShowsAndLeavingAsksWhileTextShows) {
    ClickFirstTitle();
    const QString before = ActiveText();
    ASSERT_GE(before.size(), 12);
    DragAcross(2, 12);
    ASSERT_FALSE(editorChoices.selectedText.isEmpty());
    Press(Qt::Key_C, Qt::ControlModifier);
    Press(Qt::Key_End, Qt::ControlModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(ActiveText(), before);

    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Batchscribe"));
    ASSERT_EQ(reportPage.batchscribeMode, 1);
    EXPECT_EQ(ActiveText(), QString()) << "nothing is selected";
    ClickButton(kExitBatchscribeButton);
    EXPECT_EQ(reportPage.batchscribeMode, 0) << "an empty page leaves at once";
    EXPECT_FALSE(Asked(LeaveBatchscribeQuestion()));

    // A selection made with the keys starts the page; unchanged, it was
    // still added to no one, so leaving asks.
    ClickFirstTitle();
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_End, Qt::ShiftModifier);
    const QString line = editorChoices.selectedText;
    ASSERT_FALSE(line.isEmpty());
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Batchscribe"));
    ASSERT_EQ(reportPage.batchscribeMode, 1);
    EXPECT_EQ(ActiveText(), line);
    ClickButton(kExitBatchscribeButton);  // the question is answered Cancel
    EXPECT_TRUE(Asked(LeaveBatchscribeQuestion()));
    EXPECT_EQ(reportPage.batchscribeMode, 1);

    recorded.messages.clear();
    recorded.answers = {kAnswerYes};
    tk::PostEvent(kMainWindow, 0);  // Quit
    Settle();
    EXPECT_TRUE(Asked(LeaveBatchscribeQuestion()));
    EXPECT_EQ(reportPage.batchscribeMode, 0);
}

// ---- the pupils' rows ----

TEST_F(TeacherEditing, AfterBatchscribeAddAndSaveTheRowsShowWhatTheServiceHolds) {
    // The open pupil has no report yet.
    const qint32 form = Row(reportPage.currentStudentId)->form_id;
    for (qint32 id : OtherPupils())
        if (Row(id)->documentState == 0 && Row(id)->form_id == form) {
            ClickPupil(id);
            break;
        }
    ASSERT_LE(Row(reportPage.currentStudentId)->documentState, 1);
    ClickFirstTitle();
    const std::vector<qint32> others = OtherPupils();
    std::vector<qint32> chosen;
    for (qint32 id : others)
        if (Row(id)->documentState == 0 && Row(id)->form_id == Row(reportPage.currentStudentId)->form_id &&
            chosen.size() < 2)
            chosen.push_back(id);
    for (qint32 id : others)
        if (Row(id)->documentState > 0 && Row(id)->form_id == Row(reportPage.currentStudentId)->form_id &&
            chosen.size() < 3)
            chosen.push_back(id);
    ASSERT_EQ(chosen.size(), 3u) << "two pupils without a report and one with";

    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Batchscribe"));
    ASSERT_EQ(reportPage.batchscribeMode, 1);
    for (qint32 id : chosen) ClickPupil(id);
    ClickFirstTitle();
    Type(QStringLiteral("Sings well"));
    ASSERT_EQ(ActiveText(), QStringLiteral("Sings well"));
    ClickButton(kAddGroupTextButton);
    ASSERT_EQ(reportPage.batchscribeMode, 0);
    ClickToolbarItem(kMainToolbarCanvas, QStringLiteral("Save"));
    ASSERT_GE(CountOf("saveparagraph"), chosen.size());

    // The open pupil took the text too, and its row follows the service as theirs do.
    chosen.push_back(reportPage.currentStudentId);
    Settle();
    std::map<qint32, qint32> shown;
    for (qint32 id : chosen) shown[id] = Row(id)->documentState;

    // What the next start shows is what the service holds: first with every
    // pupil's fetch failing, from this computer's copy, then fetched.
    for (const bool fetchFails : {true, false}) {
        SCOPED_TRACE(fetchFails ? "fetches fail" : "fetched");
        Restart();
        if (fetchFails) AddFault("downloaddocument", "http", -1, std::string(), 503, 0);
        ASSERT_EQ(SignIn(login).validated, 1);
        hub->ClearFaults();
        for (qint32 id : chosen) {
            SCOPED_TRACE(id);
            const auto document = reportContent.documentMap.constFind(DocumentKey(session_test::kSchoolSet, id));
            ASSERT_NE(document, reportContent.documentMap.cend()) << "no report shown where the service holds one";
            EXPECT_GT(document->state_id, 0) << "the service holds a text";
            EXPECT_EQ(shown[id], document->state_id + 1);
        }
    }
}

TEST_F(TeacherEditing, OfflineAPupilNeverFetchedSaysSoAndItsRowKeepsItsState) {
    const qint32 fetched = reportPage.currentStudentId;
    qint32 never = 0;
    for (qint32 id : OtherPupils())
        if (Row(id)->documentState >= 2) {
            never = id;
            break;
        }
    ASSERT_NE(never, 0) << "a pupil whose report holds text";
    const qint32 rowState = Row(never)->documentState;

    Restart();
    ASSERT_EQ(SignIn(login, 1).validated, 1);
    ASSERT_EQ(startupState.loginMode, 1);
    schoolRecords.currentReportId = session_test::kSchoolSet;
    openReport.reset();
    reportPage.currentStudentId = fetched;
    RefreshStudentList(qm::Credentials{login, signedIn.credentials.password});
    OpenStudentDocument(qm::Credentials{login, signedIn.credentials.password}, 1);
    Settle();
    ASSERT_EQ(reportPage.currentStudentId, fetched);
    ASSERT_NE(FirstReportText(), nullptr);
    EXPECT_EQ(FirstReportText()->readOnly, 0) << "its texts are kept on this computer";
    recorded.messages.clear();

    // Without the report set's status list nothing says which texts the
    // service holds: the page stays open to typing, and the save compares.
    ClickPupil(never);
    ASSERT_EQ(reportPage.currentStudentId, never);
    QString said = recorded.Texts().join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("never been loaded on this computer"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("compared with them when you next save online"))) << said.toStdString();
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->readOnly, 0);
    EXPECT_EQ(Row(never)->documentState, rowState);
    GrabWindow(kMainWindow, QStringLiteral("teacher_editing_offline_unseen.png"));

    // With it, the subjects it names are unknown here and take no typing;
    // the teacher is told once.
    StatusRecord held;
    held.report_id = session_test::kSchoolSet;
    held.student_id = never;
    held.subject_id = text->subjectId;
    held.id = 987654;
    reportContent.reportStatusList.append(held);
    openReport.fetchFailureShown.clear();
    recorded.messages.clear();
    ClickPupil(fetched);
    ClickPupil(never);
    said = recorded.Texts().join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("cannot be shown or changed offline"))) << said.toStdString();
    text = FirstReportText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->readOnly, 1);
    EXPECT_TRUE(text->text.startsWith(QStringLiteral("This text could not be loaded"))) << text->text.toStdString();
    EXPECT_EQ(Row(never)->documentState, rowState);
    GrabWindow(kMainWindow, QStringLiteral("teacher_editing_offline_unfetched.png"));

    ClickFirstTitle();
    Type(QStringLiteral(" Typed"));
    EXPECT_EQ(FirstReportText()->text, text->text);
    recorded.messages.clear();
    ClickPupil(fetched);
    ClickPupil(never);
    EXPECT_TRUE(recorded.messages.isEmpty());
    EXPECT_EQ(FirstReportText()->readOnly, 1);
    EXPECT_EQ(Row(never)->documentState, rowState);
}

}  // namespace teacher_editing
