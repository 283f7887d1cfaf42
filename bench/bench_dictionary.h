#pragma once

// The shipped dictionary loaded as at start-up, with the vocabulary tables.

#include <QByteArray>
#include <QString>

#include "core/resource_pack.h"
#include "model/vocabulary_tables.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"

namespace bench {

inline void LoadShippedDictionary() {
    static const QByteArray words = qm::LoadPackEntry(qm::ProgramPack(), QStringLiteral("dictionary.dat"));
    qm::spellingState.reset();
    qm::spellingFlags.reset();
    qm::LoadDictionaryThread(words);
    qm::FillVocabularyTables();
}

}  // namespace bench
