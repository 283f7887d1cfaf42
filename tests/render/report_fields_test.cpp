// Field tags and pronoun lists as the text renderer shows them for the open
// pupil, on the recording output.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/clock.h"
#include "markup_fixture.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "render/pagination.h"
#include "render/section_render.h"
#include "text/text_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::MarkupCall;

// Red sits in the lowest byte, so the packed value is 0x307020.
constexpr quint32 kReportGreen = 32 + 256 * 112 + 65536 * 48;  // RGB(32, 112, 48)

// Noon in local time stays clear of midnight, so a shift of an hour or so cannot move the value to
// a neighbouring day.
qint64 LocalNoon(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(12, 0)).toSecsSinceEpoch();
}

// Opens one pupil whose values differ from field to field, so that a tag reading the wrong field
// shows up in the compared text. The tests then change just the fields their cases are about.
class ReportFields : public test::MarkupTest {
protected:
    void SetUp() override {
        MarkupTest::SetUp();
        OpenPupilValues& p = openPupil;
        p.currentStudentForename = u"Amelia"_s;
        p.currentStudentSurname = u"Jones"_s;
        p.currentStudentKnownAs = u"Millie"_s;
        p.currentStudentUpn = u"A123"_s;
        p.currentStudentFormName = u"3P"_s;
        p.currentStudentYearName = u"Year 3"_s;
        p.currentReportName = u"Summer 2025"_s;
        p.currentFormTeachers = u"Mrs Patel and Mr Okafor"_s;
        p.teachersSuffix = u"s"_s;
        p.headTeacherName = u"Ms Ashdown"_s;
        p.deputyHeadName = u"Mr Baker"_s;
        p.attendanceUnit = u"sessions"_s;
        // The counts agree with each other: 10 authorised and 4 unauthorised make 14 absences, and
        // with 180 attended that is 194. The percentages follow from them, except the absences at
        // a round 7.0 instead of 7.2, which lets a test see a whole number shown without decimals.
        p.currentStudentAttended = 180;
        p.currentStudentAuthorised = 10;
        p.currentStudentUnauthorised = 4;
        p.currentStudentLate = 3;
        p.currentStudentAbsences = 14;
        p.currentStudentTotal = 194;
        p.currentStudentAttendedPercent = 92.78;
        p.currentStudentAuthorisedPercent = 5.15;
        p.currentStudentUnauthorisedPercent = 2.06;
        p.currentStudentLatePercent = 1.546;
        p.currentStudentAbsencesPercent = 7.0;
        // The birth date is midnight UTC while the page date is local noon. A local midnight here
        // would fall on 4 March in UTC for zones east of Greenwich.
        p.currentStudentDob = qint32(QDateTime(QDate(2014, 3, 5), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
        p.pageDate = qint32(LocalNoon(2025, 7, 18));
        schoolDetails.name = u"Larkspur Primary"_s;
        SubjectRecord science;
        science.id = 31;
        science.name = u"Science"_s;
        schoolRecords.subjectList.append(science);
        item.type = kReportTextSection;
        // Matches the id of the subject added above, which is how [subject] comes to show its
        // name.
        item.subjectId = 31;
        item.language = u"English"_s;
        // With this setting at 0 the [name] tag is expected to put the forename before the
        // surname.
        userSettings.SortStudents = 0;
        item.country = u"United Kingdom"_s;
        SetToday(2025, 7, 18);
    }
    void TearDown() override {
        MarkupTest::TearDown();
    }
    void SetToday(int year, int month, int day) {
        const qint64 now = LocalNoon(year, month, day);
        // The lambda holds its own copy of the time, so it stays valid after this function
        // returns. Ages are reckoned from this clock, not from the page date.
        programClock.secondsNow = [now] { return now; };
    }
    // What the text shows, every drawn piece in order.
    std::string Shown(const QString& text, const MarkupCall& call = MarkupCall()) {
        // Clearing first keeps the pieces of an earlier call out of the result. The pieces are
        // joined without separators, so line breaks leave no mark, and a tag that draws nothing
        // between a and b gives "ab".
        Clear();
        Render(text, call);
        QString shown;
        for (const test::DrawnText& t : out.texts) shown += t.text;
        return shown.toStdString();
    }
};

TEST_F(ReportFields, EachFieldShowsTheOpenPupilsValue) {
    const struct {
        const char* tag;
        const char* shown;
    } cases[] = {
        {"[forename]", "Amelia"},
        {"[KnownAs]", "Millie"},
        {"[surname]", "Jones"},
        {"[name]", "Amelia Jones"},
        {"[upn]", "A123"},
        {"[form]", "3P"},
        {"[class]", "3P"},
        {"[year]", "Year 3"},
        {"[sessions]", "sessions"},
        {"[report]", "Summer 2025"},
        {"Teacher[teachers]: [teacher]", "Teachers: Mrs Patel and Mr Okafor"},
        {"[classteacher]", "Mrs Patel and Mr Okafor"},
        {"[head]", "Ms Ashdown"},
        {"[headteacher]", "Ms Ashdown"},
        {"[deputy]", "Mr Baker"},
        {"[deputyhead]", "Mr Baker"},
        {"[school]", "Larkspur Primary"},
        {"[subject]", "Science"},
        {"[language]", "English"},
        {"[country]", "United Kingdom"},
        {"[attended]", "180"},
        {"[authorised]", "10"},
        {"[unauthorised]", "4"},
        {"[late]", "3"},
        {"[absences]", "14"},
        {"[total]", "194"},
        {"[attended%]", "92.8"},
        {"[authorised%]", "5.2"},
        {"[unauthorised%]", "2.1"},
        {"[late%]", "1.5"},
        {"[absences%]", "7"},
        {"[alias]", "[alias]"},  // a tag of the field merge only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Shown(QString::fromLatin1(c.tag)), c.shown);
    }
}

// The birth date is Wednesday 5 March 2014 and the page date Friday 18 July 2025. The forms ending
// in -1 give the year before, so yy-1 turns 2025 into 24. Formats are matched without regard to
// case or surrounding blanks. An unknown format, or a date tag without one, draws nothing instead
// of falling back to a default.
TEST_F(ReportFields, DatesInTwelveFormatsAndAgesOnAFixedToday) {
    const struct {
        const char* tag;
        const char* shown;
    } cases[] = {
        {"[dob,dd]", "05"},          {"[dob,mm]", "03"},        {"[dob,yyyy]", "2014"},
        {"[dob,day3]", "Wed"},       {"[dob,day]", "Wednesday"}, {"[dob,d]", "5"},
        {"[dob,m]", "3"},            {"[dob,month]", "March"},  {"[dob,month3]", "Mar"},
        {"[dob,yy]", "14"},          {"[dob,yyyy-1]", "2013"},  {"[dob,yy-1]", "13"},
        {"[dob, DD ]", "05"},        {"[date,day]", "Friday"},  {"[date,dd]", "18"},
        {"[date,month]", "July"},    {"[date,yy-1]", "24"},     {"[date,yyyy]", "2025"},
        {"a[dob,ddd]b", "ab"},       {"a[dob]b", "ab"},         {"a[date,years]b", "ab"},
        {"[age]", "11"},             {"[age,text]", "Eleven"},  {"a[age,years]b", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Shown(QString::fromLatin1(c.tag)), c.shown);
    }
    // The day before the tenth birthday and the birthday itself.
    SetToday(2024, 3, 4);
    // The years differ by 10, but the birthday is still a day away, so one is taken off. The page
    // date is still in 2025 here, which shows that the age does not depend on it.
    EXPECT_EQ(Shown(u"[age]"_s), "9");
    SetToday(2024, 3, 5);
    EXPECT_EQ(Shown(u"[age]"_s), "10");
    EXPECT_EQ(Shown(u"[age,TEXT]"_s), "Ten");
}

TEST_F(ReportFields, AFieldThatShowsNothingLeavesNoTrace) {
    MarkupCall call;
    call.right = 100;
    // Past the right limit an empty word would start a line of its own.
    Render(u"aaaaaaaaaaaaaaa[dob,x]\nb"_s, call);
    // Fifteen letters are 150 wide and pass the limit of 100 even from x 0, so the word itself
    // moves down to y 40, and the line feed puts b at 80. If the empty field counted as a word, b
    // would be at 120.
    EXPECT_EQ(out.Placed(), (std::vector<std::string>{"aaaaaaaaaaaaaaa@0,40", "b@0,80"}));
}

// The number is the item's page plus the school's start, plus one for [pageno+1]: page 11 with
// start 1 gives 12. Zero is shown when page0 is set and otherwise leaves the tag empty. A negative
// number, as from page 1 with start -2, is not shown even then. Roman numerals are upper case
// unless the tag asks for lower, and the prefix keeps its trailing blank.
TEST_F(ReportFields, PageNumbersCountFromTheSchoolsStart) {
    const struct {
        const char* tag;
        qint32 page, start, page0;
        const char* shown;
    } cases[] = {
        {"a[pageno]b", 0, 0, 0, "ab"},
        {"[pageno]", 0, 0, 1, "0"},
        {"[pageno+1]", 0, 0, 0, "1"},
        {"[pageno]", 2, 0, 0, "2"},
        {"[pageno]", 0, 2, 0, "2"},
        {"a[pageno]b", 1, -2, 1, "ab"},
        {"[pageno,Page ,roman,lower]", 3, 0, 0, "Page iii"},
        {"[pageno,Page ,ROMAN,Upper]", 3, 0, 0, "Page III"},
        {"[pageno,No.,arabic]", 11, 1, 0, "No.12"},
        {"[pageno+1,,roman]", 3, 0, 0, "IV"},
        {"a[pageno,Page ]b", 0, 0, 0, "ab"},  // no number: no prefix either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // All three values are set for each case, so none carries over from the row before.
        item.pageIndex = c.page;
        schoolDetails.start = c.start;
        schoolDetails.page0 = c.page0;
        EXPECT_EQ(Shown(QString::fromLatin1(c.tag)), c.shown);
    }
}

TEST_F(ReportFields, AFieldWordIsNeverSplitAtItsSpaces) {
    item.pageIndex = 1;
    MarkupCall call;
    call.right = 100;
    Render(u"aaaaaaaa[pageno, p. ]b"_s, call);
    // The field " p. 1" is 50 wide and would reach 130 from x 80, so it wraps as a whole and takes
    // its leading blank along to x 0. That places b at 50. Broken at its blanks, part of it could
    // have stayed on the first line.
    EXPECT_EQ(out.Placed(), (std::vector<std::string>{"aaaaaaaa@0,0", " p. 1@0,40", "b@50,40"}));
}

// Edition 1 swaps Form for Class and form for class. The match is on the whole word in exactly
// these two spellings, after trimming: FORM and Forms come out as typed. A tag without a word
// shows nothing.
TEST_F(ReportFields, TheTerminologyWordByEdition) {
    const struct {
        const char* tag;
        int edition;
        const char* shown;
    } cases[] = {
        {"[$,Form]", 0, "Form"},       {"[$,Form]", 1, "Class"},     {"[$,form]", 1, "class"},
        {"[$, Form ]", 1, "Class"},    {"[$,FORM]", 1, "FORM"},      {"[$,Student]", 1, "Student"},
        {"[$,Forms]", 1, "Forms"},     {"a[$]b", 0, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " edition " << c.edition);
        programIdentity.secondEditionFlag = c.edition;
        EXPECT_EQ(Shown(QString::fromLatin1(c.tag)), c.shown);
    }
}

TEST_F(ReportFields, TheGradeLineTakesTheItemsGradesOrTheTagsDefaults) {
    // An entry is a flag, a label and the choices separated by commas. Entries with flag 0 or
    // blank choices show nothing, but they keep their position, so grades and defaults after them
    // still line up.
    auto& grades = vocabularyState.grades;
    grades[0] = {1, u"Effort"_s, u"Poor,Fair,Good,[He/She] shines"_s};
    grades[1] = {1, u"Level"_s, u"Level $"_s};
    grades[2] = {1, u";Hidden"_s, u"A,B"_s};
    grades[3] = {0, u"Off"_s, u"X,Y"_s};
    grades[4] = {1, u"Blank"_s, u"  "_s};
    grades[5] = {1, u""_s, u"$ points"_s};
    // A grade picks its choice counting from 0, and a $ in the choices is replaced by the grade
    // itself. An empty grade takes the tag's default of the same position, and an entry with
    // neither is left out. In ",,1,,,12" with defaults 1 and 4, the first two entries become Fair
    // and Level 4, the third is B by its own grade, and the sixth reads "12 points". A "!" in the
    // tag hides its entry even when the item has a grade. Text that is no number counts as 0, and
    // a label starting with a semicolon is not shown.
    const struct {
        const char* grade;
        const char* tag;
        const char* shown;
    } cases[] = {
        {"", "[grades,2,!,0]", "Effort:Good   A"},
        {"3,7", "[grades]", "Effort:He shines   Level:Level 7"},
        {",,1,,,12", "[grades, 1 ,4]", "Effort:Fair   Level:Level 4   B   12 points"},
        {"1", "[grades,!]", ""},
        {"9", "[grades]", "Effort:"},  // beyond the list: an empty choice
        {"-1", "[grades]", "Effort:"},
        {"abc", "[grades]", "Effort:Poor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grade << " " << c.tag);
        item.grade = QString::fromLatin1(c.grade);
        EXPECT_EQ(Shown(QString::fromLatin1(c.tag)), c.shown);
    }
}

// The whole grade line is one drawn piece in slot 85 with the grades font's colour. Slot and
// colour must go back for the text after it, so x is drawn in slot 1 with the call's colour at the
// top of the line.
TEST_F(ReportFields, TheGradeLineIsCentredOnTheLineInTheGradesFont) {
    schoolDetails.fonts[kGradesFont].colour = 0x777777;
    out.slotLineHeights[85] = 25;
    vocabularyState.grades[0] = {1, u"Effort"_s, u"Poor,Good"_s};
    item.grade = u"1"_s;
    Render(u"[grades] x"_s);
    ASSERT_EQ(out.texts.size(), 2u);
    EXPECT_EQ(out.texts[0].slot, 85);
    EXPECT_EQ(out.texts[0].colour, 0x777777u);
    EXPECT_EQ(out.texts[0].y, 7);  // (40 - 25) / 2, truncated
    EXPECT_EQ(out.texts[1].slot, 1);
    EXPECT_EQ(out.texts[1].colour, 0x102030u);
    EXPECT_EQ(out.texts[1].y, 0);
}

TEST_F(ReportFields, NamesAndPronounsAreGreenOnScreenForEditableReportTexts) {
    reportPage.screenRendering = 1;
    // Green needs both screen rendering and the setting. Names also need a report text or a
    // continuation, while a pronoun list turns green in a title too.
    const struct {
        const char* what;
        qint32 type, readOnly;
        qint64 setting;
        int screen;
        bool nameGreen, listGreen;
    } cases[] = {
        {"report text on screen", kReportTextSection, 0, 1, 1, true, true},
        {"a continuation", kContinuationSection, 0, 1, 1, true, true},
        {"a title: pronoun lists only", kTitleSection, 0, 1, 1, false, true},
        {"setting off", kReportTextSection, 0, 0, 1, false, false},
        {"output", kReportTextSection, 0, 1, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        item.type = c.type;
        item.readOnly = c.readOnly;
        userSettings.RenderPronouns = c.setting;
        reportPage.screenRendering = c.screen;
        Shown(u"[knownas] [he/she] x"_s);
        // The pieces are the name, the blank after it, the pronoun and the final x, which is why
        // the checks look at 0, 2 and 3.
        ASSERT_EQ(out.texts.size(), 4u);
        EXPECT_EQ(out.texts[0].colour, c.nameGreen ? kReportGreen : 0x102030u);
        EXPECT_EQ(out.texts[2].colour, c.listGreen ? kReportGreen : 0x102030u);
        EXPECT_EQ(out.texts[3].colour, 0x102030u);  // for one word only
    }
}

// One paragraph for a pupil of each pronoun code, in text order.
TEST_F(ReportFields, APupilIsNamedFirstAndThenReferredToByPronouns) {
    // The first list of a paragraph gives the pupil's name and later ones give pronouns; the
    // carriage return starts this again. A possessive list gives the name with 's, or a bare
    // apostrophe after a final s, as in Frances'. The star asks for the name even though the
    // paragraph has already used it. Code 2 gets they, their and themself although the lists spell
    // out two forms only.
    const QString paragraph =
        u"[He/She] works hard. [he/she] reads well and [his/her] writing is neat.\r"
        "[His/Her] spelling improves; [=he/she] knows it. [*he/she] is kind to [himself/herself]."_s;
    const struct {
        int gender;
        const char* knownAs;
        const char* shown;
    } pupils[] = {
        {0, "Sam", "Sam works hard. he reads well and his writing is neat."
                   "Sam's spelling improves; he knows it. Sam is kind to himself."},
        {1, "Frances", "Frances works hard. she reads well and her writing is neat."
                       "Frances' spelling improves; she knows it. Frances is kind to herself."},
        {2, "Alex", "Alex works hard. they reads well and their writing is neat."
                    "Alex's spelling improves; they knows it. Alex is kind to themself."},
    };
    for (const auto& pupil : pupils) {
        SCOPED_TRACE(pupil.knownAs);
        openPupil.currentStudentGender = pupil.gender;
        openPupil.currentStudentKnownAs = QString::fromLatin1(pupil.knownAs);
        EXPECT_EQ(Shown(paragraph), pupil.shown);
        // Each list after the carriage return counts, whether it gave a name or a pronoun:
        // [His/Her], [=he/she], [*he/she] and [himself/herself] make 4. The three lists before it
        // are no longer in the count.
        EXPECT_EQ(item.namesAfter, 4);
    }
}

TEST_F(ReportFields, AContinuationCarriesTheNameCountOfThePartBefore) {
    sectionRendering.reset();  // the section renderer measures, on the recording output
    QString filler;
    // At 62 characters a sentence this comes to 15,500 characters, enough to run past the first
    // page and force a continuation.
    for (int i = 0; i < 250; ++i) filler += u"The same steady progress is made in every lesson of the week. "_s;
    const struct {
        const char* what;
        QString text;
        const char* ending;
    } cases[] = {
        {"the count carried over", u"[He/She] starts. "_s + filler + u"[he/she] ends."_s, "week. he ends."},
        {"a carriage return in the continuation starts it again",
         u"[He/She] starts. "_s + filler + u"\r[he/she] ends."_s, "week. Sam ends."},
    };
    openPupil.currentStudentKnownAs = u"Sam"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageItemList& list = pageItemList;
        // Empties the list, so that the parts of the previous case are not paginated again.
        list.TakeAll();
        for (const auto& [type, height, text] : {std::tuple{kHeaderSection, 200, QString()},
                                                 std::tuple{kReportTextSection, 0, c.text},
                                                 std::tuple{kFooterSection, 200, QString()}}) {
            PageItem& added = list.Add();
            added.type = type;
            added.height = height;
            added.maxHeight = height;
            added.text = text;
        }
        PaginatePageItems();
        // The text may run over several pages; the last continuation is the one that holds the
        // closing words.
        const PageItem* last = nullptr;
        for (const PageItem& part : list)
            if (part.type == kContinuationSection) last = &part;
        ASSERT_NE(last, nullptr);
        // A continuation keeps the full text and an offset into it, so its own words start at
        // textFrom. The checks after this make sure that the two lists really ended up in
        // different parts; otherwise the count would not be tested.
        const QString own = last->text.mid(last->textFrom);
        ASSERT_TRUE(own.endsWith(u"ends."_s));
        ASSERT_FALSE(own.contains(u"starts"_s));
        // One list was used before the break. This holds for both cases, since the carriage return
        // lies in the continuation and takes effect when that part is rendered.
        EXPECT_EQ(last->namesBefore, 1);
        item = *last;
        // The text passed on is already cut at the offset, so the copied item must not carry the
        // offset as well.
        item.textFrom = 0;
        const std::string shown = Shown(own);
        // Compares the end of the text only. Taking the smaller size keeps the start from dropping
        // below zero when less was drawn than expected, so the test fails with a readable
        // difference instead of an exception.
        EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), std::string(c.ending).size())), c.ending);
    }
}

}  // namespace
}  // namespace qm
