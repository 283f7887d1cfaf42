// Layout files: the bytes written for a table of layouts over one small
// subject list, and imports of hand-made files through a fake service that
// records what would be sent: the reader's rules, subject resolution and
// creation, the refusals and the files a crafted input could abuse.

#include "layout/layout_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/server_text.h"
#include "layout/layout_state.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/vocabulary_tables.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

SubjectRecord Subject(qint32 id, const QString& name, const QString& bank, const QString& language = {},
                      const QString& country = {}) {
    SubjectRecord s;
    s.id = id;
    s.name = name;
    s.bank = bank;
    s.language = language;
    s.country = country;
    return s;
}

// Built-in subjects first, as the list is kept.
QList<SubjectRecord> FixtureSubjects() {
    // Chosen for the matching rules: Maths has a bank that differs from its name only in case,
    // !Art carries the hidden mark, and the two languages spell their bank differently. French has
    // its own name as language while Welsh has another, which decides whether a Language line is
    // written.
    return {Subject(-17, u"English"_s, u"English"_s),
            Subject(-20, u"Maths"_s, u"maths"_s),
            Subject(12, u"Forest School"_s, u"Forest School"_s),
            Subject(14, u"!Art"_s, u"Art"_s),
            Subject(30, u"French"_s, u"languages"_s, u"French"_s, u"France"_s),
            Subject(31, u"Welsh"_s, u"Languages"_s, u"Cymraeg"_s, u"Wales"_s)};
}

// Gives the layout the id 5, which a test changes when the id has to show. The section list is in
// the server's form: a normal layout starts with its border digit, an advanced one straight with
// its first record.
ProfileRecord Profile(qint32 advanced, const QString& name, const QString& sections, qint32 orientation = 0) {
    ProfileRecord p;
    p.id = 5;
    p.advanced = advanced;
    p.name = name;
    p.sectionlist = sections;
    p.orientation = orientation;
    return p;
}

QString Text(const QString& plain) { return EncodeServerText(plain); }

// A file as the writer puts it: BOM, an empty first line, LF after each.
QByteArray FileOf(const QStringList& lines) {
    return "\xEF\xBB\xBF\n" + lines.join(u'\n').toUtf8() + '\n';
}

struct LayoutFilesTest : ::testing::Test {
    void SetUp() override {
        FillVocabularyTables();
        // The export and the import both read this global list, and DownloadSubjects of the fake
        // service adds to it. A test that imports more than once therefore puts it back between
        // the imports. The layout list is not set here; tests that depend on its contents fill or
        // clear it themselves.
        schoolRecords.subjectList = FixtureSubjects();
    }
};

// ---------------------------------------------------------------- export

struct ExportCase {
    const char* name;
    ProfileRecord profile;
    // Without the mark and the empty first line, which FileOf adds.
    QStringList lines;
};

