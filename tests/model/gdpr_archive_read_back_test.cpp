// An archive packed the way the export packs it, from cached replies and a
// paragraph file the cache writes, read back by the import's check. The
// fixture's records are pinned in read_back.txt: every member each reader
// takes, in odd letter case and in the value forms replies carry (numbers as
// texts, booleans, fractions, numbers past 32 bits), beside members the
// archive leaves alone.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>

#include "core/archive_reader.h"
#include "core/core_state.h"
#include "core/field_table.h"
#include "core/folder_archive.h"
#include "model/gdpr_archive.h"
#include "model/gdpr_archive_entries.h"
#include "model/gdpr_import_check.h"
#include "model/paragraph_cache.h"
#include "model/report_documents.h"
#include "model/school_records.h"
#include "support/test_paths.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

QString FixturePath(const QString& name) { return qm_test::DataPath(u"/fixtures/gdpr_archive/") + name; }

// An ASSERT cannot be used in a function that returns a value, so a file that does not open is
// recorded as a failure and the test goes on with empty bytes.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Line ends are written out as the two characters \r or \n, so a text that holds them cannot break
// a dump line in two. The parameter is a copy, and the caller's text is untouched.
QString Shown(QString text) { return text.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s); }

// Every row of a record's own table, so a member the archive should leave
// alone shows when it is taken after all.
template <typename Record>
QString Rows(const Record& record, std::span<const RecordField<Record>> rows) {
    // Gives "name=value" parts in the order of the table, with a blank between them. Integer kinds
    // are read through number() and the rest through text(), so a row must be asked with the
    // accessor that fits its kind.
    QStringList parts;
    for (const RecordField<Record>& row : rows)
        parts << QLatin1String(row.name) + u'=' +
                     (IsIntegerKind(row.kind) ? QString::number(row.number(record)) : Shown(row.text(record)));
    return parts.join(u' ');
}

// Each member starts with a blank, so the result can be added straight after Rows() or an entry
// name.
QString Extra(std::initializer_list<std::pair<const char*, QString>> members) {
    QString out;
    for (const auto& [name, value] : members) out += u' ' + QLatin1String(name) + u'=' + Shown(value);
    return out;
}

// Takes 64 bits, so numbers past the 32-bit range are shown whole.
QString Number(qint64 n) { return QString::number(n); }

// Turns the checked archive into text, one line for each record. The order of the blocks and
// members is part of what read_back.txt pins, so a change here needs the same change in that file.
QString Dump(const CheckedGdprArchive& a) {
    QStringList lines;
    for (const UserRecord& u : a.users)
        lines << u"user "_s + Rows(u, UserRecordFields()) + Extra({{"access", u.access}, {"pastAccess", u.pastAccess}});
    lines << u"administrator "_s + Number(a.administrator);
    for (const SubjectRecord& s : a.subjects)
        lines << u"subject "_s + Rows(s, SubjectRecordFields()) +
                     Extra({{"bank", s.bank}, {"language", s.language}, {"country", s.country}});
    for (const ImageRecord& i : a.images) lines << u"image "_s + Rows(i, ImageRecordFields());
    for (const ProfileRecord& p : a.layouts)
        lines << u"layout "_s + Rows(p, ProfileRecordFields()) +
                     Extra({{"name", p.name}, {"sectionlist", p.sectionlist}});
    for (const FormRecord& f : a.forms) lines << u"form "_s + Rows(f, FormRecordFields());
    for (const ReportRecord& r : a.reports) lines << u"report "_s + Rows(r, ReportRecordFields());
    for (const StudentRecord& s : a.pupils)
        lines << u"pupil "_s + Rows(s, StudentRecordFields()) +
                     Extra({{"dob", Number(s.dob)}, {"gender", Number(s.gender)}});
    // Documents are grouped by report: a heading line with the report's id, its name and whether
    // the set was found, then its documents. A set with no documents still leaves its heading.
    for (const ArchivedDocuments& set : a.documents) {
        lines << u"documents "_s + Number(set.reportId) + u' ' + set.reportName + u" found="_s + Number(set.found);
        for (const DocumentRecord& d : set.documents)
            lines << u"document "_s + Rows(d, DocumentRecordFields()) + Extra({{"year", Number(d.year)}});
    }
    for (const ArchivedParagraphEntry& e : a.paragraphs) {
        const ArchivedParagraph& p = e.paragraph;
        lines << u"paragraph "_s + e.entryName +
                     Extra({{"report", Number(p.report)}, {"document", Number(p.document)},
                            {"student", Number(p.student)}, {"subject", Number(p.subject)},
                            {"state", Number(p.state)}, {"assessment", Number(p.assessment)},
                            {"assesstext", p.assesstext}, {"words", Number(p.words)}, {"body", p.body},
                            {"grade", p.grade}, {"scaler", Number(p.scaler)}, {"checksum", Number(p.checksum)}});
    }
    // The last line gets its line feed here, since join() puts one only between lines and the
    // comparison covers the whole file.
    return lines.join(u'\n') + u'\n';
}

