#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "pdf/pdf_hooks.h"
#include "pdf/state.h"

namespace qm::test {

// Every writer test starts from a writer just initialised at start-up.
class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPdfWriterState();
        InitPdfWriter();
    }
    void TearDown() override { ResetPdfWriterState(); }
};

inline QByteArray Bytes(const PdfByteBuffer& buffer) {
    if (!buffer.data)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(buffer.data), qsizetype(buffer.length));
}

inline QByteArray DocumentBytes() {
    return Bytes(pdfWriter.buffer);
}

inline QByteArray PageBytes(int page) {
    return Bytes(pdfPageList.at(size_t(page - 1)).content);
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

}  // namespace qm::test