// In the first case "1F,,2500,1:S,12,,..." gives Border 1, a front page with height 2500 and break
// 1, and a subject section. Fields that are empty or absent write no key, but a 0 that is there
// does: "G,0,,0," has Height = 0. The account's id 12 does not travel; the file numbers its
// subjects from 1 and carries their names.
TEST_F(LayoutFilesTest, ExportWritesEachLayoutByteForByte) {
    // Numbers go by first use in the sections, while the groups keep the order of the subjects: in
    // "Order" Maths is 1 and English 2, yet the group of Subject2 stands first. Skipped records
    // use up nothing: in "2B::*S,-17:S,12" two sections remain, and English gets neither number
    // nor group. An id that is not in the list is written as Subject 0. The border stands in the
    // settings only for the normal form; in the advanced form it belongs to the sections.
    const ExportCase cases[] = {
        {"normal layout with a front page, a subject and a break",
         Profile(0, u"Year 6"_s, u"1F,,2500,1:S,12,,"_s + Text(u"Well done"_s) + u":B"_s),
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 0"_s, u"Name = Year 6"_s, u"NoSubjects = 1"_s,
          u"NoSections = 3"_s, u"Border = 1\t; Square"_s, u""_s, u"[Subject1]"_s, u"Name = Forest School"_s, u""_s,
          u"[Section1]"_s, u"Type = F\t; Front Page"_s, u"Height = 2500"_s, u"Break = 1"_s, u""_s, u"[Section2]"_s,
          u"Type = S\t; Subject"_s, u"Text = Well done"_s, u"Subject = 1\t; * Forest School"_s, u""_s,
          u"[Section3]"_s, u"Type = B\t; Break"_s}},
        {"two sections of one subject share its group",
         Profile(0, u"Twice"_s, u"0S,12,,,,10,20,30,40: S,12 "_s, 1),
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 1"_s, u"Name = Twice"_s, u"NoSubjects = 1"_s,
          u"NoSections = 2"_s, u"Border = 0\t; None"_s, u""_s, u"[Subject1]"_s, u"Name = Forest School"_s, u""_s,
          u"[Section1]"_s, u"Type = S\t; Subject"_s, u"MinHeight = 10"_s, u"MaxHeight = 20"_s, u"MinWords = 30"_s,
          u"MaxWords = 40"_s, u"Subject = 1\t; * Forest School"_s, u""_s, u"[Section2]"_s, u"Type = S\t; Subject"_s,
          u"Subject = 1\t; * Forest School"_s}},
        {"a subject only a switched-off or empty record names gets no number",
         Profile(0, u"Off"_s, u"2B::*S,-17:S,12"_s),
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 0"_s, u"Name = Off"_s, u"NoSubjects = 1"_s,
          u"NoSections = 2"_s, u"Border = 2\t; Round"_s, u""_s, u"[Subject1]"_s, u"Name = Forest School"_s, u""_s,
          u"[Section1]"_s, u"Type = B\t; Break"_s, u""_s, u"[Section2]"_s, u"Type = S\t; Subject"_s,
          u"Subject = 1\t; * Forest School"_s}},
        {"numbers follow the sections, groups the subject list",
         Profile(0, u"Order"_s, u"1S,-20:<,-17,"_s + Text(u"Before"_s)),
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 0"_s, u"Name = Order"_s, u"NoSubjects = 2"_s,
          u"NoSections = 2"_s, u"Border = 1\t; Square"_s, u""_s, u"[Subject2]"_s, u"Name = English"_s, u""_s,
          u"[Subject1]"_s, u"Name = Maths"_s, u"Bank = maths"_s, u""_s, u"[Section1]"_s, u"Type = S\t; Subject"_s,
          u"Subject = 1\t; Maths"_s, u""_s, u"[Section2]"_s, u"Type = <\t; Pre Text"_s, u"Text = Before"_s,
          u"Subject = 2\t; English"_s}},
        {"subject 0 and an unknown subject", Profile(0, u"None"_s, u"1S,0:>,99:G,0,,0,"_s),
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 0"_s, u"Name = None"_s, u"NoSubjects = 0"_s,
          u"NoSections = 3"_s, u"Border = 1\t; Square"_s, u""_s, u"[Section1]"_s, u"Type = S\t; Subject"_s,
          u"Subject = 0\t; - - -"_s, u""_s, u"[Section2]"_s, u"Type = >\t; Post Text"_s, u"Subject = 0\t; - - -"_s,
          u""_s, u"[Section3]"_s, u"Type = G\t; Grid"_s, u"Height = 0"_s, u"Subject = 0\t; - - -"_s}},
        {"an empty advanced list writes only its settings", Profile(1, u"Empty"_s, u" "_s),
         {u"[Settings]"_s, u"Advanced = 1"_s, u"Orientation = 0"_s, u"Name = Empty"_s, u"NoSubjects = 0"_s,
          u"NoSections = 0"_s}},
        {"a normal list of only its digit writes its border", Profile(0, u"Digit"_s, u"2"_s),
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 0"_s, u"Name = Digit"_s, u"NoSubjects = 0"_s,
          u"NoSections = 0"_s, u"Border = 2\t; Round"_s}},
        {"a hidden layout keeps its mark; an unknown border digit", Profile(0, u"!Old Year 5"_s, u"7B"_s),
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 0"_s, u"Name = !Old Year 5"_s, u"NoSubjects = 0"_s,
          u"NoSections = 1"_s, u"Border = 7\t; Unknown!"_s, u""_s, u"[Section1]"_s, u"Type = B\t; Break"_s}},
        {"banks: equal to the name, differing in case, languages with and without their own language",
         Profile(0, u"Banks"_s, u"1S,-17:S,-20:S,14:S,30:S,31"_s),
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 0"_s, u"Name = Banks"_s, u"NoSubjects = 5"_s,
          u"NoSections = 5"_s, u"Border = 1\t; Square"_s, u""_s, u"[Subject1]"_s, u"Name = English"_s, u""_s,
          u"[Subject2]"_s, u"Name = Maths"_s, u"Bank = maths"_s, u""_s, u"[Subject3]"_s, u"Name = Art"_s, u""_s,
          u"[Subject4]"_s, u"Name = French"_s, u"Bank = languages"_s, u"Country = France"_s, u""_s,
          u"[Subject5]"_s, u"Name = Welsh"_s, u"Bank = Languages"_s, u"Country = Wales"_s,
          u"Language = Cymraeg"_s, u""_s, u"[Section1]"_s, u"Type = S\t; Subject"_s, u"Subject = 1\t; English"_s,
          u""_s, u"[Section2]"_s, u"Type = S\t; Subject"_s, u"Subject = 2\t; Maths"_s, u""_s, u"[Section3]"_s,
          u"Type = S\t; Subject"_s, u"Subject = 3\t; * !Art"_s, u""_s, u"[Section4]"_s, u"Type = S\t; Subject"_s,
          u"Subject = 4\t; * French"_s, u""_s, u"[Section5]"_s, u"Type = S\t; Subject"_s,
          u"Subject = 5\t; * Welsh"_s}},
        {"texts on one line", Profile(0, u"Lines"_s, u"1F,"_s + Text(u"Dear parent,\r\nSee below."_s) + u",0,0"_s),
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 0"_s, u"Name = Lines"_s, u"NoSubjects = 0"_s,
          u"NoSections = 1"_s, u"Border = 1\t; Square"_s, u""_s, u"[Section1]"_s, u"Type = F\t; Front Page"_s,
          u"Text = Dear parent,\u00a7\u00b1See below."_s, u"Break = 0"_s}},
        {"every advanced type, an unknown type and border",
         Profile(1, u"Advanced"_s,
                 u"0,1,-17:1:2:3,0:4,3:5,2,12:6,1,-20,50,60,"_s + Text(u"Report"_s) + u",70,80:7,1:8:9,0,"_s +
                     Text(u"Pre"_s) + u",12:10,0,,12:11,0,900,"_s + Text(u"Script"_s) + u":12,1,0,400,"_s +
                     Text(u"$a"_s) + u","_s + Text(u"Cell"_s) + u":13,1,12"_s),
         {u"[Settings]"_s, u"Advanced = 1"_s, u"Orientation = 0"_s, u"Name = Advanced"_s, u"NoSubjects = 3"_s,
          u"NoSections = 14"_s, u""_s, u"[Subject1]"_s, u"Name = English"_s, u""_s, u"[Subject3]"_s,
          u"Name = Maths"_s, u"Bank = maths"_s, u""_s, u"[Subject2]"_s, u"Name = Forest School"_s, u""_s,
          u"[Section1]"_s, u"Type = 0\t; Title"_s, u"Border = 1\t; Square"_s, u"Subject = 1\t; English"_s, u""_s,
          u"[Section2]"_s, u"Type = 1\t; Header"_s, u""_s, u"[Section3]"_s, u"Type = 2\t; Footer"_s, u""_s,
          u"[Section4]"_s, u"Type = 3\t; Subject Start"_s, u"Border = 0\t; None"_s, u""_s, u"[Section5]"_s,
          u"Type = 4\t; Blank Line"_s, u"Border = 3\t; Unknown!"_s, u""_s, u"[Section6]"_s,
          u"Type = 5\t; Sub-Heading"_s, u"Border = 2\t; Round"_s, u"Subject = 2\t; * Forest School"_s, u""_s,
          u"[Section7]"_s, u"Type = 6\t; Report Text"_s, u"Border = 1\t; Square"_s, u"Text = Report"_s,
          u"MinHeight = 50"_s, u"MaxHeight = 60"_s, u"MinWords = 70"_s, u"MaxWords = 80"_s,
          u"Subject = 3\t; Maths"_s, u""_s, u"[Section8]"_s, u"Type = 7\t; Subject End"_s,
          u"Border = 1\t; Square"_s, u""_s, u"[Section9]"_s, u"Type = 8\t; Page Gap"_s, u""_s, u"[Section10]"_s,
          u"Type = 9\t; Pre Text"_s, u"Border = 0\t; None"_s, u"Text = Pre"_s, u"Subject = 2\t; * Forest School"_s,
          u""_s, u"[Section11]"_s, u"Type = 10\t; Post Text"_s, u"Border = 0\t; None"_s,
          u"Subject = 2\t; * Forest School"_s, u""_s, u"[Section12]"_s, u"Type = 11\t; Custom Surface"_s,
          u"Border = 0\t; None"_s, u"Text = Script"_s, u"Height = 900"_s, u""_s, u"[Section13]"_s,
          u"Type = 12\t; Grid"_s, u"Border = 1\t; Square"_s, u"Grid = $a"_s, u"Text = Cell"_s, u"Height = 400"_s,
          u"Subject = 0\t; - - -"_s, u""_s, u"[Section14]"_s, u"Type = 13\t; Unknown!"_s}},
        {"an advanced value beyond 1 is written in the advanced form", Profile(2, u"Two"_s, u"8"_s),
         {u"[Settings]"_s, u"Advanced = 2"_s, u"Orientation = 0"_s, u"Name = Two"_s, u"NoSubjects = 0"_s,
          u"NoSections = 1"_s, u""_s, u"[Section1]"_s, u"Type = 8\t; Page Gap"_s}},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares raw bytes, so the mark at the start, the line ends and the tab before each
        // remark are all part of the check.
        EXPECT_EQ(LayoutFileBytes(c.profile), FileOf(c.lines));
    }
}

