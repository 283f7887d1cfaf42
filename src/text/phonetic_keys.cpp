#include "text/phonetic_keys.h"

#include <QVarLengthArray>

namespace qm {

namespace {

using Letters = QVarLengthArray<char16_t, 32>;

// The Soundex-style digit of each letter a to z: b f p v 1; c g j k q s x z
// 2; d t 3; l 4; m n 5; r 6; "-" for the letters that add nothing.
constexpr char kSoundexDigits[] = "-123-12--22455-12623-1-2-2";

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
const char* MetaphoneCode(const Letters& w, qsizetype j) {
    const qsizetype length = w.size();
    const auto at = [&](qsizetype k) -> char16_t { return k >= 0 && k < length ? w[k] : char16_t(0); };
    const char16_t c = w[j], p = at(j - 1), n = at(j + 1), nn = at(j + 2);
    const qsizetype i = j + 1;  // the rules count from 1
    const bool nnSounds = nn != 0 && !IsVowel(nn);  // a consonant follows
    switch (c) {
    case u'a': case u'e': case u'i': case u'o': case u'u':
        return i == 1 ? (c == u'a' ? "a" : c == u'e' ? "e" : c == u'i' ? "i" : c == u'o' ? "o" : "u") : "";
    case u'b':
        return (i == length && p == u'm') ? "" : "b";
    case u'c':
        if (p == u's' && IsFront(n)) return "";
        if (n == u'i' && nn == u'a') return "x";
        if (IsFront(n)) return "s";
        if (n == u'h' && p == u's') return "k";
        if (n == u'h') return (i == 1 && nnSounds) ? "k" : "x";
        return "k";
    case u'd':
        return (n == u'g' && (nn == u'e' || nn == u'y' || nn == u'i')) ? "j" : "t";
    case u'g': {
        if (n == u'h' && nnSounds) return "";
        const bool endsNed = length >= 3 && w[length - 3] == u'n' && w[length - 2] == u'e' && w[length - 1] == u'd';
        if (i == length - 3 && endsNed) return "";
        if (i == length - 1 && n == u'n') return "";
        if (p == u'd' && IsFront(n)) return "";
        return (IsFront(n) && p != u'g') ? "j" : "k";
    }
    case u'h':
        if (p == u'c' || p == u's' || p == u'p' || p == u't' || p == u'g') return "";
        if (IsVowel(p) && !IsVowel(n)) return "";
        return "h";
    case u'f': return "f";
    case u'j': return "j";
    case u'l': return "l";
    case u'm': return "m";
    case u'n': return "n";
    case u'r': return "r";
    case u'k':
        return p == u'c' ? "" : "k";
    case u'p':
        return n == u'h' ? "f" : "p";
    case u'q':
        return "k";
    case u's':
        if (n == u'i' && (nn == u'o' || nn == u'a')) return "x";
        if (n == u'h') return "x";
        return "s";
    case u't':
        if (n == u'i' && (nn == u'a' || nn == u'o')) return "x";
        if (n == u'h') return (i > 1 || IsVowel(nn)) ? "0" : "t";
        if (n == u'c' && nn == u'h') return "";
        return "t";
    case u'v':
        return "f";
    case u'w':
        return IsVowel(n) ? "w" : "";
    case u'y':
        return IsVowel(n) ? "y" : "";
    case u'x':
        return "ks";
    case u'z':
        return "s";
    default:
        return "";
    }
}

// The Metaphone key of `word` (UTF-16 units or ISO 8859-1 bytes) into `out`,
// which holds max(limit, 0) + 2 characters; returns the key's length.
template <typename Unit>
qsizetype MetaphoneKeyInto(const Unit* word, qsizetype size, int limit, char* out) {
    qsizetype from = 0, to = size;
    while (from < to && QChar(char16_t(word[from])).isSpace()) ++from;
    while (to > from && QChar(char16_t(word[to - 1])).isSpace()) --to;
    if (from == to) return 0;
    Letters w;
    for (qsizetype i = from; i < to; ++i) w.append(LowerUnit(char16_t(word[i])));
    PrepareMetaphoneLetters(w);

    qsizetype length = 0;
    for (qsizetype j = 0; j < w.size(); ++j) {
        const bool repeated = j > 0 && w[j] == w[j - 1] && w[j] != u'g';
        if (!repeated)
            for (const char* code = MetaphoneCode(w, j); *code != 0; ++code) out[length++] = *code;
        if (length >= limit) break;
    }
    return length;
}

// The Soundex-style key of `word` into out[0, length): the first character as
// written (a unit of the word, or "0"), then digits and "0" padding.
template <typename Unit, typename Out>
void SoundexKeyInto(const Unit* word, qsizetype size, int length, Out* out) {
    const auto lower = [word](qsizetype i) { return LowerUnit(char16_t(word[i])); };
    qsizetype at = 0;
    const auto put = [&](char16_t c) {
        if (at < length) out[at++] = Out(c);
    };
    if (size == 1) {
        put(lower(0));
    } else if (size > 1) {
        // Runs of one letter collapse; the first character keeps its case, so
        // it only collapses with a second character equal to it as written.
        put(char16_t(word[0]));
        char16_t last = char16_t(word[0]);
        for (qsizetype i = 1; i < size; ++i) {
            const char16_t c = lower(i);
            if (c == last) continue;
            last = c;
            if (c >= u'a' && c <= u'z' && kSoundexDigits[c - u'a'] != '-') put(char16_t(kSoundexDigits[c - u'a']));
        }
    }
    while (at < length) out[at++] = Out('0');
}

}  // namespace

QString LowerWord(QStringView word) {
    QString lower(word.size(), Qt::Uninitialized);
    QChar* out = lower.data();
    for (qsizetype i = 0; i < word.size(); ++i) out[i] = QChar(LowerUnit(word[i].unicode()));
    return lower;
}

QString MetaphoneKey(QStringView word, int limit) {
    QVarLengthArray<char, 32> key(qMax(limit, 0) + 2);
    const qsizetype length = MetaphoneKeyInto(word.utf16(), word.size(), limit, key.data());
    return QString::fromLatin1(key.data(), length);
}

QString SoundexKey(QStringView word, int length) {
    QString key(qMax(length, 0), Qt::Uninitialized);
    SoundexKeyInto(word.utf16(), word.size(), length, key.data());
    return key;
}

qsizetype MetaphoneKeyLatin1(const char* word, qsizetype size, int limit, char* out) {
    return MetaphoneKeyInto(reinterpret_cast<const uchar*>(word), size, limit, out);
}

void SoundexKeyLatin1(const char* word, qsizetype size, int length, char* out) {
    SoundexKeyInto(reinterpret_cast<const uchar*>(word), size, length, reinterpret_cast<uchar*>(out));
}

}  // namespace qm
