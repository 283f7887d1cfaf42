/*
 * Builds report pages from section lists and checks the items, pupil values and page size that
 * result. The fixture fills the shared records with one pupil, three subjects and two forms, but
 * adds no layout. A test of a laid-out page therefore calls AddProfile first, then
 * BuildReportPage, and only then reads pageItemList, openPupil or startupState. These objects are
 * global, so a test that builds several pages in a loop replaces or clears whatever the next pass
 * must not inherit. Sections are written as text in the layout's own notation and results are
 * compared through DescribePage's rows or through single items.
 */
#include "model/signed_in.h"
#include "render/report_page.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

#include "core/server_text.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "page_fixture.h"
#include "render/page_item_widgets.h"
#include "text/text_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::DescribePage;
using ReportPageRows = std::vector<std::string>;

// The sections' texts are server text values; "{Before}" in a test's section
// list stands for the encoded "Before".
QString Encoded(QString sections) {
    // The search starts again from the front after each replacement, so the loop ends because a
    // pass removes one '{' and the encoded text must not bring a new one. The first '}' closes the
    // text: braces need a partner and cannot be nested.
    for (qsizetype open = sections.indexOf(u'{'); open >= 0; open = sections.indexOf(u'{')) {
        const qsizetype close = sections.indexOf(u'}', open);
        // The braces go together with the text between them. In "9,0,{Before},12" open is 4 and
        // close is 11, so 8 characters are replaced by the encoding of the 6 from position 5.
        sections.replace(open, close - open + 1, EncodeServerText(sections.mid(open + 1, close - open - 1)));
    }
    return sections;
}

// The pupil is number 100 in form 3 and has layout 20, while the signed-in teacher has form 4.
// Tests rely on these ids: AddDocument and Downloaded are tied to pupil 100, and layouts are
// mostly added under id 20.
class ReportPage : public test::PageTest {
protected:
    void SetUp() override {
        // The base goes first so that the values below have the last word over anything it sets.
        PageTest::SetUp();
        // The school's own report set and the open one are both 5. The choice of layout depends on
        // whether they are equal, so a test that wants the other branch opens set 6.
        schoolDetails.report = 5;
        schoolRecords.currentReportId = 5;
        schoolRecords.reportList = {Report(5, u"Summer 2024"_s), Report(6, u"Spring 2023"_s)};
        // Maths and Biology take the default bank, language and country. Art alone differs in all
        // three, so an item that carries its values must have looked its subject up.
        schoolRecords.subjectList = {Subject(12, u"Maths"_s), Subject(13, u"Science>Biology"_s),
                                     Subject(15, u"Art"_s, u"Art bank"_s, u"French"_s, u"France"_s)};
        // Form 3 has a different layout for each season, form 4 only one for summer; 0 stands for
        // no layout.
        schoolRecords.formList = {Form(3, u"Ash"_s, 20, 23, 24), Form(4, u"Birch"_s, 21, 0, 0)};
        StudentRecord pupil;
        pupil.id = 100;
        pupil.forename = u"Ada"_s;
        pupil.surname = u"Hart"_s;
        pupil.form_id = 3;
        pupil.profile_id = 20;
        schoolRecords.studentList = {pupil};
        reportPage.currentStudentId = 100;
        signedIn.userFormId = 4;
        // Taught subjects are looked up by their lower-case name, so the key is "maths" although
        // the subject is called "Maths".
        workingValues.taughtSubjectNames.insert(u"maths"_s, 1);
    }

