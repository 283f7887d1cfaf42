// The section editors (windows 31, 34 and 35) offscreen over the two layout
// windows, with a small subject list: opened as the layout windows open
// them, driven by clicks, keys and posted events through the dispatcher,
// and the records their Ok writes back.

#include "handlers/section_editor_controls.h"

#include <gtest/gtest.h>

#include "support/opened_pages.h"
#include "support/recording_sinks.h"
#include "support/widget_clicks.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>

#include <functional>
#include <tuple>

#include "admin/record_dialogs_state.h"
#include "handlers/event_dispatch.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/vocabulary_tables.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/list_controls.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Fills in the id, name and bank and leaves the other fields at their defaults. The editors'
// records carry the id, while the name appears in the choosers and the bank beside them.
SubjectRecord Subject(qint32 id, const QString& name, const QString& bank) {
    SubjectRecord s;
    s.id = id;
    s.name = name;
    s.bank = bank;
    return s;
}

// English is the first subject listed; Latin is hidden.
QList<SubjectRecord> FixtureSubjects() {
    // The leading "!" goes with the hidden Latin, so a record naming 14 can't find its subject in
    // the chooser. Entries depend on the sign of the id: Science with 20 is listed as "* Science",
    // while Art with the built-in id -17 is listed plainly as "Art". Tests must look entries up by
    // that displayed text.
    return {Subject(12, u"English"_s, u"english"_s), Subject(14, u"!Latin"_s, u"latin"_s),
            Subject(-17, u"Art"_s, u"art"_s), Subject(20, u"Science"_s, u"science"_s)};
}

// Gives each test a main window, the fixture subjects and recorded messages, then takes the
// windows down again. The static helpers post input and serve it at once, so a test can check the
// outcome on its next line.
struct SectionEditorWindows : ::testing::Test {
    // Questions are answered No unless a test replaces `answers`, so text that would need a
    // confirmation to be overwritten stays as it was by default.
    test::RecordingSinks sinks{kAnswerNo};

    void SetUp() override {
        programIdentity.programTitle = u"Quillmark"_s;
        // Both layout windows are opened with the main window as their owner, so it has to exist
        // before OpenAdvanced or OpenNormal runs.
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 300, 200, programIdentity.programTitle, tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
        FillVocabularyTables();
        schoolRecords.subjectList = FixtureSubjects();
    }
    void TearDown() override {
        // The editors go first, then their owners, then the main window. Clearing the queue last
        // keeps events posted during the closing from being served in the next test.
        CloseEditors();
        for (int w : {kLayoutEditorWindow, kAdvancedLayoutWindow, kMainWindow}) tk::CloseWindow(w);
        windowHeaderTable.reset();
        tk::ClearEvents();
    }
    // The editors and the layout windows, so that each is made anew.
    static void CloseEditors() {
        for (int w : {kTextSectionEditorWindow, kSubjectTextsWindow, kSectionSubjectWindow, kLayoutEditorWindow,
                      kAdvancedLayoutWindow}) {
            // Cancel and Ok only hide an editor, which then remembers earlier choices such as the
            // border and the last subject. Closing the window is what gives the next opening fresh
            // controls, and a case that expects a border of 0 or "- - -" depends on that.
            tk::CloseWindow(w);
            // The header entry outlives the window, so it is blanked too. Otherwise Title could
            // return the text of an earlier opening.
            windowHeaderTable.windowHeaders[size_t(w)] = WindowHeader();
        }
    }

