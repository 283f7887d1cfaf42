/*
 * Encodes a byte buffer as ASCII base-85 text, four bytes to five characters, with optional line
 * breaks. PdfAscii85Encode works out the largest possible size, writes through Ascii85Output into
 * a new block and only then swaps that block into the buffer, so a failed allocation leaves the
 * old contents in place.
 */
#include "pdf/pdf_ascii85.h"

#include "pdf/pdf_buffer.h"

namespace qm {

namespace {

struct Ascii85Output {
    unsigned char* out;
    int lineLength;
    int column = 0;

    // Does not check for room: the capacity worked out in PdfAscii85Encode has to cover the line
    // feeds added here as well. With a lineLength of 0 the column is not counted.
    void put(unsigned char c) {
        *out++ = c;
        if (lineLength != 0 && ++column >= lineLength) {
            *out++ = '\n';
            column = 0;
        }
    }
};

// Appends the first n + 1 base-85 digits of the value, most significant first.
void PdfAscii85Group(Ascii85Output& output, quint32 value, int n) {
    unsigned char digits[5];
    for (int i = 4; i >= 0; --i) {
        // Remainders come lowest digit first, so the array is filled from the back. Adding 33 maps
        // the digits 0 to 84 onto "!" to "u".
        digits[i] = static_cast<unsigned char>(value % 85 + 33);
        value /= 85;
    }
    for (int i = 0; i <= n; ++i)
        output.put(digits[i]);
}

}  // namespace

int PdfAscii85Encode(PdfByteBuffer& buffer, int lineLength) {
    if (!buffer.data || buffer.length <= 0)
        return 0;
    if (lineLength < 0)
        lineLength = 0;
    const qint64 length = buffer.length;
    // Five digits per group, a line feed per line and the end marker; short
    // lines need more than four bytes per input byte.
    const qint64 digits = (length + 3) / 4 * 5;
    const qint64 needed = digits + (lineLength ? digits / lineLength + 1 : 0) + 2;
    // For one byte without line breaks, four times the length is 4, but five digits and the marker
    // need 7, so the larger value counts.
    const qint64 capacity = qMax(4 * length, needed);
    unsigned char* area = PdfAllocate(capacity);
    if (!area)
        return 0;

    Ascii85Output output{area, lineLength};
    const unsigned char* in = buffer.data;
    qint64 i = 0;
    for (; i + 4 <= length; i += 4) {
        const quint32 value = quint32(in[i]) << 24 | quint32(in[i + 1]) << 16 |
                              quint32(in[i + 2]) << 8 | quint32(in[i + 3]);
        // The short form "z" stands for four zero bytes. It is used for full groups only; a single
        // zero byte at the end becomes "!!".
        if (value == 0)
            output.put('z');
        else
            PdfAscii85Group(output, value, 4);
    }
    const int rest = int(length - i);
    if (rest > 0) {
        quint32 value = 0;
        for (int k = 0; k < 4; ++k)
            value = value << 8 | (k < rest ? in[i + k] : 0);
        // A rest of n bytes is padded with zeros and gives n + 1 digits. The single byte 0x41
        // gives 0x41000000, whose first two digits are 20 and 75, written as "5l".
        PdfAscii85Group(output, value, rest);
    }
    // Keeps "~>" together on one line: at column 79 of 80 a line feed goes first.
    if (lineLength != 0 && output.column + 2 > lineLength)
        *output.out++ = '\n';
    *output.out++ = '~';
    *output.out++ = '>';

    // Must come after the encoding, which reads from the old block.
    buffer.reset();
    buffer.data = area;
    buffer.capacity = capacity;
    buffer.length = output.out - area;
    return 1;
}

}  // namespace qm
