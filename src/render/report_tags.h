#pragma once

// A report markup tag read into its name and arguments: "[font,title]" is
// the tag named "font" with the argument "title".

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qm {

struct ReportTag {
    QString name;        // field 1, trimmed and lower-cased
    QStringList fields;  // every field between the brackets, as written

    // Field k (from 1) as written; empty when missing.
    QString AsWritten(int k) const { return k >= 1 && k <= fields.size() ? fields[k - 1] : QString(); }
    // Field k trimmed, case kept.
    QString Trimmed(int k) const { return AsWritten(k).trimmed(); }
    // Argument k (field k, from 2 for the first argument) trimmed and lower-cased.
    QString Argument(int k) const { return Trimmed(k).toLower(); }
    // The integer at the start of argument k; 0 when it has none.
    qint64 Value(int k) const;
};

// Reads a recognised tag, brackets included: the text between them split at
// every ",". Cost: linear in the tag.
ReportTag ReadReportTag(const QString& tag);

}  // namespace qm
