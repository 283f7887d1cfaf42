// The pupil wizard's rows from pasted names and CSV exports, the wizard's
// values of a row, and the words that both imports share.

#include "model/pupil_import.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/csv_import.h"
#include "core/date_masks.h"
#include "core/messages.h"
#include "core/outside_text.h"
#include "model/first_names.h"
#include "model/record_names.h"
#include "model/records_state.h"
#include "model/school_records.h"

namespace qm {

namespace {

// Stands in a row for a value the import did not give. Later steps compare with this text by
// value: RowValue and ReadImportedStudent turn it back into an empty text.
const QString& NoValue() {
    static const QString text = QString::fromUtf16(kImportNoValue);
    return text;
}

// Apostrophes as keyboards and word processors write them: O'Brien, O’Brien, Oʼ Brien.
bool IsNameSeparator(QChar c) {
    return c == u' ' || c == u'-' || c == u'\'' || c == u'\u2019' || c == u'\u2018' || c == u'\u02BC';
}

// The number a text starts with, as BASIC's Val reads it: blanks, a sign,
// digits; 0 without one.
qint64 ValOfText(QStringView text) {
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    qint64 value = 0;
    // The bound is tested before a digit is added, so at most nine digits are read and the value
    // stays below 1,000,000,000, however long the text is. Whatever follows the digits is ignored:
    // "12th" gives 12.
    for (; i < text.size() && text[i].isDigit() && value < 100000000; ++i) value = value * 10 + text[i].digitValue();
    return negative ? -value : value;
}

// Looks at the first three letters only, without regard to case, so "Sept" and "September" both
// give 9. A numeric month such as "03" gives 0, which leaves ImportDate with the number it has
// read.
int MonthByName(QStringView field) {
    static constexpr std::array<const char16_t*, 12> kMonths = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                                 u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    const QString start = field.trimmed().left(3).toString().toLower();
    for (size_t m = 0; m < kMonths.size(); ++m)
        if (start == QStringView(kMonths[m])) return int(m) + 1;
    return 0;
}

// Form texts, form names and year texts all pass through here before they are compared, so "Year
// 7" and "year7" are equal.
QString SansSpacesLower(QStringView text) {
    QString out = text.toString().toLower();
    out.remove(u' ');
    return out;
}

// The eight ways a form text names a form key, in the order they are tried.
bool FormKeyMatches(const QString& g, const QString& y, const QString& k) {
    // An empty key would otherwise equal an empty form text, and would also match the bare words
    // "year", "class" and "form" in the second loop.
    if (k.isEmpty()) return false;
    static const QString prefixes[] = {QStringLiteral("year"), QStringLiteral("class"), QStringLiteral("form")};
    if (g == k) return true;
    // The school's key carries the word and the text does not: key "year7" for the text "7".
    for (const QString& p : prefixes)
        if (k.size() == p.size() + g.size() && k.startsWith(p) && QStringView(k).mid(p.size()) == g) return true;
    // The reverse: the text "class7b" for the key "7b".
    for (const QString& p : prefixes)
        if (g.size() == p.size() + k.size() && g.startsWith(p) && QStringView(g).mid(p.size()) == k) return true;
    // The key names the year in brackets: "smith(r)" is matched by the form text "smith" together
    // with the year "r".
    return k == g + u'(' + y + u')';
}

// Tries the form's own name first, then the comma-separated entries of `matched`; one match is
// enough. Both sides must already be in the shape SansSpacesLower gives, which MatchImportForm
// sees to for g and y.
bool FormMatches(const FormRecord& form, const QString& g, const QString& y) {
    if (FormKeyMatches(g, y, SansSpacesLower(form.name))) return true;
    for (const QStringView entry : QStringView(form.matched).split(u',')) {
        const QString k = SansSpacesLower(entry);
        if (!k.isEmpty() && FormKeyMatches(g, y, k)) return true;
    }
    return false;
}

// Zero takes the plural too: "0 rows", "1 row", "2 rows".
QString ImportPlural(int count) { return count == 1 ? QString() : QStringLiteral("s"); }

QString Counted(int count, const char* word) {
    return QString::number(count) + u' ' + QLatin1String(word) + ImportPlural(count);
}

// Builds the message from paragraphs parted by "\r\r". The number added is told even when it is 0;
// the other paragraphs appear only when their count or flag is set. withGuesses allows the
// paragraph on guessed forms and changes how skipped entries are called.
QString ImportSummary(const QString& headline, const ImportCounts& counts, bool withGuesses) {
    QString body = QStringLiteral("Completed!\r\rAdded ") + QString::number(counts.added) + QStringLiteral(" [student]") +
                   ImportPlural(counts.added) + u'.';
    // The lack of a forename column is told in place of the number of skipped rows, since it
    // explains why they were skipped.
    if (counts.noForenameColumn)
        body += QStringLiteral("\r\rThe file has no forename column (such as \"Forename\", \"First name\", \"Legal "
                               "forename\" or \"Name\"), so no [student] could be read from it.");
    else if (counts.noForename > 0)
        body += QStringLiteral("\r\rSkipped ") + Counted(counts.noForename, withGuesses ? "[student]" : "row") +
                QStringLiteral(" without a forename.");
    body += ChangedNamesText(counts.changedNames);
    if (counts.missingUpn > 0)
        body += QStringLiteral("\r\rMissing UPN ") + QString::number(counts.missingUpn) + QStringLiteral(" [student]") +
                ImportPlural(counts.missingUpn) + u'.' +
                (counts.missingUpn == 1 ? QStringLiteral("\r\r[Student] has a missing/blank UPN.")
                                        : QStringLiteral("\r\r[Student]s have a missing/blank UPN."));
    if (counts.badDates > 0)
        body += QStringLiteral("\r\r") + Counted(counts.badDates, "date") +
                QStringLiteral(" of birth named no real day (such as 31/02/2012) and ") +
                (counts.badDates == 1 ? QStringLiteral("was") : QStringLiteral("were")) +
                QStringLiteral(" left empty: an existing [student] keeps the date stored.");
    if (counts.unknownForms > 0)
        body += QStringLiteral("\r\r") + Counted(counts.unknownForms, "row") +
                QStringLiteral(" named a [form] the school does not have, or has hidden, and ") +
                (counts.unknownForms == 1 ? QStringLiteral("was") : QStringLiteral("were")) +
                QStringLiteral(" given none: an existing [student] stays in the present [form], a new one needs a "
                               "[form] chosen.");
    if (counts.unplaced > 0)
        body += QStringLiteral("\r\r") + Counted(counts.unplaced, "[student]") +
                QStringLiteral(" had no RegGroup and no visible [form] of the year group: an existing [student] stays "
                               "in the present [form], a new one needs a [form] chosen.");
    if (withGuesses && counts.guessedForms > 0)
        body += QStringLiteral(
            "\r\rIMPORTANT: The 'RegGroup' ([form]) was not included in the import data, the [form] was 'guessed' "
            "based upon the school [form] settings.  You should check that the imported [form] for each [student] "
            "is correct before proceeding.");
    return Headlined(headline, body);
}

// The CSV columns of each value, found once for the whole file.
struct CsvColumns {
    // A column the header does not have is a number below 0, which CountCsvColumns tests for.
    // ReadCsvRow uses knownAsBesideLegal only when the legal forename gave a name, and knownAs
    // otherwise.
    int email, upn, legalForename, forename, knownAs, knownAsBesideLegal, surname, pronoun, dob, fullName, form, year;
    explicit CsvColumns(const CsvTable& t)
        : email(FindCsvColumn(t, CsvColumnLists::email)),
          upn(FindCsvColumn(t, CsvColumnLists::upn)),
          legalForename(FindCsvColumn(t, CsvColumnLists::legalForename)),
          forename(FindCsvColumn(t, CsvColumnLists::forename)),
          knownAs(FindCsvColumn(t, CsvColumnLists::knownAs)),
          knownAsBesideLegal(FindCsvColumn(t, CsvColumnLists::knownAsBesideLegal)),
          surname(FindCsvColumn(t, CsvColumnLists::surname)),
          pronoun(FindCsvColumn(t, CsvColumnLists::pronoun)),
          dob(FindCsvColumn(t, CsvColumnLists::dob)),
          fullName(FindCsvColumn(t, CsvColumnLists::fullName)),
          form(FindCsvColumn(t, CsvColumnLists::form)),
          year(FindCsvColumn(t, CsvColumnLists::year)) {}
};

// Reads "Smith, Anna" by its comma, else parts the text at the first space, so "Anna Maria Smith"
// gives "Anna" and "Maria Smith". With neither a comma nor a space both outputs stay as they were.
void SplitFullName(const QString& full, QString& forename, QString& surname) {
    const qsizetype comma = full.indexOf(u',');
    if (comma >= 0) {
        surname = ImportedPupilName(QStringView(full).left(comma));
        forename = ImportedPupilName(QStringView(full).mid(comma + 1));
        return;
    }
    const qsizetype space = full.indexOf(u' ');
    if (space < 0) return;
    forename = ImportedPupilName(QStringView(full).left(space));
    surname = ImportedPupilName(QStringView(full).mid(space + 1));
}

}  // namespace

// Lays the row out as eight cells in a fixed order, each closed by a tab, with one more tab at the
// end: nine tabs in all. Values containing tabs are changed in the text only, not in the row.
QString ImportRowText(const ImportRow& row) {
    const QString* const cells[] = {&row.upn, &row.forename, &row.knownas, &row.surname,
                                    &row.dob,  &row.pronoun,  &row.form,    &row.email};
    // Starts at 1 for the closing tab; a cell then adds its length and its own tab, which makes
    // this the exact final size.
    qsizetype size = 1;
    for (const QString* cell : cells) size += cell->size() + 1;
    // Made at its size: the wizard's list holds one of these for every row.
    QString text;
    text.reserve(size);
    for (const QString* cell : cells) {
        // The search for tabs begins at this cell's first character, so the tabs that already
        // close the earlier cells are left alone.
        const qsizetype start = text.size();
        text += *cell;
        // A tab inside a value would move the columns after it.
        for (qsizetype i = start; i < text.size(); ++i)
            if (text[i] == u'\t') text[i] = u' ';
        text += u'\t';
    }
    text += u'\t';
    return text;
}

// Turns each line that is not blank into a row and hands it to `take` at once, so that no list of
// rows is needed. Returns how many of those lines lost control characters.
int ReadPastedStudents(QStringView text, const QString& formText, const std::function<void(const ImportRow&)>& take) {
    int changedNames = 0;
    // Lines end at CR, LF or both; each is read where it stands in the text.
    qsizetype start = 0;
    // The last line needs no line end: its end is the text's size, and start then passes it. CR
    // followed by LF yields an empty line between them, which is skipped below.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        const QStringView raw = text.mid(start, end - start);
        start = end + 1;
        // A tab is a blank here: names copied from a table's cells.
        QString line = raw.toString();
        // Comes before control characters are dropped, so that a tab between two names leaves a
        // blank there to split at.
        line.replace(u'\t', u' ').replace(QChar(0x00A0), u' ');
        bool cleaned = false;
        line = WithoutControlCharacters(line, &cleaned);
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty()) continue;
        // Counted only after the blank test: a line that held nothing but control characters makes
        // no row and is not reported.
        if (cleaned) ++changedNames;
        ImportRow row;
        // A comma takes precedence over spaces. "Smith, Anna, 7B" uses the first two fields and
        // ignores the rest.
        const qsizetype comma = trimmed.indexOf(u',');
        // The last space is the one that splits, so "Anna Maria Smith" gives the forename "Anna
        // Maria" and the surname "Smith". A single word becomes the forename alone.
        const qsizetype space = trimmed.lastIndexOf(u' ');
        if (comma >= 0) {
            const QList<QStringView> fields = trimmed.split(u',');
            row.surname = ImportedPupilName(fields.at(0));
            row.forename = ImportedPupilName(fields.at(1));
        } else if (space >= 0) {
            row.forename = ImportedPupilName(trimmed.left(space));
            row.surname = ImportedPupilName(trimmed.mid(space + 1));
        } else {
            row.forename = ImportedPupilName(trimmed);
        }
        row.upn = NoValue();
        // A copy of the forename counts as no name of the pupil's own: ReadImportedStudent clears
        // a known-as name equal to the forename.
        row.knownas = row.forename;
        row.dob = NoValue();
        const int gender = FirstNameGender(row.forename);
        row.pronoun = gender == 1 ? QStringLiteral("Male") : gender == 2 ? QStringLiteral("Female") : NoValue();
        row.form = formText;
        // The row lives only for this call. A taker that keeps it must copy it, as
        // ParsePastedStudents does.
        take(row);
    }
    return changedNames;
}

