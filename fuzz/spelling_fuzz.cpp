// The spelling code on any text, built twice (fuzz::kChoice names which):
//   suggestions  replacements for any typed word, with the program's own
//                dictionary loaded once, and an own word added and taken out;
//   dictionary   the dictionary loader on any word list.

#include "fuzz_support.h"

#include "core/resource_pack.h"
#include "text/phonetic_keys.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"

#include <cstring>

using namespace qm;

namespace {

bool LoaderTarget() { return std::strcmp(fuzz::kChoice, "dictionary") == 0; }

void Suggestions(const QString& word) {
    const int count = BuildSpellingSuggestions(word);
    fuzz::FuzzCheck(count == spellingState.spellingSuggestions.size(), "the count is the list's");
    IsKnownWord(word);
    MetaphoneKey(word, 4);
    SoundexKey(word, 10);
    const QString typed = word.trimmed();
    if (!IsKnownWord(typed) && !spellingState.dictionaryWords.contains(typed)) {
        const int added = ToggleUserWord(typed, 0);
        if (added == 1) {
            fuzz::FuzzCheck(IsKnownWord(typed), "an own word is known");
            fuzz::FuzzCheck(ToggleUserWord(typed, 1) == 1, "an own word can be taken out");
        }
    }
}

// Every plain record of the list is a known word once it is loaded.
void LoadWordList(const QByteArray& bytes) {
    spellingState.reset();
    spellingFlags.reset();
    LoadDictionaryThread(bytes.constData(), bytes.size());
    fuzz::FuzzCheck(DictionaryIsReady(), "the loader hands the dictionary over");
    const qsizetype end = bytes.indexOf('\0');
    const QByteArray records = end < 0 ? bytes : bytes.left(end);
    qsizetype at = 1;
    while (at < records.size()) {
        qsizetype next = at;
        while (next < records.size() && static_cast<unsigned char>(records.at(next)) >= 32) ++next;
        const unsigned char flag = static_cast<unsigned char>(records.at(at - 1));
        if (next > at && (flag & kWordFlagDerived) == 0)
            fuzz::FuzzCheck(IsKnownWord(QString::fromLatin1(records.mid(at, next - at))), "a listed word is known");
        at = next + 1;
    }
    BuildSpellingSuggestions(QStringLiteral("teh"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    if (!LoaderTarget()) {
        LoadDictionaryThread(LoadPackEntry(ProgramPack(), QStringLiteral("dictionary.dat")));
        fuzz::FuzzCheck(DictionaryIsReady(), "the program's dictionary loads");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    if (LoaderTarget()) LoadWordList(bytes);
    else Suggestions(fuzz::Utf8Text(bytes));
    return 0;
}
