// The grade items of the page's popup: a right click on the subject text
// offscreen, the grade chosen with the mouse from the menu shown, the menu
// event served by the dispatcher; the subject's grade text on every item of
// the subject. And a grade saved to the stand-in comes back from it.

#include "handlers/grade_value_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "../sync/paragraph_test_support.h"
#include "editor/active_text_fixture.h"
#include "editor/canvas_input.h"
#include "editor/context_menu_state.h"
#include "editor/edit_queue.h"
#include "render/page_item_widgets.h"
#include "model/undo_lists_state.h"
#include "sync/sync_state.h"
#include "handlers/event_dispatch.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "core/server_text.h"
#include "net/request_envelope.h"
#include "support/menu_input.h"
#include "sync/paragraph_saving.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/requesters.h"
#include "ui/grade_menus.h"
#include "ui/grade_menus_state.h"

namespace qm {
// A named namespace: the test files of a folder are compiled together.
namespace grade_values_test {

using namespace Qt::StringLiterals;

// Slot 0 chooses among options, slot 2 takes a typed value.
void UseGrades() {
    // The slot number is also the field's place in an item's grade text. For a list of options the
    // field stores the zero-based position, not the letter: "C" of "A,B,C" is kept as "2".
    vocabularyState.grades[0] = GradeEntry{1, u"Effort"_s, u"A,B,C"_s};
    vocabularyState.grades[2] = GradeEntry{1, u"Score"_s, u"$"_s};
}

// "f0,f1,...": the 49 fields, each with its comma.
QString GradeFields(const QStringList& firstFields) {
    // QStringList::value gives an empty string past the end, so a short list is enough:
    // GradeFields({"2"}) is "2" followed by 49 commas, with every later field empty.
    QString text;
    for (int i = 0; i < kGradeFields; ++i) text += firstFields.value(i) + u',';
    return text;
}

// Null when no popup is open or when the active popup is not a menu; callers check for it.
QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Matches the whole text and returns the first match, or null for a null menu or an unknown text.
QAction* ActionNamed(const QMenu* menu, const QString& text) {
    if (menu == nullptr) return nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// One page with three items that matter: the text and a heading of the same subject, and a text of
// another subject. The tests choose from the real popup through Choose, then compare the grade
// texts and drawn marks of these items.
class GradeValues : public test::ActiveTextTest {
protected:
    void SetUp() override {
        // The base fixture provides item, so its SetUp has to run before the lines that fill it.
        ActiveTextTest::SetUp();
        vocabularyState.reset();
        UseGrades();
        item->text = u"Works hard."_s;
        // Field 0 starts as "1" (Effort "B") and field 2 as "7 pts" (Score). The texts in fields 1
        // and 4 belong to no grade in use and must survive every change to their neighbours.
        item->grade = GradeFields({u"1"_s, u"x"_s, u"7 pts"_s, u""_s, u"last"_s});
        PageItem& heading = pageItemList.Add();
        heading.type = kSubHeadingSection;
        heading.subjectId = test::kActiveTextSubject;
        // Differs from the text's grade, so a result built from the heading instead of the text
        // would show.
        heading.grade = u"stale,"_s;
        PageItem& other = pageItemList.Add();
        other.type = kReportTextSection;
        other.subjectId = test::kActiveTextSubject + 1;
        other.grade = u"9,"_s;
        // Marks all items as drawn, so that an item the handler wants drawn again stands out by
        // its 0.
        for (PageItem& each : pageItemList) each.drawn = 1;
        tk::requesterScript.reset();
        // With the script active the value requester takes its answers from the test, and nobody
        // has to type.
        tk::requesterScript.active = true;
    }
    // Menus are closed one by one until none is active, since a submenu can be open above the
    // popup. Only then are the popup, the waiting events and the menu state dropped, and the base
    // fixture goes last.
    void TearDown() override {
        while (QMenu* menu = ShownMenu()) menu->close();
        tk::requesterScript.reset();
        tk::FreePopup(kCanvasMenu);
        tk::ClearEvents();
        contextMenuState.reset();
        gradeMenuTable.reset();
        vocabularyState.reset();
        ActiveTextTest::TearDown();
    }
    static constexpr int kCanvasMenu = 9;

    // Qt's own pending events run first, because they can put further events into the toolkit's
    // queue. The loop goes on until the queue is empty, so events added while one is handled are
    // served as well; kinds other than menu and control are dropped.
    static void Serve() {
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
            if (e.kind == tk::kEventMenu) HandleMenuEvent(e);
            else if (e.kind == tk::kEventControl) HandleCanvasMouseEvent(e);
        }
    }
    // Sends press and release straight to the text's widget. Serve then lets the canvas handler
    // open the popup, so the menu is up when this returns.
    void RightClickText() {
        QWidget* widget = tk::detail::ControlWidget(WidgetOf(*item).gadget);
        // A failed ASSERT leaves only this function; Choose goes on and stops at its own check for
        // a menu.
        ASSERT_NE(widget, nullptr);
        const QPoint at(20, 10);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Qt's "buttons" argument is the state after the event: the right button is held
            // during the press, and none is held at the release.
            QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
        Serve();
    }
    // "Effort/C": the submenu opened, then its entry; "Score": an entry of the menu.
    void Choose(const QString& path) {
        RightClickText();
        QMenu* menu = ShownMenu();
        ASSERT_NE(menu, nullptr) << "no popup";
        // For "Effort/C" the first step clicks "Effort", waits until its submenu is visible and
        // makes that the menu to search, and the second step finds "C" in it. "Score" has no
        // submenu, so one step does it.
        for (const QString& step : path.split(u'/')) {
            QAction* action = ActionNamed(menu, step);
            ASSERT_NE(action, nullptr) << step.toStdString();
            test::ClickMenuEntry(menu, action);
            if (action->menu() != nullptr) {
                menu = action->menu();
                ASSERT_TRUE(test::WaitUntil([menu] { return menu->isVisible(); }));
            }
        }
        // The click has only queued a menu event; the grade changes when it is served here.
        Serve();
    }
    static QString GradeOf(const PageItem& each) { return each.grade; }
};

// Each case starts from the same grade text and goes through the popup anew. "Effort/C" turns
// field 0 from "1" into "2". The typed " 1,000 pts " ends up as "1000 pts", because a comma left
// inside would be read as a field border and shift all later fields by one.
TEST_F(GradeValues, AChosenGradeGoesIntoItsFieldOnEveryItemOfTheSubject) {
    const struct {
        const char* what;
        const char* choice;
        std::vector<const char*> typed;  // answers to the requester; nullptr is Cancel
        QStringList fields;              // the subject's grade fields afterwards; empty: unchanged
    } cases[] = {
        {"the third option writes its position", "Effort/C", {}, {u"2"_s, u"x"_s, u"7 pts"_s, u""_s, u"last"_s}},
        {"- - - empties the field", "Effort/- - -", {}, {u""_s, u"x"_s, u"7 pts"_s, u""_s, u"last"_s}},
        {"a typed value loses its commas", "Score", {" 1,000 pts "}, {u"1"_s, u"x"_s, u"1000 pts"_s, u""_s, u"last"_s}},
        {"a blank answer given with Ok deletes", "Score", {""}, {u"1"_s, u"x"_s, u""_s, u""_s, u"last"_s}},
        {"Cancel changes nothing", "Score", {nullptr}, {}},
    };
    // A copy, since the cases overwrite item->grade and each has to begin from the untouched text.
    const QString before = item->grade;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (PageItem& each : pageItemList) {
            if (each.subjectId == test::kActiveTextSubject) each.grade = before;
            each.drawn = 1;
        }
        tk::requesterScript.answers.clear();
        tk::requesterScript.calls.clear();
        // A null and an empty string mean different things here: nullptr becomes a null QString,
        // which is Cancel, while "" becomes an empty but not null one, which is Ok with nothing
        // typed and deletes the value.
        for (const char* answer : c.typed)
            tk::requesterScript.answers.push_back(answer == nullptr ? QString() : QString::fromUtf8(answer));
        Choose(QString::fromUtf8(c.choice));
        const QString expected = c.fields.isEmpty() ? before : GradeFields(c.fields);
        for (const PageItem& each : pageItemList) {
            if (each.subjectId == test::kActiveTextSubject) {
                EXPECT_EQ(GradeOf(each), expected) << "item type " << each.type;
                // A changed grade clears the mark on the heading as well as on the text; after
                // Cancel both keep their 1.
                EXPECT_EQ(each.drawn, c.fields.isEmpty() ? 1 : 0) << "item type " << each.type;
            } else if (each.subjectId != 0) {
                EXPECT_EQ(GradeOf(each), u"9,"_s) << "another subject's item";
            }
        }
        if (!c.typed.empty()) {
            ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
            EXPECT_EQ(tk::requesterScript.calls[0].prompt, u"Enter value for grade (blank to delete)"_s);
            // The requester opens empty even though the field already holds "7 pts".
            EXPECT_EQ(tk::requesterScript.calls[0].start, QString());
        }
    }
    EXPECT_TRUE(undoLists.undoList.empty()) << "no undo entry";
}

// The past set is tried last, on the grade the step before it wrote.
TEST_F(GradeValues, ASubjectWithoutItsTextBuildsFromNothingAndAPastSetIsLeftAlone) {
    // Field 0 already holds "1", so the text stays the same. The choice matters for what it leaves
    // behind: the item the popup was opened on and the command numbers of its menus, which the
    // events below rely on.
    Choose(u"Effort/B"_s);
    ASSERT_EQ(item->grade, GradeFields({u"1"_s, u"x"_s, u"7 pts"_s, u""_s, u"last"_s}));

    // The popup's item stays; its subject's text is gone from the page.
    item->type = kSubHeadingSection;
    HandleMenuEvent([] {
        tk::Event e;
        e.kind = tk::kEventMenu;
        e.menu = kFirstGradeValueCommand + 3;  // Effort's "C"
        return e;
    }());
    // With no text item left for the subject there are no old fields to start from: "x", "7 pts"
    // and "last" are gone, and just the new "2" stands.
    EXPECT_EQ(item->grade, GradeFields({u"2"_s}));
    item->type = kReportTextSection;

    // Any report other than the item's own set will do. Command 1 would turn the "2" in field 0
    // into another value, so an ignored event can be told from a served one.
    schoolRecords.currentReportId = test::kActiveTextSet - 1;
    const QString shown = item->grade;
    HandleMenuEvent([] {
        tk::Event e;
        e.kind = tk::kEventMenu;
        e.menu = kFirstGradeValueCommand + 1;
        return e;
    }());
    EXPECT_EQ(item->grade, shown);
}

// ---- on the stand-in ----

class GradeSaving : public paragraph_test::ParagraphFixture {
protected:
    void TearDown() override {
        pageItemList.reset();
        contextMenuState.reset();
        gradeMenuTable.reset();
        reportContent.pendingParagraphList.clear();
        ParagraphFixture::TearDown();
    }
    // The grade the service holds for the paragraph, asked as another client would.
    std::string StoredGrade(qint32 student, qint32 paragraph) {
        // Asks the service directly and under another account than the one that saves, so the
        // answer does not come from the client's own lists.
        const QString body = BuildRequestEnvelope(
            qm::Credentials{u"rmorgan"_s, download_test::kPassword},
            u"'document':'-1','student':'%1','form':'0','report':'%2','profile':'0','year':'0'"_s.arg(student).arg(
                paragraph_test::kCurrentSet));
        JsonDocument root;
        JsonError error;
        EXPECT_TRUE(ParseJson(QByteArray::fromStdString(
                                  hub->HandleCommand("downloaddocument", SwapRequestQuotes(body).toStdString())),
                              root, error));
        // The two bracketed answers tell a reply without paragraphs from one that lacks this
        // paragraph; a paragraph that has no grade gives an empty text.
        const JsonValue* paragraphs = root.Member(u"paragraphs"_s);
        if (paragraphs == nullptr) return "(none)";
        for (const JsonValue& p : paragraphs->Items()) {
            const JsonValue* id = p.Member(u"id"_s);
            const JsonValue* grade = p.Member(u"grade"_s);
            if (id != nullptr && id->Text().toInt() == paragraph)
                return grade != nullptr ? DecodeServerText(grade->Text()).toStdString() : "";
        }
        return "(missing)";
    }
};

TEST_F(GradeSaving, ASavedGradeIsWhatTheStandInHolds) {
    // A pupil of the school's set with a paragraph stored.
    ParagraphRecord stored;
    qint32 paragraphId = 0;
    // Pupils without a document are passed over. Opening one fills the paragraph map, which is
    // then searched for a paragraph of this pupil in the current set; the first one found ends
    // both loops.
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) {
        if (pupil.documentId == 0) continue;
        ASSERT_GT(OpenPupil(pupil.id), 0);
        for (auto it = reportContent.paragraphMap.cbegin(); it != reportContent.paragraphMap.cend(); ++it)
            if (it->student_id == pupil.id && it->report_id == paragraph_test::kCurrentSet) {
                // Copied out of the map, so the values compared later do not depend on what saving
                // does to the map.
                stored = *it;
                paragraphId = it.key().toInt();
                break;
            }
        if (paragraphId != 0) break;
    }
    ASSERT_NE(paragraphId, 0);
    reportPage.currentStudentId = stored.student_id;
    openDocument.currentDocumentId = stored.document_id;