// Reads the file piece by piece and passes on whole lines only. With the pieces "Ann Lee\nBo" and
// "b Ray\n", "Ann Lee" is read first, "Bo" is kept back, and the second pass reads "Bob Ray".
int ReadNamesFile(QByteArrayView bytes, const QString& formText, const std::function<void(const ImportRow&)>& take) {
    int changedNames = 0;
    ImportTextPieces pieces(bytes);
    QString piece;
    QString lines;  // whole lines, after what the last piece ended inside
    while (pieces.Next(piece)) {
        // Becomes the length up to and including the piece's last line end, or 0 when it has none.
        qsizetype cut = piece.size();
        while (cut > 0 && piece[cut - 1] != u'\r' && piece[cut - 1] != u'\n') --cut;
        // No line ends in this piece, so it only lengthens the line being gathered.
        if (cut == 0) {
            lines += piece;
            continue;
        }
        lines += QStringView(piece).first(cut);
        changedNames += ReadPastedStudents(lines, formText, take);
        // What follows the last line end starts the next line. It replaces the lines just read;
        // adding to them would read those again.
        lines = piece.sliced(cut);
    }
    // The rest is a last line without a line end. An empty rest adds no row.
    return changedNames + ReadPastedStudents(lines, formText, take);
}

std::vector<ImportRow> ParsePastedStudents(QStringView text, const QString& formText, int* changedNames) {
    std::vector<ImportRow> rows;
    const int changed = ReadPastedStudents(text, formText, [&rows](const ImportRow& row) { rows.push_back(row); });
    if (changedNames != nullptr) *changedNames = changed;
    return rows;
}

