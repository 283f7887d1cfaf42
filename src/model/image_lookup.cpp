#include "model/image_lookup.h"

#include <QString>

#include <vector>

#include "core/text_utilities.h"
#include "model/content_state.h"

namespace qm {

int FindImageById(qint32 id) {
    if (id == 0) return -1;
    const SlotTable<ImageRecord>& table = reportContent.imageTable;
    for (size_t slot = 0; slot < table.size(); ++slot) {
        if (table[slot].id == id) return int(slot);
    }
    return -1;
}

int FindImageByHandle(const QImage* picture) {
    if (picture == nullptr) return -1;
    const SlotTable<ImageRecord>& table = reportContent.imageTable;
    for (size_t slot = 0; slot < table.size(); ++slot) {
        if (table[slot].image.get() == picture) return int(slot);
    }
    return -1;
}

int FindImageByName(const QString& name) {
    const QString wanted = TrimSpaces(name).toLower();
    if (wanted.isEmpty()) return -1;
    const SlotTable<ImageRecord>& table = reportContent.imageTable;
    for (size_t slot = 0; slot < table.size(); ++slot) {
        const QString& own = table[slot].name;
        // Most slots are empty: only a name at least as long can match.
        if (own.size() < wanted.size()) continue;
        if (TrimSpaces(own).toLower() == wanted) return int(slot);
    }
    return -1;
}

}  // namespace qm