TEST_F(LayoutFilesTest, ExportKeepsEveryValueOnItsLine) {
    schoolRecords.subjectList = {Subject(40, u"Music\r\nand Drama"_s, u"arts\rbank"_s)};
    const QByteArray bytes = LayoutFileBytes(Profile(0, u"Two\nlines"_s, u"1S,40"_s));
    EXPECT_TRUE(bytes.contains("Name = Two lines\n"));
    EXPECT_TRUE(bytes.contains("[Subject1]\nName = Music  and Drama\nBank = arts bank\n"));
}

// A layout name is free text, so slashes, backslashes, tabs and line breaks are turned into "-"
// before it serves as a file name. "../../etc/passwd" becomes "..-..-etc-passwd.pfl": the dots may
// stay, because without a slash they lead to no other folder.
TEST_F(LayoutFilesTest, ProposedFileNamesStayInTheChosenFolder) {
    const struct {
        QString layout;
        QString file;
    } cases[] = {
        {u"Year 6"_s, u"Year 6.pfl"_s},
        {u"!Old Year 5"_s, u"!Old Year 5.pfl"_s},
        {u"../../etc/passwd"_s, u"..-..-etc-passwd.pfl"_s},
        {u"a\\b\tc\nd"_s, u"a-b-c-d.pfl"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(ProposedLayoutFileName(c.layout), c.file) << c.layout.toStdString();
    EXPECT_EQ(WithLayoutFileExtension(u"/tmp/a"_s), u"/tmp/a.pfl"_s);
    // The ending is recognised in capitals too, so no second one is added.
    EXPECT_EQ(WithLayoutFileExtension(u"/tmp/a.PFL"_s), u"/tmp/a.PFL"_s);
}

// ---------------------------------------------------------------- import

// Records what an import sends; new subjects arrive with the next subjects
// download, under ids from 500.
struct FakeService : LayoutImportService {
    // The log of all calls in order. After a successful import its last entry is "getprofiles" and
    // the one before it the layout, which is why the tests look at size() - 2.
    QStringList sent;
    // Uploaded subjects wait here until DownloadSubjects, as the upload tells the import no id. An
    // import that wrote its list before the download would find no id for them.
    QList<SubjectRecord> pending;
    qint32 nextId = 500;
    // Refuses only the two layout uploads; subjects are still accepted.
    bool refuseLayouts = false;

    RequestResult UploadNewSubject(const QString& name, const QString& bank) override {
        sent << u"subject "_s + name + u" | "_s + bank;
        // The bank may come as "languages,Spanish,Spain"; the record keeps just the first part,
        // and its language and country stay empty.
        pending << Subject(nextId++, name, bank.section(u',', 0, 0));
        return RequestResult::Ok();
    }
    RequestResult UploadNewProfile(const QString& name, const QString& list, qint64 advanced,
                                   qint64 orientation) override {
        sent << u"new %1 | %2 | %3 %4"_s.arg(name, list).arg(advanced).arg(orientation);
        return Layout();
    }
    RequestResult UploadChangedProfile(qint32 id, const QString& name, const QString& list, qint64 advanced,
                                       qint64 orientation) override {
        // Logs the id as well, so a test can see which layout was replaced: "old 9 year 3 | ..."
        // against "new Year 6 | ...".
        sent << u"old %1 %2 | %3 | %4 %5"_s.arg(id).arg(name, list).arg(advanced).arg(orientation);
        return Layout();
    }
    // The common answer of both layout uploads. The call is logged before it, so a refused upload
    // still shows in sent.
    RequestResult Layout() const {
        return refuseLayouts ? RequestResult::Failed(u"You do not have permission to do that."_s)
                             : RequestResult::Ok();
    }
    void DownloadSubjects() override {
        sent << u"getsubjects"_s;
        // Adding to the list and then emptying pending keeps a second download from bringing the
        // same subjects twice.
        schoolRecords.subjectList += pending;
        pending.clear();
    }
    void DownloadProfiles() override { sent << u"getprofiles"_s; }
};

// Joins with CRLF and puts nothing after the last line, where the export writes LF after each
// line; the reader has to take both, and must not lose a last line that has no end.
QString FileText(const QStringList& lines) { return lines.join(u"\r\n"_s); }

struct ImportCase {
    const char* name;
    QStringList file;
    // Empty for success, otherwise the message that the import returns.
    QString result;
    QStringList sent;
};

// Each case runs against the same subjects and one existing layout, "Year 3" with id 9. The files
// that are refused expect an empty log: not even a subject may be created before the import knows
// that it has sections to send.
TEST_F(LayoutFilesTest, ImportReadsFilesAsWrittenAndAsPeopleEditThem) {
    const QString well = Text(u"Well done"_s);
    // As the export writes it. The subject section has only a text, but the import sends the whole
    // record: "S,12,,Well done" comes back with an empty post-text and four zeros.
    const QStringList partsFile = {u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 1"_s, u"Name = Year 6"_s,
                                   u"NoSubjects = 1"_s, u"NoSections = 3"_s, u"Border = 1\t; Square"_s,
                                   u""_s, u"[Subject1]"_s, u"Name = Forest School"_s, u""_s, u"[Section1]"_s,
                                   u"Type = F\t; Front Page"_s, u"Height = 2500"_s, u"Break = 1"_s, u""_s,
                                   u"[Section2]"_s, u"Type = S\t; Subject"_s, u"Text = Well done"_s,
                                   u"Subject = 1\t; * Forest School"_s, u""_s, u"[Section3]"_s,
                                   u"Type = B\t; Break"_s};
    // Group numbers only tell sections apart: Section3 and Section4 alone give "4,2:8", two
    // records without a gap. Subjects are resolved after the whole file is read, so a section may
    // name one whose group comes later, and a Bank given in a second [Subject1] group still
    // counts, as for Chess in Games. Names match without regard to case or hidden mark: "art"
    // finds !Art, id 14. A number without a subject group, such as 40, is sent as 0.
    const ImportCase cases[] = {
        {"the written form, matched to the account's subject",
         partsFile,
         {},
         {u"new Year 6 | 1F,,2500,1:S,12,,"_s + well + u",,0,0,0,0:B | 0 1"_s, u"getprofiles"_s}},
        {"indented lines, comments, a commented number and a text with a semicolon",
         {u"  [settings]"_s, u"   advanced=0"_s, u"; Name = Wrong"_s, u"  ;comment = ignored"_s,
          u"NAME =  Spaced "_s, u"\tBorder = 2"_s, u"Border = 2\t; Round"_s, u"  [Section1]  "_s,
          u"  Type = g\t; Grid"_s, u"Height = 250\t; c"_s, u"Text = a; b"_s, u"Subject = 0"_s},
         {},
         {u"new Spaced | 2G,0,"_s + Text(u"a; b"_s) + u",250 | 0 0"_s, u"getprofiles"_s}},
        {"two groups of one number make one section, the later keys winning",
         {u"[Settings]"_s, u"Advanced = 1"_s, u"Name = Twice"_s, u"[Section3]"_s, u"Type = 4"_s, u"Border = 1"_s,
          u"[Section3]"_s, u"Border = 2"_s, u"[Section4]"_s, u"Type = 8"_s},
         {},
         {u"new Twice | 4,2:8 | 1 0"_s, u"getprofiles"_s}},
        {"a last [Section0] gives way to the closing group",
         {u"[Settings]"_s, u"Advanced = 1"_s, u"Name = Last"_s, u"[Section1]"_s, u"Type = 1"_s, u"[Section0]"_s,
          u"Type = 2"_s},
         {},
         {u"new Last | 1 | 1 0"_s, u"getprofiles"_s}},
        {"settings after sections drop them",
         {u"[Section1]"_s, u"Type = B"_s, u"[Section2]"_s, u"Type = B"_s, u"[Settings]"_s, u"Advanced = 0"_s,
          u"Border = 0"_s, u"Name = Late"_s, u"[Section1]"_s, u"Type = F"_s},
         {},
         {u"new Late | 0F,,0,0 | 0 0"_s, u"getprofiles"_s}},
        {"sections before their subject's group name it all the same",
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Border = 1"_s, u"NoSubjects = 1"_s, u"Name = Early"_s,
          u"[Section1]"_s, u"Type = S"_s, u"Subject = 1"_s, u"[Section2]"_s, u"Type = <"_s, u"Subject = 1"_s,
          u"[Subject1]"_s, u"Name = Maths"_s, u"Bank = MATHS"_s, u"[Section3]"_s, u"Type = >"_s,
          u"Subject = 1"_s},
         {},
         {u"new Early | 1S,-20,,,,0,0,0,0:<,-20:>,-20 | 0 0"_s, u"getprofiles"_s}},
        {"missing subjects between sections are created together, with one download",
         {u"[Settings]"_s, u"Advanced = 1"_s, u"NoSubjects = 2"_s, u"Name = Clubs"_s, u"[Subject1]"_s,
          u"Name = Chess"_s, u"[Section1]"_s, u"Type = 5"_s, u"Subject = 1"_s, u"[Subject2]"_s, u"Name = Choir"_s,
          u"Bank = Music"_s, u"[Section2]"_s, u"Type = 5"_s, u"Subject = 2"_s, u"[Subject1]"_s, u"Bank = Games"_s,
          u"[Section3]"_s, u"Type = 0"_s, u"Subject = 1"_s},
         {},
         {u"subject Chess | Games"_s, u"subject Choir | Music"_s, u"getsubjects"_s,
          u"new Clubs | 5,0,500:5,0,501:0,0,500 | 1 0"_s, u"getprofiles"_s}},
        {"a hidden subject links; languages are created with their language and country",
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Border = 1"_s, u"NoSubjects = 3"_s, u"Name = Lang"_s,
          u"[Subject1]"_s, u"Name = art"_s, u"[Subject2]"_s, u"Name = Spanish"_s, u"Bank = languages"_s,
          u"Country = Spain"_s, u"[Subject3]"_s, u"Name = Welsh"_s, u"Bank = Languages"_s,
          u"Country = Wales"_s, u"Language = Cymraeg"_s, u"[Section1]"_s, u"Type = s"_s, u"Subject = 1"_s,
          u"[Section2]"_s, u"Type = s"_s, u"Subject = 2"_s, u"[Section3]"_s, u"Type = s"_s, u"Subject = 3"_s},
         {},
         {u"subject Spanish | languages,Spanish,Spain"_s, u"getsubjects"_s,
          u"new Lang | 1S,14,,,,0,0,0,0:S,500,,,,0,0,0,0:S,31,,,,0,0,0,0 | 0 0"_s, u"getprofiles"_s}},
        {"a section without a subject or with an unread number",
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Border = 1"_s, u"Name = Bare"_s, u"[Section1]"_s,
          u"Type = <"_s, u"[Section2]"_s, u"Type = >"_s, u"Subject = 40"_s},
         {},
         {u"new Bare | 1<,0:>,0 | 0 0"_s, u"getprofiles"_s}},
        {"a cleaned name is uploaded as a new layout",
         {u"[Settings]"_s, u"Advanced = 1"_s, u"Name = Year 6 (new)!"_s, u"[Section1]"_s, u"Type = 8"_s},
         {},
         {u"new Year 6 new | 8 | 1 0"_s, u"getprofiles"_s}},
        {"a layout of the same name is replaced",
         {u"[Settings]"_s, u"Advanced = 1"_s, u"Orientation = 1"_s, u"Name =  year 3 "_s, u"[Section1]"_s,
          u"Type = 12"_s, u"Grid = $x"_s, u"Height = 0"_s, u"Border = 1"_s},
         {},
         {u"old 9 year 3 | 12,1,0,0,"_s + Text(u"$x"_s) + u" | 1 1"_s, u"getprofiles"_s}},
        {"an advanced value beyond 1 is read in the advanced form and sent as read",
         {u"[Settings]"_s, u"Advanced = 2"_s, u"Name = Two"_s, u"[Section1]"_s, u"Type = 8\t; Page Gap"_s},
         {},
         {u"new Two | 8 | 2 0"_s, u"getprofiles"_s}},
        {"not a layout file", {u"[Layout]"_s, u"Name = x"_s}, u"Not a valid layout file!"_s, {}},
        {"settings only", {u"[SETTINGS]"_s, u"Advanced = 0"_s, u"Border = 1"_s, u"Name = x"_s},
         u"No layout sections to import!"_s, {}},
        {"every section switched off, normal form",
         {u"[Settings]"_s, u"Advanced = 0"_s, u"Name = x"_s, u"[Section1]"_s, u"Type = *"_s, u"[Section2]"_s,
          u"Type = Q"_s},
         u"No layout sections to import!"_s, {}},
        {"every section switched off, advanced form",
         {u"[Settings]"_s, u"Advanced = 1"_s, u"Name = x"_s, u"[Section1]"_s, u"Type = *"_s, u"[Section2]"_s,
          u"Type = 14"_s},
         u"No layout sections to import!"_s, {}},
        {"a file without sections creates no subject",
         {u"[Settings]"_s, u"Advanced = 1"_s, u"NoSubjects = 1"_s, u"Name = x"_s, u"[Subject1]"_s,
          u"Name = Pottery"_s, u"[Section1]"_s, u"Type = *"_s, u"Subject = 1"_s},
         u"No layout sections to import!"_s, {}},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each case, because subjects created by the one before are now in the list.
        schoolRecords.subjectList = FixtureSubjects();
        ProfileRecord year3 = Profile(1, u"Year 3"_s, u"8"_s);
        // Differs from the 5 that Profile gives, so the "old 9" in the log can only come from this
        // layout.
        year3.id = 9;
        schoolRecords.profileList = {year3};
        // A value that no import would set, so the check below also shows that a refused file
        // clears the name.
        layoutFiles.lastImportedLayoutName = u"stale"_s;
        FakeService service;
        EXPECT_EQ(ImportLayoutFile(FileText(c.file), service), c.result);
        EXPECT_EQ(service.sent, c.sent);
        // The entry before the last is the layout upload; cutting it at the first " | " leaves
        // "new Year 6 new" or "old 9 year 3". For a refused file it stays empty.
        const QString uploaded = c.result.isEmpty() ? c.sent.value(c.sent.size() - 2).section(u" | "_s, 0, 0) : QString();
        // Drops the leading words, one for "new" and two for "old" with its id: "old 9 year 3"
        // leaves "year 3". The remembered name is thus the one sent, not the existing layout's
        // "Year 3".
        EXPECT_EQ(layoutFiles.lastImportedLayoutName,
                  uploaded.section(u' ', uploaded.startsWith(u"old"_s) ? 2 : 1));
    }
}

