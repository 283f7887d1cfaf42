#include "text/phonetic_keys.h"

#include <QVarLengthArray>

namespace qm {

namespace {

using Letters = QVarLengthArray<char16_t, 32>;

bool IsVowel(char16_t c) { return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u'; }
bool IsFront(char16_t c) { return c == u'e' || c == u'i' || c == u'y'; }

// Applies the rules on the word's start and end (silent first letters, x as
// s, wh as w, a final s dropped).
void PrepareMetaphoneLetters(Letters& w) {
    if (w.isEmpty()) return;
    const char16_t p0 = w[0];
    const char16_t p1 = w.size() > 1 ? w[1] : 0;
    const auto startsWith = [&](char16_t a, char16_t b) { return p0 == a && p1 == b; };
    if (startsWith(u'p', u'n') || startsWith(u'a', u'e') || startsWith(u'k', u'n') || startsWith(u'g', u'n') ||
        startsWith(u'w', u'r'))
        w.remove(0);
    if (!w.isEmpty() && w[0] == u'x') w[0] = u's';
    if (startsWith(u'w', u'h')) w.remove(1);
    if (!w.isEmpty() && w.back() == u's') w.removeLast();
}

// What the letter at 0-based position j adds to the key.
const char16_t* MetaphoneCode(const Letters& w, qsizetype j) {
    const qsizetype length = w.size();
    const auto at = [&](qsizetype k) -> char16_t { return k >= 0 && k < length ? w[k] : char16_t(0); };
    const char16_t c = w[j], p = at(j - 1), n = at(j + 1), nn = at(j + 2);
    const qsizetype i = j + 1;  // the rules count from 1
    const bool nnSounds = nn != 0 && !IsVowel(nn);  // a consonant follows
    switch (c) {
    case u'a': case u'e': case u'i': case u'o': case u'u':
        return i == 1 ? (c == u'a' ? u"a" : c == u'e' ? u"e" : c == u'i' ? u"i" : c == u'o' ? u"o" : u"u") : u"";
    case u'b':
        return (i == length && p == u'm') ? u"" : u"b";
    case u'c':
        if (p == u's' && IsFront(n)) return u"";
        if (n == u'i' && nn == u'a') return u"x";
        if (IsFront(n)) return u"s";
        if (n == u'h' && p == u's') return u"k";
        if (n == u'h') return (i == 1 && nnSounds) ? u"k" : u"x";
        return u"k";
    case u'd':
        return (n == u'g' && (nn == u'e' || nn == u'y' || nn == u'i')) ? u"j" : u"t";
    case u'g': {
        if (n == u'h' && nnSounds) return u"";
        const bool endsNed = length >= 3 && w[length - 3] == u'n' && w[length - 2] == u'e' && w[length - 1] == u'd';
        if (i == length - 3 && endsNed) return u"";
        if (i == length - 1 && n == u'n') return u"";
        if (p == u'd' && IsFront(n)) return u"";
        return (IsFront(n) && p != u'g') ? u"j" : u"k";
    }
    case u'h':
        if (p == u'c' || p == u's' || p == u'p' || p == u't' || p == u'g') return u"";
        if (IsVowel(p) && !IsVowel(n)) return u"";
        return u"h";
    case u'f': return u"f";
    case u'j': return u"j";
    case u'l': return u"l";
    case u'm': return u"m";
    case u'n': return u"n";
    case u'r': return u"r";
    case u'k':
        return p == u'c' ? u"" : u"k";
    case u'p':
        return n == u'h' ? u"f" : u"p";
    case u'q':
        return u"k";
    case u's':
        if (n == u'i' && (nn == u'o' || nn == u'a')) return u"x";
        if (n == u'h') return u"x";
        return u"s";
    case u't':
        if (n == u'i' && (nn == u'a' || nn == u'o')) return u"x";
        if (n == u'h') return (i > 1 || IsVowel(nn)) ? u"0" : u"t";
        if (n == u'c' && nn == u'h') return u"";
        return u"t";
    case u'v':
        return u"f";
    case u'w':
        return IsVowel(n) ? u"w" : u"";
    case u'y':
        return IsVowel(n) ? u"y" : u"";
    case u'x':
        return u"ks";
    case u'z':
        return u"s";
    default:
        return u"";
    }
}

}  // namespace

QString LowerWord(QStringView word) {
    QString lower(word.size(), Qt::Uninitialized);
    QChar* out = lower.data();
    for (qsizetype i = 0; i < word.size(); ++i) out[i] = word[i].toLower();
    return lower;
}

QString MetaphoneKey(QStringView word, int limit) {
    const QStringView trimmed = word.trimmed();
    if (trimmed.isEmpty()) return QString();
    Letters w;
    for (QChar ch : trimmed) w.append(ch.toLower().unicode());
    PrepareMetaphoneLetters(w);

    QString key;
    key.reserve(limit + 2);
    for (qsizetype j = 0; j < w.size(); ++j) {
        const bool repeated = j > 0 && w[j] == w[j - 1] && w[j] != u'g';
        if (!repeated) key.append(QStringView(MetaphoneCode(w, j)));
        if (key.size() >= limit) break;
    }
    return key;
}

QString SoundexKey(QStringView word, int length) {
    static constexpr char16_t kLetters[] = u"bfpvcgjkqsxzdtlmnr";
    static constexpr char16_t kDigits[] = u"111122222222334556";
    const QString lower = LowerWord(word);
    QString key;
    key.reserve(qMax(length, 1));
    if (lower.size() <= 1) {
        key = lower;
    } else {
        // Runs of one letter collapse; the first character keeps its case.
        QString collapsed(1, word[0]);
        for (qsizetype i = 1; i < lower.size(); ++i)
            if (lower[i] != collapsed.back()) collapsed.append(lower[i]);
        key.append(collapsed[0]);
        for (qsizetype i = 1; i < collapsed.size(); ++i) {
            for (int k = 0; kLetters[k] != 0; ++k) {
                if (collapsed[i].unicode() == kLetters[k]) {
                    key.append(QChar(kDigits[k]));
                    break;
                }
            }
        }
    }
    if (key.size() > length) key.truncate(qMax(length, 0));
    while (key.size() < length) key.append(QLatin1Char('0'));
    return key;
}

}  // namespace qm
