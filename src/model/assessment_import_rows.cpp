/*
 * Reads assessment CSV rows into one value map per pupil, and copies a subject's two values from
 * such a row into a report paragraph. One subject table serves both ends: it names the columns
 * looked for in the header and, through a cleaned subject name, the columns a paragraph takes. A
 * parsed table and raw bytes have separate entry points, but both read a line through the same
 * function. The header's columns have to be found first, as each line is read by their positions.
 */
#include "model/assessment_import_rows.h"

#include <QStringList>

#include <optional>

#include "core/csv_import.h"
#include "model/paragraph_values.h"

namespace qm {

namespace {

struct SubjectKeys {
    const char* names;  // cleaned subject names, "|" between them
    const char* key;    // the columns' part: "result" + key, key + "_judgement"
};

// Each name has to be in the form CleanSubjectKey returns, or it can never match. Eighteen keys
// with two columns each make the thirty-six known columns.
constexpr SubjectKeys kSubjectKeys[] = {
    {"literacy|english", "english"},
    {"literacy>reading|english>reading", "reading"},
    {"literacy>writing|english>writing", "writing"},
    {"literacy>speakingandlistening|literacy>speaking&listening|english>speakingandlistening|"
     "english>speaking&listening",
     "sl"},
    {"math|maths|mathematics", "maths"},
    {"science", "science"},
    {"ict|computing", "ict"},
    {"spag", "spag"},
    {"re|religiouseducation", "re"},
    {"art|artanddesign|art&design", "ad"},
    {"citizenship", "cit"},
    {"dt|designtechnology|designandtechnology|design&technology", "dt"},
    {"geography", "geog"},
    {"history", "hist"},
    {"mfl|modernforeignlanguages|french|german|spanish", "mfl"},
    {"music", "mus"},
    {"pe|physicaleducation", "pe"},
    {"pshe|phse", "pshe"},
};

QString ResultColumn(const char* key) { return QStringLiteral("result") + QLatin1String(key); }
QString JudgementColumn(const char* key) { return QLatin1String(key) + QStringLiteral("_judgement"); }

}  // namespace

QString CleanSubjectKey(const QString& name) {
    QString key = name.toLower();
    key.remove(QLatin1Char(' '));
    for (const QChar cut : {QLatin1Char('['), QLatin1Char('(')}) {
        const qsizetype at = key.indexOf(cut);
        if (at >= 0) key.truncate(at);
    }
    // The order matters: "english>level" loses "level" first and then the ">" this leaves at the
    // end, which gives "english".
    if (key.endsWith(QLatin1String("level"))) key.chop(5);
    if (key.endsWith(QLatin1Char('>'))) key.chop(1);
    return key;
}

AssessmentColumns SubjectAssessmentColumns(const QString& subjectName) {
    const QString key = CleanSubjectKey(subjectName);
    // Whole names are compared, not parts of the text: "pe" also stands inside
    // "english>speakingandlistening", which comes earlier in the table.
    for (const SubjectKeys& subject : kSubjectKeys)
        if (QString::fromLatin1(subject.names).split(QLatin1Char('|')).contains(key))
            return {ResultColumn(subject.key), JudgementColumn(subject.key)};
    return {};
}

int JudgementCode(const QString& value) {
    const QString word = value.toLower();
    if (word == QLatin1String("null")) return 0;
    if (word == QLatin1String("below")) return 1;
    if (word == QLatin1String("at")) return 2;
    if (word == QLatin1String("above")) return 3;
    return -1;
}

namespace {

// The known columns a file has, found once from its header.
struct AssessmentFileColumns {
    explicit AssessmentFileColumns(const CsvTable& table) : header(table.header.text), upn(FindCsvColumn(table, kImportUpnColumns)) {
        // Without a UPN column `known` stays empty, and ReadAssessmentRow then gives no row for
        // any line.
        if (upn < 0) return;
        for (const SubjectKeys& subject : kSubjectKeys) {
            for (const bool judgement : {false, true}) {
                const QString name = judgement ? JudgementColumn(subject.key) : ResultColumn(subject.key);
                const int column = FindCsvColumn(table, name);
                if (column >= 0) known.push_back({name, column, judgement});
            }
        }
    }
    struct Known {
        // The table's name for the column, not the header's text: ApplyAssessment looks values up
        // by it.
        QString name;
        int column;
        bool judgement;
    };
    QString header;
    int upn;
    std::vector<Known> known;
};

// One data line's row; none for a line that holds nothing or has no UPN.
std::optional<AssessmentRow> ReadAssessmentRow(const AssessmentFileColumns& c, QStringView line, int fileLine,
                                               std::vector<BadImportValue>& bad) {
    if (c.upn < 0) return std::nullopt;
    AssessmentRow row;
    row.upn = CsvField(line, c.upn).toUpper();
    // A line without a UPN stops here, so its bad judgements are not listed.
    if (row.upn.isEmpty()) return std::nullopt;
    row.fileLine = fileLine;
    for (const AssessmentFileColumns::Known& k : c.known) {
        const QString value = CsvRawField(line, k.column);
        if (value.isEmpty()) continue;
        // A bad judgement is listed and left out of the row, which is still returned with its
        // other cells. The listed column name is the header's own text.
        if (k.judgement && JudgementCode(value) < 0) bad.push_back({fileLine, CsvField(c.header, k.column), value});
        else row.values.insert(k.name, value);
    }
    return row;
}

// Each row handed on as its line is read; bad judgements past the first
// `keptBad` only counted.
class AssessmentSink final : public CsvRowSink {
public:
    AssessmentSink(const std::function<bool(const AssessmentRow&)>& take, AssessmentPass& pass, int keptBad)
        : take_(take), pass_(pass), keptBad_(keptBad) {}
    // Has to come before the first Row, which reads through `columns_` without testing it.
    void Header(const CsvTable& table) override { columns_.emplace(table); }
    bool Row(QStringView text, int fileLine) override {
        if (CsvLineContent(text).isEmpty()) return true;
        ++pass_.read;
        const std::optional<AssessmentRow> row = ReadAssessmentRow(*columns_, text, fileLine, pass_.bad);
        // Trims after each line, from the back, so the earliest stay: with 20 kept and 19 held, a
        // line with 3 bad values makes 22, and 2 are dropped and counted.
        for (; int(pass_.bad.size()) > keptBad_; pass_.bad.pop_back()) ++pass_.moreBad;
        if (!row) return true;
        ++pass_.withUpn;
        return take_(*row);
    }

private:
    // Held by reference: the caller's function and pass must outlive the sink.
    const std::function<bool(const AssessmentRow&)>& take_;
    AssessmentPass& pass_;
    int keptBad_;
    std::optional<AssessmentFileColumns> columns_;
};

}  // namespace

AssessmentFile ReadAssessmentRows(const CsvTable& table) {
    AssessmentFile file;
    const AssessmentFileColumns c(table);
    if (c.upn < 0) return file;
    for (const ImportLine& line : table.rows) {
        if (CsvLineContent(line.text).isEmpty()) continue;
        if (std::optional<AssessmentRow> row = ReadAssessmentRow(c, line.text, line.fileLine, file.bad))
            file.rows.push_back(std::move(*row));
    }
    return file;
}

AssessmentPass ReadAssessmentFile(QByteArrayView bytes, const std::function<bool(const AssessmentRow&)>& take,
                                  int keptBad) {
    AssessmentPass pass;
    AssessmentSink sink(take, pass, keptBad);
    pass.found = ReadCsvRows(bytes, false, sink).found;
    return pass;
}

void ApplyAssessment(const AssessmentRow& row, const QString& subjectName, ParagraphValues& values) {
    const AssessmentColumns columns = SubjectAssessmentColumns(subjectName);
    if (columns.result.isEmpty()) return;
    // An empty cell was not stored in the row, so a missing entry leaves the paragraph's text
    // alone, while the word "null" clears it.
    const auto result = row.values.constFind(columns.result);
    if (result != row.values.cend())
        values.assesstext = result->compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : *result;
    const auto judgement = row.values.constFind(columns.judgement);
    if (judgement != row.values.cend()) {
        const int code = JudgementCode(*judgement);
        // 0 is a real judgement and is written; only an unknown word keeps the old code.
        if (code >= 0) values.assessment = code;
    }
}

}  // namespace qm
