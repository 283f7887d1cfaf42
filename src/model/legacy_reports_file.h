#pragma once

// The reports files the older desktop products wrote: a pure reader from the
// file's bytes to pupil records. The files are outside input and only read.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qm {

struct LegacyReportRecord {
    QString name;  // first name part, a space, second name part
    QString form;  // trimmed
    qint16 subjectCount = 0;  // subjects whose text entered `text`
    QString text;  // 28 subject 29 text, per subject
};

// What ReadLegacyReports makes of a file; records read before an error stay.
struct LegacyReportsRead {
    QList<LegacyReportRecord> records;
    QStringList forms;  // distinct without regard to case, first spelling kept
    int error = 0;      // 0, or 1 to 6 (LegacyReadErrorText)
};

inline constexpr int kLegacyMaxHeaderLength = 49999;
inline constexpr int kLegacyMaxRecordLength = 999999;
inline constexpr int kLegacyMaxSubjects = 71;

LegacyReportsRead ReadLegacyReports(QByteArrayView bytes);

// True when only line breaks, tabs, spaces, 20 and 26 7 pairs are left.
bool IsBlankLegacyText(const QString& text);

// The warning body of a reading error ("Unknown error!" for unknown numbers).
QString LegacyReadErrorText(int error);

}  // namespace qm
