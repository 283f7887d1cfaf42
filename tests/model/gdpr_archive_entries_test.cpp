// Archive entries read as the import takes them: member names in any case,
// text values deciphered, the access text split, genders kept in range,
// layouts' entities decoded, and paragraph entries whatever their line ends.

#include <gtest/gtest.h>

#include <QByteArray>

#include "core/server_text.h"
#include "model/gdpr_archive_entries.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The access text splits at "|" into current and past forms: "12,14|*" gives "12,14" and "*", and
// "7|" gives "7" and nothing. Without a bar the one text serves for both, so "*" gives "*" twice.
TEST(GdprArchiveEntries, TeachersSplitTheirAccessAndDecipherTheirTexts) {
    // FullName and favourites are base64 without padding: "SGVsZW4" is "Helen" and "QXNoZG93bg" is
    // "Ashdown". The first id is a text and the second a number, and both must be read.
    const QByteArray entry = R"({"status":"ok","USERS":[
        {"ID":"3","Login":"larkspur","FullName":"SGVsZW4","email":"null","access":"12,14|*","form_id":4,
         "weblastlogin":"2025-03-01 08:00:00","favourites":"QXNoZG93bg","customer_id":9},
        {"id":4,"login":"jpatel","access":"*"},
        {"id":5,"login":"rmorgan","access":"7|"},
        "not an object"]})";
    const QList<UserRecord> users = ReadArchivedUsers(entry);
    // The string at the end of the array is passed over without losing the three records before
    // it. The indexes below rely on this size.
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0].id, 3);
    EXPECT_EQ(users[0].login, u"larkspur"_s);
    EXPECT_EQ(users[0].fullname, u"Helen"_s);
    // The text "null" counts as no address. QString() equals any empty text, so this does not tell
    // a null string from an empty one.
    EXPECT_EQ(users[0].email, QString());
    EXPECT_EQ(users[0].favourites, u"Ashdown"_s);
    EXPECT_EQ(users[0].weblastlogin, u"2025-03-01 08:00:00"_s);
    EXPECT_EQ(users[0].customer_id, 0) << "present but not used";
    const std::pair<QString, QString> access[] = {{u"12,14"_s, u"*"_s}, {u"*"_s, u"*"_s}, {u"7"_s, QString()}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(users[i].access, access[i].first) << i;
        EXPECT_EQ(users[i].pastAccess, access[i].second) << i;
    }
}

// Genders 0 and 2 stay as they are, 3 and -1 fall outside the range and become 1, and the text "2"
// is read as the number 2.
TEST(GdprArchiveEntries, PupilsKeepTheirGenderInRange) {
    const QByteArray entry = R"({"students":[
        {"id":1,"upn":"  A123 ","forename":"Wm_Dqw","dob":"2016-09-01 00:00:00","gender":0},
        {"id":2,"gender":2},{"id":3,"gender":3},{"id":4,"gender":-1},{"id":5,"gender":"2"}]})";
    const QList<StudentRecord> pupils = ReadArchivedStudents(entry);
    ASSERT_EQ(pupils.size(), 5);
    EXPECT_EQ(pupils[0].upn, u"A123"_s);
    // "Wm_Dqw" uses the URL-safe base64 alphabet, with "_" where the usual one has "/". It stands
    // for the UTF-8 bytes 5A 6F C3 AB, which are "Zoë".
    EXPECT_EQ(pupils[0].forename, u"Zoë"_s);
    // Midnight at the start of 1 September 2016 in UTC. A reader that took the date as local time
    // would give another number in most time zones.
    EXPECT_EQ(pupils[0].dob, 1472688000);
    const int genders[] = {0, 2, 1, 1, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pupils[i].gender, genders[i]) << i;
}

