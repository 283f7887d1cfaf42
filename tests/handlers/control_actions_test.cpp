// One click does one thing. Under a real window manager a click also moves
// the keyboard focus (the control left loses it, the clicked one gets it)
// and the pointer enters the clicked control and leaves the last one; the
// clicks here are sent to the real widgets with those events queued before
// them as X sends them, served by the dispatcher as the main loop does,
// over the demo school on the stand-in.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <string>

#include "dispatched_windows_fixture.h"
#include "admin/fonts_colours_window.h"
#include "admin/format_page_window.h"
#include "admin/school_tables_windows.h"
#include "editor/ai_windows.h"
#include "exchange/legacy_past_reports_window.h"
#include "exchange/legacy_reports_state.h"
#include "layout/custom_surface_editor.h"
#include "layout/grid_layout_editor.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "model/settings_state.h"
#include "support/opened_pages.h"
#include "toolkit/requesters.h"

namespace qm::control_actions_test {

using namespace Qt::StringLiterals;
using dispatched_windows_test::RecordWindowsAtHome;

// Each case opens a window, calls Opened to take its focus as the starting point and empty the
// recorders, then drives controls through ClickButton, ClickRow or TabTo and compares what was
// recorded with what one click should give. The helpers share `focused` and `hovered`, from which
// they work out the leave and enter events to queue. A window that a click opens is not passed to
// Opened, so the next click there still carries the leaving events of the button that opened it.
// Those late events are what would make a handler act twice if it ignored the event's subtype.
const QString kAdmin = u"larkspur"_s;

// Declared ahead because the case's function takes the fixture by reference, while the fixture
// itself derives from a template over the case type.
struct ControlActions;

// One fault as a teacher met it: what is done, and what one click must do.
struct OneClickCase {
    // Becomes the last part of the test's name, so it must be unique and hold letters, digits and
    // underscores only.
    const char* name;
    // Is the whole test body: a failed ASSERT written in it ends the test, but one inside a helper
    // such as Opened leaves only that helper and the case goes on.
    std::function<void(ControlActions&)> run;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OneClickCase.
void PrintTo(const OneClickCase& c, std::ostream* out) { *out << c.name; }

struct ControlActions : RecordWindowsAtHome, ::testing::WithParamInterface<OneClickCase> {
    int focused = -1;  // the control with the keyboard focus, as the window manager moved it
    int hovered = -1;  // the control under the pointer

    // The window has just opened with its own focus.
    void Opened(int window) {
        // What opening queued is served first, so that it cannot land in the recorders after they
        // are emptied below.
        Serve();
        ASSERT_TRUE(tk::WindowVisible(window)) << window;
        focused = tk::FocusedControl(window);
        // With no control under the pointer, the first click queues an enter event but no leave
        // event.
        hovered = -1;
        hub->ClearLog();
        recorded.messages.clear();
        pages.targets.clear();
        tk::requesterScript.calls.clear();
    }
    // What X sends as the pointer goes to `control` and presses there,
    // then the press and release themselves.
    void AsUnderX(int control, const std::function<void()>& pressAndRelease) {
        // Leaving goes before entering. A click on a list after one on Delete queues leave Delete,
        // enter list, move on list, Delete loses focus, list gets focus; a second click on the
        // same list queues the move alone.
        if (hovered >= 0 && hovered != control) tk::detail::QueueControlEvent(hovered, tk::kSubMouseLeave);
        if (hovered != control) tk::detail::QueueControlEvent(control, tk::kSubMouseEnter);
        tk::detail::QueueControlEvent(control, tk::kSubMouseMove);
        MoveFocusTo(control);
        // Runs once the focus and pointer events are in the queue, so whatever the press adds
        // comes behind them.
        pressAndRelease();
        hovered = control;
        Serve();
    }
    // Only queues the events and notes the new holder; the caller must call Serve for handlers to
    // see them.
    void MoveFocusTo(int control) {
        if (focused == control) return;
        if (focused >= 0) tk::detail::QueueControlEvent(focused, tk::kSubLostFocus);
        tk::detail::QueueControlEvent(control, tk::kSubGotFocus);
        focused = control;
    }
    void ClickButton(int control) {
        AsUnderX(control, [control] { test::ClickShownControl(control); });
    }
    void ClickRow(int list, int row) {
        QTreeWidget* tree = Tree(list);
        ASSERT_NE(tree, nullptr) << list;
        ASSERT_LT(row, tree->topLevelItemCount()) << list;
        AsUnderX(list, [tree, row] {
            // The item's rectangle is in viewport coordinates, so the click has to go to the
            // viewport and not to the tree itself.
            test::ClickAt(tree->viewport(), tree->visualItemRect(tree->topLevelItem(row)).center());
        });
    }
    // Tab as X reports it: the focus moves on, nothing is clicked.
    void TabTo(int control) {
        // The pointer stays where it was: `hovered` is untouched, and the next click elsewhere
        // still sends the leave event for the control last clicked.
        MoveFocusTo(control);
        Serve();
    }