// A school may rename a built-in subject; its layouts still name the
// catalogue's subject, so that another school finds its own without creating
// one, even beside a subject of its own under that name.
TEST_F(LayoutFilesTest, RenamedBuiltInSubjectsTravelUnderTheirCatalogueNames) {
    // Negative ids are the built-in subjects. The name is the school's own wording, while the two
    // fields set next hold what the catalogue calls it.
    SubjectRecord comments = Subject(-38, u"Teacher's Comments"_s, u"Class Teacher Comments"_s);
    comments.catalogueName = comments.catalogueBank = u"Class Teacher Comments"_s;
    schoolRecords.subjectList = {Subject(12, u"Forest School"_s, u"Forest School"_s), comments};
    const QByteArray bytes = LayoutFileBytes(Profile(0, u"Year 2"_s, u"1S,12:S,-38"_s));
    // The file has the catalogue's name and no word of "Teacher's Comments". It has no Bank line,
    // since name and bank are the same there. The built-in subject's group comes first though the
    // list holds it second; its number 2 still follows the order of the sections.
    EXPECT_EQ(bytes, FileOf({u"[Settings]"_s, u"Advanced = 0"_s, u"Orientation = 0"_s, u"Name = Year 2"_s,
                             u"NoSubjects = 2"_s, u"NoSections = 2"_s, u"Border = 1\t; Square"_s, u""_s,
                             u"[Subject2]"_s, u"Name = Class Teacher Comments"_s, u""_s, u"[Subject1]"_s,
                             u"Name = Forest School"_s, u""_s, u"[Section1]"_s, u"Type = S\t; Subject"_s,
                             u"Subject = 1\t; * Forest School"_s, u""_s, u"[Section2]"_s,
                             u"Type = S\t; Subject"_s, u"Subject = 2\t; Class Teacher Comments"_s}));

    // A new wording at the receiving school must not matter, as the match goes by the catalogue
    // name.
    comments.name = u"Remarks"_s;
    // Subject 40 bears exactly the name written in the file and stands first in the list. The
    // import must still choose the built-in -38.
    schoolRecords.subjectList = {Subject(40, u"Class Teacher Comments"_s, u"Class Teacher Comments"_s),
                                 Subject(12, u"Forest School"_s, u"Forest School"_s), comments};
    schoolRecords.profileList.clear();
    FakeService service;
    ASSERT_EQ(ImportLayoutFile(QString::fromUtf8(bytes), service), QString());
    // No "subject" line: both were found. The short records of the original list come back with
    // their defaults filled in.
    EXPECT_EQ(service.sent, QStringList({u"new Year 2 | 1S,12,,,,0,0,0,0:S,-38,,,,0,0,0,0 | 0 0"_s, u"getprofiles"_s}));
}