    static ReportRecord Report(qint32 id, const QString& name) {
        ReportRecord report;
        report.id = id;
        report.name = name;
        return report;
    }
    static SubjectRecord Subject(qint32 id, const QString& name, const QString& bank = QString(),
                                 const QString& language = u"English"_s, const QString& country = u"United Kingdom"_s) {
        SubjectRecord subject;
        subject.id = id;
        subject.name = name;
        subject.bank = bank;
        subject.language = language;
        subject.country = country;
        return subject;
    }
    // The three layout ids are in the order of currentSeason: 0 picks summer, 1 spring and 2
    // winter.
    static FormRecord Form(qint32 id, const QString& name, qint32 summer, qint32 spring, qint32 winter) {
        FormRecord form;
        form.id = id;
        form.name = name;
        form.profile_id = summer;
        form.profile1_id = spring;
        form.profile2_id = winter;
        return form;
    }
    // With advanced 1 the sections are used as written; with 0 the short normal form is expanded
    // first. The profile is appended, so adding an id a second time leaves two entries in the
    // list.
    static void AddProfile(qint32 id, const QString& sections, qint32 advanced = 1, qint32 orientation = 0) {
        ProfileRecord profile;
        profile.id = id;
        profile.sectionlist = Encoded(sections);
        profile.advanced = advanced;
        profile.orientation = orientation;
        schoolRecords.profileList.append(profile);
    }
    // The key is made of the report set and the pupil, so a second document for the same set
    // replaces the first. A profileId of 0 leaves the choice of layout to the document's form.
    static void AddDocument(qint32 reportId, qint32 formId, qint32 profileId = 0) {
        DocumentRecord document;
        document.report_id = reportId;
        document.student_id = 100;
        document.form_id = formId;
        document.profile_id = profileId;
        reportContent.documentMap.insert(DocumentKey(reportId, 100), document);
    }
    // The index must exist, since the pointer is followed unchecked. A Header is put before an
    // ordinary first section, so that section is Item(1) and not Item(0).
    static const PageItem& Item(qsizetype index) { return *pageItemList.At(index); }
};