// Puts a capital at the start and after each separator and makes the other letters small:
// "o'BRIEN-smith" becomes "O'Brien-Smith". With surnameRules a leading "mc" in either case is
// taken off and put back as "Mc", so "MCDONALD" becomes "McDonald".
QString CapitaliseName(QStringView name, bool surnameRules) {
    name = name.trimmed();
    const bool mc = surnameRules && name.size() >= 2 && name.left(2).compare(u"mc", Qt::CaseInsensitive) == 0;
    if (mc) name = name.mid(2);
    QString out;
    out.reserve(name.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (IsNameSeparator(c)) {
            // Drops a separator that repeats the one before it, and a blank after any separator:
            // "O' Brien" becomes "O'Brien". A hyphen after a blank is kept. The comparison is with
            // the raw name, not with what was put out.
            const bool doubled = i > 0 && IsNameSeparator(name[i - 1]) && (c == name[i - 1] || c == u' ');
            if (!doubled) out += c;
            wordStart = true;
            continue;
        }
        out += wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    // Trimmed before "Mc" goes back in front, so "mc donald" also gives "McDonald".
    out = out.trimmed();
    return mc ? QStringLiteral("Mc") + out : out;
}

// The one path for names from pasted lists and CSV files: control characters go first, then the
// stored form is made, then the capitals. The "Mc" rule applies to forenames as well.
QString ImportedPupilName(QStringView raw, bool* cleaned) {
    return CapitaliseName(StoredRecordName(WithoutControlCharacters(raw, cleaned)), true);
}

// Accepts year-month-day with hyphens, or day, month, year parted by one of ". / -" or blanks,
// with the month as a number or a name. Gives an invalid date for anything else, including years
// before 1601.
QDate ImportDate(QStringView text) {
    if (text.isEmpty()) return QDate();
    // The hyphens at places 4 and 7 mark a year first, as in "2012-03-31". Such a text must fit
    // the pattern whole: with a time behind the date it is refused rather than tried as day first.
    if (text.size() >= 8 && text[4] == u'-' && text[7] == u'-') {
        const QDate date = QDate::fromString(text.toString(), QStringLiteral("yyyy-MM-dd"));
        return date.isValid() && date.year() >= 1601 ? date : QDate();
    }
    QChar separator = u' ';
    // A later candidate replaces an earlier one, so a full stop wins over a slash and a slash over
    // a hyphen. Without any of them the fields are parted by blanks, as in "3 March 2012".
    for (const QChar candidate : {u'-', u'/', u'.'})
        if (text.contains(candidate)) separator = candidate;
    const QList<QStringView> fields = text.split(separator);
    if (fields.size() < 3) return QDate();
    const qint64 day = ValOfText(fields[0]);
    qint64 month = ValOfText(fields[1]);
    qint64 year = ValOfText(fields[2]);
    // Two-digit years from 61 to 99 fall in the 1900s and those from 0 to 60 in the 2000s: 98
    // becomes 1998 and 12 becomes 2012.
    if (year >= 0 && year < 100) year += year > 60 ? 1900 : 2000;
    if (const int named = MonthByName(fields[1])) month = named;
    // Checked while the numbers are still 64-bit, so the casts to int below cannot cut anything
    // off.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1601 || year > 9999) return QDate();
    return QDate(int(year), int(month), int(day));  // invalid when the month has no such day
}

// Midnight UTC of the date in seconds since 1970, or -1 for no date. Midnights are multiples of
// 86400, so no real date can give -1.
qint32 ParseImportDate(QStringView text) {
    const QDate date = ImportDate(text);
    if (!date.isValid()) return -1;
    const qint64 seconds = QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    // Only dates whose midnight fits 32 bits pass: 14/12/1901 to 19/01/2038.
    return seconds > INT32_MIN && seconds <= INT32_MAX ? qint32(seconds) : -1;
}

// Brings the accepted spellings to one form, "3-Mar-12" to "03/03/2012". RowDob and
// ReadImportedStudent read that form back with their mask, so the two must change together.
QString ImportDateText(QStringView text) {
    const QDate date = ImportDate(text);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : NoValue();
}

QString ImportPronounWord(QStringView pronounText, QStringView forename) {
    // Only the first letter decides, so "Male", "boy" and "He" give the same word. An empty text
    // becomes the null character, which matches none of the letters, and the forename decides
    // instead.
    const QChar first = pronounText.isEmpty() ? QChar() : pronounText.front().toLower();
    if (first == u'm' || first == u'b' || first == u'h') return QStringLiteral("He");
    if (first == u'f' || first == u'g' || first == u's') return QStringLiteral("She");
    if (first == u't') return QStringLiteral("They");
    const int gender = FirstNameGender(forename.toString());
    return gender == 1 ? QStringLiteral("He") : gender == 2 ? QStringLiteral("She") : NoValue();
}

QString ImportYearText(QStringView year) {
    // "year" must be taken off before the single "y"; the other way round "Year 7" would be left
    // as "ear 7". Both "Year 7" and "Y7" end as "7".
    if (year.left(4).compare(u"year", Qt::CaseInsensitive) == 0) year = year.mid(4).trimmed();
    if (year.left(1).compare(u"y", Qt::CaseInsensitive) == 0) year = year.mid(1).trimmed();
    const QChar first = year.isEmpty() ? QChar() : year.front().toLower();
    if (first == u'n') return QStringLiteral("N");
    // A text starting with "f" or "r" becomes "R", so "Reception" matches a form key such as
    // "smith(r)".
    if (first == u'f' || first == u'r') return QStringLiteral("R");
    return year.toString();
}

// Returns the form's name as the school spells it, not the file's text. Where several forms match,
// the first in the school's list is taken.
QString MatchImportForm(QStringView formText, QStringView yearText) {
    const QString g = SansSpacesLower(formText);
    // The year is compared as the form key is, so that "Smith (R)" matches year R.
    const QString y = SansSpacesLower(yearText);
    for (const FormRecord& form : std::as_const(schoolRecords.formList)) {
        // A name starting with "!" marks a form that is hidden, which an import may not choose.
        if (form.name.startsWith(u'!')) continue;
        if (FormMatches(form, g, y)) return form.name;
    }
    return NoValue();
}

namespace {

// One data line's row, counted; none for a line skipped.
std::optional<ImportRow> ReadCsvRow(const CsvColumns& c, QStringView line, ImportCounts& counts) {
    // A blank line is passed over without being counted, unlike a line that has content but no
    // forename.
    if (CsvLineContent(line).isEmpty()) return std::nullopt;
    const auto field = [line](int column) { return CsvField(line, column); };
    bool cleaned = false;
    const auto name = [&field, &cleaned](int column) { return ImportedPupilName(field(column), &cleaned); };
    ImportRow row;
    row.email = field(c.email);
    row.upn = field(c.upn).toUpper();
    // The legal forename is preferred. Only when it is empty does the plain forename column count,
    // and the known-as name is then looked up in a different set of columns.
    QString forename = name(c.legalForename);
    QString knownas;
    if (forename.isEmpty()) {
        forename = name(c.forename);
        knownas = name(c.knownAs);
    } else {
        knownas = name(c.knownAsBesideLegal);
    }
    QString surname = name(c.surname);
    if (forename.trimmed().isEmpty() && surname.trimmed().isEmpty())
        SplitFullName(StoredRecordName(WithoutControlCharacters(field(c.fullName), &cleaned)), forename, surname);
    // Runs after the full name was split, so that a forename found there serves as the known-as
    // name too.
    if (knownas.isEmpty()) knownas = forename;
    QString formText = field(c.form);
    QString yearText = field(c.year);
    // Without a form the year stands in for it and is emptied, so that it is not used twice. A row
    // with only "Year 7" is matched by the form text "year7", which finds a form named "7".
    if (formText.isEmpty()) formText = std::exchange(yearText, QString());
    // Leaves before the other counters are touched: a skipped line shows up in noForename alone.
    if (forename.isEmpty()) {
        ++counts.noForename;
        return std::nullopt;
    }
    row.forename = forename;
    row.knownas = knownas;
    row.surname = surname;
    const QString dob = field(c.dob);
    row.dob = ImportDateText(dob);
    // Only a date that was given and could not be read counts as bad; an empty cell does not.
    if (!dob.trimmed().isEmpty() && row.dob == NoValue()) ++counts.badDates;
    row.pronoun = ImportPronounWord(field(c.pronoun).toLower(), forename);
    row.form = MatchImportForm(formText, ImportYearText(yearText));
    // As with dates, an empty form text is not reported as an unknown form.
    if (!formText.trimmed().isEmpty() && row.form == NoValue()) ++counts.unknownForms;
    ++counts.added;
    // The row is kept without its UPN; the count only feeds the summary.
    if (row.upn.isEmpty()) ++counts.missingUpn;
    // One flag serves all the names of the line, so a row counts once however many of its names
    // were cleaned.
    if (cleaned) ++counts.changedNames;
    return row;
}

void CountCsvColumns(const CsvColumns& c, ImportCounts& counts) {
    // Any one of these three columns can supply a forename; a surname column alone cannot.
    counts.noForenameColumn = c.legalForename < 0 && c.forename < 0 && c.fullName < 0;
}

// Each row handed on as its line is read.
class CsvExportSink final : public CsvRowSink {
public:
    // Holds references to both arguments, so they must outlive the sink. ReadCsvExportRows keeps
    // it within a single call.
    CsvExportSink(const std::function<void(const ImportRow&)>& take, ImportCounts& counts)
        : take_(take), counts_(counts) {}
    // Must be called before Row, which uses the columns found here without testing for them.
    void Header(const CsvTable& table) override {
        columns_.emplace(table);
        CountCsvColumns(*columns_, counts_);
    }
    bool Row(QStringView text, int) override {
        if (const std::optional<ImportRow> row = ReadCsvRow(*columns_, text, counts_)) take_(*row);
        return true;
    }

private:
    const std::function<void(const ImportRow&)>& take_;
    ImportCounts& counts_;
    std::optional<CsvColumns> columns_;
};

}  // namespace

// For a table already in memory; ReadCsvExportRows does the same work line by line. Without a
// header the batch is empty and its counts stay at their starting values.
ImportBatch BuildCsvRows(const CsvTable& table) {
    ImportBatch batch;
    if (!table.found) return batch;
    const CsvColumns c(table);
    CountCsvColumns(c, batch.counts);
    // An upper bound, since skipped lines add no row.
    batch.rows.reserve(table.rows.size());
    for (const ImportLine& line : table.rows)
        if (std::optional<ImportRow> row = ReadCsvRow(c, line.text, batch.counts)) batch.rows.push_back(std::move(*row));
    return batch;
}

bool ReadCsvExportRows(QByteArrayView bytes, const std::function<void(const ImportRow&)>& take, ImportCounts& counts) {
    // Cleared first, so that totals from an earlier file are not added to.
    counts = ImportCounts();
    CsvExportSink sink(take, counts);
    return ReadCsvRows(bytes, true, sink).found;
}

QString CsvImportSummary(const ImportCounts& counts) {
    return ImportSummary(QStringLiteral("CSV import:"), counts, false);
}

QString CtfImportSummary(const ImportCounts& counts) {
    return ImportSummary(QStringLiteral("CTF import:"), counts, true);
}

QString CsvNoHeaderMessage() {
    return Headlined(QStringLiteral("CSV import:"),
                     QStringLiteral("Nothing was imported: no line of the file names its columns.\r\rThe first line "
                                    "should be a header such as: UPN, Forename, Known as, Surname, DOB, Pronouns, "
                                    "[Form]."));
}

QString DecodeWizardCsv(const QByteArray& bytes) { return DecodeImportText(bytes, true); }

namespace {

// A row's date of birth, -1 without one.
qint32 RowDob(const ImportRow& row) {
    if (row.dob.isEmpty() || row.dob == NoValue()) return -1;
    return ParseDateMask(QStringLiteral("%dd/%mm/%yyyy"), row.dob, DateZone::Utc);
}

QString RowValue(const QString& text) { return text == NoValue() ? QString() : text; }

// The tab keeps the two parts distinct: "Ann" with "Alee" must not give the same key as "Anna"
// with "Lee".
QString TwinKey(const QString& forename, const QString& surname) {
    return RecordNameKey(RowValue(forename)) + u'\t' + RecordNameKey(RowValue(surname));
}

// Trimmed and in capitals, just as NotePupil prepares a stored pupil's UPN, so that the two can be
// compared directly.
QString RowUpn(const ImportRow& row) { return RowValue(row.upn).trimmed().toUpper(); }

// Twins beyond this number are counted but not named, which keeps the message short.
constexpr int kNamedTwins = 20;

// How a twin is named to the administrator.
QString TwinName(const ImportRow& row) {
    const QString forename = RowValue(row.forename).trimmed(), surname = RowValue(row.surname).trimmed();
    return surname.isEmpty() ? forename : surname + QStringLiteral(", ") + forename;
}

// With 23 twins the text holds 20 names, one to a line, and "... and 3 more."
QString ListedTwins(const QStringList& named, int count) {
    QString text = named.join(u'\r');
    if (count > named.size()) text += QStringLiteral("\r... and %1 more.").arg(count - named.size());
    return text;
}

}  // namespace

// Starts from the school's present pupils, so an imported row can be a twin of one of them as well
// as of an earlier row.
ImportTwins::ImportTwins() {
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) NotePupil(pupil);
}