// The pairs text and original, grade and ograde, scaler and oscaler hold different values, so the
// dump shows which of each the import takes. The date with a line break inside, the negative
// numbers and the "[?checks]" marker try the harder parts of writing and reading the file.
ParagraphRecord CachedParagraph() {
    ParagraphRecord p;
    p.report_id = 41;
    p.document_id = 9;
    p.student_id = 1;
    p.subject_id = -34;
    p.state = 3;
    p.assessment = 2;
    p.assesstext = u"Working at"_s;
    p.words = 5;
    p.user_id = 4;
    p.created_on = u"2025-01-01 00:00:00"_s;
    p.updated_on = u"2025-03-01\r\n08:00:00"_s;
    p.locked = u"0"_s;
    p.text = u"In * PSHE lessons, Zoë [?checks] work."_s;
    p.grade = u"B+"_s;
    p.original = u"In [subject] lessons, Zoë [?checks] work."_s;
    p.ograde = u"B"_s;
    p.scaler = -20;
    p.oscaler = 10;
    p.checksum = -123456789;
    return p;
}

// The cache files the export packs, under the names it packs them as.
const char* const kListEntries[] = {"getusers.json",   "getsubjects.json", "getimages.json",   "image3.json",
                                    "getprofiles.json", "getforms.json",    "getreports.json",  "getstudents.json",
                                    "documents41.json"};

// Runs the whole way round: write the paragraph file, pack it with the cached replies, open the
// archive, compare the raw entries, then run the import's check and compare its records with the
// pinned text.
TEST(GdprArchiveReadBack, AnArchivePackedTodayReadsBackTheSameRecords) {
    // The folder and all in it are removed when the test ends, also when an ASSERT leaves it
    // early.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // The paragraph's file as the cache writes it today, byte for byte.
    const QString paragraphFile = folder.filePath(u"5001.txt"_s);
    ASSERT_TRUE(WriteParagraphCacheFile(paragraphFile, CachedParagraph()));
    // Compared before packing, so a change in the cache's file format shows here and not only as a
    // difference in the final dump.
    EXPECT_EQ(FileBytes(paragraphFile), FileBytes(FixturePath(u"paragraph5001.txt"_s)));

    const QString archivePath = folder.filePath(u"larkspur.gdpr"_s);
    // The number 1 passed here goes to each later add and to the close as well, so all of them
    // work on this one archive.
    ASSERT_TRUE(CreateZipArchive(1, archivePath));
    const QByteArray details = FileBytes(FixturePath(u"getdetails.json"_s));
    // The details are packed from memory, not from the file, because their keys are emptied first.
    // The original bytes stay in `details` for the size check below.
    ASSERT_TRUE(AddBytesToZipArchive(1, u"getdetails.json"_s, WithAiKeyEmptied(details)));
    for (const char* entry : kListEntries)
        ASSERT_TRUE(AddFileToZipArchive(1, FixturePath(QLatin1String(entry)), QLatin1String(entry))) << entry;
    // The cache names the file 5001.txt, but the entry is called paragraph5001.txt, so the name is
    // given apart from the path.
    ASSERT_TRUE(AddFileToZipArchive(1, paragraphFile, u"paragraph5001.txt"_s));
    // A zip file's directory is written at its end, so the archive must be closed before the
    // reader can open it.
    ASSERT_TRUE(CloseZipArchive(1));

    ArchiveReader reader;
    ASSERT_EQ(OpenArchiveReader(archivePath, reader), ArchiveOpen::kOpened);
    // Captures the reader by reference and reads with the list entries' size cap. A failed read is
    // recorded and gives back whatever bytes there are, so the comparison after it may fail as
    // well.
    const auto entryBytes = [&reader](const QString& name) {
        QByteArray bytes;
        EXPECT_EQ(ReadArchiveEntry(reader, FindArchiveEntry(reader, name), kListEntryCap, bytes), EntryRead::kRead);
        return bytes;
    };
    for (const char* entry : kListEntries)
        EXPECT_EQ(entryBytes(QLatin1String(entry)), FileBytes(FixturePath(QLatin1String(entry)))) << entry;
    const QByteArray packedDetails = entryBytes(u"getdetails.json"_s);
    EXPECT_FALSE(packedDetails.contains("sk-")) << packedDetails.constData();
    // Two keys of 9 characters each must be gone, so the entry is exactly 18 bytes shorter.
    // Dropping a whole member, or writing the JSON out anew with other spacing, would change the
    // size by another amount.
    EXPECT_EQ(packedDetails.size(), details.size() - qsizetype(strlen("sk-secret") + strlen("sk-member")));

    const CheckedGdprArchive archive = CheckGdprArchive(reader, u"LARKSPUR"_s);
    // An empty text means that the check found no damage; otherwise the failure prints what it
    // reported.
    EXPECT_EQ(archive.damage, QString());
    EXPECT_EQ(archive.details, packedDetails);
    const QString expected = QString::fromUtf8(FileBytes(FixturePath(u"read_back.txt"_s)));
    // Compared as std::string because GoogleTest prints those readably and shows a line-by-line
    // difference for long texts.
    EXPECT_EQ(Dump(archive).toStdString(), expected.toStdString());
}

