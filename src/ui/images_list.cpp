#include "ui/images_list.h"

#include <QImage>
#include <QString>

#include <vector>

#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/theme.h"
#include "toolkit/controls.h"
#include "ui/images_list_state.h"

namespace qm {

namespace {

const char* const kImageKindNames[] = {"- - -", "Logo", "Signature", "Portrait"};

QString ImageRow(const ImageRecord& image) {
    const int kind = image.imagetype_id >= 0 && image.imagetype_id <= 3 ? image.imagetype_id : 0;
    const int width = image.image ? image.image->width() : 0;
    const int height = image.image ? image.image->height() : 0;
    const QChar tab(u'\t');
    return image.name + tab + QLatin1String(kImageKindNames[kind]) + tab + QString::number(width) + tab +
           QString::number(height) + tab + QString::number(image.resizex) + tab + QString::number(image.resizey) +
           tab + QString::number(image.offsetx) + tab + QString::number(image.offsety) + tab +
           GetUserLoginById(image.user_id) + tab + FormatStampRelativeTime(image.created_on) + tab +
           FormatStampRelativeTime(image.updated_on);
}

qint64 SelectedImageId() {
    const int rows = tk::ItemCount(kImagesList);
    for (int row = 0; row < rows; ++row)
        if (tk::ItemState(kImagesList, row) & tk::kRowSelected) return tk::ItemData(kImagesList, row);
    return 0;
}

}  // namespace

int FillImagesList(int filter) {
    if (filter == kRepeatImagesFilter) filter = imagesListState.imagesListFilter;
    imagesListState.imagesListFilter = filter;
    if (filter == kRepeatImagesFilter) filter = kAllImageKinds;
    if (!tk::ControlExists(kImagesList)) return 0;
    const quint32 colour = Themed(ThemeColour::Navy);
    const qint64 selected = SelectedImageId();
    tk::ClearItems(kImagesList);
    int row = 0;
    for (const ImageRecord& image : reportContent.imageTable) {
        if (image.id == 0) break;
        if (filter != kAllImageKinds && image.imagetype_id != filter && image.imagetype_id != 0) continue;
        tk::AddItem(kImagesList, ImageRow(image), image.id);
        tk::SetRowColour(kImagesList, row++, colour);
    }
    if (selected != 0) tk::SelectItemByData(kImagesList, selected);
    return 0;
}

}  // namespace qm
