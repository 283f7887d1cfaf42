/*
 * Turns one paragraph's values into the comma-joined pairs of a save request. Add supplies the
 * quotes and commas, and the order argument moves only the scaler.
 */
#include "sync/paragraph_request.h"

#include "core/crc.h"
#include "core/server_text.h"

namespace qm {

namespace {

// An empty out marks the first pair, which gets no comma. The value is not escaped here, so texts
// must be encoded by the caller.
void Add(QString& out, const char* key, const QString& value) {
    if (!out.isEmpty()) out += QLatin1Char(',');
    out += QLatin1Char('\'') + QLatin1String(key) + QStringLiteral("':'") + value + QLatin1Char('\'');
}

void Add(QString& out, const char* key, qint64 value) { Add(out, key, QString::number(value)); }

}  // namespace

QString WriteSaveParagraphMembers(const SaveParagraphMembers& m, SaveParagraphOrder order) {
    QString out;
    // Only a size estimate that spares reallocations; a longer result still grows as needed.
    out.reserve(160 + m.body.size() * 2);
    Add(out, "newcheck", ComputeTextChecksum(m.body));
    Add(out, "body", EncodeServerText(m.body));
    Add(out, "report", m.report);
    Add(out, "state", m.state);
    Add(out, "assessment", m.assessment);
    Add(out, "assesstext", EncodeServerText(m.assesstext));
    Add(out, "words", m.words);
    if (order == SaveParagraphOrder::kEditor) Add(out, "scaler", m.scaler);
    Add(out, "grade", EncodeServerText(m.grade));
    Add(out, "document", m.document);
    Add(out, "subject", m.subject);
    Add(out, "student", m.student);
    if (order == SaveParagraphOrder::kImport) Add(out, "scaler", m.scaler);
    if (m.paragraph != 0) Add(out, "paragraph", m.paragraph);
    Add(out, "oldcheck", m.oldcheck);
    return out;
}

}  // namespace qm