    // The events as the main loop hands them to the dispatcher.
    static void Serve() {
        // Qt's pending events are run first, so that whatever they post to the toolkit's queue is
        // there to be polled. The loop then runs until a poll comes back empty, which also serves
        // events that a handler posts while it runs.
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
            if (e.kind == tk::kEventControl) HandleControlEvent(e);
            else if (e.kind == tk::kEventMenu) HandleMenuEvent(e);
            else if (e.kind == tk::kEventDrop) HandleDropEvent(e);
        }
    }
    static void Click(int control) {
        test::ClickControl(control);
        Serve();
    }
    // `entry` is the index in the combo, counted from 0. Tests use this where the handler must
    // react, as when a bank is shown or a template loaded; a plain tk::SetState is enough where Ok
    // merely reads the chooser later.
    static void Choose(int combo, int entry) {
        test::PickEntry(combo, entry);
        Serve();
    }
    // Returns -1 when no entry has that text, which tests also use to show that an entry is
    // absent.
    static int EntryOf(int combo, const QString& text) { return test::EntryOf(combo, text); }
    static bool Shown(int control) {
        const QWidget* widget = tk::detail::ControlWidget(control);
        // isHidden tells whether the control itself was hidden, whereas isVisible would also be
        // false when a parent is not on screen. A control that has no widget counts as not shown.
        return widget != nullptr && !widget->isHidden();
    }
    static QString Chosen(int combo) { return tk::ItemText(combo, tk::GetState(combo)); }

    static void OpenAdvanced(const QString& records) {
        OpenAdvancedLayoutWindow(qm::Credentials{u"jpatel"_s, u"pw"_s}, -1, false, kMainWindow, records, u"Layout"_s, 0, false);
        // For empty records the list is cleared after the opening, so the test starts from an
        // empty string whatever the opening itself puts there.
        if (records.isEmpty()) layoutEdit.editedSectionList.clear();
        Serve();
    }
    static void OpenNormal(const QString& records) {
        OpenLayoutEditorWindow(qm::Credentials{u"jpatel"_s, u"pw"_s}, -1, false, kMainWindow, false);
        // This opener takes no records, so the list is put in place afterwards and SummariseLayout
        // is run to bring the summary rows into line with it. Skipping that call would leave the
        // rows describing the earlier list.
        layoutEdit.editedSectionList = records;
        SummariseLayout(QString());
        Serve();
    }
    // Opens `window` for row `row` of the list as the layout windows do.
    static void OpenEditor(int window, qint32 type, qint32 row, bool adding) {
        // Two separate things steer an edit: `row` as an argument decides which record is loaded
        // and whether the title says Edit or Add, while these two fields decide at Ok whether the
        // record is inserted or replaced, and where. For a row of -1 the insertion point becomes
        // 1, so adding to "1:2" gives "1:new:2".
        layoutEdit.sectionEditIsNew = adding ? 1 : 0;
        layoutEdit.sectionEditRow = row < 0 ? 1 : row;
        switch (window) {
        // Window 31 belongs to the advanced layout window and the other two to the normal one. The
        // owner is disabled while its editor is open, so the matching layout window must have been
        // opened first.
        case kTextSectionEditorWindow: OpenTextSectionEditorWindow(type, row, kAdvancedLayoutWindow); break;
        case kSubjectTextsWindow: OpenSubjectTextsWindow(type, row, kLayoutEditorWindow); break;
        default: OpenSectionSubjectWindow(type, row, kLayoutEditorWindow); break;
        }
        Serve();
    }
    // This is the title in the window's own header. The title of the toolkit window stays that of
    // the program, as TitlesAndHeaderIconsSayEditOrAdd checks.
    static QString Title(int window) { return windowHeaderTable.windowHeaders[size_t(window)].title; }
    // Renders the window and leaves a picture in the temporary directory for looking at. Nothing
    // is compared with the picture; the test fails here only if the rendering is null.
    static QImage Grab(int window, const char* name) {
        const QImage shot = tk::detail::WindowWidget(window)->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save(QDir::temp().filePath(QString::fromLatin1(name)));
        return shot;
    }
};

// ---- Ok: the record each editor writes ----

struct OkCase {
    // Shown by SCOPED_TRACE, so a failure inside the loop names its case.
    const char* name;
    int window;
    // For window 34 the type does not show in the record: a title and a sub-heading both give an
    // "S" record. In window 31 it is the first field, and in window 35 it chooses between "<" for
    // Pre Text and ">" for Post Text.
    qint32 type;
    QString record;  // empty: opened for adding (row -1)
    // Runs between the opening and the click on Ok, with the editor on screen.
    std::function<void()> change;
    // The edited record alone; the loop adds the neighbours on both sides.
    QString expected;
};

