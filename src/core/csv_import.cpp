#include "core/csv_import.h"

#include <QStringDecoder>
#include <QList>

#include <algorithm>
#include <optional>
#include <utility>

namespace qm {

namespace {

using Form = ImportTextPieces::Form;

bool StartsWith(QByteArrayView bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < static_cast<qsizetype>(mark.size())) return false;
    qsizetype i = 0;
    for (const unsigned char byte : mark)
        if (static_cast<unsigned char>(bytes[i++]) != byte) return false;
    return true;
}

// Text of Latin letters in UTF-16 has a zero byte in every other place.
std::optional<Form> BareUtf16(QByteArrayView bytes) {
    if (bytes.size() < 4) return std::nullopt;
    qsizetype evenZeros = 0, oddZeros = 0;
    const qsizetype probe = std::min<qsizetype>(bytes.size() & ~qsizetype(1), 4096);
    for (qsizetype i = 0; i < probe; i += 2) {
        if (bytes[i] == 0) ++evenZeros;
        if (bytes[i + 1] == 0) ++oddZeros;
    }
    const qsizetype pairs = probe / 2;
    if (oddZeros * 2 > pairs && evenZeros * 8 < pairs) return Form::BareUtf16LE;
    if (evenZeros * 2 > pairs && oddZeros * 8 < pairs) return Form::BareUtf16BE;
    return std::nullopt;
}

// The form of the text and the size of its mark.
std::pair<Form, qsizetype> ImportTextForm(QByteArrayView bytes, bool unmarkedUtf16) {
    if (unmarkedUtf16 && !StartsWith(bytes, {0xEF, 0xBB, 0xBF}) && !StartsWith(bytes, {0xFF, 0xFE}) &&
        !StartsWith(bytes, {0xFE, 0xFF}))
        if (const std::optional<Form> bare = BareUtf16(bytes)) return {*bare, 0};
    // UTF-32 LE's mark begins with UTF-16 LE's, so it is tried first.
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) return {Form::Utf32LE, 4};
    if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) return {Form::Utf32BE, 4};
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) return {Form::Utf8, 3};
    if (StartsWith(bytes, {0xFF, 0xFE})) return {Form::Utf16LE, 2};
    if (StartsWith(bytes, {0xFE, 0xFF})) return {Form::Utf16BE, 2};
    // Older exports are in a spreadsheet's one-byte code page: Windows-1252,
    // whose curly quotes, dashes and euro sign Latin-1 would read as controls.
    return {bytes.isValidUtf8() ? Form::Utf8 : Form::Windows1252, 0};
}

qsizetype UnitBytes(Form form) {
    switch (form) {
    case Form::Windows1252:
    case Form::Utf8: return 1;
    case Form::Utf32LE:
    case Form::Utf32BE: return 4;
    default: return 2;
    }
}

// The code unit at `at` is an ASCII character.
bool AsciiAt(QByteArrayView bytes, qsizetype at, Form form) {
    const auto byte = [&bytes, at](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    switch (form) {
    case Form::Utf16LE: return byte(0) < 0x80 && byte(1) == 0;
    case Form::Utf16BE: return byte(0) == 0 && byte(1) < 0x80;
    case Form::Utf32LE: return byte(0) < 0x80 && byte(1) == 0 && byte(2) == 0 && byte(3) == 0;
    case Form::Utf32BE: return byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) < 0x80;
    default: return byte(0) < 0x80;
    }
}

QStringConverter::Encoding DecoderEncoding(Form form) {
    switch (form) {
    case Form::Utf16LE: return QStringConverter::Utf16LE;
    case Form::Utf16BE: return QStringConverter::Utf16BE;
    case Form::Utf32LE: return QStringConverter::Utf32LE;
    case Form::Utf32BE: return QStringConverter::Utf32BE;
    default: return QStringConverter::Utf8;
    }
}

// 0x80-0x9F of Windows-1252; the five bytes it leaves out keep Latin-1's meaning.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void DecodeWindows1252(QByteArrayView bytes, QString& piece) {
    piece = QString::fromLatin1(bytes);
    for (QChar& c : piece)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0) c = QChar(kWindows1252High[c.unicode() - 0x80]);
}

void DecodePiece(Form form, QByteArrayView bytes, QString& piece) {
    switch (form) {
    case Form::Windows1252: DecodeWindows1252(bytes, piece); return;
    case Form::BareUtf16LE:
    case Form::BareUtf16BE: {
        const bool little = form == Form::BareUtf16LE;
        piece.resize(bytes.size() / 2);
        QChar* out = piece.data();
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
            *out++ = QChar(char16_t(lo | (hi << 8)));
        }
        return;
    }
    default: {
        // Stateless, as one call over the whole text would be: a piece ends
        // between two ASCII characters, where no sequence or pair is cut and
        // the next piece starts with no mark for the decoder to drop.
        QStringDecoder decoder(DecoderEncoding(form), QStringConverter::Flag::Stateless);
        piece.resize(decoder.requiredSpace(bytes.size()));
        QChar* end = decoder.appendToBuffer(piece.data(), bytes);
        piece.truncate(end - piece.constData());
        return;
    }
    }
}