void ImportTwins::NotePupil(const StudentRecord& pupil) {
    Add(TwinKey(pupil.forename, pupil.surname), pupil.dob, pupil.upn.trimmed().toUpper());
}

// Files a person under the name, then under the date of birth, with a count of people and a count
// for each UPN. Those counts let Check leave out a row's own pupil.
void ImportTwins::Add(const QString& key, qint32 dob, const QString& upn) {
    // RowDob's -1 becomes 0, so that all people without a known date share one entry.
    if (dob < 0) dob = 0;
    std::vector<Dated>& dates = known_[key];
    auto dated = std::find_if(dates.begin(), dates.end(), [dob](const Dated& d) { return d.dob == dob; });
    if (dated == dates.end()) dated = dates.insert(dates.end(), Dated{dob, 0, {}});
    ++dated->count;
    if (!upn.isEmpty()) ++dated->upns[upn];
}

void ImportTwins::Note(const ImportRow& row) { Add(TwinKey(row.forename, row.surname), RowDob(row), RowUpn(row)); }

// Tells whether someone else of this name may be the same pupil, then notes the row for the checks
// that follow. The order of calls therefore matters: of two equal rows only the second is a twin.
bool ImportTwins::Check(const ImportRow& row) {
    const QString key = TwinKey(row.forename, row.surname);
    const qint32 dob = RowDob(row);
    const QString upn = RowUpn(row);
    // Those of the name whose date of birth is unknown or the row's, less
    // the row's own pupil (its UPN) among them.
    int others = 0;
    const auto found = known_.constFind(key);
    if (found != known_.cend()) {
        for (const Dated& dated : *found) {
            // An unknown date on either side could be the same day, so it is counted; only two
            // known, different dates rule a person out.
            if (dob > 0 && dated.dob != 0 && dated.dob != dob) continue;
            const auto own = upn.isEmpty() ? dated.upns.end() : dated.upns.find(upn);
            // People with the row's own UPN are the same pupil, not twins: importing an existing
            // pupil again raises no warning. A row without a UPN has nobody to leave out.
            others += dated.count - (own == dated.upns.end() ? 0 : own->second);
        }
    }
    const bool twin = others > 0;
    // Must follow the count, or a row without a UPN would find itself. It is done for twins too,
    // so that a third equal row is compared with both.
    Add(key, dob, upn);
    if (!twin) return false;
    // count_ rises for every twin, while named_ stops growing at the limit; Listed tells the
    // difference.
    if (count_++ < kNamedTwins) named_ << TwinName(row);
    return true;
}

