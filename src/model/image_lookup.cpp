#include "model/image_lookup.h"

#include <vector>

#include "model/content_state.h"

namespace qm {

int FindImageById(qint32 id) {
    if (id == 0) return -1;
    const std::vector<ImageRecord>& table = reportContent.imageTable;
    for (size_t slot = 0; slot < table.size(); ++slot) {
        if (table[slot].id == id) return int(slot);
    }
    return -1;
}

int FindImageByHandle(const QImage* picture) {
    if (picture == nullptr) return -1;
    const std::vector<ImageRecord>& table = reportContent.imageTable;
    for (size_t slot = 0; slot < table.size(); ++slot) {
        if (table[slot].image.get() == picture) return int(slot);
    }
    return -1;
}

}  // namespace qm