    PageItem& text = pageItemList.Add();
    text.type = kReportTextSection;
    text.subjectId = stored.subject_id;
    text.paragraphId = paragraphId;
    // Current and loaded values start out equal, which makes the grade chosen below the one
    // difference on this item.
    ValuesOf(text) = ValuesOf(stored);
    text.loaded = ValuesOf(stored);
    // Only slot 4 is left in use. Command numbers follow the grades in use and not the slots, so
    // "B" is again the first command plus 2, as it would be for slot 0.
    for (GradeEntry& entry : vocabularyState.grades) entry = GradeEntry();
    vocabularyState.grades[4] = GradeEntry{1, u"Effort"_s, u"A,B,C"_s};
    // The popup must exist before the grade menus are added to it, and the menus before a command
    // number means anything.
    tk::CreatePopup(9);
    ASSERT_GT(AddGradeMenus(9), 0);
    contextMenuState.popupItemKey = text.key.value();  // as the popup over the text notes it

    tk::Event e;
    e.kind = tk::kEventMenu;
    e.menu = kFirstGradeValueCommand + 2;  // Effort's "B"
    HandleMenuEvent(e);
    const QString grade = text.grade;
    // Section 4 counts from zero, so it is the field of slot 4; "1" is the position of "B" in
    // "A,B,C".
    EXPECT_EQ(grade.section(u',', 4, 4), u"1"_s);
    // Saving works on the queued paragraphs, so the changed one has to be queued first.
    QueueChangedParagraphs();
    SaveParagraphs(qm::Credentials{u"jpatel"_s, download_test::kPassword}, 0);
    // Compares the whole grade text, so the fields that were not chosen must arrive unchanged too.
    EXPECT_EQ(StoredGrade(stored.student_id, paragraphId), grade.toStdString());
    tk::FreePopup(9);
}

}  // namespace grade_values_test
}  // namespace qm