QString ImportTwins::Listed() const { return ListedTwins(named_, count_); }

// Finds the twins among rows `first` to count - 1; the rows before `first` are only compared
// against. Instead of all rows it keeps a hash and a number for each name, and calls rowAt again
// where a hash repeats. rowAt must give the same row each time it is asked.
FoundTwins FindImportTwins(int count, int first, const std::function<ImportRow(int)>& rowAt) {
    const QList<StudentRecord>& pupils = schoolRecords.studentList;
    const int noted = int(pupils.size());
    // The school's pupils first, then the rows, in the order they are noted.
    struct Named {
        size_t hash;
        int order;
    };
    std::vector<Named> names;
    // A negative count would turn into a huge size in the cast, so it is taken as 0.
    names.reserve(size_t(noted) + size_t(std::max(count, 0)));
    for (int k = 0; k < noted; ++k) names.push_back({qHash(TwinKey(pupils[k].forename, pupils[k].surname)), k});
    for (int i = 0; i < count; ++i) {
        const ImportRow row = rowAt(i);
        names.push_back({qHash(TwinKey(row.forename, row.surname)), noted + i});
    }
    // Within one hash the order puts pupils before rows and rows in their own order, which Check
    // relies on to call the later one the twin.
    std::sort(names.begin(), names.end(),
              [](const Named& a, const Named& b) { return a.hash != b.hash ? a.hash < b.hash : a.order < b.order; });
    FoundTwins found;
    // Every name of a twin shares its hash: a run of one hash is checked as
    // the whole list would be, and names that only share the hash stay apart
    // in its keys.
    for (size_t start = 0; start < names.size();) {
        size_t end = start + 1;
        while (end < names.size() && names[end].hash == names[start].hash) ++end;
        // A name alone in its run has no twin. As the run is sorted, its last entry has the
        // highest number; if that is a pupil or a row before `first`, nothing here needs checking.
        if (end - start > 1 && names[end - 1].order >= noted + first) {
            // Starts without the school's pupils: those that matter are in the run and are noted
            // below. Loading the whole school for each run would be slow and would count them
            // twice.
            ImportTwins run{ImportTwins::NoSchool{}};
            for (size_t n = start; n < end; ++n) {
                const int order = names[n].order;
                if (order < noted) run.NotePupil(pupils[order]);
                else if (order - noted < first) run.Note(rowAt(order - noted));
                else if (run.Check(rowAt(order - noted))) found.rows.push_back(order - noted);
            }
        }
        start = end;
    }
    // The runs came in hash order; this puts the twins back in the order of the rows, which the
    // named ones follow.
    std::sort(found.rows.begin(), found.rows.end());
    QStringList named;
    for (size_t n = 0; n < found.rows.size() && n < size_t(kNamedTwins); ++n) named << TwinName(rowAt(found.rows[n]));
    found.listed = ListedTwins(named, int(found.rows.size()));
    return found;
}