// Fields in window 31 run type, border, then the type's own: a report text has subject, minimum
// and maximum height, text, minimum and maximum words, while Pre and Post Text have the text
// before the subject. An "S" record has subject, three texts, two heights and two word limits.
// Texts are stored encoded, so "Pre" becomes UHJl. A subject that is hidden or unknown falls back
// to the first one listed: "0,1,14" comes back as "0,1,12" even when nothing is touched.
TEST_F(SectionEditorWindows, OkWritesEachSectionsRecord) {
    const auto none = [] {};
    const OkCase cases[] = {
        {"title unchanged", 31, kTitleSection, u"0,1,12"_s, none, u"0,1,12"_s},
        {"title of a hidden subject", 31, kTitleSection, u"0,1,14"_s, none, u"0,1,12"_s},
        {"sub-heading of an unknown subject", 31, kSubHeadingSection, u"5,2,99"_s, none, u"5,2,12"_s},
        {"a built-in subject", 31, kSubHeadingSection, u"5,0,-17"_s, none, u"5,0,-17"_s},
        {"new report text", 31, kReportTextSection, QString(), none, u"6,0,12,0,0,,0,0"_s},
        {"heights of minus three and letters", 31, kReportTextSection, u"6,1,-17,7,9,SGVsbG8,0,0"_s,
         [] {
             // The height boxes take free text. A negative number is kept as typed, while letters
             // count as 0, so the record gets "-3,0" in place of "7,9".
             tk::SetText(kTextSectionMinHeight, u"-3"_s);
             tk::SetText(kTextSectionMaxHeight, u"abc"_s);
         },
         u"6,1,-17,-3,0,SGVsbG8,0,0"_s},
        {"word limits from the spin boxes", 31, kReportTextSection, u"6,1,12,5,40,,10,200"_s,
         [] { tk::SetState(kTextSectionMaxWords, 300); }, u"6,1,12,5,40,,10,300"_s},
        {"report text of two lines", 31, kReportTextSection, u"6,0,12,0,0,,0,0"_s,
         [] { tk::SetText(kTextSectionText, u"a\nb"_s); }, u"6,0,12,0,0,YQ0KYg,0,0"_s},
        {"pre text on first use", 31, kPreTextSection, u"9,0,,0"_s, none, u"9,0,,0"_s},
        {"post text of spaces", 31, kPostTextSection, u"10,2,,20"_s, [] { tk::SetText(kTextSectionText, u"   "_s); },
         u"10,2,ICAg,20"_s},
        {"subject end", 31, kSubjectEndSection, u"7,2"_s, none, u"7,2"_s},
        {"blank line made round", 31, kBlankLineSection, u"4,0"_s,
         [] { tk::SetState(kTextSectionBorderCombo, 2); }, u"4,2"_s},
        {"subject texts with an empty pre text", 34, kTitleSection, u"S,12,,UmVwb3J0,UG9zdA,0,0,5,10"_s, none,
         u"S,12,,UmVwb3J0,UG9zdA,0,0,5,10"_s},
        {"new subject texts", 34, kTitleSection, QString(), [] { tk::SetText(kSubjectTextsPreText, u"Pre"_s); },
         u"S,12,UHJl,,,0,0,0,0"_s},
        {"subject texts heights", 34, kSubHeadingSection, u"S,20,,,,0,0,0,0"_s,
         [] {
             // Spaces around a height are ignored, so " 40 " is written as 40. Here too the
             // negative value goes into the record unchanged.
             tk::SetText(kSubjectTextsMinHeight, u" 40 "_s);
             tk::SetText(kSubjectTextsMaxHeight, u"-2"_s);
         },
         u"S,20,,,,40,-2,0,0"_s},
        {"new pre text", 35, kPreTextSection, QString(), none, u"<,12,"_s},
        {"new post text", 35, kPostTextSection, QString(), none, u">,12,"_s},
        {"post text for another subject", 35, kPostTextSection, u">,-17,UG9zdA"_s,
         [] { Choose(kSectionSubjectCombo, EntryOf(kSectionSubjectCombo, u"* Science"_s)); }, u">,20,UG9zdA"_s},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the border and subject left by the previous case would carry over, and a
        // case opened for adding would depend on its place in the table.
        CloseEditors();
        const bool adding = c.record.isEmpty();
        // Each record sits between two neighbours, so the comparison also shows that Ok leaves
        // them alone. The neighbours are section kinds of the layout in question: 1 and 2 for the
        // advanced one, breaks for the normal one.
        const QString before = c.window == kTextSectionEditorWindow ? u"1:"_s : u"B:"_s;
        const QString after = c.window == kTextSectionEditorWindow ? u":2"_s : u":B"_s;
        // For adding, the list holds just the neighbours: "1:" loses its colon and joins ":2" to
        // make "1:2". Ok then inserts at row 1, which puts the new record in the same place as an
        // edited one.
        const QString records = adding ? before.chopped(1) + after : before + c.record + after;
        if (c.window == kTextSectionEditorWindow) OpenAdvanced(records);
        else OpenNormal(records);
        OpenEditor(c.window, c.type, adding ? -1 : 1, adding);
        ASSERT_TRUE(tk::WindowVisible(c.window));
        c.change();
        Click(c.window == kTextSectionEditorWindow ? kTextSectionOkButton
              : c.window == kSubjectTextsWindow    ? kSubjectTextsOkButton
                                                   : kSectionSubjectOkButton);
        EXPECT_FALSE(tk::WindowVisible(c.window));
        EXPECT_EQ(layoutEdit.editedSectionList, before + c.expected + after);
    }
}

// An empty subject list still leaves one entry to choose, and its id is 0. The new title is
// therefore "0,0,0": type, border and subject.
TEST_F(SectionEditorWindows, WithNoSubjectsTheChooserOffersNoneAndOkWritesZero) {
    schoolRecords.subjectList.clear();
    OpenAdvanced(u"1:2"_s);
    OpenEditor(kTextSectionEditorWindow, kTitleSection, -1, true);
    EXPECT_EQ(tk::ItemCount(kTextSectionSubjectCombo), 1);
    EXPECT_EQ(Chosen(kTextSectionSubjectCombo), u"- - -"_s);
    Click(kTextSectionOkButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"1:0,0,0:2"_s);
}

// The Part's first and later uses of the Pre Text editor.
TEST_F(SectionEditorWindows, APreTextShowsNoneFirstThenKeepsTheLastSubject) {
    // Row 0 is a Pre Text with subject 0 in its last field, row 1 a title for subject 20. They are
    // opened in turn in the same window, which Cancel and Ok hide but do not close.
    OpenAdvanced(u"9,0,,0:0,1,20"_s);
    OpenEditor(kTextSectionEditorWindow, kPreTextSection, 0, false);
    EXPECT_EQ(Chosen(kTextSectionSubjectCombo), u"- - -"_s);
    EXPECT_EQ(tk::GetText(kTextSectionBankText), u"- - -"_s);
    Click(kTextSectionCancelButton);

    OpenEditor(kTextSectionEditorWindow, kTitleSection, 1, false);
    EXPECT_EQ(Chosen(kTextSectionSubjectCombo), u"* Science"_s);
    // Opening the title has removed the placeholder from the chooser, so the next Pre Text can't
    // return to it.
    EXPECT_EQ(EntryOf(kTextSectionSubjectCombo, u"- - -"_s), -1);
    EXPECT_EQ(tk::GetText(kTextSectionBankText), u"science"_s);
    Click(kTextSectionOkButton);

    // The record still says 0, but no entry stands for that now. The chooser keeps Science from
    // the title, and Ok writes 20 into a record whose subject nobody picked in this opening.
    OpenEditor(kTextSectionEditorWindow, kPreTextSection, 0, false);
    EXPECT_EQ(Chosen(kTextSectionSubjectCombo), u"* Science"_s);
    Click(kTextSectionOkButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"9,0,,20:0,1,20"_s);
}

