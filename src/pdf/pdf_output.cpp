/*
 * Builds the PDF syntax of a document: lines, raw bytes, object headers and streams, with the
 * number, string and name formats they need. Text and copied bytes go where OutputTarget points,
 * the open page's content or the document buffer, so numbered objects have to be written outside
 * state 2. Object offsets come from PdfDocumentLength, which also counts the streams that
 * PdfStreamInPlace keeps beside the buffer.
 */
#include "pdf/pdf_output.h"

#include "pdf/pdf_buffer.h"

#include <QByteArray>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qm {

namespace {

PdfByteBuffer& OutputTarget(PdfDocument& w) {
    if (w.state == 2 && w.currentPage >= 1 && size_t(w.currentPage) <= w.pages.size())
        return w.pages[size_t(w.currentPage - 1)].content;
    return w.buffer;
}

}  // namespace

void PdfOut(PdfDocument& doc, const QString& text) {
    PdfBufferAppendLine(doc, OutputTarget(doc), text);
}

int PdfOutBytes(PdfDocument& doc, const PdfByteBuffer& bytes) {
    PdfBufferAppendBytes(doc, OutputTarget(doc), bytes);
    PdfOut(doc, QString());
    return 0;
}

// The offset is taken before the header is written, so that it points at the first digit of "n 0
// obj". The caller writes the closing "endobj".
void PdfNewObject(PdfDocument& w) {
    const int n = ++w.objectCount;
    w.objectOffsets.push_back(PdfDocumentLength(w));
    PdfOut(w, QString::number(n) + QLatin1String(" 0 obj"));
}

int PdfObjectCount(PdfDocument& doc) {
    return doc.objectCount;
}

float PdfGetScale(PdfDocument& doc) {
    return doc.scale;
}

int PdfGetStatus(PdfDocument& doc) {
    return doc.status;
}

QString PdfNumber(int decimals, float value) {
    double v = value;
    if (v == 0 || !std::isfinite(v))
        v = 0.0;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 30)
        decimals = 30;
    // glibc rounds the exact binary value, ties to even; its output may carry
    // the locale's decimal comma, which PDF never takes.
    char text[400];
    // With two decimals 0.125 gives "0.12" and 0.375 gives "0.38". A float has at most 39 digits
    // before the point, so even with a sign and 30 decimals the text fits.
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, v);
    QString result = QString::fromLatin1(text, n < 0 ? 0 : qMin<int>(n, int(sizeof text) - 1));
    result.replace(QLatin1Char(','), QLatin1Char('.'));
    return result;
}

QString PdfOctalDigits(int code) {
    QString digits;
    while (code > 0) {
        digits.prepend(QLatin1Char(char('0' + code % 8)));
        code /= 8;
    }
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString PdfEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case 8: out += QLatin1String("\\b"); break;
        case 9: out += QLatin1String("\\t"); break;
        case 10: out += QLatin1String("\\n"); break;
        case 12: out += QLatin1String("\\f"); break;
        case 13: out += QLatin1String("\\r"); break;
        case '(': out += QLatin1String("\\("); break;
        case ')': out += QLatin1String("\\)"); break;
        case '\\': out += QLatin1String("\\\\"); break;
        default:
            // 128 becomes \200 and 511 becomes \777, three digits in every case, so a digit that
            // follows in the text is not read as part of the code. Characters above 511 pass
            // unchanged.
            if (c >= 128 && c <= 511) {
                out += QLatin1Char('\\');
                out += PdfOctalDigits(c);
            } else {
                out += ch;
            }
        }
    }
    return out;
}

QString PdfTextString(const QString& text) {
    return QLatin1Char('(') + PdfEscape(text) + QLatin1Char(')');
}

QString PdfNameText(const QString& text) {
    static const char kDelimiters[] = "()<>[]{}/%#";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    for (const char byte : utf8) {
        const unsigned char b = static_cast<unsigned char>(byte);
        // Works on single UTF-8 bytes: é is C3 A9 and gives "#C3#A9"; a tab is padded to "#09".
        if (b < 33 || b > 126 || std::strchr(kDelimiters, b)) {
            out += QLatin1Char('#');
            out += QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        } else {
            out += QLatin1Char(char(b));
        }
    }
    return out;
}

void PdfStream(PdfDocument& doc, const PdfByteBuffer& source) {
    PdfOut(doc, QStringLiteral("stream"));
    PdfOutBytes(doc, source);
    PdfOut(doc, QStringLiteral("endstream"));
}

void PdfStreamInPlace(PdfDocument& doc, PdfByteBuffer& source) {
    if (&OutputTarget(doc) != &doc.buffer || !source.data || source.length <= 0) {
        PdfStream(doc, source);
        return;
    }
    PdfOut(doc, QStringLiteral("stream"));
    // The length is read before the move hands the bytes over. The piece records the buffer length
    // just behind the "stream" line, where its bytes belong, so earlier buffer content must not
    // change size afterwards.
    doc.pieceBytes += source.length;
    doc.pieces.push_back(PdfStreamPiece{doc.buffer.length, std::move(source)});
    PdfOut(doc, QString());
    PdfOut(doc, QStringLiteral("endstream"));
}

qint64 PdfDocumentLength(const PdfDocument& doc) {
    // With 1000 bytes in the buffer and one piece of 5000, the next object starts at 6000.
    return doc.buffer.length + doc.pieceBytes;
}

void PdfReleaseDocumentBytes(PdfDocument& doc) {
    doc.buffer.reset();
    doc.pieces.clear();
    doc.pieceBytes = 0;
}

}  // namespace qm