// The lists are written out in full, with each field that the import would send, because a
// shortened record such as "S,12" would come back longer and could not be compared word for word.
// Together they take in both forms and an advanced value of 2, along with texts that hold a line
// break.
TEST_F(LayoutFilesTest, ExportedFilesImportBackToTheSameList) {
    const ProfileRecord layouts[] = {
        Profile(0, u"Normal"_s,
                u"2F,"_s + Text(u"Head\r\nline"_s) + u",2500,1:G,12,"_s + Text(u"Cell"_s) + u",300,"_s + Text(u"$a"_s) +
                    u":S,-20,"_s + Text(u"Pre"_s) + u","_s + Text(u"Mid"_s) + u","_s + Text(u"Post"_s) +
                    u",1,2,3,4:<,30,"_s + Text(u"x"_s) + u":>,31,"_s + Text(u"y"_s) + u":B"_s,
                1),
        Profile(1, u"Advanced"_s,
                u"0,1,-17:1:2:3,0:4,2:5,2,12:6,1,-20,50,60,"_s + Text(u"R"_s) + u",70,80:7,1:8:9,0,"_s + Text(u"P"_s) +
                    u",14:10,0,,12:11,0,900,"_s + Text(u"S"_s) + u":12,1,31,400,"_s + Text(u"$a"_s) + u","_s +
                    Text(u"C"_s)),
        Profile(2, u"Beyond"_s, u"3,1:6,0,-17,0,0,,0,0"_s),
    };
    for (const ProfileRecord& layout : layouts) {
        SCOPED_TRACE(layout.name.toStdString());
        schoolRecords.subjectList = FixtureSubjects();
        // Without a layout of the same name the import adds a new one, which gives the "new ..."
        // line expected below.
        schoolRecords.profileList.clear();
        FakeService service;
        const QByteArray bytes = LayoutFileBytes(layout);
        ASSERT_EQ(ImportLayoutFile(QString::fromUtf8(bytes), service), QString());
        // Just the layout and "getprofiles": had a subject not been recognised, its upload and a
        // download would stand here too.
        ASSERT_EQ(service.sent.size(), 2);
        EXPECT_EQ(service.sent[0], u"new %1 | %2 | %3 %4"_s.arg(layout.name, layout.sectionlist)
                                       .arg(layout.advanced)
                                       .arg(layout.orientation));
    }
}