TEST_F(SectionEditorWindows, OkInsertsOrReplacesAsTheCallerSaid) {
    OpenAdvanced(u"1:0,1,12:2"_s);
    ASSERT_EQ(tk::ItemCount(kAdvancedSectionList), 3);

    // Adding after row 1: a new row there, the only one selected.
    OpenEditor(kTextSectionEditorWindow, kSubjectStartSection, -1, true);
    // OpenEditor has set row 1, and this replaces it while the editor is already open. It takes
    // effect because Ok reads the row when it is clicked, so the new record lands at index 2,
    // between the title and "2".
    layoutEdit.sectionEditRow = 2;
    tk::SetState(kTextSectionBorderCombo, 1);
    Click(kTextSectionOkButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"1:0,1,12:3,1:2"_s);
    ASSERT_EQ(tk::ItemCount(kAdvancedSectionList), 4);
    // The mask has one character for each row, with a dot for a selected one. Here the third of
    // four rows is selected.
    EXPECT_EQ(GetSelectionMask(kAdvancedSectionList), u"  . "_s);
    EXPECT_EQ(tk::CellText(kAdvancedSectionList, 2, 0), SectionTypeName(kSubjectStartSection));
    EXPECT_EQ(tk::ItemData(kAdvancedSectionList, 2), kSubjectStartSection);
    // Ok must enable the owner again, or the layout window would stay locked after the editor has
    // gone.
    EXPECT_TRUE(tk::WindowEnabled(kAdvancedLayoutWindow));

    // Editing row 1 replaces it; the rows stay.
    OpenEditor(kTextSectionEditorWindow, kTitleSection, 1, false);
    EXPECT_EQ(Title(kTextSectionEditorWindow), u"Edit Title"_s);
    // The record's border of 1 is loaded with it and written back, so only the subject changes:
    // "0,1,12" becomes "0,1,-17".
    Choose(kTextSectionSubjectCombo, EntryOf(kTextSectionSubjectCombo, u"Art"_s));
    Click(kTextSectionOkButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"1:0,1,-17:3,1:2"_s);
    EXPECT_EQ(tk::ItemCount(kAdvancedSectionList), 4);

    // A row past the end opens for adding, and a replace there appends.
    OpenEditor(kTextSectionEditorWindow, kBlankLineSection, 9, false);
    EXPECT_EQ(Title(kTextSectionEditorWindow), u"Add Blank Line"_s);
    Click(kTextSectionOkButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"1:0,1,-17:3,1:2:4,1"_s);
}

TEST_F(SectionEditorWindows, TheNormalLayoutsEditorsInsertIntoItsList) {
    OpenNormal(u"F,,2500,1:B"_s);
    ASSERT_EQ(tk::ItemCount(kSectionSummaryList), 2);
    // Post Text is inserted after the current row. With row 0 current the record goes to index 1,
    // between "F,,2500,1" and "B". Unlike most tests here, this one leaves it to the layout
    // window's own button to set the insert flag and the row.
    tk::SetState(kSectionSummaryList, 0);
    Click(kLayoutPostButton);  // after the current row
    ASSERT_TRUE(tk::WindowVisible(kSectionSubjectWindow));
    EXPECT_EQ(Title(kSectionSubjectWindow), u"Add Post Text"_s);
    EXPECT_FALSE(tk::WindowEnabled(kLayoutEditorWindow));
    tk::SetText(kSectionSubjectText, u"Post"_s);
    Click(kSectionSubjectOkButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"F,,2500,1:>,12,UG9zdA:B"_s);
    EXPECT_EQ(tk::ItemCount(kSectionSummaryList), 3);
    EXPECT_EQ(GetSelectionMask(kSectionSummaryList), u" . "_s);
    EXPECT_EQ(tk::ItemData(kSectionSummaryList, 1), kPostTextSection);
    EXPECT_TRUE(tk::WindowEnabled(kLayoutEditorWindow));
}