// Dropped when deciding whether a line holds anything.
bool IsFillerChar(QChar c) {
    return c == u',' || c == u' ' || c == u'\'' || c == u'"' || c == u'\n' || c == u'\r' || c == u'\t';
}

// The usual CSV quoting, a character at a time: a double quote opens a
// quoted field only where the field starts (blanks before it aside); inside
// one a doubled quote stands for a quote and a lone one closes it; commas and
// line breaks inside it are the field's own. A quote inside an unquoted
// field is an ordinary character.
class CsvQuoting {
public:
    enum class Role : quint8 { Text, Quote, Separator };  // Quote: quoting, not the field's

    Role Take(QChar c) {
        switch (state_) {
        case State::FieldStart:
            if (c == u'"') return To(State::Quoted, Role::Quote);
            if (c == u',') return Role::Separator;
            if (c == u' ' || c == u'\t') return Role::Text;
            return To(State::Unquoted, Role::Text);
        case State::Unquoted:
            return c == u',' ? To(State::FieldStart, Role::Separator) : Role::Text;
        case State::Quoted:
            return c == u'"' ? To(State::QuoteInQuoted, Role::Quote) : Role::Text;
        case State::QuoteInQuoted:
            if (c == u'"') return To(State::Quoted, Role::Text);
            if (c == u',') return To(State::FieldStart, Role::Separator);
            return To(State::Unquoted, Role::Text);
        }
        return Role::Text;
    }
    // Whether a line break here belongs to the field rather than ending the row.
    bool InsideQuotes() const { return state_ == State::Quoted; }
    void NewRow() { state_ = State::FieldStart; }

private:
    enum class State : quint8 { FieldStart, Unquoted, Quoted, QuoteInQuoted };
    Role To(State next, Role role) {
        state_ = next;
        return role;
    }
    State state_ = State::FieldStart;
};

bool HoldsSomething(QStringView line) {
    for (const QChar c : line)
        if (!IsFillerChar(c)) return true;
    return false;
}

bool NamesHeader(QStringView line) {
    for (const char16_t* word : {u"name", u"gender", u"pronouns", u"upn"})
        if (line.contains(QStringView(word), Qt::CaseInsensitive)) return true;
    return false;
}

bool IsHeaderNoise(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u'\'':
    case u'+':
    case u':':
    case u'(':
    case u')':
    case u'-':
    case u'?':
    case u'"':
    case u'\r':
    case u'\n':
        return true;
    default:
        return false;
    }
}

// The header's columns, cleaned as the name lists are written. No export
// names more than kMaxCsvColumns: the columns after them are never looked
// up, so a header of millions of cells keeps no more names than that.
std::vector<QString> CleanedColumns(QStringView header) {
    std::vector<QString> columns;
    QString column;
    CsvQuoting quoting;
    for (const QChar c : header) {
        const CsvQuoting::Role role = quoting.Take(c);
        if (role == CsvQuoting::Role::Separator) {
            columns.push_back(std::exchange(column, QString()));
            if (columns.size() == kMaxCsvColumns) return columns;
        } else if (role == CsvQuoting::Role::Text && !IsHeaderNoise(c)) {
            column.append(c.toLower());
        }
    }
    columns.push_back(column);
    return columns;
}

// Cuts text that comes in pieces into rows: CR LF, lone CR and lone LF each
// end one, also where a piece ends between CR and LF or inside a row, unless
// they stand inside a quoted field, where they are the field's own.
class CsvLineSplitter {
public:
    CsvLineSplitter(CsvTable& table, CsvRowSink& sink) : table_(table), sink_(sink) {}

    // False once the sink has ended the reading.
    bool Feed(QStringView piece) {
        const qsizetype size = piece.size();
        qsizetype start = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = piece[i];
            const bool lfOfCrLf = c == u'\n' && lastWasCr_;
            lastWasCr_ = c == u'\r';
            if (lfOfCrLf) {
                if (rowEndedByCr_) start = i + 1;  // the rest of the break that ended the row
                rowEndedByCr_ = false;
                continue;
            }
            rowEndedByCr_ = false;
            if (c != u'\r' && c != u'\n') {
                quoting_.Take(c);
                continue;
            }
            if (quoting_.InsideQuotes()) {
                ++linesInside_;
                continue;
            }
            const QStringView part = piece.sliced(start, i - start);
            bool more = true;
            if (carry_.isEmpty()) {
                more = Line(part);
            } else {
                Carry(part);
                more = Line(carry_);
                carry_ = QString();
            }
            rowEndedByCr_ = c == u'\r';
            start = i + 1;
            if (!more) return false;
        }
        Carry(piece.sliced(start));
        return true;
    }

    void Finish() {
        Line(carry_);
        carry_ = QString();
    }