    std::vector<std::string> Requests() { return Commands(); }
    QStringList HelpPages() const { return pages.targets; }
    // Joins kind and prompt with a bar, so a folder chooser without a prompt reads "folder|".
    QStringList RequestersAsked() const {
        QStringList asked;
        for (const tk::RequesterCall& call : tk::requesterScript.calls) asked << call.kind + u'|' + call.prompt;
        return asked;
    }
    static QStringList SectionRows() { return Column(kSectionSummaryList); }

    void OpenLayoutEditorFor(LayoutEditMode mode, qint32 profile) {
        // The mode travels in the shared layoutEdit and not as an argument, so it is set before
        // the editor opens.
        layoutEdit.layoutEditMode = mode;
        OpenLayoutEditor(qm::Credentials{kAdmin, download_test::kPassword}, profile, kMainWindow, false);
        Opened(kLayoutEditorWindow);
    }
};

const OneClickCase kOneClickCases[] = {
    {"LayoutDeleteTakesOneRowAndALaterRowClickTakesNone",
     [](ControlActions& t) {
         t.OpenLayoutEditorFor(LayoutEditMode::Edit, 20);
         QStringList rows = t.SectionRows();
         ASSERT_GE(rows.size(), 3) << "the demo layout has rows to spare";
         t.ClickRow(kSectionSummaryList, 1);
         t.ClickButton(kLayoutDeleteButton);
         // The expected list comes from the rows read before the click, so the comparison checks
         // which row went as well as how many.
         rows.removeAt(1);
         EXPECT_EQ(t.SectionRows(), rows);
         t.ClickRow(kSectionSummaryList, 0);  // Delete loses the focus here
         EXPECT_EQ(t.SectionRows(), rows);
         EXPECT_TRUE(t.Said().isEmpty()) << t.Said().join(u'\n').toStdString();
     }},
    {"LayoutBreakInsertsOneBreak",
     [](ControlActions& t) {
         t.OpenLayoutEditorFor(LayoutEditMode::Add, -1);
         ASSERT_EQ(layoutEdit.editedSectionList, u"F,,2500,1"_s);
         t.ClickButton(kLayoutBreakButton);
         // The colon parts the sections: one break gives two rows, where a second action would
         // give ":B:B" and three.
         EXPECT_EQ(layoutEdit.editedSectionList, u"F,,2500,1:B"_s);
         EXPECT_EQ(tk::ItemCount(kSectionSummaryList), 2);
     }},
    {"LayoutGridOpensTheGridEditorOnceAndItsOkAddsOneGrid",
     [](ControlActions& t) {
         t.OpenLayoutEditorFor(LayoutEditMode::Add, -1);
         const int rows = tk::ItemCount(kSectionSummaryList);
         t.ClickButton(kLayoutGridButton);
         ASSERT_TRUE(tk::WindowVisible(kGridLayoutEditorWindow));
         EXPECT_TRUE(t.Said().isEmpty()) << t.Said().join(u'\n').toStdString();
         // This click also brings the Grid button's lost focus and mouse leave, since the grid
         // editor was not passed to Opened.
         t.ClickButton(kGridOkButton);
         EXPECT_FALSE(tk::WindowVisible(kGridLayoutEditorWindow));
         EXPECT_EQ(tk::ItemCount(kSectionSummaryList), rows + 1);
         EXPECT_TRUE(t.Said().isEmpty()) << t.Said().join(u'\n').toStdString();
     }},
    {"SurfaceDownMovesTheLineOnePlace",
     [](ControlActions& t) {
         t.OpenLayoutEditorFor(LayoutEditMode::Add, -1);
         layoutEdit.sectionEditIsNew = 1;
         layoutEdit.sectionEditRow = 1;
         OpenCustomSurfaceEditorWindow(-1, kLayoutEditorWindow);
         t.Opened(kCustomSurfaceEditorWindow);
         tk::SetText(kSurfaceScript, u"a 1\nb 2\nc 3\nd 4"_s);
         // Lines count from 1, so this is "a 1". One move puts it second and the selection on 2; a
         // second move would give b, c, a, d and 3.
         surfaceEditor.surfaceSelectedLine = 1;
         t.ClickButton(kSurfaceDownButton);
         EXPECT_EQ(tk::GetText(kSurfaceScript), u"b 2\na 1\nc 3\nd 4"_s);
         EXPECT_EQ(surfaceEditor.surfaceSelectedLine, 2);
     }},
    {"FontsAndColoursRefreshFetchesOnceAndUnchangedOkWritesNothing",
     [](ControlActions& t) {
         OpenFontsAndColoursWindow(kMainWindow);
         t.Opened(kFontsColoursWindow);
         t.ClickButton(kFontsRefreshButton);
         EXPECT_EQ(t.Requests(), std::vector<std::string>{"getdetails"});
         // Emptied so that the next check covers both OK itself and Refresh losing the focus to
         // it.
         t.hub->ClearLog();
         t.ClickButton(kFontsOkButton);
         EXPECT_TRUE(t.Requests().empty()) << "nothing changed";
         EXPECT_FALSE(tk::WindowVisible(kFontsColoursWindow));
         EXPECT_TRUE(t.HelpPages().isEmpty());
     }},
    {"FormatAndPageUnchangedOkWritesNothing",
     [](ControlActions& t) {
         OpenFormatAndPageSettingsWindow(kMainWindow);
         t.Opened(kFormatPageWindow);
         t.ClickButton(kFormatOkButton);
         EXPECT_TRUE(t.Requests().empty()) << "nothing changed";
         EXPECT_FALSE(tk::WindowVisible(kFormatPageWindow));
         EXPECT_TRUE(t.HelpPages().isEmpty());
     }},
    {"GradesEditAsksOnceAndOkWritesOnce",
     [](ControlActions& t) {
         OpenGradesWindow(kMainWindow);
         t.Opened(kGradesWindow);
         // Answers for the two requesters in the order they are asked: the name, then the values.
         tk::requesterScript.answers = {u"Level"_s, u"A,B"_s};
         t.ClickRow(kGradesList, 5);
         t.ClickButton(kGradesEditButton);
         EXPECT_EQ(t.RequestersAsked(), (QStringList{u"text|Grade name"_s, u"text|Values"_s}));
         t.ClickButton(kGradesOkButton);
         // The log has not been emptied since the window opened, so this also shows that Edit sent
         // nothing by itself.
         EXPECT_EQ(t.Requests(), std::vector<std::string>{"updatedetails"});
         EXPECT_EQ(vocabularyState.grades[5].name, u"Level"_s);
         EXPECT_TRUE(t.HelpPages().isEmpty());
     }},
    {"AiActionsOpensOnceAndARowClickOpensNoHelp",
     [](ControlActions& t) {
         OpenAiSettingsWindow(kMainWindow);
         t.Opened(kAiSettingsWindow);
         t.ClickButton(kAiActionsButton);
         ASSERT_TRUE(tk::WindowVisible(kActionsWindow));
         EXPECT_TRUE(t.Said().isEmpty()) << t.Said().join(u'\n').toStdString();
         t.ClickRow(kActionsList, 0);
         // The first row click carried the Actions button's leaving events; this one stays on the
         // same list and adds only a pointer move.
         t.ClickRow(kActionsList, 1);
         EXPECT_TRUE(t.HelpPages().isEmpty());
         EXPECT_TRUE(tk::WindowVisible(kActionsWindow));
     }},
    {"LegacyPastReportsHelpOnlyFromItsButton",
     [](ControlActions& t) {
         t.Menu(181);
         t.Opened(kLegacyReportsWindow);
         // Its first message gone, the window manager gives the focus back
         // to the window's first button.
         t.TabTo(kLegacyHelpButton);
         EXPECT_TRUE(t.HelpPages().isEmpty());
         t.ClickButton(kLegacyBrowseButton);  // the chooser is cancelled
         EXPECT_EQ(t.RequestersAsked(), QStringList{u"folder|"_s});
         t.ClickButton(kLegacySearchButton);
         t.TabTo(kLegacyBrowseButton);
         t.TabTo(kLegacyCopyButton);
         EXPECT_TRUE(t.HelpPages().isEmpty()) << t.HelpPages().join(u'\n').toStdString();
         // The calls are never cleared in this case, so a single entry covers Browse losing the
         // focus to Search and getting it back by Tab.
         EXPECT_EQ(t.RequestersAsked(), QStringList{u"folder|"_s}) << "only Browse's click chooses a folder";
         t.ClickButton(kLegacyHelpButton);
         // Counts from the opening of the window, so the earlier arrival of the focus on Help must
         // have added nothing.
         EXPECT_EQ(t.HelpPages().size(), 1);
     }},
};

TEST_P(ControlActions, OneClickActsOnce) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(UnderAWindowManager, ControlActions, ::testing::ValuesIn(kOneClickCases),
                         [](const ::testing::TestParamInfo<OneClickCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace qm::control_actions_test
