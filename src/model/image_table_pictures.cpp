#include "model/image_table_pictures.h"

#include "model/content_state.h"
#include "model/picture_state.h"

namespace qm {

namespace {

ImageRecord* Slot(int slot) {
    SlotTable<ImageRecord>& table = reportContent.imageTable;
    return slot >= 0 && size_t(slot) < table.size() ? &table[size_t(slot)] : nullptr;
}

// Moves the slot to the most recent end, with its pixels when they are known.
void NoteUse(int slot, qint64 pixels = -1) {
    QList<TablePictures::Kept>& order = tablePictures.byUse;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order[i].slot != slot) continue;
        if (pixels < 0) pixels = order[i].pixels;
        order.removeAt(i);
        break;
    }
    if (Slot(slot)->image) order.append({slot, qMax<qint64>(pixels, 0)});
}

// Lets go of the least recently used pictures held by the table alone until
// the kept ones fit the limit; the one used last always stays.
void LetGoBeyondLimit() {
    QList<TablePictures::Kept>& order = tablePictures.byUse;
    qint64 kept = 0;
    for (qsizetype i = 0; i < order.size();) {
        const ImageRecord* record = Slot(order[i].slot);
        if (record == nullptr || !record->image) {
            order.removeAt(i);  // let go or replaced elsewhere
            continue;
        }
        kept += order[i].pixels;
        ++i;
    }
    for (qsizetype i = 0; i + 1 < order.size() && kept > tablePictures.keptPixelLimit;) {
        ImageHandle& picture = Slot(order[i].slot)->image;
        if (picture.use_count() > 1) {
            ++i;  // still drawn or shown elsewhere
            continue;
        }
        kept -= order[i].pixels;
        picture.reset();
        order.removeAt(i);
    }
}

}  // namespace

void KeepTablePicture(int slot, ImageHandle picture, qint64 pixels) {
    ImageRecord* record = Slot(slot);
    if (record == nullptr) return;
    record->image = std::move(picture);
    NoteUse(slot, pixels);
    LetGoBeyondLimit();
}

ImageHandle UseTablePicture(int slot) {
    ImageRecord* record = Slot(slot);
    if (record == nullptr || !record->image) return nullptr;
    NoteUse(slot);
    return record->image;
}

void ForgetTablePictureUse() { tablePictures.byUse.clear(); }

}  // namespace qm
