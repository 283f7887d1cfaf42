#pragma once

// The rows of an assessment file: per pupil (by UPN) a result text and a
// judgement per subject, the subject's columns found from its cleaned name.
// Every judgement is checked before anything changes.

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

#include "model/attendance_import_rows.h"

namespace qm {

struct CsvTable;
struct ParagraphValues;

// A subject's name lower-cased, without blanks, cut before its first "["
// and its first "(", then without a trailing "level" and a trailing ">":
// 'English > Reading (KS2)' is "english>reading".
QString CleanSubjectKey(const QString& name);

// The result and judgement columns of a subject ("resultmaths",
// "maths_judgement"); both empty for a subject the files do not cover.
struct AssessmentColumns {
    QString result;
    QString judgement;
};
AssessmentColumns SubjectAssessmentColumns(const QString& subjectName);

// "null" 0, "below" 1, "at" 2, "above" 3 in any case, blanks counting; -1
// for any other text.
int JudgementCode(const QString& value);

struct AssessmentRow {
    QString upn;  // trimmed, upper-cased; never empty
    int fileLine = 0;
    QHash<QString, QString> values;  // column name -> the cell as it stands, only cells not empty
};

struct AssessmentFile {
    std::vector<AssessmentRow> rows;
    std::vector<BadImportValue> bad;  // judgements that are none of the four words
};

// Cost: linear in the file times the thirty-six known columns.
AssessmentFile ReadAssessmentRows(const CsvTable& table);

// An assessment file read straight from its bytes (decoded as
// DecodeImportText) in one pass, keeping neither its text nor its rows: the
// rows ReadAssessmentRows gives are handed to `take` one at a time, in file
// order (false from it ends the reading), and the first `keptBad` bad
// judgements kept, the rest counted.
struct AssessmentPass {
    bool found = false;  // a header line was found
    int read = 0;        // data lines holding anything
    int withUpn = 0;     // of them, the rows handed on
    std::vector<BadImportValue> bad;
    int moreBad = 0;
};
AssessmentPass ReadAssessmentFile(QByteArrayView bytes, const std::function<bool(const AssessmentRow&)>& take,
                                  int keptBad);

// Puts the row's result and judgement for `subjectName` into `values`: a
// result "null" in any case empties the text, a judgement sets the code.
void ApplyAssessment(const AssessmentRow& row, const QString& subjectName, ParagraphValues& values);

}  // namespace qm