private:
    // A line is kept up to kMaxCsvLineChars: what follows could only be
    // columns past those ever looked up, and a line of millions of cells
    // would otherwise be held whole, twice over while it grows.
    void Carry(QStringView part) {
        const qsizetype room = qsizetype(kMaxCsvLineChars) - carry_.size();
        if (room > 0) carry_ += part.left(room);
    }

    bool Line(QStringView line) {
        const int fileLine = fileLine_;
        fileLine_ += 1 + linesInside_;
        linesInside_ = 0;
        quoting_.NewRow();
        if (!HoldsSomething(line)) return true;
        if (table_.found) return sink_.Row(line, fileLine);
        if (!NamesHeader(line)) return true;
        table_.found = true;
        table_.header = ImportLine{line.toString(), fileLine};
        table_.columns = CleanedColumns(line);
        sink_.Header(table_);
        return true;
    }

    CsvTable& table_;
    CsvRowSink& sink_;
    QString carry_;  // the row the last piece ended inside
    CsvQuoting quoting_;
    bool lastWasCr_ = false;     // the character before was a CR, in this piece or the last
    bool rowEndedByCr_ = false;  // ... and it ended a row
    int linesInside_ = 0;        // line breaks inside quotes in the row so far
    int fileLine_ = 1;
};

// ReadCsvTable's sink: every row kept.
class KeptRows final : public CsvRowSink {
public:
    explicit KeptRows(std::vector<ImportLine>& rows) : rows_(rows) {}
    void Header(const CsvTable&) override {}
    bool Row(QStringView text, int fileLine) override {
        rows_.push_back(ImportLine{text.toString(), fileLine});
        return true;
    }

private:
    std::vector<ImportLine>& rows_;
};

}  // namespace

ImportTextPieces::ImportTextPieces(QByteArrayView bytes, bool unmarkedUtf16, qsizetype pieceBytes)
    : pieceBytes_(std::max<qsizetype>(pieceBytes, 8)) {
    const auto [form, mark] = ImportTextForm(bytes, unmarkedUtf16);
    form_ = form;
    rest_ = bytes.sliced(mark);
}

qsizetype ImportTextPieces::PieceEnd() const {
    const qsizetype unit = UnitBytes(form_);
    qsizetype end = pieceBytes_ - pieceBytes_ % unit;
    if (end >= rest_.size()) return rest_.size();
    const bool anywhere = form_ == Form::Windows1252 || form_ == Form::BareUtf16LE || form_ == Form::BareUtf16BE;
    if (anywhere) return end;
    for (; end + unit <= rest_.size(); end += unit)
        if (AsciiAt(rest_, end - unit, form_) && AsciiAt(rest_, end, form_)) return end;
    return rest_.size();
}

bool ImportTextPieces::Next(QString& piece) {
    if (rest_.isEmpty()) {
        piece.clear();
        return false;
    }
    const qsizetype end = PieceEnd();
    DecodePiece(form_, rest_.first(end), piece);
    rest_ = rest_.sliced(end);
    return true;
}

QString DecodeImportText(QByteArrayView bytes, bool unmarkedUtf16) {
    ImportTextPieces whole(bytes, unmarkedUtf16, std::max<qsizetype>(bytes.size(), 8));
    QString text;
    whole.Next(text);
    return text;
}

CsvTable ReadCsvTable(QStringView text) {
    CsvTable table;
    KeptRows kept(table.rows);
    CsvLineSplitter lines(table, kept);
    lines.Feed(text);
    lines.Finish();
    return table;
}

CsvTable ReadCsvRows(QByteArrayView bytes, bool unmarkedUtf16, CsvRowSink& sink, qsizetype pieceBytes) {
    CsvTable table;
    CsvLineSplitter lines(table, sink);
    ImportTextPieces pieces(bytes, unmarkedUtf16, pieceBytes);
    QString piece;
    while (pieces.Next(piece))
        if (!lines.Feed(piece)) return table;
    lines.Finish();
    return table;
}

int FindCsvColumn(const CsvTable& table, QStringView names) {
    for (const QStringView name : names.split(u'|')) {
        if (name.isEmpty()) continue;
        for (size_t column = 0; column < table.columns.size(); ++column)
            if (table.columns[column] == name) return static_cast<int>(column);
    }
    return -1;
}

QString CsvField(QStringView line, int column) { return CsvRawField(line, column).trimmed(); }

QString CsvRawField(QStringView line, int column) {
    if (column < 0) return {};
    QString field;
    int current = 0;
    CsvQuoting quoting;
    for (const QChar c : line) {
        switch (quoting.Take(c)) {
        case CsvQuoting::Role::Separator:
            if (current == column) return field;
            ++current;
            break;
        case CsvQuoting::Role::Text:
            if (current == column) field.append(c);
            break;
        case CsvQuoting::Role::Quote: break;
        }
    }
    return current == column ? field : QString();
}

QString CsvLineContent(QStringView line) {
    QString content;
    content.reserve(line.size());
    for (const QChar c : line)
        if (c != u',' && c != u'"') content.append(c);
    return content.trimmed();
}

}  // namespace qm