// The table of subjects gets its size from NoSubjects. The first file names 60 and all are kept.
// The second gives no number, so group 55 is ignored; Subject1 does not resolve either, and both
// sections are sent with subject 0.
TEST_F(LayoutFilesTest, SubjectTableFollowsNoSubjectsUpToItsLimit) {
    // 60 subjects named before their groups: all are kept and created.
    QStringList sixty = {u"[Settings]"_s, u"Advanced = 1"_s, u"NoSubjects = 60"_s, u"Name = Many"_s};
    // The subject groups come first, and a single section then uses only the last of them; the
    // others are created all the same.
    for (int n = 1; n <= 60; ++n) sixty << u"[Subject%1]"_s.arg(n) << u"Name = Club %1"_s.arg(n);
    sixty << u"[Section1]"_s << u"Type = 5"_s << u"Subject = 60"_s;
    // Without NoSubjects a group beyond 50 is ignored and nothing resolves.
    const QStringList unsized = {u"[Settings]"_s, u"Advanced = 1"_s, u"Name = Few"_s, u"[Subject55]"_s,
                                 u"Name = Maths"_s, u"Bank = maths"_s, u"[Subject1]"_s, u"Name = English"_s,
                                 u"[Section1]"_s, u"Type = 5"_s, u"Subject = 55"_s, u"[Section2]"_s,
                                 u"Type = 0"_s, u"Subject = 1"_s};
    {
        FakeService service;
        test::RecordingSinks recorded;
        ASSERT_EQ(ImportLayoutFile(FileText(sixty), service), QString());
        // 60 subjects, one "getsubjects", the layout and "getprofiles". That puts Club 60 at index
        // 59 and the layout at 61, and the last of the ids from 500 is 559.
        ASSERT_EQ(service.sent.size(), 63);
        EXPECT_EQ(service.sent[59], u"subject Club 60 | Club 60"_s);
        EXPECT_EQ(service.sent[61], u"new Many | 5,0,559 | 1 0"_s);
        // The first message gives the number of subjects to add, and one with the name follows for
        // the first subject. value() returns an empty string when there are too few messages, so
        // the test fails there and does not crash.
        EXPECT_EQ(recorded.progress.value(0), u"Adding subjects [60]"_s);
        EXPECT_EQ(recorded.progress.value(1), u"Adding Club 1"_s);
        EXPECT_TRUE(recorded.progress.contains(u"Downloading latest subjects list"_s));
        EXPECT_TRUE(recorded.progress.contains(u"Downloading latest layouts list"_s));
    }
    {
        // The first import left its 60 clubs in the global list.
        schoolRecords.subjectList = FixtureSubjects();
        FakeService service;
        ASSERT_EQ(ImportLayoutFile(FileText(unsized), service), QString());
        EXPECT_EQ(service.sent, QStringList({u"new Few | 5,0,0:0,0,0 | 1 0"_s, u"getprofiles"_s}));
    }
}

