#pragma once

// The spelling dictionary: the word list of the pack, unpacked once on a
// loader thread into spellingState (text/text_state.h), and the teacher's own
// words added to it. Everything but the loader runs on the user-interface
// thread and does nothing until DictionaryIsReady().

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "text/text_state.h"

namespace qm {

// The loader: fills dictionaryWords (and so dictionaryWordSet) from the
// unpacked word list, sets dictionaryReady and after it spellingRedrawPending,
// then computes the listed words' phonetic keys and checksums, which no
// lookup needs, and publishes them (ListedWords::keysReady). Returns 0 when
// all is done. Runs on its own thread; nothing else touches the store until
// dictionaryReady. Lookups are ready after one copy and one hash per word.
int LoadDictionaryThread(const char* buffer, qsizetype size);
inline int LoadDictionaryThread(const QByteArray& buffer) { return LoadDictionaryThread(buffer.constData(), buffer.size()); }

// The loader's quicker way: the listed words ready-made, read in place from
// an image that stays for the run (ListedWordsInImage; zero bytes before it
// up to a 16-byte boundary are skipped), keys included, handed over as
// LoadDictionaryThread hands them. False, with nothing changed, when the
// image cannot be read.
bool LoadDictionaryImage(const unsigned char* image, qsizetype size);

// Known when the dictionary holds the word as written or in lower case
// ("Lovely" through "lovely", never "paris" through "Paris"). False while the
// dictionary is loading. Two hash lookups at most; allocates nothing.
bool IsKnownWord(const QString& word);

// Adds `word` (trimmed) as an own word, or with allowRemove removes it when it
// is an own word. Returns 1 when the dictionary changed, else 0; listed words
// are never removed. Rebuilds userSpelling unless the dictionary is loading.
int ToggleUserWord(const QString& word, int allowRemove);

// Adds each trimmed, non-empty CR-separated line as an own word and sets
// userWordsAdded; does nothing while the dictionary is loading.
void AddDictionaryWords(QString words);

// For an answer a teacher acts on (a menu, the spellchecker): waits while a
// loader is still at work, then adds the own words kept meanwhile
// (userSpelling) unless they are in. True when the dictionary is ready;
// false at once when no loader works. User-interface thread.
bool AwaitDictionary();

}  // namespace qm
