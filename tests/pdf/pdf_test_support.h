#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_hooks.h"
#include "pdf/pdf_save.h"
#include "pdf/pdf_state.h"

#include <zlib.h>

#include <cstdlib>

namespace qm::test {

// Every writer test starts from a document of its own, its hooks installed.
class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override { InitPdfWriter(doc); }
    PdfDocument doc;
};

inline QByteArray Bytes(const PdfByteBuffer& buffer) {
    if (!buffer.data)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(buffer.data), qsizetype(buffer.length));
}

// The whole document as the save would write it.
inline QByteArray DocumentBytes(const PdfDocument& doc) {
    QByteArray bytes;
    for (const FilePiece& piece : PdfFilePieces(doc))
        bytes.append(piece.data, qsizetype(piece.size));
    return bytes;
}

inline QByteArray PageBytes(const PdfDocument& doc, int page) {
    return Bytes(doc.pages.at(size_t(page - 1)).content);
}

// The text of object `number` from "n 0 obj" to its "endobj", or empty.
inline QByteArray ObjectText(const QByteArray& pdf, int number) {
    const QByteArray header = "\n" + QByteArray::number(number) + " 0 obj\n";
    const qsizetype start = pdf.indexOf(header);
    if (start < 0)
        return QByteArray();
    const qsizetype end = pdf.indexOf("endobj\n", start);
    return pdf.mid(start + 1, end < 0 ? -1 : end + 7 - start - 1);
}

// Checks the end of a PDF file the way a reader walks it: startxref points at
// "xref", the single subsection covers objects 0..n-1 with 20-byte entries, and
// every in-use entry points at its own "k 0 obj" line. Empty = all good.
inline QString CheckCrossReference(const QByteArray& pdf) {
    if (!pdf.endsWith("%%EOF\n"))
        return QStringLiteral("file does not end with %%EOF and a line feed");
    const qsizetype startxref = pdf.lastIndexOf("\nstartxref\n");
    if (startxref < 0)
        return QStringLiteral("no startxref");
    const qsizetype numberStart = startxref + 11;
    const qsizetype numberEnd = pdf.indexOf('\n', numberStart);
    bool ok = false;
    const qint64 xref = pdf.mid(numberStart, numberEnd - numberStart).toLongLong(&ok);
    if (!ok || xref < 0 || xref >= pdf.size() || pdf.mid(xref, 5) != "xref\n")
        return QStringLiteral("startxref does not point at xref");
    const qsizetype subsectionEnd = pdf.indexOf('\n', xref + 5);
    const QList<QByteArray> subsection = pdf.mid(xref + 5, subsectionEnd - xref - 5).split(' ');
    if (subsection.size() != 2 || subsection[0] != "0")
        return QStringLiteral("bad subsection line");
    const int count = subsection[1].toInt();
    qsizetype entry = subsectionEnd + 1;
    if (pdf.mid(entry, 20) != "0000000000 65535 f \n")
        return QStringLiteral("bad free-list head");
    for (int k = 1; k < count; ++k) {
        entry += 20;
        const QByteArray line = pdf.mid(entry, 20);
        if (line.size() != 20 || !line.endsWith(" 00000 n \n"))
            return QStringLiteral("entry %1 is not a 20-byte in-use entry").arg(k);
        const qint64 offset = line.left(10).toLongLong(&ok);
        const QByteArray header = QByteArray::number(k) + " 0 obj\n";
        if (!ok || pdf.mid(offset, header.size()) != header)
            return QStringLiteral("entry %1 does not point at its object").arg(k);
    }
    if (pdf.mid(entry + 20, 8) != "trailer\n")
        return QStringLiteral("table not followed by trailer");
    return QString();
}

// A reader's ASCII85 decoding, to check that encoded bytes come back.
inline QByteArray DecodeAscii85(const QByteArray& text) {
    QByteArray out;
    quint64 value = 0;
    int count = 0;
    for (const char ch : text) {
        if (ch == '\n')
            continue;
        if (ch == '~')
            break;
        if (ch == 'z' && count == 0) {
            out.append(4, '\0');
            continue;
        }
        value = value * 85 + quint64(ch - 33);
        if (++count == 5) {
            for (int s = 24; s >= 0; s -= 8)
                out.append(char((value >> s) & 0xFF));
            value = 0;
            count = 0;
        }
    }
    if (count > 0) {
        const int kept = count - 1;
        for (int i = count; i < 5; ++i)
            value = value * 85 + 84;
        for (int s = 24, i = 0; i < kept; s -= 8, ++i)
            out.append(char((value >> s) & 0xFF));
    }
    return out;
}

// A compress procedure over zlib, as a document would be given one.
inline int CompressWithZlib(PdfByteBuffer& buffer) {
    uLongf size = compressBound(uLong(buffer.length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out || compress2(out, &size, buffer.data, uLong(buffer.length), 9) != Z_OK) {
        std::free(out);
        return 0;
    }
    buffer.reset();
    buffer.data = out;
    buffer.capacity = qint64(compressBound(uLong(size)));
    buffer.length = qint64(size);
    return 1;
}

// An embedded font; with a map, "A" has glyph 1 and the euro glyph 2, every
// other code glyph 0.
inline PdfFont EmbeddedFont(PdfDocument& doc, const QString& name, bool withMap, int unicode) {
    PdfFont font;
    font.type = 1;
    font.unicode = unicode;
    font.name = name;
    font.ascent = 891;
    font.descent = -216;
    font.capHeight = 662;
    font.italicAngle = -12;
    font.stemV = 80;
    font.fontBBox = {-568, -307, 2000, 1007};
    font.glyphs.resize(3);
    font.glyphs[0].width = 500;
    font.glyphs[1].width = 700;
    font.glyphs[1].codes = {'A'};
    font.glyphs[2].width = 800;
    font.glyphs[2].codes = {0x20AC};
    font.glyphCount = 3;
    if (withMap) {
        PdfBufferReserve(doc, font.charToGlyph, 65536 * 2);
        font.charToGlyph.length = 65536 * 2;
        font.charToGlyph.data[2 * 'A' + 1] = 1;
        font.charToGlyph.data[2 * 0x20AC + 1] = 2;
    }
    return font;
}

struct ToolResult {
    int exitCode = -1;
    QByteArray output;  // stdout and stderr together
};

// "Key:   value" lines (as pdfinfo prints them), keys and values with their
// blanks simplified.
inline QMap<QString, QString> ToolFields(const QByteArray& output) {
    QMap<QString, QString> fields;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            fields.insert(QString::fromUtf8(line.left(colon)).simplified(),
                          QString::fromUtf8(line.mid(colon + 1)).simplified());
    }
    return fields;
}

// Runs a tool with an argument vector (no shell).
inline ToolResult RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForStarted(10000))
        return result;
    process.waitForFinished(60000);
    result.output = process.readAll();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

// qpdf --check, expecting no warnings either.
inline void ExpectQpdfAccepts(const QString& path) {
    const ToolResult check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.output.constData();
    EXPECT_TRUE(check.output.contains("No syntax or stream encoding errors found")) << check.output.constData();
}

}  // namespace qm::test
