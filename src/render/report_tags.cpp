/*
 * Splits a tag into fields, parsing numbers only on request.
 */
#include "render/report_tags.h"

#include "core/markup_numbers.h"

namespace qm {

qint64 ReportTag::Value(int k) const { return ReadMarkupInteger(Argument(k)); }

ReportTag ReadReportTag(const QString& tag) {
    ReportTag read;
    read.fields = tag.mid(1, tag.size() - 2).split(u',');
    // split yields one field even for "[]", so front() is valid.
    read.name = read.fields.front().trimmed().toLower();
    return read;
}

}  // namespace qm