// Names the twins among `rows`, measured against the school, the rows already listed and the
// earlier ones of `rows`. The list is not cut at kNamedTwins, and a name appears once for each row
// found.
QStringList DuplicateImportNames(const std::vector<ImportRow>& rows, const std::vector<ImportRow>& listed) {
    ImportTwins twins;
    for (const ImportRow& row : listed) twins.Note(row);
    QStringList names;
    for (const ImportRow& row : rows)
        if (twins.Check(row)) {
            const QString forename = RowValue(row.forename), surname = RowValue(row.surname);
            names << (surname.isEmpty() ? forename : surname + QStringLiteral(", ") + forename);
        }
    return names;
}

QString CtfErrorMessage(const CtfOutcome& outcome) {
    return Headlined(QStringLiteral("Error in CTF file."), outcome.error + QStringLiteral("\r\rLine ") +
                                                              QString::number(outcome.line) + QStringLiteral(", position ") +
                                                              QString::number(outcome.position) + u'.');
}

// Reads the wizard's cells back into values ready to store. Empty texts and zeros mean "not
// given", which FillFromStoredStudent and SettleKnownAs then fill in.
ImportedStudent ReadImportedStudent(const QStringList& columns) {
    const auto column = [&columns](int i) {
        // A list with too few columns reads as empty cells rather than running past its end.
        const QString text = i < columns.size() ? columns.at(i).trimmed() : QString();
        return text == NoValue() ? QString() : text;
    };
    ImportedStudent s;
    s.upn = column(kImportUpn).toUpper();
    s.forename = StoredRecordName(column(kImportForename));
    s.knownas = StoredRecordName(column(kImportKnownAs));
    // One taken from the forename is not the pupil's own: an update keeps the stored one.
    if (s.knownas == s.forename) s.knownas.clear();
    s.knownAsStored = !s.knownas.isEmpty();
    s.surname = StoredRecordName(column(kImportSurname));
    const QString dob = column(kImportDob);
    const qint32 date = dob.isEmpty() ? -1 : ParseDateMask(QStringLiteral("%dd/%mm/%yyyy"), dob, DateZone::Utc);
    // Here 0 stands for no date, the value FillFromStoredStudent tests for.
    s.dob = date == -1 ? 0 : date;
    const QString pronoun = column(kImportPronoun);
    const QChar first = pronoun.isEmpty() ? QChar() : pronoun.front();
    // Expects the capitals that ImportPronounWord writes: 1 for "He", 2 for "She", 3 for "They",
    // and 0 when none is given.
    s.pronoun = first == u'H' ? 1 : first == u'S' ? 2 : first == u'T' ? 3 : 0;
    // Compared whole, apart from case, since MatchImportForm has already put the school's own form
    // name in the row.
    const QString form = column(kImportForm).toLower();
    for (const FormRecord& record : std::as_const(schoolRecords.formList))
        if (!form.isEmpty() && record.name.toLower() == form) {
            s.formId = record.id;
            break;
        }
    s.email = column(kImportEmail);
    return s;
}

