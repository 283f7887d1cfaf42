/*
 * Turns the plain word and name lists into the compact byte forms that are packed.
 * BuildDictionaryData sorts the words and stores longer forms as endings of the plain word before
 * them; BuildDictionaryImage takes that output and makes the ready-to-load image. BuildNamesData
 * is separate and stops at the first bad line, naming it in the error.
 */
#include "dictionary_builder.h"

#include "text/dictionary_words.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

// Both flags lie below 32, and ToLatin1Text lets no such character through, so a flag cannot be
// mistaken for a letter of a word.
constexpr char kPlainWord = 0x01;
constexpr char kDerivedWord = 0x11;
constexpr int kShortestStem = 3;

// The word in ISO 8859-1, or a null array when it does not fit there.
QByteArray ToLatin1Text(const QString& word) {
    for (const QChar c : word)
        if (c.unicode() < 32 || c.unicode() > 0xFF || c.unicode() == 0x7F) return QByteArray();
    return word.toLatin1();
}

void AppendU32(QByteArray& out, quint32 value) {
    // Lowest byte first: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

bool IsNameLetter(QChar c) { return c.isLetter() && c.unicode() <= 0xFF; }

bool IsValidName(const QString& name) {
    if (name.size() < 2 || name.size() > 20 || !IsNameLetter(name[0]) || !name[0].isUpper()) return false;
    if (!IsNameLetter(name.back())) return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return IsNameLetter(c) || c == QLatin1Char('-') || c == QLatin1Char('\'');
    });
}

}  // namespace

bool BuildDictionaryData(const QByteArray& wordList, QByteArray& out, int& skipped, QString& error) {
    skipped = 0;
    QList<QByteArray> words;
    for (const QString& line : QString::fromUtf8(wordList).split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (word.isEmpty()) continue;
        const QByteArray text = ToLatin1Text(word);
        if (text.isNull()) {
            ++skipped;
            continue;
        }
        words.append(text);
    }
    if (words.isEmpty()) {
        error = QStringLiteral("the word list is empty");
        return false;
    }
    std::sort(words.begin(), words.end());  // byte order: a stem comes right before its longer forms
    // std::unique only drops equal neighbours, so it needs the sort before it. Repeats are not
    // counted in `skipped`.
    words.erase(std::unique(words.begin(), words.end()), words.end());

    out.clear();
    QByteArray stem;
    // "cat", "cat's", "cats", "catty", "dog" become 01 cat, 11, 11 s, 11 ty, 01 dog. The stem
    // stays "cat" throughout, because only a plain word replaces it.
    for (const QByteArray& word : std::as_const(words)) {
        if (stem.size() >= kShortestStem && word.size() > stem.size() && word.startsWith(stem)) {
            const QByteArray rest = word.mid(stem.size());
            out.append(kDerivedWord);
            // The rest is never empty, since the word is longer than its stem; a bare flag can
            // therefore stand for "'s" alone.
            if (rest != "'s") out.append(rest);
        } else {
            out.append(kPlainWord);
            out.append(word);
            stem = word;
        }
    }
    out.append('\0');
    return true;
}

bool BuildNamesData(const QByteArray& namesText, QByteArray& out, QString& error) {
    // QMap keeps its keys sorted, which gives the output its order. The lower-case key also
    // catches a name repeated in other capitals or under another code.
    QMap<QString, QPair<QString, int>> names;  // lower case -> name, code
    int code = -1;
    const QStringList lines = QString::fromUtf8(namesText).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line == QLatin1String("[0]") || line == QLatin1String("[1]") || line == QLatin1String("[2]")) {
            code = line[1].digitValue();
            continue;
        }
        // The code is -1 until the first bracket line.
        if (code < 0) {
            error = where + QStringLiteral("names before the first [code] line");
            return false;
        }
        for (const QString& name : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!IsValidName(name)) {
                error = where + QStringLiteral("not a first name: ") + name;
                return false;
            }
            const QString key = name.toLower();
            if (names.contains(key)) {
                error = where + QStringLiteral("listed twice: ") + name;
                return false;
            }
            names.insert(key, {name, code});
        }
    }
    // Output starts only after all lines have passed, so an error leaves `out` untouched.
    out.clear();
    AppendU32(out, quint32(names.size()));
    for (const auto& [name, nameCode] : std::as_const(names)) {
        out.append(char('0' + nameCode));
        out.append(name.toLatin1());
        out.append('\0');
    }
    return true;
}

QByteArray BuildDictionaryImage(const QByteArray& dictionaryData) {
    DictionaryWords words;
    const std::shared_ptr<ListedWords> listed = words.LoadListed(dictionaryData.constData(), dictionaryData.size());
    // The keys have to be computed before the image is taken, as the image includes them.
    listed->ComputeKeys();
    return ListedWordsImage(*listed);
}

// With an alignment of 16, offset 20 needs 12 bytes. The outer remainder turns 16 into 0 for an
// offset already aligned.
qsizetype ImagePadding(qsizetype offset) { return (kListedImageAlignment - offset % kListedImageAlignment) % kListedImageAlignment; }

}  // namespace qm
