// The start-up wiring of the format commands and the statement list: menu
// events reach the commands through the main window's routes, and the mouse
// input, the main window's calls and the favourites reach the list.


#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "app/wiring.h"
#include "editor/editor_area.h"
#include "editor/editor_window_fixture.h"
#include "editor/statement_list.h"
#include "editor/statement_list_state.h"
#include "handlers/dispatch_tables.h"
#include "handlers/event_dispatch.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/statement_banks_state.h"
#include "model/user_settings.h"
#include "text/favourites_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/main_window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The program's own wiring is put in place for each test and taken out again, so a test drives the
// public entry points (HandleMenuEvent, HandleControlEvent, ShowBankStatements) and checks what
// comes out at the far end, without calling the commands directly.
class FormatTagHooks : public test::EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        dataFolders.userFolder = folder.path() + u'/';
        // Emptied first, so that the routes and hooks a test meets come from this WireProgram call
        // and not from an earlier test.
        ResetWiring();
        WireProgram();
    }
    void TearDown() override {
        ResetWiring();
        // The list goes back to the favourites entry alone, not to empty, and the folder path is
        // cleared because the temporary folder goes away with the fixture.
        bankLists.statementBankList = {FavouritesBankEntry()};
        bankLists.subjectBankLinks.clear();
        dataFolders.userFolder.clear();
        EditorWindowTest::TearDown();
    }
    // "Art", a built-in bank a subject uses, with `text`.
    static void UseArtBank(const char* text) {
        StatementBank bank;
        bank.name = bank.file = u"Art"_s;
        bank.builtIn = 1;
        bank.text = text;
        // The favourites entry stays first, so the Art bank is at index 1.
        bankLists.statementBankList = {FavouritesBankEntry(), bank};
        bankLists.subjectBankLinks = {SubjectBankLink{u"Art"_s, QString(), 0}};
    }
    static void ResetWiring() {
        ResetDispatchTables();
        statementList.reset();
        editorChoices.reset();
    }
    QTemporaryDir folder;
};

// Menu 204 turns the selected "good" into "[b]good[/b]", then 296 wraps that in "[red]", so the
// order of the two menus decides which tag ends up outside.
TEST_F(FormatTagHooks, AMenuEventFormatsTheActiveText) {
    schoolDetails.report = schoolRecords.currentReportId = 5;
    PageItem& text = pageItemList.Add();
    text.type = kReportTextSection;
    text.text = u"very good"_s;
    ArrangeEditorArea(1);
    text.active = 1;
    text.selectionStart = 5;
    text.selectionEnd = 9;
    editorChoices.selectedText = u"good"_s;
    for (int menu : {204, 296}) {
        tk::Event event;
        event.kind = tk::kEventMenu;
        event.window = kMainWindow;
        event.menu = menu;
        HandleMenuEvent(event);
        // "[b]good[/b]" is 3 + 4 + 4 = 11 characters long, so 5 to 16 selects the word with its
        // new tags for the second command.
        text.selectionStart = 5;
        text.selectionEnd = 5 + 11;
        editorChoices.selectedText = text.text.mid(5, 11);
    }
    EXPECT_EQ(text.text, u"very [red][b]good[/b][/red]"_s);
}

TEST_F(FormatTagHooks, TheMouseTheMainWindowAndTheFavouritesReachTheList) {
    // Both hooks are called through below, so a missing one has to stop the test here.
    ASSERT_TRUE(mainWindowDrawing.installed() && statementListNeeds.installed());
    UseArtBank("T\tPainting\rL\tColour\rS\tmixes\r");

    ShowBankStatements(u"Art"_s, 0, QString(), 1);
    EXPECT_EQ(statementList.listedBank, u"Art"_s);
    EXPECT_EQ(statementList.statementHitCount, 1);
    statementListTables.bankHeadings[0].tabHeading = 0;
    HeadingGroup group;
    ASSERT_TRUE(mainWindowDrawing->FillHeadingGroup(0, group));
    EXPECT_EQ(group.slots[0], u"Colour"_s);
    EXPECT_EQ(group.statementCounts[0], 1);

    // The bank is listed a second time; the count must still be 1 for its one S line, not 2.
    statementListNeeds->ListBank(u"Art"_s, QString(), {.reload = true, .selectHeadingTab = false, .keepList = true});
    EXPECT_EQ(statementList.statementHitCount, 1);
}

TEST_F(FormatTagHooks, AViewSwitchsClickSwitchesTheViewAndStoresIt) {
    for (int control : {44, 45, 46, 48})
        tk::AddButton(control, tk::Place{kMainWindow, 0, 0, 90, 25}, QString(), tk::kButtonToggle);
    UseArtBank("T\tPainting\rS\tmixes\rt\tEffort\rS\ttries\r");
    ShowBankStatements(u"Art"_s, 0, QString(), 0);
    // Each case asks for another mode than the one before, so a click that did nothing would show.
    // Control 48 has no case, yet must stay up throughout.
    const struct {
        int control;
        int mode;
    } cases[] = {{46, 2}, {44, 0}, {45, 1}};
    for (const auto& c : cases) {
        tk::Event event;
        event.kind = tk::kEventControl;
        event.window = kMainWindow;
        event.control = c.control;
        event.subtype = tk::kSubClick;
        HandleControlEvent(event);
        EXPECT_EQ(userSettings.StatementSelect, c.mode) << c.control;
        // Bit 0 is the pressed state: after each click the clicked button is down and the other
        // three are up.
        for (int control : {44, 45, 46, 48}) EXPECT_EQ(tk::GetState(control) & 1, control == c.control ? 1 : 0);
    }
}

}  // namespace
}  // namespace qm