// Goes through the other list readers with one record each, mixing letter case and giving some
// numbers as texts.
TEST(GdprArchiveEntries, ListsTakeTheirMembersInAnyCase) {
    const QList<ProfileRecord> layouts = ReadArchivedProfiles(
        R"({"profiles":[{"id":24,"Name":"Booklet &amp; more","sectionlist":"a &lt;b&gt;","advanced":1,"orientation":0}]})");
    ASSERT_EQ(layouts.size(), 1);
    // Names and section lists carry HTML entities in the archive, and the reader turns them back:
    // "&amp;" becomes "&" and "&lt;b&gt;" becomes "<b>".
    EXPECT_EQ(layouts[0].name, u"Booklet & more"_s);
    EXPECT_EQ(layouts[0].sectionlist, u"a <b>"_s);

    const QList<FormRecord> forms =
        ReadArchivedForms(R"({"forms":[{"id":7,"name":"3P","profile_id":20,"PROFILE2_ID":"22","next_id":8}]})");
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms[0].profile2_id, 22);
    EXPECT_EQ(forms[0].next_id, 8);

    const QList<DocumentRecord> documents =
        ReadArchivedDocuments(R"({"documents":[{"id":9,"student_id":5,"report_id":41,"app2":"x","total":"12"}]})");
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents[0].total, 12);
    EXPECT_EQ(documents[0].app2, u"x"_s);

    // value(0) gives a default record when the list is empty, so a reader that finds nothing shows
    // as a wrong value here and not as an index out of range.
    EXPECT_EQ(ReadArchivedReports(R"({"reports":[{"id":41,"name":"Summer","layout_id":2}]})").value(0).layout_id, 2);
    EXPECT_EQ(ReadArchivedSubjects(R"({"subjects":[{"id":-34,"name":"PSHE","bank":"pshe"}]})").value(0).id, -34);
    EXPECT_EQ(ReadArchivedImages(R"({"images":[{"id":3,"name":"logo","crc":-5,"imagetype_id":1}]})").value(0).crc, -5);
    // A single image comes as one object with its members at the top level, not inside a list.
    const ImageRecord image = ReadArchivedImage(R"({"status":"ok","ID":3,"graphic":"iVBO","resizex":50})");
    EXPECT_EQ(image.id, 3);
    EXPECT_EQ(image.graphic, u"iVBO"_s);
    EXPECT_EQ(image.resizex, 50);
    // No bytes, JSON cut off before its end, and an array at the top. The cut-off text holds one
    // complete user, yet nothing of it is taken.
    for (const QByteArray& broken : {QByteArray(), QByteArray("{\"users\":[{\"id\":1}"), QByteArray("[1]")})
        EXPECT_TRUE(ReadArchivedUsers(broken).isEmpty()) << broken.constData();
}

// The same paragraph in three forms. The first ends lines with LF and has a byte order mark on a
// line of its own; the second uses CR and has no end after its last line; the third uses CR LF,
// with stray blanks, other letter cases and a line without "=" that must be passed over.
TEST(GdprArchiveEntries, ParagraphLinesEndAtLineFeedsOrCarriageReturns) {
    const QByteArray lines[] = {
        "\xEF\xBB\xBF\nreport = 41\ndocument = 7\nstudent = 5\nsubject = -34\nstate = 3\nbody = Qm9keSB0ZXh0IGhlcmU\n"
        "grade = Qis\nwords = 3\nUser = jpatel\n",
        "report = 41\rdocument = 7\rstudent = 5\rsubject = -34\rstate = 3\rbody = Qm9keSB0ZXh0IGhlcmU\rgrade = Qis\r"
        "words = 3",
        "  REPORT=41  \r\n no equals here \r\ndocument= 7\r\nstudent =5\r\nsubject = -34\r\nstate = 3\r\n"
        "Body = Qm9keSB0ZXh0IGhlcmU\r\ngrade=Qis\r\nwords = 3\r\n",
    };
    for (const QByteArray& entry : lines) {
        SCOPED_TRACE(entry.constData());
        const ArchivedParagraph p = ReadArchivedParagraph(entry);
        EXPECT_EQ(p.report, 41);
        EXPECT_EQ(p.document, 7);
        EXPECT_EQ(p.student, 5);
        EXPECT_EQ(p.subject, -34);
        EXPECT_EQ(p.state, 3);
        // The body and grade are base64 without padding: "Qis" is the two bytes 42 2B, "B+".
        EXPECT_EQ(p.body, u"Body text here"_s);
        EXPECT_EQ(p.grade, u"B+"_s);
        EXPECT_EQ(p.words, 3);
    }
}

// Original and OGrade win over Body and Grade, wherever they stand in the entry. An Original line
// with nothing after the "=" still counts as present, so the body comes out empty and not as
// "Shown."
TEST(GdprArchiveEntries, AParagraphBringsTheServicesTextWithItsMarkersUnwrapped) {
    // Encodes the texts with the program's own function, so the cases can be written plainly.
    const auto text = [](const char* t) { return EncodeServerText(QString::fromUtf8(t)).toUtf8(); };
    const struct {
        const char* what;
        QByteArray entry;
        QString body;
        QString grade;
    } cases[] = {
        {"shown text only", "Body = " + text("In * Drama lessons.") + "\nGrade = " + text("C") + "\n",
         u"In * Drama lessons."_s, u"C"_s},
        {"the service's beside it, either order",
         "Original = " + text("In [subject] lessons.") + "\nBody = " + text("In * Drama lessons.") + "\nGrade = " +
             text("C") + "\nOGrade = " + text("D") + "\n",
         u"In [subject] lessons."_s, u"D"_s},
        {"an empty text the service held", "Body = " + text("Shown.") + "\nOriginal = \n", QString(), QString()},
        {"reviewer markers", "Body = " + text("Spells [?check this] and [!that] but [?a marker far too long to be one]") + "\n",
         u"Spells check this and that but [?a marker far too long to be one]"_s, QString()},
    };
    // In the last case "[?check this]" and "[!that]" lose their brackets and mark but keep their
    // words, while the overlong one stays whole. "[subject]" has neither "?" nor "!" and is left
    // as it is.
    for (const auto& c : cases) {
        const ArchivedParagraph p = ReadArchivedParagraph(c.entry);
        EXPECT_EQ(p.body, c.body) << c.what;
        EXPECT_EQ(p.grade, c.grade) << c.what;
    }
}

}  // namespace
}  // namespace qm
