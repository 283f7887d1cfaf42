#include "text/spelling_suggestions.h"

#include <algorithm>
#include <array>

#include "text/phonetic_keys.h"
#include "text/spelling_dictionary.h"
#include "text/state.h"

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
};

bool HasSmallLetter(QStringView word) {
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.toUpper() != c; });
}

// The first i - 1 characters of w followed by the last n - i (i from 1).
QString WithoutCharacter(const QString& w, qsizetype n, qsizetype i) {
    return w.left(i - 1) + w.right(n - i);
}

// Whether `word` (n characters) without its i-th character equals `variant`.
bool DeletionMatches(QStringView word, qsizetype n, qsizetype i, QStringView variant) {
    return variant.size() == n - 1 && word.left(i - 1) == variant.left(i - 1) &&
           word.right(n - i) == variant.mid(i - 1);
}

// Words the typed word becomes by swapping two neighbouring letters.
void AddSwaps(const QString& w, qsizetype n, SuggestionList& list) {
    for (qsizetype i = 1; i <= n - 1; ++i) {
        const QString t = w.left(i - 1) + w[i] + w[i - 1] + w.right(n - i - 1);
        if (spellingState.dictionaryWords.contains(t)) list.Add(t, EditDistance(w, t) - kSwapBonus);
    }
}

// One pass over the dictionary: sound-alikes, then one letter more or changed.
void AddDictionaryMatches(const QString& w, qsizetype n, const QString& mk, const QString& sk,
                          const std::array<QString, kEditDistanceChars + 1>& deletionVariants,
                          SuggestionList& list) {
    const int metaphoneLength = spellingState.suggestionMetaphoneLength;
    const int soundexLength = spellingState.suggestionSoundexLength;
    for (const DictionaryWord& d : std::as_const(spellingState.dictionaryWords)) {
        if (QStringView(d.metaphoneKey).left(metaphoneLength) == mk ||
            QStringView(d.soundexKey).left(soundexLength) == sk)
            list.Add(d.word, EditDistance(w, d.word));
        if (d.length == n - 1) {
            for (qsizetype i = 1; i <= n; ++i)
                if (deletionVariants[i] == d.word) list.Add(d.word, EditDistance(w, d.word) - kOneLetterBonus);
        } else if (d.length == n) {
            for (qsizetype i = 1; i <= n; ++i)
                if (DeletionMatches(d.word, n, i, deletionVariants[i]))
                    list.Add(d.word, EditDistance(w, d.word) - kOneLetterBonus);
        }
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
    const QString mk = MetaphoneKey(w, kDictionaryKeyLength).left(spellingState.suggestionMetaphoneLength);
    const QString sk = SoundexKey(w, kDictionaryKeyLength).left(spellingState.suggestionSoundexLength);
    const qsizetype n = std::min<qsizetype>(w.size(), kEditDistanceChars);
    std::array<QString, kEditDistanceChars + 1> deletionVariants;
    for (qsizetype i = 1; i <= n; ++i) deletionVariants[i] = WithoutCharacter(w, n, i);

    AddSwaps(w, n, list);
    AddDictionaryMatches(w, n, mk, sk, deletionVariants, list);
    RankSuggestions(out);
    return int(out.size());
}

}  // namespace qm