// A text the service stores encoded is deciphered with the archive's key,
// never the signed-in school's; a text it keeps as given stays as given.
TEST(GdprArchiveReadBack, EncodedTextsUseTheArchivesKey) {
    const QByteArray enciphered = "~q8YFz6M1i9o8XXg50dzRilY=";  // "Seventeen bytes!!" under "demo-school"
    const QString plain = u"Seventeen bytes!!"_s;
    const QString asGiven = QString::fromLatin1(enciphered);
    // The two buffers hold different keys, so a reader that took the school's key would not arrive
    // at the plain text.
    schoolKeyBuffer.store("other-school");
    archiveKeyBuffer.store("demo-school");
    // Gives every named member the same enciphered value. Each starts with a comma because the
    // text is placed right after the id, as in {"id":1,"email":"...".
    const auto members = [&](std::initializer_list<const char*> names) {
        QByteArray json;
        for (const char* name : names) json += ",\"" + QByteArray(name) + "\":\"" + enciphered + '"';
        return json;
    };
    const UserRecord user = ReadArchivedUsers("{\"users\":[{\"id\":1" +
                                              members({"FullName", "email", "favourites", "spelling", "groups",
                                                       "banks", "login", "subjects", "weblastlogin"}) +
                                              "}]}")
                                .value(0);
    // These six are deciphered. The login, the subjects and the last login below must come through
    // unchanged, though their value looks just as enciphered.
    for (const QString& text : {user.fullname, user.email, user.favourites, user.spelling, user.groups, user.banks})
        EXPECT_EQ(text, plain);
    for (const QString& text : {user.login, user.subjects, user.weblastlogin}) EXPECT_EQ(text, asGiven);

    const StudentRecord pupil =
        ReadArchivedStudents("{\"students\":[{\"id\":1" +
                             members({"knownas", "Forename", "surname", "email", "upn"}) + "}]}")
            .value(0);
    // The names and the email are deciphered, while the upn is kept as given.
    for (const QString& text : {pupil.knownas, pupil.forename, pupil.surname, pupil.email}) EXPECT_EQ(text, plain);
    EXPECT_EQ(pupil.upn, asGiven);

    const DocumentRecord document =
        ReadArchivedDocuments("{\"documents\":[{\"id\":1" + members({"app1", "app4"}) + "}]}").value(0);
    // A document's app texts are not deciphered by the reader, so the value comes back exactly as
    // it stood in the JSON.
    EXPECT_EQ(document.app1, asGiven);
    EXPECT_EQ(document.app4, asGiven);

    // No Original or OGrade line is given, so Body and Grade themselves are what gets deciphered.
    // The last line has no line end and must still be read.
    const ArchivedParagraph p =
        ReadArchivedParagraph("Assesstext = " + enciphered + "\nBody = " + enciphered + "\nGrade = " + enciphered);
    for (const QString& text : {p.assesstext, p.body, p.grade}) EXPECT_EQ(text, plain);
    // Both keys are shared by the process and would reach later tests. The checks above are all
    // EXPECT, which carries on after a failure, so a failed one does not skip this clearing.
    schoolKeyBuffer.reset();
    archiveKeyBuffer.reset();
}

}  // namespace
}  // namespace qm
