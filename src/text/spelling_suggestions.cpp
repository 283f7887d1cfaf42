#include "text/spelling_suggestions.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/phonetic_keys.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"

namespace qm {

namespace {

constexpr int kSwapBonus = 2;      // two neighbouring letters swapped
constexpr int kOneLetterBonus = 1;  // one letter more or one changed

struct SuggestionList {
    bool capitalised = false;
    QList<SpellingSuggestion>& out;

    void Add(const QString& text, int score) {
        QString word = text;
        if (capitalised && !word.isEmpty()) word[0] = word[0].toUpper();
        out.append({word, score});
    }
    // Adds a dictionary word scored by its distance from the typed word w.
    void AddScored(const QString& w, const QString& text, int bonus) { Add(text, EditDistance(w, text) - bonus); }
};

bool HasSmallLetter(QStringView word) {
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.toUpper() != c; });
}

// The first i - 1 characters of w followed by the last n - i (i from 1).
QString WithoutCharacter(const QString& w, qsizetype n, qsizetype i) {
    return w.left(i - 1) + w.right(n - i);
}

// Whether `word` (n characters, UTF-16 units or ISO 8859-1 bytes) without its
// i-th character equals `variant`.
template <typename Unit>
bool DeletionMatches(const Unit* word, qsizetype n, qsizetype i, QStringView variant) {
    if (variant.size() != n - 1) return false;
    const char16_t* v = variant.utf16();
    for (qsizetype k = 0; k < i - 1; ++k)
        if (char16_t(word[k]) != v[k]) return false;
    for (qsizetype k = i; k < n; ++k)
        if (char16_t(word[k]) != v[k - 1]) return false;
    return true;
}

template <typename Unit>
bool SameUnits(const Unit* word, qsizetype size, QStringView other) {
    if (other.size() != size) return false;
    const char16_t* units = other.utf16();
    for (qsizetype k = 0; k < size; ++k)
        if (char16_t(word[k]) != units[k]) return false;
    return true;
}

// Words the typed word becomes by swapping two neighbouring letters.
void AddSwaps(const QString& w, qsizetype n, SuggestionList& list) {
    for (qsizetype i = 1; i <= n - 1; ++i) {
        const QString t = w.left(i - 1) + w[i] + w[i - 1] + w.right(n - i - 1);
        if (spellingState.dictionaryWords.contains(t)) list.AddScored(w, t, kSwapBonus);
    }
}

// What the pass compares a dictionary word with: the typed word's key
// prefixes and its deletion variants.
struct TypedWord {
    const QString& w;
    qsizetype n;  // characters varied, at most 15
    QString metaphonePrefix;
    QString soundexPrefix;
    std::array<QString, kEditDistanceChars + 1> deletionVariants;
};

// Rules 2 and 3 of the pass for a word of `size` characters: one letter more
// or one changed. `text` makes the word's QString, only when it is added.
template <typename Unit, typename MakeText>
void AddOneLetterMatches(const TypedWord& t, const Unit* word, qsizetype size, MakeText text, SuggestionList& list) {
    if (size == t.n - 1) {
        for (qsizetype i = 1; i <= t.n; ++i)
            if (SameUnits(word, size, t.deletionVariants[i])) list.AddScored(t.w, text(), kOneLetterBonus);
    } else if (size == t.n) {
        for (qsizetype i = 1; i <= t.n; ++i)
            if (DeletionMatches(word, t.n, i, t.deletionVariants[i])) list.AddScored(t.w, text(), kOneLetterBonus);
    }
}

// A key prefix as the fixed, 0-padded bytes the listed words keep; false
// when it holds a character those bytes cannot.
template <std::size_t N>
bool PaddedPrefix(const QString& prefix, char (&out)[N]) {
    std::memset(out, 0, N);
    for (qsizetype k = 0; k < prefix.size() && k < qsizetype(N); ++k) {
        if (prefix[k].unicode() > 0xFF) return false;
        out[k] = char(prefix[k].unicode());
    }
    return true;
}

// How many key bytes QStringView::left(length) compares: a negative or too
// large length takes the whole key.
size_t PrefixBytes(int length, int keyBytes) { return size_t(length < 0 || length > keyBytes ? keyBytes : length); }

