/*
 * Manages the growable byte buffers in which PDF output is gathered. The append functions work out
 * the new length, call PdfBufferReserve when the capacity is too small, and change the length only
 * once the bytes are in. Growing through PdfBufferReserve and plain blocks from PdfAllocate both
 * pass AllocationAllowed, which applies the shared pdfMemoryLimit. Failures to grow are reported
 * as 0 and set doc.status to 18, while PdfAllocate has no document and just returns null.
 */
#include "pdf/pdf_buffer.h"

#include <cstdint>
#include <cstring>

namespace qm {

namespace {

constexpr qint64 kBufferStep = 2048;

// A negative limit means none. Each permitted request uses up one of allocationsLeft, even if the
// system then fails to supply the memory; a refused one does not.
bool AllocationAllowed(qint64 size) {
    if (size <= 0)
        return false;
    PdfMemoryLimit& limit = pdfMemoryLimit;
    if (limit.largestBlock >= 0 && size > limit.largestBlock)
        return false;
    if (limit.allocationsLeft == 0)
        return false;
    if (limit.allocationsLeft > 0)
        --limit.allocationsLeft;
    return true;
}

// Appends the text (and a line feed when asked) in 8-bit form in one step, so
// that a failed growth appends nothing of the line.
int AppendLatin1(PdfDocument& doc, PdfByteBuffer& buffer, const QString& text, bool lineFeed) {
    const QChar* chars = text.constData();
    const qsizetype count = text.size();
    // Counts exactly what the second loop will write. Characters from 256 up are dropped without
    // an error, so "A€" with a line feed needs 2 bytes.
    qint64 kept = lineFeed ? 1 : 0;
    for (qsizetype i = 0; i < count; ++i)
        if (chars[i].unicode() < 256)
            ++kept;
    const qint64 newLength = buffer.length + kept;
    if (buffer.capacity < newLength && !PdfBufferReserve(doc, buffer, newLength)) {
        doc.status = 18;
        return 0;
    }
    // Taken only after the reserve, which may have moved the block.
    unsigned char* out = buffer.data + buffer.length;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = chars[i].unicode();
        if (c < 256)
            *out++ = static_cast<unsigned char>(c);
    }
    if (lineFeed)
        *out = '\n';
    buffer.length = newLength;
    return 1;
}

}  // namespace

unsigned char* PdfAllocate(qint64 size) {
    if (!AllocationAllowed(size) || uint64_t(size) > SIZE_MAX)
        return nullptr;
    // Comes from the C heap, so a buffer that takes the block over, as in PdfAscii85Encode, can
    // later be grown with realloc.
    return static_cast<unsigned char*>(std::calloc(size_t(size), 1));
}

int PdfBufferReserve(PdfDocument& doc, PdfByteBuffer& buffer, qint64 size) {
    // The upper bound keeps the rounding below from overflowing.
    if (size <= 0 || size > INT64_MAX - kBufferStep) {
        doc.status = 18;
        return 0;
    }
    // Rounds up to a whole step: 2048 stays 2048, 2049 becomes 4096.
    const qint64 target = (size + kBufferStep - 1) / kBufferStep * kBufferStep;
    if (!AllocationAllowed(target) || uint64_t(target) > SIZE_MAX) {
        doc.status = 18;
        return 0;
    }
    if (buffer.data) {
        // On failure realloc leaves the old block valid, so the buffer keeps its data and
        // capacity. Added bytes are not zeroed, unlike those of a fresh block.
        void* grown = std::realloc(buffer.data, size_t(target));
        if (!grown) {
            doc.status = 18;
            return 0;
        }
        buffer.data = static_cast<unsigned char*>(grown);
        // A request below the present size shrinks the block, so the length is cut to fit.
        if (buffer.length > target)
            buffer.length = target;
    } else {
        void* fresh = std::calloc(size_t(target), 1);
        if (!fresh) {
            doc.status = 18;
            return 0;
        }
        buffer.data = static_cast<unsigned char*>(fresh);
        buffer.length = 0;
    }
    buffer.capacity = target;
    return 1;
}

int PdfBufferAppend(PdfDocument& doc, PdfByteBuffer& buffer, const QString& text) {
    return AppendLatin1(doc, buffer, text, false);
}

int PdfBufferAppendLine(PdfDocument& doc, PdfByteBuffer& buffer, const QString& text) {
    return AppendLatin1(doc, buffer, text, true);
}

int PdfBufferAppendBytes(PdfDocument& doc, PdfByteBuffer& buffer, const unsigned char* bytes, qint64 count) {
    // Nothing to append counts as success, which also covers a source buffer without data.
    if (count <= 0)
        return 1;
    const qint64 newLength = buffer.length + count;
    if (buffer.capacity < newLength && !PdfBufferReserve(doc, buffer, newLength)) {
        doc.status = 18;
        return 0;
    }
    // The bytes must not lie in this same buffer, since growing it may already have moved them.
    std::memcpy(buffer.data + buffer.length, bytes, size_t(count));
    buffer.length = newLength;
    return 1;
}

int PdfBufferAppendBytes(PdfDocument& doc, PdfByteBuffer& buffer, const PdfByteBuffer& source) {
    return PdfBufferAppendBytes(doc, buffer, source.data, source.data ? source.length : 0);
}

}  // namespace qm
