#include "pdf/pdf_text_encoding.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_fonts.h"

namespace qm {

namespace {

bool CurrentFontIsUnicode() {
    const PdfFont* font = PdfCurrentFont();
    return font && font->unicode != 0;
}

unsigned char* PutEscaped(unsigned char* out, unsigned char byte) {
    char escape = 0;
    switch (byte) {
    case 0x08: escape = 'b'; break;
    case 0x09: escape = 't'; break;
    case 0x0A: escape = 'n'; break;
    case 0x0C: escape = 'f'; break;
    case 0x0D: escape = 'r'; break;
    case 0x28:
    case 0x29:
    case 0x5C: escape = char(byte); break;
    default: *out++ = byte; return out;
    }
    *out++ = 0x5C;
    *out++ = static_cast<unsigned char>(escape);
    return out;
}

unsigned char* PutLatin1(unsigned char* out, const QString& text) {
    for (const QChar ch : text)
        *out++ = static_cast<unsigned char>(ch.unicode() & 0xFF);
    return out;
}

}  // namespace

int PdfEncodeTextLine(const QString& prefix, const QString& suffix, const QString& text,
                      PdfByteBuffer& buffer, int force) {
    buffer.reset();
    const bool twoBytes = force == 1 || CurrentFontIsUnicode();
    const qint64 capacity = qint64(prefix.size()) + 8 * qint64(text.size()) + suffix.size() + 2 +
                            (force != 0 ? 2 : 0);
    unsigned char* start = PdfAllocate(capacity);
    if (!start)
        return 0;
    unsigned char* out = PutLatin1(start, prefix);
    if (force != 0) {
        *out++ = 0xFE;
        *out++ = 0xFF;
    }
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (twoBytes)
            out = PutEscaped(out, static_cast<unsigned char>(c >> 8));
        out = PutEscaped(out, static_cast<unsigned char>(c & 0xFF));
    }
    out = PutLatin1(out, suffix);
    buffer.data = start;
    buffer.capacity = capacity;
    buffer.length = out - start;
    return 1;
}

}  // namespace qm
