#pragma once

// Global state of the common user-interface helpers. Each group of globals is
// one plain struct with a reset() that tests call; the groups are added by the
// files that own them.

#include <QtGlobal>
#include <QHash>
#include <QString>
#include <functional>

namespace qm {

// ---- resource pack (resource_pack.cpp) ----
// Trailer fields of the entry that FindPackEntry or GetPackEntryName found
// last; a search that finds nothing leaves them as they were.
struct PackLastFound {
    qint64 packEntrySize = 0;        // unpacked size
    qint64 packEntryPackedSize = 0;  // 0 = stored as is
    quint32 packEntryCrc = 0;        // CRC-32 of the unpacked content
    void reset() { *this = PackLastFound(); }
};
inline PackLastFound packLastFound;

// ---- translation of subject phrases (translation.cpp) ----
struct TranslationState {
    QString translateText;                    // "translate.txt", LF between lines
    QHash<QString, QString> translationMap;   // English phrase -> shown phrase
    int translationSetting = -1;              // setting of the last build; -1 = none yet
    TranslationState() { translationMap.reserve(512); }
    void reset() { *this = TranslationState(); }
};
inline TranslationState translationState;

}  // namespace qm