TEST_F(ReportPage, SectionsBecomeItemsWithTheirPageFurniture) {
    // Sections are parted by ':' and their fields by ','. The first field is the type, the second
    // shows up as "b" in a row, and a leading '*' switches the section off. The subject is usually
    // third, but for types 9 and 10 the text comes before it: "10,2,{After},15" gives "Post Text
    // b2 s15".
    const struct { const char* what; const char* sections; qint32 advanced; ReportPageRows page; } cases[] = {
        {"a Header before the first section, a Footer after the last", "3,1:0,1,12:6,1,12,0,0,,0,0:7,1", 1,
         {"Header h200", "Subject Start b1", "Title b1 s12 \"Maths\"", "Report Text b1 s12", "Subject End b1",
          "Footer h200"}},
        {"a normal layout is expanded first", "1S,12,,,,0,0,0,0", 0,
         {"Header h200", "Subject Start b1", "Title b1 s12 \"Maths\"", "Report Text b1 s12", "Subject End b1",
          "Footer h200"}},
        {"a Header while a page is open closes it", "0,0,12:1:0,0,15", 1,
         {"Header h200", "Title s12 \"Maths\"", "Footer h200", "Page Gap h80", "Header h200", "Title s15 \"Art\"",
          "Footer h200"}},
        {"a Footer followed by a Title", "2:0,0,12", 1,
         {"Header h200", "Footer h200", "Page Gap h80", "Header h200", "Title s12 \"Maths\"", "Footer h200"}},
        {"no second closing Footer", "1:0,0,12:2", 1, {"Header h200", "Title s12 \"Maths\"", "Footer h200"}},
        {"a Page Gap first needs no Header before it", "8:0,0,12", 1,
         {"Page Gap h80", "Header h200", "Title s12 \"Maths\"", "Footer h200"}},
        {"all switched off", "*1:*0,0,12: :*2", 1, {}},
        {"types outside the table keep only their code", "13,1:99,2,12:-1", 1,
         {"Header h200", "#13 room0", "#99", "#-1", "Footer h200"}},
        {"a type that is no number reads as a Title", "Title,0,12", 1,
         {"Header h200", "Title s12 \"Maths\"", "Footer h200"}},
        {"texts are decoded", "9,0,{Before},12:11,0,1200,{logo c,900,,900}:10,2,{After},15", 1,
         {"Header h200", "Pre Text s12 \"Before\"", "Custom Surface h1200 \"logo c,900,,900\"",
          "Post Text b2 s15 \"After\"", "Footer h200"}},
        {"a sub-subject shows its own part", "0,1,13:5,1,13", 1,
         {"Header h200", "Title b1 s13 \"Biology\"", "Sub-Heading b1 s13 \"Biology\"", "Footer h200"}},
        {"an unknown subject", "0,0,77:6,0,77,0,0,,0,0", 1, {"Header h200", "Title s77 \"- - -\"", "Report Text s77",
                                                              "Footer h200"}},
        {"heights of texts and grids", "6,0,12,-3,400,{Default},0,0:12,1,15,300,{1,2,1},{a|b}", 1,
         {"Header h200", "Report Text s12 h-3 \"Default\"", "Grid b1 s15 h300 \"a|b\"", "Footer h200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // AddProfile appends, so without this the layouts of earlier cases would still be in the
        // list under the same id 20.
        schoolRecords.profileList.clear();
        AddProfile(20, QString::fromUtf8(c.sections), c.advanced);
        // The result is 0 even for the case whose sections are all switched off and whose page is
        // empty, so it does not tell whether there is a page.
        EXPECT_EQ(BuildReportPage(), 0);
        EXPECT_EQ(DescribePage(), c.page);
    }
}

TEST_F(ReportPage, ItemsCarryTheirLimitsAndSubject) {
    // With the added Header the items are Header 0, Title 1, Report Text 2 and Grid 3. The Report
    // Text's fields after the subject are least height, greatest height, default text, least words
    // and most words.
    AddProfile(20, u"0,1,15:6,1,15,-2,-6,{Default},10,250:12,0,15,-4,{1,2,1},"_s);
    BuildReportPage();
    const PageItem& text = Item(2);
    EXPECT_EQ(text.minHeight, -2);
    EXPECT_EQ(text.maxHeight, -6);
    EXPECT_EQ(text.minWords, 10);
    EXPECT_EQ(text.maxWords, 250);
    EXPECT_EQ(text.defaultText, u"Default"_s);
    // Bank, language and country are not in the section list; they come from the record of subject
    // 15.
    EXPECT_EQ(text.bank, u"Art bank"_s);
    EXPECT_EQ(text.language, u"French"_s);
    EXPECT_EQ(text.country, u"France"_s);
    EXPECT_EQ(text.headingText, u"Art"_s);
    // The caret stands after the last character, and "Default" has 7.
    EXPECT_EQ(text.caret, 7);
    // Building only describes the page: nothing has been drawn and no widget has been made at this
    // point.
    EXPECT_EQ(text.drawn, 0);
    EXPECT_EQ(WidgetOf(text).gadget, 0);
    const PageItem& grid = Item(3);
    // A Grid has a single height field, and it serves as both limits.
    EXPECT_EQ(grid.minHeight, -4);
    EXPECT_EQ(grid.maxHeight, -4);
    EXPECT_EQ(grid.gridDefinition, u"1,2,1"_s);
    EXPECT_EQ(grid.state, 1);
}

TEST_F(ReportPage, BatchscribePageIsFixed) {
    reportPage.batchscribeMode = 1;
    reportPage.batchscribeSubjectName = u"Maths"_s;
    reportPage.batchscribeText = u"Has worked hard."_s;
    schoolRecords.currentReportId = 0;  // whatever pupil, report set or layout
    // No layout was added and no report set is open, either of which would leave an ordinary page
    // empty. The title takes its subject from batchscribeSubjectName, so the rows show no subject
    // id.
    BuildReportPage();
    const ReportPageRows page = {"Header", "Subject Start b1", "Title b1 \"Batchscribe: Maths\"",
                       "Report Text b1 \"Has worked hard.\"", "Subject End b1",
                       "Pre Text \"Write as if you are writing just for [forename] [surname].   For example, use "
                       "[forename] if you want to write a forename and [he/she], [his/her], etc when writing with "
                       "regard to pronouns.\"",
                       "Footer"};
    EXPECT_EQ(DescribePage(), page);
    EXPECT_TRUE(openPupil.currentStudentForename.isEmpty()) << "the open pupil's values stay as they were";
}

TEST_F(ReportPage, TheLayoutComesFromThePupilDocumentOrForm) {
    // Each layout has one Custom Surface whose text names the layout, for example "P22", so the
    // text of Item(1) tells which was chosen.
    for (qint32 id : {20, 21, 22, 23, 24}) AddProfile(id, u"11,0,100,{P%1}"_s.arg(id));
    // In the school's own set the pupil's layout wins and the document is ignored; with 0 there,
    // the form's layout for the season is used. In another set the order is the document's layout,
    // then that of the document's form, then, without a document, that of the pupil's form. An id
    // that is set but not in the list, such as 99, does not fall back to another one.
    const struct {
        const char* what;
        qint32 reportId;
        qint32 season;
        qint32 pupilProfile;
        // A function and not a value, because the document has to be added after the loop has
        // cleared the map.
        std::function<void()> document;
        const char* layout;  // empty: no page
    } cases[] = {
        {"the pupil's own in the school's report set", 5, 0, 20, [] { AddDocument(5, 4, 22); }, "P20"},
        {"the form's for the season when the pupil has none", 5, 1, 0, [] {}, "P23"},
        {"the document's in another report set", 6, 0, 20, [] { AddDocument(6, 4, 22); }, "P22"},
        {"the document's form's", 6, 0, 20, [] { AddDocument(6, 4, 0); }, "P21"},
        {"the pupil's form's for spring", 6, 1, 20, [] {}, "P23"},
        {"the pupil's form's for winter", 6, 2, 20, [] {}, "P24"},
        {"no such layout", 5, 0, 99, [] {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reportContent.documentMap.clear();
        schoolRecords.currentReportId = c.reportId;
        schoolRecords.currentSeason = c.season;
        schoolRecords.studentList[0].profile_id = c.pupilProfile;
        c.document();
        // Without the reset the forename from the previous case would satisfy the last check even
        // if this build had set nothing.
        openPupil.reset();
        BuildReportPage();
        if (*c.layout) {
            // The surface sits between the added Header and Footer, which makes three. The
            // assertion stops the test here, before Item(1) can reach past the end of an empty
            // page.
            ASSERT_EQ(pageItemList.Count(), 3);
            EXPECT_EQ(Item(1).text, QString::fromUtf8(c.layout));
        } else {
            EXPECT_TRUE(pageItemList.IsEmpty());
        }
        EXPECT_EQ(openPupil.currentStudentForename, u"Ada"_s) << "the pupil's values are set either way";
    }
}

TEST_F(ReportPage, NoReportSetOrPupilLeavesThePageEmpty) {
    AddProfile(20, u"0,0,12"_s);
    // Unlike a missing layout, these two cases end before the pupil's values are set, so openPupil
    // must stay empty.
    const struct { const char* what; qint32 reportId; qint32 studentId; } cases[] = {
        {"no report set", 0, 100},
        {"no such pupil", 5, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schoolRecords.currentReportId = c.reportId;
        reportPage.currentStudentId = c.studentId;
        BuildReportPage();
        EXPECT_TRUE(pageItemList.IsEmpty());
        EXPECT_TRUE(openPupil.currentStudentForename.isEmpty());
    }
}

TEST_F(ReportPage, OrientationSetsThePageSize) {
    AddProfile(20, u"0,0,12"_s, 1, 0);
    AddProfile(21, u"0,0,12"_s, 1, 1);
    // The steps depend on their order, as each starts from the page size the last one left. Layout
    // 21 comes twice to show that a second landscape build does not swap the sides back. Sizes are
    // in tenths of a millimetre, so 2100 by 2970 is A4 upright.
    const struct { qint32 profile; int width; int height; } steps[] = {
        {20, 2100, 2970}, {21, 2970, 2100}, {21, 2970, 2100}, {20, 2100, 2970},
    };
    for (const auto& step : steps) {
        schoolRecords.studentList[0].profile_id = step.profile;
        BuildReportPage();
        EXPECT_EQ(startupState.pageWidth, step.width) << step.profile;
        EXPECT_EQ(startupState.pageHeight, step.height) << step.profile;
    }
    // A layout of the orientation built last leaves the page size alone.
    startupState.pageWidth = 2000;
    BuildReportPage();
    EXPECT_EQ(startupState.pageWidth, 2000);
}

// An edit waiting in the queue, for subject 12. Its state, grade and scaler differ from those of
// Downloaded, so a test can tell from any of them which source an item was filled from.
PendingParagraph Queued(qint32 student, qint32 report, const QString& text, qint32 invalid = 0) {
    PendingParagraph entry;
    entry.student = student;
    entry.subject = 12;
    entry.report = report;
    entry.text = text;
    entry.state = 2;
    entry.assessment = 3;
    entry.assesstext = u"Secure"_s;
    entry.words = 4;
    entry.grade = u"B"_s;
    entry.scaler = 10;
    entry.invalid = invalid;
    return entry;
}

// A paragraph of the open pupil and report set. It does not hold its own id: that is the key under
// which a test puts it in paragraphMap.
ParagraphRecord Downloaded(qint32 subject, const QString& body, const QString& grade) {
    ParagraphRecord paragraph;
    paragraph.report_id = 5;
    paragraph.student_id = 100;
    paragraph.subject_id = subject;
    paragraph.text = body;
    paragraph.grade = grade;
    paragraph.state = 3;
    paragraph.assessment = 2;
    paragraph.assesstext = u"At"_s;
    paragraph.words = 2;
    paragraph.scaler = -5;
    return paragraph;
}

TEST_F(ReportPage, ParagraphValuesComeFromTheQueueThenTheParagraphThenTheLayout) {
    AddProfile(20, u"0,0,12:6,0,12,0,0,{Write here},0,0"_s);
    // The keys are strings but must be compared as numbers: as text "902" sorts before "91", yet
    // paragraph 91 has to win. A queued edit leaves paragraphId at 0 even where a downloaded
    // paragraph exists.
    const struct {
        const char* what;
        QList<PendingParagraph> queue;
        QList<std::pair<QString, ParagraphRecord>> paragraphs;
        const char* text;
        qint32 paragraphId;
        qint32 state;
        const char* grade;
        qint32 scaler;
        // What the source held, before any default text was put in. For the blank paragraph this
        // stays "  " while the item shows "Write here"; its id, state and grade are kept too.
        const char* loadedText;
        const char* defaultFill;
    } cases[] = {
        {"a valid queued edit wins",
         {Queued(100, 5, u"Queued text"_s)},
         {{u"700"_s, Downloaded(12, u"Downloaded text"_s, u"C"_s)}},
         "Queued text", 0, 2, "B", 10, "Queued text", ""},
        {"an invalid queued edit is skipped",
         {Queued(100, 5, u"Queued text"_s, 1)},
         {{u"700"_s, Downloaded(12, u"Downloaded text"_s, u"C"_s)}},
         "Downloaded text", 700, 3, "C", -5, "Downloaded text", ""},
        {"edits of another pupil or report set do not count",
         {Queued(101, 5, u"Other pupil"_s), Queued(100, 6, u"Other set"_s)},
         {{u"700"_s, Downloaded(12, u"Downloaded text"_s, u"C"_s)}},
         "Downloaded text", 700, 3, "C", -5, "Downloaded text", ""},
        {"the lowest paragraph id of a subject",
         {},
         {{u"902"_s, Downloaded(12, u"Later copy"_s, u"D"_s)}, {u"91"_s, Downloaded(12, u"First copy"_s, u"C"_s)}},
         "First copy", 91, 3, "C", -5, "First copy", ""},
        {"no paragraph: the default text", {}, {{u"700"_s, Downloaded(15, u"Art text"_s, u"A"_s)}}, "Write here", 0,
         1, "", 0, "", "Write here"},
        {"a blank paragraph: the default text", {}, {{u"700"_s, Downloaded(12, u"  "_s, u"C"_s)}}, "Write here",
         700, 3, "C", -5, "  ", "Write here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reportContent.pendingParagraphList = c.queue;
        reportContent.paragraphMap.clear();
        for (const auto& [key, paragraph] : c.paragraphs) reportContent.paragraphMap.insert(key, paragraph);
        BuildReportPage();
        // Header, Title, then the Report Text.
        const PageItem& item = Item(2);
        EXPECT_EQ(item.text, QString::fromUtf8(c.text));
        EXPECT_EQ(item.paragraphId, c.paragraphId);
        EXPECT_EQ(item.state, c.state);
        EXPECT_EQ(item.loaded.state, c.state);
        EXPECT_EQ(item.grade, QString::fromUtf8(c.grade));
        EXPECT_EQ(item.loaded.grade, QString::fromUtf8(c.grade));
        EXPECT_EQ(item.scaler, c.scaler);
        EXPECT_EQ(item.loaded.scaler, c.scaler);
        EXPECT_EQ(item.loaded.text, QString::fromUtf8(c.loadedText));
        EXPECT_EQ(item.defaultFill, QString::fromUtf8(c.defaultFill));
        EXPECT_EQ(item.caret, item.text.size());
    }
}

TEST_F(ReportPage, AGradeIsCopiedToEveryItemOfItsSubject) {
    // The sections give a Header, four items of subject 12, two of subject 15 and a Footer. Only
    // the Report Texts have paragraphs, yet the Titles before them get the grade as well, and
    // Header and Footer stay without one.
    AddProfile(20, u"0,0,12:9,0,{Intro},12:6,0,12,0,0,,0,0:12,0,12,0,,:0,0,15:6,0,15,0,0,,0,0"_s);
    reportContent.paragraphMap.insert(u"700"_s, Downloaded(12, u"Maths text"_s, u"B"_s));
    reportContent.paragraphMap.insert(u"701"_s, Downloaded(15, u"Art text"_s, u"A"_s));
    BuildReportPage();
    QStringList grades;
    for (const PageItem& item : pageItemList) grades.append(item.grade);
    EXPECT_EQ(grades, (QStringList{u""_s, u"B"_s, u"B"_s, u"B"_s, u"B"_s, u"A"_s, u"A"_s, u""_s}));
}

TEST_F(ReportPage, TextsOfSubjectsTheTeacherDoesNotWriteAreReadOnly) {
    // Items: Header, Report Text before any Title, Title 12, Report Text 12,
    // Grid 12, Title 15, Pre 15, Report Text 15, Post 15, Title 13, Report
    // Text 13, Footer.
    AddProfile(20, u"6,0,15,0,0,,0,0:0,0,12:6,0,12,0,0,,0,0:12,0,12,0,,:0,0,15:9,0,{Pre},15:6,0,15,0,0,,0,0:"
                   u"10,0,{Post},15:0,0,13:6,0,13,0,0,,0,0"_s);
    // The form that counts is the document's, not the pupil's own: in the last case pupil and
    // teacher are both in form 3, but without a document the subjects decide. Each digit of
    // readOnly belongs to one item, so "000000111010" marks items 6, 7, 8 and 10.
    const struct {
        const char* what;
        qint32 documentForm;  // 0: no document
        qint32 teacherForm;
        QStringList taught;
        const char* readOnly;
    } cases[] = {
        {"the teacher's own form", 3, 3, {u"maths"_s}, "000000000000"},
        {"another form", 3, 4, {u"maths"_s}, "000000111010"},
        {"a sub-subject taught by its whole name", 3, 4, {u"maths"_s, u"science>biology"_s}, "000000111000"},
        {"a sub-subject's own part does not count", 3, 4, {u"maths"_s, u"biology"_s}, "000000111010"},
        {"no document: as another form", 0, 3, {u"maths"_s}, "000000111010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reportContent.documentMap.clear();
        if (c.documentForm != 0) AddDocument(5, c.documentForm);
        signedIn.userFormId = c.teacherForm;
        workingValues.taughtSubjectNames.clear();
        for (const QString& name : c.taught) workingValues.taughtSubjectNames.insert(name, 1);
        BuildReportPage();
        std::string flags;
        for (const PageItem& item : pageItemList) flags += char('0' + item.readOnly);
        EXPECT_EQ(flags, c.readOnly);
    }
}

UserRecord Teacher(qint32 id, const QString& name, qint32 formId, const QString& access = QString()) {
    UserRecord user;
    user.id = id;
    user.fullname = name;
    user.form_id = formId;
    user.access = access;
    return user;
}

TEST_F(ReportPage, TheOpenPupilsValuesAreSet) {
    AddProfile(20, u"0,0,12"_s);
    // A user counts as a form teacher through form_id or through an access list that names the
    // form after a '*', in upper or lower case. Cat Cole has no form but "*ASH" matches form Ash.
    // The suffix is "s" from two teachers on.
    const struct {
        QList<UserRecord> users;
        const char* teachers;
        const char* suffix;
    } cases[] = {
        {{Teacher(1, u"Ann Able"_s, 3)}, "Ann Able", ""},
        {{Teacher(1, u"Ann Able"_s, 3), Teacher(2, u"Ben Bell"_s, 3), Teacher(3, u"Dee Dunn"_s, 4)},
         "Ann Able and Ben Bell", "s"},
        {{Teacher(1, u"Ann Able"_s, 3), Teacher(2, u"Ben Bell"_s, 3), Teacher(3, u"Cat Cole"_s, 0, u"*birch, *ASH"_s)},
         "Ann Able, Ben Bell and Cat Cole", "s"},
    };
    for (const auto& c : cases) {
        schoolRecords.userList = c.users;
        BuildReportPage();
        EXPECT_EQ(openPupil.currentFormTeachers, QString::fromUtf8(c.teachers));
        EXPECT_EQ(openPupil.teachersSuffix, QString::fromUtf8(c.suffix));
    }

    StudentRecord& pupil = schoolRecords.studentList[0];
    // Authorised absences are what remains: 190 - 175 - 5 = 10. The percentage is rounded to one
    // decimal, as 175 / 190 is 92.105 and the tolerance below would not let that pass for 92.1.
    pupil.total = 190;
    pupil.attended = 175;
    pupil.unauthorised = 5;
    BuildReportPage();
    EXPECT_EQ(openPupil.currentStudentAuthorised, 10);
    EXPECT_NEAR(openPupil.currentStudentAttendedPercent, 92.1, 1e-4);

    // A total of 0 cannot be divided by, so the percentages are marked unknown; the late count
    // does not depend on the total and is still passed on.
    pupil.total = 0;
    pupil.attended = 0;
    pupil.unauthorised = 0;
    pupil.late = 3;
    BuildReportPage();
    // No sessions: no percentage, never "100% attendance" of nothing.
    EXPECT_TRUE(openPupil.currentStudentPercentsUnknown);
    EXPECT_EQ(openPupil.currentStudentLate, 3);
}

}  // namespace
}  // namespace qm