// A file whose groups switch back and forth between subjects and sections,
// naming subjects with the hidden mark: each missing subject is created once,
// and a hidden one the school has is found, with or without the mark.
TEST_F(LayoutFilesTest, HiddenSubjectsAreFoundAndEachMissingOneCreatedOnce) {
    QStringList file = {u"[Settings]"_s, u"Advanced = 1"_s, u"NoSubjects = 3"_s, u"Name = Crafts"_s};
    // Ten rounds repeat the same three subject groups, with new sections in between. An import
    // that created subjects at each change of group would send Pottery ten times.
    for (int round = 0; round < 10; ++round) {
        file << u"[Subject1]"_s << u"Name = !Pottery"_s << u"[Subject2]"_s << u"Name = !Art"_s << u"Bank = Art"_s
             << u"[Subject3]"_s << u"Name = Art"_s << u"Bank = Art"_s;
        // Rounds 0 to 9 give the numbers 1 to 30, so no section is merged with an earlier one.
        file << u"[Section%1]"_s.arg(round * 3 + 1) << u"Type = 5"_s << u"Subject = 1"_s;
        file << u"[Section%1]"_s.arg(round * 3 + 2) << u"Type = 5"_s << u"Subject = 2"_s;
        file << u"[Section%1]"_s.arg(round * 3 + 3) << u"Type = 5"_s << u"Subject = 3"_s;
    }
    FakeService service;
    ASSERT_EQ(ImportLayoutFile(FileText(file), service), QString());
    QStringList created;
    for (const QString& line : service.sent)
        if (line.startsWith(u"subject "_s)) created << line;
    // The name goes out with its mark as the file has it and, as no bank is given, serves as the
    // bank too.
    EXPECT_EQ(created, QStringList{u"subject !Pottery | !Pottery"_s});
    EXPECT_EQ(service.sent.count(u"getsubjects"_s), 1);
    // Every section names its subject: Pottery as created, Art as the school's hidden 14.
    const QString layout = service.sent.value(service.sent.size() - 2);
    EXPECT_TRUE(layout.startsWith(u"new Crafts | "_s)) << layout.toStdString();
    // Finds one full round in its order. The next line looks at the whole list: a "5,0,0" anywhere
    // would be a section that lost its subject.
    EXPECT_TRUE(layout.contains(u"5,0,500:5,0,14:5,0,14"_s)) << layout.toStdString();
    EXPECT_FALSE(layout.contains(u"5,0,0"_s)) << layout.toStdString();
}

// One subject named in several ways: capitals, the hidden mark, a blank
// after it or between the mark and the name. The missing one is created
// once, and the school's French is found under "! French".
TEST_F(LayoutFilesTest, ASubjectNamedInSeveralWaysIsOneSubject) {
    // Groups 1 to 5 are all Pottery once case, mark and blanks are set aside. Group 6 has the
    // mark, though the school's French has none.
    QStringList file = {u"[Settings]"_s, u"Advanced = 1"_s, u"NoSubjects = 6"_s, u"Name = Crafts"_s,
                        u"[Subject1]"_s, u"Name = Pottery"_s, u"[Subject2]"_s, u"Name = pottery"_s,
                        u"[Subject3]"_s, u"Name = !Pottery"_s, u"[Subject4]"_s, u"Name = Pottery "_s,
                        u"[Subject5]"_s, u"Name = ! Pottery"_s,
                        u"[Subject6]"_s, u"Name = ! French"_s, u"Bank = languages"_s, u"Language = French"_s,
                        u"Country = France"_s};
    // One section for each group, so the uploaded list shows which id each spelling came to.
    for (int n = 1; n <= 6; ++n) file << u"[Section%1]"_s.arg(n) << u"Type = 5"_s << u"Subject = %1"_s.arg(n);
    FakeService service;
    ASSERT_EQ(ImportLayoutFile(FileText(file), service), QString());
    QStringList created;
    for (const QString& line : service.sent)
        if (line.startsWith(u"subject "_s)) created << line;
    // The spelling of the first group is the one sent.
    EXPECT_EQ(created, QStringList{u"subject Pottery | Pottery"_s});
    const QString layout = service.sent.value(service.sent.size() - 2);
    // Five times the new 500, then 30 for the school's French.
    EXPECT_TRUE(layout.contains(u"5,0,500:5,0,500:5,0,500:5,0,500:5,0,500:5,0,30"_s)) << layout.toStdString();
}

// A subject is its name, whatever Bank line its groups give or leave out:
// one name in two groups, one with a bank, is one subject, created in the
// bank given; a name the school has is that subject, bank or none.
TEST_F(LayoutFilesTest, ANameIsOneSubjectWhateverBankItsGroupsGive) {
    // In the second case the name comes from the first group without its trailing blank, and so
    // does the bank. In the first case the bank comes from the second group, so both groups are
    // looked at before the upload. For subjects the school has, a different bank creates nothing:
    // French stays 30 although the file says Clubs.
    const struct {
        const char* name;
        QStringList subjects;  // the subject groups
        QStringList created;
        // Ids as they should be sent: 500 for a subject created by this import, 30 or 14 for those
        // the school has.
        QString sections;  // the records of Section1 and Section2, naming subjects 1 and 2
    } cases[] = {
        {"a missing club in two groups, the second with a bank",
         {u"[Subject1]"_s, u"Name = Kiln Club"_s, u"[Subject2]"_s, u"Name = Kiln Club"_s, u"Bank = Art"_s},
         {u"subject Kiln Club | Art"_s},
         u"5,0,500:5,0,500"_s},
        {"the same, the bank in the first group",
         {u"[Subject1]"_s, u"Name = kiln club "_s, u"Bank = Art"_s, u"[Subject2]"_s, u"Name = Kiln Club"_s},
         {u"subject kiln club | Art"_s},
         u"5,0,500:5,0,500"_s},
        {"a hidden French without a bank, and French under another bank",
         {u"[Subject1]"_s, u"Name = ! French"_s, u"[Subject2]"_s, u"Name = French"_s, u"Bank = Clubs"_s},
         {},
         u"5,0,30:5,0,30"_s},
        {"the school's hidden Art named without its mark and with another bank",
         {u"[Subject1]"_s, u"Name = Art"_s, u"Bank = Painting"_s, u"[Subject2]"_s, u"Name = !art"_s},
         {},
         u"5,0,14:5,0,14"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A Kiln Club created in the first case would otherwise be found in the second, and
        // nothing would be created there.
        schoolRecords.subjectList = FixtureSubjects();
        QStringList file = {u"[Settings]"_s, u"Advanced = 1"_s, u"NoSubjects = 2"_s, u"Name = Clubs"_s};
        file << c.subjects;
        for (int n = 1; n <= 2; ++n) file << u"[Section%1]"_s.arg(n) << u"Type = 5"_s << u"Subject = %1"_s.arg(n);
        FakeService service;
        ASSERT_EQ(ImportLayoutFile(FileText(file), service), QString());
        QStringList created;
        for (const QString& line : service.sent)
            if (line.startsWith(u"subject "_s)) created << line;
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(service.sent.value(service.sent.size() - 2), u"new Clubs | "_s + c.sections + u" | 1 0"_s);
    }
}

// Whether a layout of this name exists decides between adding and replacing, and so which sentence
// opens the message. The service's own reason follows after "\r\r".
TEST_F(LayoutFilesTest, FailedLayoutUploadIsReportedWithoutAName) {
    const QStringList file = {u"[Settings]"_s, u"Advanced = 1"_s, u"Name = Year 3"_s, u"[Section1]"_s,
                              u"Type = 8"_s};
    const struct {
        const char* name;
        QList<ProfileRecord> profiles;
        QString result;
    } cases[] = {
        {"adding", {}, u"Unable to add layout.\r\rYou do not have permission to do that."_s},
        {"replacing", {Profile(1, u"Year 3"_s, u"8"_s)},
         u"Unable to update layout.\r\rYou do not have permission to do that."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        schoolRecords.profileList = c.profiles;
        FakeService service;
        service.refuseLayouts = true;
        layoutFiles.lastImportedLayoutName = u"stale"_s;
        EXPECT_EQ(ImportLayoutFile(FileText(file), service), c.result);
        // The name must be empty after a refusal, neither the old value nor the name that was
        // tried.
        EXPECT_EQ(layoutFiles.lastImportedLayoutName, QString());
        // Nothing changed on the server, so the list of layouts is not fetched again.
        EXPECT_FALSE(service.sent.contains(u"getprofiles"_s));
    }
}

// Adds a temporary folder for the tests that go through LoadLayoutFile. QTemporaryDir removes it
// with its files when the test ends.
struct LayoutFileLoading : LayoutFilesTest {
    QTemporaryDir folder;
    // Only builds the path; no file is made, which the case of the missing file relies on.
    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QString Write(const char* name, const QByteArray& bytes) const {
        QFile file(Path(name));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed as the function ends, so its bytes are written out before the caller
        // loads it.
        return file.fileName();
    }
};

// A missing file and an empty one get the same message. The last file is opened and read, and
// refused only because its first group is not the settings.
TEST_F(LayoutFileLoading, FilesAreRefusedBeforeTheyAreRead) {
    // A folder with the right ending, so the name alone gives no ground to refuse it.
    QDir(folder.path()).mkdir(u"folder.pfl"_s);
    QString big = Path("big.pfl");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("[Settings]\n"));
        // One byte over the limit, without writing that much. The file begins with a proper
        // [Settings], so the refusal comes from its size and not its contents. The block closes it
        // before it is loaded.
        ASSERT_TRUE(file.resize(kLayoutFileSizeLimit + 1));
    }
    const struct {
        QString path;
        QString result;
    } cases[] = {
        {Path("missing.pfl"), u"File is empty!"_s},
        {Write("empty.pfl", {}), u"File is empty!"_s},
        {big, u"Unable to allocate memory, file too big?"_s},
        {Path("folder.pfl"), u"Unable to open file!"_s},
        {Write("other.pfl", "[Layout]\n"), u"Not a valid layout file!"_s},
    };
    for (const auto& c : cases) {
        FakeService service;
        EXPECT_EQ(LoadLayoutFile(c.path, service), c.result) << c.path.toStdString();
        // A refused file must not reach the service at all.
        EXPECT_TRUE(service.sent.isEmpty());
    }
}