// Edit on each row of the two layout windows opens the editor of its type,
// or none for the sections without fields.
TEST_F(SectionEditorWindows, EditOpensTheEditorOfTheRowsType) {
    const struct {
        int row;
        const char* opens;  // "window title", or "" for none
    } advanced[] = {
        {0, ""}, {1, "31 Edit Subject Start"}, {2, "31 Edit Title"}, {3, "31 Edit Blank Line"},
        {4, "31 Edit Report Text"}, {5, "31 Edit Pre Text"}, {6, "31 Edit Post Text"}, {7, "31 Edit Sub-Heading"},
        {8, "31 Edit Subject End"}, {9, ""}, {10, ""},
    };
    // Gives the first visible editor as its number and header title, or an empty string when none
    // is open. The number tells apart editors whose titles could read alike, such as "Edit Pre
    // Text" in windows 31 and 35.
    const auto opened = [] {
        for (int w : {kTextSectionEditorWindow, kSubjectTextsWindow, kSectionSubjectWindow})
            if (tk::WindowVisible(w)) return QString::number(w) + u' ' + Title(w);
        return QString();
    };
    // The rows follow the order of the table above. Kinds 1, 2 and 8, at rows 0, 9 and 10, have no
    // fields to edit.
    OpenAdvanced(u"1:3,1:0,1,12:4,0:6,1,12,0,0,,0,0:9,0,,12:10,0,,12:5,0,20:7,1:2:8"_s);
    for (const auto& c : advanced) {
        SCOPED_TRACE(c.row);
        // The current row and the selection mark are separate states, so both are set before Edit
        // is clicked. The mark is taken off at the end of each pass, which leaves the next row as
        // the sole selected one.
        tk::SetState(kAdvancedSectionList, c.row);
        tk::SetItemState(kAdvancedSectionList, c.row, tk::kRowSelected);
        Click(kAdvancedEditButton);
        EXPECT_EQ(opened(), QLatin1String(c.opens));
        // The row and the flag are recorded even where no editor opens.
        EXPECT_EQ(layoutEdit.sectionEditRow, c.row);
        EXPECT_EQ(layoutEdit.sectionEditIsNew, 0);
        if (tk::WindowVisible(kTextSectionEditorWindow)) Click(kTextSectionCancelButton);
        tk::SetItemState(kAdvancedSectionList, c.row, 0);
    }

    CloseEditors();
    const struct {
        int row;
        const char* opens;
    } normal[] = {
        {0, "34 Edit subject pre, report and post text"}, {1, "35 Edit Pre Text"}, {2, "35 Edit Post Text"},
        {3, ""}, {4, ""},  // a break, a record of an unknown kind
    };
    // "S,12" stops after the subject and still opens for editing, so trailing fields may be
    // missing from a record.
    OpenNormal(u"S,12:<,12,:>,20,:B:Q,1"_s);
    for (const auto& c : normal) {
        SCOPED_TRACE(c.row);
        tk::SetState(kSectionSummaryList, c.row);
        tk::SetItemState(kSectionSummaryList, c.row, tk::kRowSelected);
        Click(kLayoutEditButton);
        EXPECT_EQ(opened(), QLatin1String(c.opens));
        if (tk::WindowVisible(kSubjectTextsWindow)) Click(kSubjectTextsCancelButton);
        if (tk::WindowVisible(kSectionSubjectWindow)) Click(kSectionSubjectCancelButton);
        tk::SetItemState(kSectionSummaryList, c.row, 0);
    }
    // Opening and cancelling must not rewrite the list, not even the short "S,12" or the unknown
    // "Q,1".
    EXPECT_EQ(layoutEdit.editedSectionList, u"S,12:<,12,:>,20,:B:Q,1"_s);
}

// ---- opening ----

TEST_F(SectionEditorWindows, TitlesAndHeaderIconsSayEditOrAdd) {
    // Whether the header says Edit or Add depends on there being a record at the row, not on the
    // insert flag. Row 1 of "0,1,12: " holds just a space, and row 0 of an empty list does not
    // exist, so both say Add although the flag says replace. The two spaces in the Add title of
    // window 34 are part of the expected text.
    struct Case {
        int window;
        qint32 type;
        QString records;
        qint32 row;
        QString title;
        int overlay;
    } cases[] = {
        {31, kTitleSection, u"0,1,12"_s, 0, u"Edit Title"_s, kOverlayEdit},
        {31, kReportTextSection, u"0,1,12"_s, -1, u"Add Report Text"_s, kOverlayAdd},
        {31, kSubjectEndSection, u"0,1,12: "_s, 1, u"Add Subject End"_s, kOverlayAdd},  // an empty record
        {34, kSubHeadingSection, u"S,12"_s, 0, u"Edit subject pre, report and post text"_s, kOverlayEdit},
        {34, kTitleSection, u"S,12"_s, -1, u"Add  subject pre, report and post text"_s, kOverlayAdd},
        {35, kPreTextSection, u"<,12,"_s, 0, u"Edit Pre Text"_s, kOverlayEdit},
        {35, kPostTextSection, QString(), 0, u"Add Post Text"_s, kOverlayAdd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " " + std::to_string(c.type));
        CloseEditors();
        if (c.window == kTextSectionEditorWindow) OpenAdvanced(c.records);
        else OpenNormal(c.records);
        OpenEditor(c.window, c.type, c.row, c.row < 0);
        const WindowHeader& header = windowHeaderTable.windowHeaders[size_t(c.window)];
        EXPECT_EQ(header.title, c.title);
        // The icon joins the large icon of the section type with an overlay for editing or adding,
        // so a sub-heading and a title opened in window 34 are checked against their own type's
        // icon.
        EXPECT_EQ(header.icon, IconCode(sectionTypes[size_t(c.type)].largeIcon, c.overlay));
        EXPECT_EQ(tk::WindowTitle(c.window), u"Quillmark"_s);
    }
}

