/*
 * Turns a bank's bytes into tagged lines in two steps: the byte-order mark picks a decoder, then
 * one forward pass cuts the text at CR and LF. The pass jumps to the next tag letter, takes the
 * rest of that line and keeps it when it has a TAB and a read tag. While limits apply, a counter
 * is asked before a line is kept and again after it, and either answer can end the pass.
 */
#include "text/statement_bank_reader.h"

#include "model/statement_banks.h"

namespace qm {

namespace {

bool StartsWith(const QByteArray& bytes, const char* mark, qsizetype length) {
    // The length is passed because two of the marks hold zero bytes, at which a plain C string
    // would end.
    return bytes.size() >= length && bytes.left(length) == QByteArray(mark, length);
}

// Code units are read in pairs from the whole text: a unit's high byte may be
// 0x0D or 0x0A ("č" is 0D 01) without ending a line.
QString DecodeUtf16LittleEndian(const QByteArray& bytes, qsizetype from) {
    // An odd last byte is dropped: 5 bytes after the mark give 2 units.
    const qsizetype units = (bytes.size() - from) / 2;
    QString text(units, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData()) + from;
    QChar* out = text.data();
    for (qsizetype i = 0; i < units; ++i) out[i] = QChar(char16_t(in[2 * i] | in[2 * i + 1] << 8));
    return text;
}

bool StatementIsLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

bool IsTagLetter(QChar c) {
    switch (c.unicode()) {
    case u't': case u'T': case u'l': case u'L': case u'h': case u'H': case u's': case u'S':
        return true;
    default:
        return false;
    }
}

qsizetype SkipToTagLetter(QStringView text, qsizetype at) {
    while (at < text.size() && !IsTagLetter(text[at])) ++at;
    return at;
}

// Counts what the statement list would index and says when it must stop.
class LimitCounter {
public:
    // False when the line is beyond a limit and must not be read.
    bool Admit(QChar tag) {
        if (tag == u'T' || tag == u't') {
            // The 102nd heading is refused; an admitted one starts a new sub-heading count.
            if (++headings_ > kMaxBankHeadings) return false;
            subHeadings_ = 0;
        } else if (tag == u'L') {
            if (++subHeadings_ > kMaxBankSubHeadings) return false;
        }
        return true;
    }
    // True once more than the listed maximum was read.
    bool Full(QChar tag) { return (tag == u'S' || tag == u'H') && ++entries_ > kMaxListedEntries; }

private:
    int headings_ = 0;
    int subHeadings_ = 0;
    int entries_ = 0;
};

bool IsReadTag(QChar tag) {
    return tag == u'T' || tag == u't' || tag == u'L' || tag == u'S' || tag == u'H';
}

}  // namespace

std::optional<QString> DecodeStatementBank(const QByteArray& bytes, bool favourites) {
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // Tested before the UTF-16 mark, which is its first two bytes: the other way round UTF-32 text
    // would be decoded as UTF-16.
    if (StartsWith(bytes, "\xFF\xFE\x00\x00", 4)) return std::nullopt;  // UTF-32 LE
    if (StartsWith(bytes, "\xFE\xFF", 2)) return std::nullopt;          // UTF-16 BE
    if (StartsWith(bytes, "\xFF\xFE", 2)) return DecodeUtf16LittleEndian(bytes, 2);
    if (StartsWith(bytes, "\x00\x00\xFE\xFF", 4)) return std::nullopt;  // UTF-32 BE
    return favourites ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

BankReading ReadBankLines(QStringView text, bool limited) {
    BankReading reading;
    LimitCounter limits;
    qint32 lineNumber = 0;
    qsizetype at = SkipToTagLetter(text, 0);
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && !StatementIsLineEnd(text[end])) ++end;
        ++lineNumber;
        const QStringView line = text.mid(at, end - at);
        const qsizetype tab = line.indexOf(u'\t');
        // The line starts at a tag letter, so it has a first character.
        const QChar tag = line.front();
        if (tab >= 0 && IsReadTag(tag)) {
            if (limited && !limits.Admit(tag)) {
                reading.stoppedAtLimit = true;
                break;
            }
            reading.lines.append(BankLine{tag, line.mid(tab + 1).toString(), lineNumber});
            // Asked after the append, so the entry that passes the maximum, number 10001, is still
            // in the result.
            if (limited && limits.Full(tag)) {
                reading.stoppedAtLimit = true;
                break;
            }
        }
        at = SkipToTagLetter(text, end);
    }
    return reading;
}

BankReading ReadStatementBank(const QByteArray& bytes, bool favourites) {
    const std::optional<QString> text = DecodeStatementBank(bytes, favourites);
    // An unread encoding gives the same reading as an empty bank, with stoppedAtLimit false.
    return text ? ReadBankLines(*text) : BankReading();
}

BankReading ReadStatementBank(const StatementBank& bank) { return ReadStatementBank(bank.text, IsFavouritesBank(bank)); }

}  // namespace qm