// The _ba literal keeps the NUL and what follows it, where a plain C string would end there.
// Section2 still has its Type 1, as the NUL comes after the value, while Section3 lies behind it
// and is lost: the list is "8:1".
TEST_F(LayoutFileLoading, ByteOrderMarkAndNulAreHandled) {
    // A BOM on the first line, before the group; the text ends at a NUL.
    const QString path =
        Write("bom.pfl", "\xEF\xBB\xBF[Settings]\r\nAdvanced = 1\r\nName = Bom\r\n[Section1]\r\nType = 8\r\n"
                         "[Section2]\r\nType = 1\0\r\n[Section3]\r\nType = 2\r\n"_ba);
    FakeService service;
    EXPECT_EQ(LoadLayoutFile(path, service), QString());
    EXPECT_EQ(service.sent.value(0), u"new Bom | 8:1 | 1 0"_s);
    // A text handed over whole may still hold its mark.
    FakeService handed;
    // Here the mark is the character U+FEFF and not three bytes. Left in place it would stand
    // before "[Settings]" and the first group would not be recognised. The lines end in a bare LF
    // and the last has no end.
    EXPECT_EQ(ImportLayoutFile(u"\uFEFF[Settings]\nAdvanced = 1\nName = Bom\n[Section1]\nType = 2"_s, handed),
              QString());
    EXPECT_EQ(handed.sent.value(0), u"new Bom | 2 | 1 0"_s);
}

// The number in the file is not taken at its word: the table stops at 10000 subjects, however many
// NoSubjects claims. Both sides of the limit are tried: group 10000 is kept and created, and group
// 10001 is ignored, so its section is sent with subject 0.
TEST_F(LayoutFileLoading, CraftedSubjectCountStaysBounded) {
    QStringList file = {u"[Settings]"_s, u"Advanced = 1"_s, u"NoSubjects = 2000000000"_s, u"Name = Huge"_s,
                        u"[Subject10000]"_s, u"Name = Last"_s, u"[Subject10001]"_s, u"Name = Beyond"_s,
                        u"[Section1]"_s, u"Type = 5"_s, u"Subject = 10000"_s, u"[Section2]"_s, u"Type = 5"_s,
                        u"Subject = 10001"_s};
    FakeService service;
    EXPECT_EQ(LoadLayoutFile(Write("huge.pfl", FileText(file).toUtf8()), service), QString());
    // One upload, although the file claims two thousand million subjects: numbers without a group
    // of their own create nothing.
    EXPECT_EQ(service.sent,
              QStringList({u"subject Last | Last"_s, u"getsubjects"_s, u"new Huge | 5,0,500:5,0,0 | 1 0"_s,
                           u"getprofiles"_s}));
}

TEST_F(LayoutFilesTest, ImportedTextsComeBackAsServerValues) {
    const struct {
        QString readable;
        QString plain;
    } cases[] = {
        {QString(), QString()},
        {u"One\u00a7\u00b1Two"_s, u"One\r\nTwo"_s},
        {u"\u00b1\u00b1"_s, u"\n\n"_s},
        {u"a;b=c"_s, u"a;b=c"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeImportedLayoutText(c.readable), EncodeServerText(c.plain)) << c.readable.toStdString();
        // Decoding must give the plain text again, so the test does not rest only on two encodings
        // being equal.
        EXPECT_EQ(DecodeServerText(EncodeImportedLayoutText(c.readable)), c.plain);
    }
}

}  // namespace
}  // namespace qm
