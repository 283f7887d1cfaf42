#include "ui/images_list.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

#include "core/clock.h"
#include "core/date_masks.h"
#include "core/reply_helpers.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/theme.h"
#include "toolkit/controls.h"
#include "toolkit/image_decode.h"
#include "ui/images_list_state.h"

namespace qm {

namespace {

const char* const kImageKindNames[] = {"- - -", "Logo", "Signature", "Portrait"};

// Each distinct stamp is turned into its relative time once per fill: each
// turn costs local-time conversions, and images added together share stamps.
struct StampTexts {
    RelativeTimes times{NowSeconds()};
    QHash<QString, QString> known;
    QString operator()(const QString& stamp) {
        auto it = known.constFind(stamp);
        if (it == known.constEnd()) it = known.insert(stamp, FormatStampRelativeTime(stamp, times));
        return *it;
    }
};

// A picture not decoded (yet, or let go to save memory) is measured by its
// header: the start of its text first, which holds the header of nearly
// every file, the whole text only when that is not enough.
QSize PictureSize(const ImageRecord& image) {
    if (image.image) return image.image->size();
    constexpr qsizetype kHeaderText = 64 * 1024;  // a multiple of 4: whole Base64 groups
    if (image.graphic.size() > kHeaderText) {
        const QSize size = tk::ImageBytesSize(DecodeBase64ToBuffer(image.graphic.left(kHeaderText)));
        if (size.isValid()) return size;
    }
    return tk::ImageBytesSize(DecodeBase64ToBuffer(image.graphic));
}

// A cell of a size: empty when the picture cannot be read.
QString SizeCell(int length, bool known) { return known ? QString::number(length) : QString(); }

QString ImageRow(const ImageRecord& image, StampTexts& stamps) {
    const int kind = image.imagetype_id >= 0 && image.imagetype_id <= 3 ? image.imagetype_id : 0;
    const QSize size = PictureSize(image);
    const QChar tab(u'\t');
    // A name is one cell of one row, whatever it holds.
    QString name = image.name;
    name.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return name + tab + QLatin1String(kImageKindNames[kind]) + tab + SizeCell(size.width(), size.isValid()) + tab +
           SizeCell(size.height(), size.isValid()) + tab + QString::number(image.resizex) + tab + QString::number(image.resizey) +
           tab + QString::number(image.offsetx) + tab + QString::number(image.offsety) + tab +
           GetUserLoginById(image.user_id) + tab + stamps(image.created_on) + tab + stamps(image.updated_on);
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
    // All rows in one go and one colour for the whole list: row by row, a
    // full table took the list over a second.
    QString lines;
    std::vector<qint64> ids;
    StampTexts stamps;
    for (const ImageRecord& image : std::as_const(reportContent.imageTable)) {
        if (image.id == 0) break;
        if (filter != kAllImageKinds && image.imagetype_id != filter && image.imagetype_id != 0) continue;
        if (!ids.empty()) lines += u'\n';
        lines += ImageRow(image, stamps);
        ids.push_back(image.id);
    }
    tk::SetItemLines(kImagesList, lines, ids);
    tk::SetTextColour(kImagesList, colour);
    if (selected != 0) tk::SelectItemByData(kImagesList, selected);
    return 0;
}

}  // namespace qm
