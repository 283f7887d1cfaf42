#pragma once

// The rows of the pupil wizard's import list, made from pasted names, a CSV
// export or a school data transfer (XML) file, without windows: names
// capitalised, dates, pronouns and year groups read, forms matched to the
// school's, and the counters and summary texts of one import. The rows are
// the wizard's list columns, "- - -" for an empty one.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <functional>
#include <unordered_map>
#include <vector>

namespace qm {

struct CsvTable;
struct StudentRecord;

inline constexpr char16_t kImportNoValue[] = u"- - -";

struct ImportRow {
    QString upn, forename, knownas, surname, dob, pronoun, form, email;
};

// The row as the list takes it: the eight columns and the two unused ones,
// TAB between them.
QString ImportRowText(const ImportRow& row);

struct ImportCounts {
    int added = 0;
    int missingUpn = 0;
    int guessedForms = 0;    // data transfer files: forms taken from the year group
    int unplaced = 0;        // data transfer files: no RegGroup and no visible form of the year
    int noForename = 0;      // rows skipped: no forename
    int badDates = 0;        // dates of birth that name no calendar day, left empty
    int unknownForms = 0;    // form texts that name no visible form, left empty
    bool noForenameColumn = false;  // CSV: no column a forename could come from
    int changedNames = 0;    // pupils whose names lost control characters
};

struct ImportBatch {
    std::vector<ImportRow> rows;
    ImportCounts counts;
};

// The header names each CSV value is looked for under, first name first.
struct CsvColumnLists {
    static constexpr char16_t email[] =
        u"email|parentemail|parentsemail|pupilemail|studentemail|emailcontact|contactprimaryemail|primaryemail|"
        u"highestpriorityprimaryguardianemailaddress";
    static constexpr char16_t upn[] = u"ref|upn|upnnationaluniquepupilnumber|uniquepupilnumber|upnnumber|reference|pupilupn";
    static constexpr char16_t legalForename[] =
        u"legalforename|propername|studentlegalfirstname|legalfirst|legalfirstname|christianname";
    static constexpr char16_t forename[] =
        u"forename|firstname|forenames|forname|namefirstname|christianname|pupilforename|studentfirstname";
    static constexpr char16_t knownAs[] =
        u"knownas|alias|nickname|chosenname|nameknownname|preferredforename|preferredname|preferredfirstname";
    // Beside a legal forename, the everyday first name is the known-as name.
    static constexpr char16_t knownAsBesideLegal[] =
        u"knownas|alias|nickname|chosenname|nameknownname|preferredforename|preferredname|preferredfirstname|forename|"
        u"firstname|forenames|forname|namefirstname|christianname|pupilforename|studentfirstname";
    static constexpr char16_t surname[] =
        u"surname|lastname|legalsurname|namelegalsurname|legallastname|pupilsurname|studentlastname|namesurname|legallast";
    static constexpr char16_t pronoun[] = u"gender|sex|mf|fm|sexmmaleffemale|pronoun|pronouns";
    static constexpr char16_t dob[] = u"dateofbirth|dob|studentdateofbirth";
    static constexpr char16_t fullName[] = u"name|fullname";
    static constexpr char16_t form[] =
        u"reg|class|form|reggroup|id|studenttutorgroup|registration|registrationform|studenttutorgroup|"
        u"registrationformsthisterm|registrationformsthisacademicyear";
    static constexpr char16_t year[] =
        u"year|yg|yeartaughtin|yeargroup|ncyear|pupilyeargroup|ncyeargroup|yeargroupsthisacademicyear";
};

// Rows for a list of names, one a line: "Surname, Forename", "Forename
// Surname" (split at the last space) or a lone forename, each name as
// ImportedPupilName takes it; control characters are left out (counted in `changedNames`
// when given) and accents composed; the pronoun is "Male" or "Female" from
// the first-names list, which the wizard's Ok does not take for a pronoun.
// `formText` is the form column of every row.
std::vector<ImportRow> ParsePastedStudents(QStringView text, const QString& formText, int* changedNames = nullptr);
// The same rows handed to `take` one at a time, so that they are never all
// held; the count of names that lost control characters returned.
int ReadPastedStudents(QStringView text, const QString& formText, const std::function<void(const ImportRow&)>& take);
// The same for a names file's bytes, decoded a piece at a time (as
// DecodeImportText would decode them whole), so the file is never also held
// as one string.
int ReadNamesFile(QByteArrayView bytes, const QString& formText, const std::function<void(const ImportRow&)>& take);

// Each word's first letter a capital, the rest small; a doubled separator
// ("--", "  ") written once. With the surname rules a leading "Mc" keeps
// its capital after it: MCDONALD -> McDonald.
QString CapitaliseName(QStringView name, bool surnameRules);

// A pupil's name as every import takes it (CSV, transfer file, pasted or a
// names file): stored as StoredRecordName stores it, each word capitalised
// with the surname rules. `cleaned` is set when control characters were
// left out.
QString ImportedPupilName(QStringView raw, bool* cleaned = nullptr);

// A date of birth as school exports write it (2012-03-04, 04/03/2012,
// 4.3.12, 4 Mar 2012, 4-Mar-2012; a two-digit year above 60 is 19xx): an
// invalid date for an empty text or one that names no calendar day.
QDate ImportDate(QStringView text);
// The same as seconds at midnight UTC; -1 without a date or outside the
// 32-bit range.
qint32 ParseImportDate(QStringView text);
// The list's text of ImportDate: "dd/mm/yyyy", or "- - -".
QString ImportDateText(QStringView text);

// "He", "She" or "They" by the first letter of a gender or pronoun text
// (m, b, h / f, g, s / t); otherwise by the forename in the first-names list,
// "- - -" when it is not there.
QString ImportPronounWord(QStringView pronounText, QStringView forename);

// The year group as forms are named after it: "Year 5" -> "5", "Y5" -> "5",
// "Nursery" -> "N", "Reception" -> "R".
QString ImportYearText(QStringView year);

// The name of the first form of the school (hidden ones skipped) that the
// form text names, alone or after "year", "class" or "form", or as
// "<form> (<year>)", by its name first, then by the names it is matched
// under; "- - -" when none does. Cost: every form's name and entries once.
QString MatchImportForm(QStringView formText, QStringView yearText);

// The rows of a CSV export found by its header line. Rows without a
// forename are skipped; what was added, skipped or left empty is counted.
ImportBatch BuildCsvRows(const CsvTable& table);

// The text of a CSV export: a byte-order mark decides, and UTF-16 without
// one is known by its zero bytes; otherwise as DecodeImportText.
QString DecodeWizardCsv(const QByteArray& bytes);

// The rows BuildCsvRows makes of a CSV export, read straight from its bytes
// (decoded as DecodeWizardCsv) and each handed to `take` as it is made, so
// that neither the file's text nor its rows are held whole. False, with
// nothing handed on, when no line names the columns.
bool ReadCsvExportRows(QByteArrayView bytes, const std::function<void(const ImportRow&)>& take, ImportCounts& counts);

// "CSV import:" or "CTF import:" | "Completed!" with what was added, the
// pupils without a UPN, each kind of row skipped and value left empty with
// its reason and, from a data transfer file, the guessed and unplaced forms.
QString CsvImportSummary(const ImportCounts& counts);
QString CtfImportSummary(const ImportCounts& counts);
// "CSV import:" | why nothing could be read: no header line naming the
// columns.
QString CsvNoHeaderMessage();

// What FindImportTwins finds: the twins' row indices, rising, and their
// names as ImportTwins::Listed gives them.
struct FoundTwins {
    std::vector<int> rows;
    QString listed;
};

// The rows that name a pupil already in the school or a row noted before
// them: the same forename and surname as RecordNameKey compares them (case,
// blanks around, composed or decomposed accents) and, where both have one,
// the same date of birth. A row with the UPN of the one it matches is that
// pupil again (an update), not a twin. Cost: one hash lookup a row.
class ImportTwins {
public:
    ImportTwins();  // the school's pupils noted
    void Note(const ImportRow& row);
    // True when the row is a twin; it is noted either way.
    bool Check(const ImportRow& row);
    int Count() const { return count_; }
    // The first names found, "Surname, Forename" one a line, then how many more.
    QString Listed() const;

private:
    // The rows and pupils under one date of birth (0: none) of one name, and
    // how many of them have each UPN, so that a check costs the same however
    // many share the name.
    // Held in containers that allocate nothing while empty: a name seen once
    // costs a few dozen bytes, not a hash table's first block.
    struct Dated {
        qint32 dob = 0;
        int count = 0;
        std::unordered_map<QString, int> upns;
    };
    struct NoSchool {};
    explicit ImportTwins(NoSchool) {}
    void Add(const QString& key, qint32 dob, const QString& upn);
    void NotePupil(const StudentRecord& pupil);
    friend FoundTwins FindImportTwins(int count, int first, const std::function<ImportRow(int)>& rowAt);
    QHash<QString, std::vector<Dated>> known_;
    QStringList named_;
    int count_ = 0;
};

// ImportTwins' check over rows 0 to `count` - 1 read by `rowAt`, the rows
// before `first` noted and the rest checked in order, for a list of any
// length: only a hash of each row's name is held for them all (16 bytes a
// row), and the rows whose hash another shares are read again and checked
// among them.
FoundTwins FindImportTwins(int count, int first, const std::function<ImportRow(int)>& rowAt);

// The "Surname, Forename" of each row that ImportTwins finds among `rows`
// after the school and `listed`.
QStringList DuplicateImportNames(const std::vector<ImportRow>& rows, const std::vector<ImportRow>& listed);

// A school data transfer file read: the pupils of its ctfpupildata as rows,
// names taken as they stand, the form by RegGroup or else the first with the
// pupil's year group (counted as guessed). No DTD or external entity is ever
// loaded, and a file that declares entities is refused.
enum class CtfRead { Read, Error, NotCtfFile };
struct CtfOutcome {
    CtfRead read = CtfRead::Read;
    QString error;  // the parser's text, or the refusal of entity declarations
    qint64 line = 0;
    qint64 position = 0;  // from 1
    ImportBatch batch;
};
CtfOutcome ReadCtfRows(const QByteArray& bytes);
// The same, each row handed to `take` with the counts so far (this row's
// included) as it is read and none kept in the batch: rows are handed on
// before an error further on is found, so a reader that must change nothing
// on a bad file reads it once without taking first.
using CtfRowTaker = std::function<void(const ImportRow& row, const ImportCounts& counts)>;
CtfOutcome ReadCtfRows(const QByteArray& bytes, const CtfRowTaker& take);
// "Error in CTF file." | the error with its line and position.
QString CtfErrorMessage(const CtfOutcome& outcome);

// ---- what the wizard's Ok sends for a row

inline constexpr int kImportColumns = 8;
enum ImportColumn : int { kImportUpn, kImportForename, kImportKnownAs, kImportSurname, kImportDob, kImportPronoun,
                          kImportForm, kImportEmail };

struct ImportedStudent {
    QString upn;  // upper-cased: UPNs match whatever case they were typed in
    QString forename, knownas, surname, email;
    qint32 dob = 0;
    int pronoun = 0;  // 1 He, 2 She, 3 They, 0 none
    qint32 formId = 0;
    qint32 imageId = 0;
    qint32 copies = 0;
    bool knownAsStored = false;  // the known-as name is the pupil's own, kept whole
    qint32 profileId = 0;        // a forced layout, kept by an update
    qint32 yearId = 0;           // a forced year, kept by an update
};

// A new pupil's copies, as the pupil dialog proposes.
inline constexpr qint32 kNewPupilCopies = 1;

// A row's columns (kImportColumns of them) read back; "- - -" is empty. A
// known-as name other than the forename is the pupil's own.
ImportedStudent ReadImportedStudent(const QStringList& columns);
// The pupil of studentList with the same UPN (both upper-cased), or null.
StudentRecord* FindStudentByUpn(const QString& upn);
// The row's empty values taken from the pupil it updates, with its forced
// layout and year: the file names neither.
void FillFromStoredStudent(ImportedStudent& student, const StudentRecord& stored);
// An empty known-as name takes the forename, and is cut to its first word
// unless it is the pupil's own.
void SettleKnownAs(ImportedStudent& student);

}  // namespace qm