// The pointer leads into studentList and holds only until that list is changed.
StudentRecord* FindStudentByUpn(const QString& upn) {
    const QString wanted = upn.trimmed().toUpper();
    // Pupils without a UPN must not be found by a blank one, or an import would overwrite the
    // first of them.
    if (wanted.isEmpty()) return nullptr;
    for (StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.upn.trimmed().toUpper() == wanted) return &pupil;
    return nullptr;
}

// For a row that updates an existing pupil: what the import gave stands, and only gaps are filled.
// Call it before SettleKnownAs, which would put the forename in an empty known-as name and so hide
// the stored one.
void FillFromStoredStudent(ImportedStudent& s, const StudentRecord& stored) {
    if (s.formId == 0) s.formId = stored.form_id;
    if (s.knownas.isEmpty() && !stored.knownas.isEmpty()) {
        s.knownas = stored.knownas;
        s.knownAsStored = true;
    }
    if (s.forename.isEmpty()) s.forename = stored.forename;
    if (s.surname.isEmpty()) s.surname = stored.surname;
    if (s.dob == 0) s.dob = stored.dob;
    // The stored gender counts from 0 and the import's pronoun from 1, because 0 means "not given"
    // here: a stored 1 becomes 2.
    if (s.pronoun == 0) s.pronoun = stored.gender + 1;
    if (s.email.isEmpty()) s.email = stored.email;
    // These four are no part of an import row, so the stored values are taken without a test.
    s.imageId = stored.image_id;
    s.copies = stored.copies;
    s.profileId = stored.profile_id;
    s.yearId = stored.year_id;
}

// Gives the pupil a known-as name in the end. One derived from the forename is cut to its first
// word, "Anna Maria" to "Anna"; one that was imported or stored is kept whole.
void SettleKnownAs(ImportedStudent& s) {
    if (s.knownas.isEmpty()) {
        s.knownas = s.forename;
        s.knownAsStored = false;
    }
    if (s.knownAsStored) return;
    const qsizetype space = s.knownas.indexOf(u' ');
    if (space >= 0) s.knownas = s.knownas.left(space).trimmed();
}

}  // namespace qm
