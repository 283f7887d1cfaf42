#include "render/markup_pictures.h"

#include <QImage>
#include <QList>

#include <algorithm>

#include "core/icon_numbers.h"
#include "core/image_handle.h"
#include "core/markup_numbers.h"
#include "model/content_state.h"
#include "model/image_lookup.h"
#include "model/page_items.h"
#include "model/pupil_pictures_state.h"
#include "model/session_state.h"
#include "model/school_details.h"
#include "model/user_settings.h"
#include "render/page_measure.h"
#include "render/report_tags.h"
#include "render/report_text.h"
#include "render/text_output.h"
#include "toolkit/image.h"

namespace qm {

namespace {

// Built-in images, by their place in the icon list.
constexpr int kMarkupPlaceholderLogo = 144;
constexpr int kSecondEditionPlaceholderLogo = 123;

constexpr quint32 kImageBorderColour = 160;  // RGB(160, 0, 0)
constexpr double kMarkupImageBorderWidth = 4;
// Sides beyond ten metres come only from typed or damaged numbers; kept in
// range so that positions cannot overflow.
constexpr qint64 kMaxPictureSide = 100000;

// A picture to place, with what its image-table slot adds to its place and
// size.
struct MarkupPicture {
    ImageHandle held;  // a table picture, kept alive while it is drawn
    const QImage* image = nullptr;
    int offsetX = 0;
    int offsetY = 0;
    qint64 width = 0;   // with the slot's resizes
    qint64 height = 0;
};

bool MarkupUsable(const QImage* image) { return image != nullptr && image->width() > 0 && image->height() > 0; }

// Sizes of `image` with the resizes of image-table slot `slot` (-1: none);
// false when a side is 0 or less.
bool TakePicture(MarkupPicture& picture, const QImage* image, int slot) {
    if (!MarkupUsable(image)) return false;
    picture.image = image;
    picture.width = image->width();
    picture.height = image->height();
    if (slot >= 0) {
        // Drawing threads read the table: through a const table, which takes no memory.
        const ImageRecord& record = std::as_const(reportContent.imageTable)[size_t(slot)];
        picture.offsetX = record.offsetx;
        picture.offsetY = record.offsety;
        picture.width += record.resizex;
        picture.height += record.resizey;
    }
    picture.width = std::min(picture.width, kMaxPictureSide);
    picture.height = std::min(picture.height, kMaxPictureSide);
    return picture.width > 0 && picture.height > 0;
}

void DrawPictureAt(ReportTextRun& run, const QImage& image, double x, double y, double width, double height) {
    run.out.DrawPicture(image, x, y, width, height);
    if (run.page.screenRendering == 1 && userSettings.RenderImageBorder != 0)
        run.out.StrokeBox(x, y, width, height, kImageBorderColour, kMarkupImageBorderWidth);
}

// The width argument: page units, or a percentage of the rest of the line;
// 0 leaves the picture at its size.
qint64 TargetWidth(const ReportTextRun& run, const QString& width) {
    if (!width.endsWith(u'%')) return std::min(ReadMarkupInteger(width), kMaxPictureSide);
    const qint64 percent = ReadMarkupInteger(QStringView(width).chopped(1));
    if (percent <= 0) return 0;  // no division by 0; below 0 leaves it unscaled too
    const double target = (run.rightLimit - run.x) / (100.0 / double(percent));
    return std::min<qint64>(RoundHalfEven(std::min(target, double(kMaxPictureSide))), kMaxPictureSide);
}

// Scaled to the width argument; the line then ends at the picture's bottom
// and x moves past it.
TagStep PlacePicture(ReportTextRun& run, MarkupPicture& picture, const QString& width) {
    if (!width.isEmpty()) {
        const qint64 target = TargetWidth(run, width);
        if (target > 0) {
            picture.height = RoundHalfEven(double(picture.height) / (double(picture.width) / double(target)));
            picture.width = target;
        }
    }
    run.y += double(picture.height) - run.lineHeight;
    if (run.draw == 1) {
        DrawPictureAt(run, *picture.image, run.x + picture.offsetX, run.y - double(picture.height) + picture.offsetY,
                      double(picture.width), double(picture.height));
    }
    run.x += int(picture.width);
    return TagStep::NextToken;
}

int SymbolIcon(const ReportTag& tag) {
    const qint64 n = tag.Value(2);
    const auto pick = [n](qint64 first, qint64 last, qint64 otherwise) {
        return int(n >= first && n <= last ? n : otherwise);
    };
    if (tag.name == QLatin1String("smile")) return kSmileIcons + pick(1, 5, 3);
    if (tag.name == QLatin1String("tick")) return kTickIcons + pick(1, 4, 1);
    if (tag.name == QLatin1String("cross")) return kCrossIcons + pick(1, 4, 1);
    const qint64 bullet = tag.Argument(2).isEmpty() ? schoolDetails.bullet : n;
    return kBulletIcons + int(bullet >= 0 && bullet <= 15 ? bullet : 0);
}

QList<ImageHandle> SignaturesOf(const PupilPictures& pictures, const QString& who) {
    if (who == QLatin1String("head") || who == QLatin1String("headteacher")) return {pictures.headSignatureImage};
    if (who == QLatin1String("deputy") || who == QLatin1String("deputyhead"))
        return {pictures.deputySignatureImage};
    // An assistant has no signatures of their own.
    if (who == QLatin1String("assistant")) return {};
    return pictures.teacherSignatureImages;
}

}  // namespace

TagStep PlaceSymbol(ReportTextRun& run, const ReportTag& tag) {
    if (run.draw == 1) {
        const QImage* icon = tk::ImageObject(SymbolIcon(tag));
        if (MarkupUsable(icon)) run.out.DrawPicture(*icon, run.x, run.y - run.lineHeight, run.lineHeight, run.lineHeight);
    }
    run.x = RoundHalfEven(run.x + run.lineHeight);
    return TagStep::NextToken;
}

TagStep PlaceSchoolImage(ReportTextRun& run, const ReportTag& tag) {
    const QString name = tag.Argument(3);
    const int slot = name.isEmpty() ? FindImageById(schoolDetails.image) : FindImageByName(name);
    MarkupPicture picture;
    if (slot >= 0) picture.held = reportContent.imageTable[size_t(slot)].image;
    if (!MarkupUsable(picture.held.get())) {
        picture.held.reset();
        const int placeholder =
            programIdentity.secondEditionFlag != 0 ? kSecondEditionPlaceholderLogo : kMarkupPlaceholderLogo;
        if (!TakePicture(picture, tk::ImageObject(placeholder), -1)) return TagStep::NextToken;
    } else if (!TakePicture(picture, picture.held.get(), slot)) {
        return TagStep::NextToken;
    }
    return PlacePicture(run, picture, tag.Argument(2));
}

TagStep PlacePortrait(ReportTextRun& run, const ReportTag&) {
    MarkupPicture picture;
    picture.held = run.page.pictures.currentPortraitImage;
    const QImage* image = picture.held.get();
    if (!MarkupUsable(image) || !TakePicture(picture, image, FindImageByHandle(image))) return TagStep::NextToken;
    return PlacePicture(run, picture, QString());
}

TagStep PlaceSignatures(ReportTextRun& run, const ReportTag& tag) {
    if (run.draw != 1 || run.item.readOnly != 0) return TagStep::NextToken;
    double x = run.x;
    for (const ImageHandle& signature : SignaturesOf(run.page.pictures, tag.Argument(2))) {
        MarkupPicture picture;
        const QImage* image = signature.get();
        if (!MarkupUsable(image) || !TakePicture(picture, image, FindImageByHandle(image))) continue;
        const double height = double(picture.height);
        // Five ninths of the signature above the line's bottom, four below.
        const int bottom = RoundHalfEven(run.y - height * 5 / 9 + height);
        DrawPictureAt(run, *image, x + picture.offsetX, bottom - height + picture.offsetY, double(picture.width),
                      height);
        x += double(picture.width);
    }
    return TagStep::NextToken;
}

}  // namespace qm