// The same window is reopened for four types without being closed, so each pass also shows that
// controls hidden or moved for the previous type are put right. Only the border chooser is common
// to the four.
TEST_F(SectionEditorWindows, WindowThirtyOneIsLaidOutByType) {
    OpenAdvanced(u"3,1:6,1,12,0,0,,0,0:0,1,12:9,0,,12"_s);
    struct Case {
        qint32 type;
        qint32 row;
        // Heights are given as content plus kHeaderHeight. A type with a border alone gets a
        // narrow window of 286, a subject adds width, and a text box raises the height from 147 to
        // 321.
        int width, height, okX;
        int focus;
        // `limits` stands for the heights and word counts, which go with report text; `templates`
        // is the template chooser, shown here for Pre Text.
        bool subject, limits, templates, text;
        const char* subjectLabel;
        const char* png;
    } cases[] = {
        {kSubjectStartSection, 0, 286, 118 + kHeaderHeight, 98, kTextSectionBorderCombo, false, false, false, false, "",
         "section_editor_31_subject_start.png"},
        {kReportTextSection, 1, 795, 321 + kHeaderHeight, 607, kTextSectionSubjectCombo, true, true, false, true, "Text for:",
         "section_editor_31_report_text.png"},
        {kTitleSection, 2, 795, 147 + kHeaderHeight, 607, kTextSectionSubjectCombo, true, false, false, false, "Subject:",
         "section_editor_31_title_edit.png"},
        {kPreTextSection, 3, 795, 321 + kHeaderHeight, 607, kTextSectionSubjectCombo, true, false, true, true, "Subject:",
         "section_editor_31_pre_text.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.png);
        OpenEditor(kTextSectionEditorWindow, c.type, c.row, false);
        EXPECT_EQ(tk::InnerWidth(kTextSectionEditorWindow), c.width);
        EXPECT_EQ(tk::InnerHeight(kTextSectionEditorWindow), c.height);
        EXPECT_EQ(tk::ControlX(kTextSectionOkButton), c.okX);
        // Cancel keeps a distance of 94 to the right of Ok, so the two move together when the
        // width changes.
        EXPECT_EQ(tk::ControlX(kTextSectionCancelButton), c.okX + 94);
        EXPECT_EQ(tk::FocusedControl(kTextSectionEditorWindow), c.focus);
        EXPECT_TRUE(Shown(kTextSectionBorderCombo));
        EXPECT_EQ(Shown(kTextSectionSubjectCombo), c.subject);
        EXPECT_EQ(Shown(kTextSectionBankText), c.subject);
        EXPECT_EQ(Shown(kTextSectionMinHeight), c.limits);
        EXPECT_EQ(Shown(kTextSectionMaxWords), c.limits);
        EXPECT_EQ(Shown(kTextSectionTemplateCombo), c.templates);
        EXPECT_EQ(Shown(kTextSectionText), c.text);
        if (c.subject) {
            EXPECT_EQ(tk::GetText(kTextSectionSubjectLabel), QLatin1String(c.subjectLabel));
        }
        Grab(kTextSectionEditorWindow, c.png);
        Click(kTextSectionCancelButton);
    }
}

TEST_F(SectionEditorWindows, OtherEditorsAreLaidOutAsGiven) {
    // Every field of the "S" record has a different value, so a mix-up between two fields would
    // show in one of the checks below.
    OpenNormal(u"S,12,UHJl,UmVwb3J0,UG9zdA,10,20,30,40:<,-17,UHJl"_s);
    OpenEditor(kSubjectTextsWindow, kTitleSection, 0, false);
    EXPECT_EQ(tk::InnerWidth(kSubjectTextsWindow), 795);
    EXPECT_EQ(tk::InnerHeight(kSubjectTextsWindow), 640 + kHeaderHeight);
    EXPECT_EQ(tk::GetText(kSubjectTextsPreText), u"Pre"_s);
    EXPECT_EQ(tk::GetText(kSubjectTextsReportText), u"Report"_s);
    EXPECT_EQ(tk::GetText(kSubjectTextsPostText), u"Post"_s);
    EXPECT_EQ(tk::GetText(kSubjectTextsMinHeight), u"10"_s);
    EXPECT_EQ(tk::GetText(kSubjectTextsMaxHeight), u"20"_s);
    EXPECT_EQ(tk::GetState(kSubjectTextsMinWords), 30);
    EXPECT_EQ(tk::GetState(kSubjectTextsMaxWords), 40);
    EXPECT_EQ(tk::FocusedControl(kSubjectTextsWindow), kSubjectTextsSubjectCombo);
    EXPECT_EQ(tk::ControlY(kSubjectTextsPostTemplate), 437 + kHeaderHeight);
    Grab(kSubjectTextsWindow, "section_editor_34.png");
    Click(kSubjectTextsCancelButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"S,12,UHJl,UmVwb3J0,UG9zdA,10,20,30,40:<,-17,UHJl"_s);

    OpenEditor(kSectionSubjectWindow, kPreTextSection, 1, false);
    EXPECT_EQ(tk::InnerWidth(kSectionSubjectWindow), 795);
    EXPECT_EQ(tk::InnerHeight(kSectionSubjectWindow), 321 + kHeaderHeight);
    EXPECT_EQ(Chosen(kSectionSubjectCombo), u"Art"_s);
    EXPECT_EQ(tk::GetText(kSectionSubjectBankText), u"art"_s);
    EXPECT_EQ(tk::GetText(kSectionSubjectText), u"Pre"_s);
    // Window 35 serves both Pre and Post Text and keeps the type it was opened for as data on its
    // Ok button.
    EXPECT_EQ(tk::ControlData(kSectionSubjectOkButton), kPreTextSection);
    Grab(kSectionSubjectWindow, "section_editor_35.png");
}

// Adding has no record to take a border from, so the chooser stays where the previous opening left
// it, here at 2 even after Cancel and for another type. The heights and the text are reset, so
// nothing typed earlier leaks into a new section.
TEST_F(SectionEditorWindows, TheBorderChooserKeepsItsLastChoiceWhenAdding) {
    OpenAdvanced(u"3,2"_s);
    OpenEditor(kTextSectionEditorWindow, kSubjectStartSection, 0, false);
    EXPECT_EQ(tk::GetState(kTextSectionBorderCombo), 2);
    Click(kTextSectionCancelButton);
    OpenEditor(kTextSectionEditorWindow, kReportTextSection, -1, true);
    EXPECT_EQ(tk::GetState(kTextSectionBorderCombo), 2);
    EXPECT_EQ(tk::GetText(kTextSectionMinHeight), u"0"_s);
    EXPECT_EQ(tk::GetText(kTextSectionText), QString());
}

TEST_F(SectionEditorWindows, ASecondOpeningIsRefusedAndTheOwnerWaits) {
    OpenAdvanced(u"0,1,12"_s);
    OpenEditor(kTextSectionEditorWindow, kTitleSection, 0, false);
    EXPECT_FALSE(tk::WindowEnabled(kAdvancedLayoutWindow));
    // The editor is still open, so this call yields a message and must leave the title, height and
    // type of the first opening as they were. OpenEditor has nevertheless changed the insert flag
    // and row by then, which is why the test goes on with Cancel and not Ok.
    OpenEditor(kTextSectionEditorWindow, kSubjectStartSection, -1, true);
    ASSERT_EQ(sinks.messages.size(), 1);
    EXPECT_TRUE(sinks.messages[0].notice.text.startsWith(u"Cannot open window as it's already in use."_s));
    EXPECT_EQ(Title(kTextSectionEditorWindow), u"Edit Title"_s);
    EXPECT_EQ(tk::InnerHeight(kTextSectionEditorWindow), 147 + kHeaderHeight);
    // Window 31 keeps the type being edited as data on its border chooser.
    EXPECT_EQ(tk::ControlData(kTextSectionBorderCombo), kTitleSection);

    Click(kTextSectionCancelButton);
    EXPECT_TRUE(tk::WindowEnabled(kAdvancedLayoutWindow));
    EXPECT_FALSE(tk::WindowVisible(kTextSectionEditorWindow));
    // The window's data is back to 0 once it is closed by Cancel, and the next opening is accepted
    // again.
    EXPECT_EQ(tk::WindowData(kTextSectionEditorWindow), 0);
    EXPECT_EQ(layoutEdit.editedSectionList, u"0,1,12"_s);
    OpenEditor(kTextSectionEditorWindow, kTitleSection, 0, false);
    EXPECT_FALSE(tk::WindowEnabled(kAdvancedLayoutWindow));
    Click(kTextSectionOkButton);
    EXPECT_TRUE(tk::WindowEnabled(kAdvancedLayoutWindow));
    // The count is still 1, so the third opening went through without another refusal.
    EXPECT_EQ(sinks.messages.size(), 1);
}

// ---- the events ----

TEST_F(SectionEditorWindows, TheChosenSubjectShowsItsBankAndAddSubjectOpensTheSubjectDialog) {
    // Records the help pages that are asked for, so the test can check the topic.
    test::OpenedPages pages;
    OpenNormal(u"S,12"_s);
    OpenEditor(kSubjectTextsWindow, kTitleSection, 0, false);
    EXPECT_EQ(tk::GetText(kSubjectTextsBankText), u"english"_s);
    Choose(kSubjectTextsSubjectCombo, EntryOf(kSubjectTextsSubjectCombo, u"* Science"_s));
    EXPECT_EQ(tk::GetText(kSubjectTextsBankText), u"science"_s);
    Click(kSubjectTextsHelpButton);
    EXPECT_EQ(pages.HelpTopics(), QStringList{QString()});
    Click(kSubjectTextsAddSubjectButton);
    ASSERT_TRUE(tk::WindowVisible(kSubjectEditWindow));
    EXPECT_EQ(windowHeaderTable.windowHeaders[size_t(kSubjectEditWindow)].title, u"Add Subject"_s);
    // The subject dialog remembers which window called it, here window 34, and that window is
    // disabled while the dialog is up.
    EXPECT_EQ(tk::WindowData(kSubjectEditWindow), kSubjectTextsWindow);
    EXPECT_EQ(recordDialogs.subjectEditAdding, 1);
    EXPECT_FALSE(tk::WindowEnabled(kSubjectTextsWindow));
    // Neither CloseEditors nor TearDown closes this dialog, so the test does it itself.
    tk::CloseWindow(kSubjectEditWindow);
}

// A box that is empty or holds just spaces is filled without a question. A lone line end already
// counts as text and is asked about, and only a Yes replaces it.
TEST_F(SectionEditorWindows, TemplatesLoadAtOnceIntoSpacesAndAskOtherwise) {
    constexpr int kAttendance = 9;  // entry 9: the ninth template
    // Entry 0 of the chooser is the prompt, so entry 9 is textTemplates[8]. The table's texts use
    // CR while the box returns LF, so the expected text is converted before comparing.
    const QString attendance = QString(textTemplates[kAttendance - 1].text).replace(u'\r', u'\n');
    ASSERT_EQ(textTemplates[kAttendance - 1].name, u"Attendance"_s);
    struct Case {
        const char* name;
        QString before;
        int answer;
        bool asked;
        QString after;
    } cases[] = {
        {"empty", QString(), kAnswerNo, false, attendance},
        {"spaces", u"   "_s, kAnswerNo, false, attendance},
        {"a line end, declined", u"\n"_s, kAnswerNo, true, u"\n"_s},
        {"text, declined", u"Mine"_s, kAnswerNo, true, u"Mine"_s},
        {"text, accepted", u"Mine"_s, kAnswerYes, true, attendance},
    };
    OpenNormal(u"<,12,:S,12"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same cases run against windows 35 and 34, each with its own chooser and text box.
        for (auto [window, chooser, box] : {std::tuple{kSectionSubjectWindow, kSectionSubjectTemplateCombo,
                                                       kSectionSubjectText},
                                            std::tuple{kSubjectTextsWindow, kSubjectTextsPostTemplate,
                                                       kSubjectTextsPostText}}) {
            if (window == kSectionSubjectWindow) OpenEditor(window, kPreTextSection, 0, false);
            else OpenEditor(window, kTitleSection, 1, false);
            // Earlier passes may have left a message, and the count below must cover this choice
            // alone.
            sinks.messages.clear();
            sinks.answers = {c.answer};
            // The text is set after the opening because opening fills the box from the record.
            tk::SetText(box, c.before);
            Choose(chooser, kAttendance);
            EXPECT_EQ(tk::GetText(box), c.after) << window;
            // The chooser goes back to the prompt whether the template was loaded or declined.
            EXPECT_EQ(tk::GetState(chooser), 0) << window;
            EXPECT_EQ(sinks.messages.size(), c.asked ? 1 : 0) << window;
            if (c.asked && !sinks.messages.isEmpty()) {
                EXPECT_TRUE(sinks.messages[0].notice.text.contains(
                    u"Are you sure you want to load this template, it will replace what you have now."_s));
            }
            Click(window == kSectionSubjectWindow ? kSectionSubjectCancelButton : kSubjectTextsCancelButton);
        }
    }
}

TEST_F(SectionEditorWindows, EveryChooserListsTheTemplatesAfterItsFirstEntry) {
    OpenNormal(u"S,12"_s);
    // Windows 34 and 35 are opened once to create their choosers. Cancel hides the windows but
    // keeps the controls, so they can still be read below, after the normal layout window has been
    // closed.
    OpenEditor(kSubjectTextsWindow, kTitleSection, 0, false);
    Click(kSubjectTextsCancelButton);
    OpenEditor(kSectionSubjectWindow, kPreTextSection, -1, true);
    Click(kSectionSubjectCancelButton);
    tk::CloseWindow(kLayoutEditorWindow);
    OpenAdvanced(u"9,0,,0"_s);
    OpenEditor(kTextSectionEditorWindow, kPreTextSection, 0, false);
    for (int chooser : {kTextSectionTemplateCombo, kSubjectTextsPreTemplate, kSubjectTextsPostTemplate,
                        kSectionSubjectTemplateCombo}) {
        // One entry more than there are templates, because of the prompt. Entry 16 is therefore
        // textTemplates[15].
        ASSERT_EQ(tk::ItemCount(chooser), textTemplates.size() + 1) << chooser;
        EXPECT_EQ(tk::ItemText(chooser, 0), u"Select and load template..."_s);
        EXPECT_EQ(tk::ItemText(chooser, 16), u"Personal qualities - Key"_s);
    }
    // A template chosen into window 31 goes into its Pre Text, written with CR.
    Choose(kTextSectionTemplateCombo, 12);
    Click(kTextSectionOkButton);
    EXPECT_EQ(layoutEdit.editedSectionList,
              u"9,0,W2dyYWRlcywwLDAsMCwwLDAsMCwwLDAsMCwwXQ,0"_s);
}

// From each palette row that window 31 adds, the palette moves on one row;
// after Subject End it offers Subject Start again.
TEST_F(SectionEditorWindows, ThePaletteMovesOnAfterEachAddedSection) {
    OpenAdvanced(QString());
    // Rows 2 to 9 of the palette are the types window 31 edits. They are set explicitly each time,
    // so a wrong move after one row fails that pass alone.
    for (int row = 2; row <= 9; ++row) {
        SCOPED_TRACE(row);
        tk::SetState(kSectionPalette, row);
        Click(kAdvancedAddButton);
        ASSERT_TRUE(tk::WindowVisible(kTextSectionEditorWindow));
        // A palette row carries its section type as item data, which must be the type the editor
        // was opened for.
        EXPECT_EQ(tk::ControlData(kTextSectionBorderCombo), tk::ItemData(kSectionPalette, row));
        Click(kTextSectionOkButton);
        // The palette moves on Ok: from 2 to 3 and so on up to 9, and from 9 back to 2.
        EXPECT_EQ(tk::GetState(kSectionPalette), row == 9 ? 2 : row + 1);
    }
    EXPECT_EQ(tk::ItemCount(kAdvancedSectionList), 8);
    // Cancel adds nothing and leaves the palette.
    tk::SetState(kSectionPalette, 4);
    Click(kAdvancedAddButton);
    Click(kTextSectionCancelButton);
    EXPECT_EQ(tk::GetState(kSectionPalette), 4);
    EXPECT_EQ(tk::ItemCount(kAdvancedSectionList), 8);
}

}  // namespace
}  // namespace qm