// The listed words: stored key prefixes compared as bytes, lengths from the
// word starts; a word's text is made only when it is added.
void AddListedMatches(const ListedWords& listed, const TypedWord& t, SuggestionList& list) {
    char metaphone[kDictionaryKeyLength + 1];
    char soundex[kDictionaryKeyLength + 1];
    PaddedPrefix(t.metaphonePrefix, metaphone);  // Metaphone keys are ASCII
    const bool soundexComparable = PaddedPrefix(t.soundexPrefix, soundex);
    const size_t metaphoneBytes = PrefixBytes(spellingState.suggestionMetaphoneLength, kDictionaryKeyLength + 1);
    const size_t soundexBytes = PrefixBytes(spellingState.suggestionSoundexLength, kDictionaryKeyLength);
    const qsizetype count = listed.count();
    for (qsizetype i = 0; i < count; ++i) {
        const ListedKeys& k = listed.keys[i];
        const char* word = listed.wordAt(i);
        const qsizetype size = listed.lengthAt(i);
        const auto text = [word, size] { return QString::fromLatin1(word, size); };
        if (std::memcmp(k.metaphone, metaphone, metaphoneBytes) == 0 ||
            (soundexComparable && std::memcmp(k.soundex, soundex, soundexBytes) == 0))
            list.AddScored(t.w, text(), 0);
        if (size == t.n - 1 || size == t.n)
            AddOneLetterMatches(t, reinterpret_cast<const uchar*>(word), size, text, list);
    }
}

// One pass over the dictionary: sound-alikes, then one letter more or changed.
void AddDictionaryMatches(const TypedWord& t, SuggestionList& list) {
    if (const ListedWords* listed = spellingState.dictionaryWords.listedWithKeys())
        AddListedMatches(*listed, t, list);
    const int metaphoneLength = spellingState.suggestionMetaphoneLength;
    const int soundexLength = spellingState.suggestionSoundexLength;
    for (const DictionaryWord& d : spellingState.dictionaryWords.addedWords()) {
        if (QStringView(d.metaphoneKey).left(metaphoneLength) == t.metaphonePrefix ||
            QStringView(d.soundexKey).left(soundexLength) == t.soundexPrefix)
            list.AddScored(t.w, d.word, 0);
        AddOneLetterMatches(t, d.word.utf16(), d.word.size(), [&d] { return d.word; }, list);
    }
}

// Each word once with its best score; best scores first, ties in word order.
void RankSuggestions(QList<SpellingSuggestion>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const SpellingSuggestion& a, const SpellingSuggestion& b) { return a.word < b.word; });
    QList<SpellingSuggestion> unique;
    unique.reserve(list.size());
    for (const SpellingSuggestion& s : std::as_const(list)) {
        if (!unique.isEmpty() && unique.back().word == s.word)
            unique.back().score = std::min(unique.back().score, s.score);
        else
            unique.append(s);
    }
    std::stable_sort(unique.begin(), unique.end(),
                     [](const SpellingSuggestion& a, const SpellingSuggestion& b) { return a.score < b.score; });
    list = std::move(unique);
}

}  // namespace

int EditDistance(QStringView a, QStringView b) {
    if (a.isEmpty()) return int(b.size());
    if (b.isEmpty()) return int(a.size());
    a = a.left(kEditDistanceChars);
    b = b.left(kEditDistanceChars);
    const qsizetype la = a.size(), lb = b.size();
    std::array<std::array<int, kEditDistanceChars + 1>, kEditDistanceChars + 1> cell{};
    for (qsizetype j = 0; j <= lb; ++j) cell[0][j] = int(j);
    for (qsizetype i = 0; i <= la; ++i) cell[i][0] = int(i);
    for (qsizetype i = 1; i <= la; ++i) {
        for (qsizetype j = 1; j <= lb; ++j) {
            const int change = a[i - 1] == b[j - 1] ? 0 : 1;
            cell[i][j] = std::min({cell[i - 1][j] + 1, cell[i][j - 1] + 1, cell[i - 1][j - 1] + change});
        }
    }
    return cell[la][lb];
}

int BuildSpellingSuggestions(const QString& word) {
    QList<SpellingSuggestion>& out = spellingState.spellingSuggestions;
    out.clear();
    if (!DictionaryIsReady() || !HasSmallLetter(word)) return 0;

    const QString w = LowerWord(word);
    SuggestionList list{w[0] != word[0], out};
    if (w.size() < 3) {
        // Never capitalised: "A" and "i" are not what the teacher meant.
        out.append({QStringLiteral("a"), EditDistance(w, u"a")});
        out.append({QStringLiteral("I"), EditDistance(w, u"I")});
    }
    TypedWord t{w, std::min<qsizetype>(w.size(), kEditDistanceChars),
                MetaphoneKey(w, kDictionaryKeyLength).left(spellingState.suggestionMetaphoneLength),
                SoundexKey(w, kDictionaryKeyLength).left(spellingState.suggestionSoundexLength), {}};
    for (qsizetype i = 1; i <= t.n; ++i) t.deletionVariants[i] = WithoutCharacter(w, t.n, i);

    AddSwaps(w, t.n, list);
    AddDictionaryMatches(t, list);
    RankSuggestions(out);
    return int(out.size());
}

}  // namespace qm
