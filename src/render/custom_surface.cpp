#include "render/custom_surface.h"

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/markup_numbers.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/font_sizes_state.h"
#include "model/image_lookup.h"
#include "model/pupil_pictures_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/surface_script.h"
#include "model/user_settings.h"
#include "render/page_context.h"
#include "render/text_output.h"
#include "text/field_merge.h"
#include "text/text_state.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"

namespace qm {

namespace {

// Built-in images, by their place in the icon list.
constexpr int kClassPhoto = 108;
constexpr int kCustomPlaceholderLogo = 123;
constexpr int kMaleFigure = 209;
constexpr int kFemaleFigure = 210;
constexpr int kNeutralFigure = 211;

constexpr int kDefaultTextSlot = 87;
constexpr double kCustomVectorFontScale = 1.333;
constexpr quint32 kCustomColourBits = 0xFFFFFF;
constexpr quint32 kCustomBlack = 0;

constexpr quint32 kDarkRed = 0x0000A0;  // red 160
constexpr quint32 kHighlightGrey = 0xA0A0A0;
constexpr int kHighlightAlpha = 32;
constexpr double kHighlightLineWidth = 2;
constexpr int kHandleAlpha = 128;
constexpr double kHandleLineWidth = 30;
constexpr double kHandleInset = 15;
constexpr double kHandleArm = 120;
constexpr double kEdgeReach = 30;  // how near an edge the point must be for its handle
constexpr double kCustomImageBorderWidth = 4;
constexpr double kRingWidth = 2;
// One ring a unit: a script's "$7FFFFFFF" would otherwise keep a drawing
// thread busy for hours.
constexpr qint64 kMostRings = 500;
// A hundred metres: far past any page, well inside what the raster engine
// can place. Only typed or damaged numbers reach it.
constexpr double kFarOut = 1e6;
constexpr double kFrameGap = 20;  // what a frame keeps clear inside its edges

constexpr qint64 kLineBits = 65536;

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The nearest whole number, halves to the even one, without leaving double.
double NearestWhole(double value) {
    if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
    return std::round(value);
}

// Integer division truncating toward zero, of a whole number held in a double.
double HalfOf(double whole) { return std::trunc(whole / 2.0); }

bool Reachable(double value) { return std::isfinite(value) && std::fabs(value) <= kFarOut; }

bool CustomUsable(const QImage* image) {
    return image != nullptr && !image->isNull() && image->width() > 0 && image->height() > 0;
}

// ---- the selection of one pass ----

struct Selection {
    qint64 select = 0;  // -1 hit test, n > 0 line n, 0 no more matches
    double pointX = 0;
    double pointY = 0;
    qint64 line = 0;  // 0 = none
    Box box;
    bool handles = true;

    // Called for every object with a box, in visiting order; the first match wins.
    void Offer(qint64 lineNumber, const Box& object, bool isText) {
        const bool hit = select == -1 && pointX > object.x && pointY > object.y && pointX < object.x + object.width &&
                         pointY < object.y + object.height;
        if (!hit && select != lineNumber) return;
        line = lineNumber;
        box = object;
        select = 0;
        if (isText) handles = false;  // text can only be moved
    }
};

// ---- one pass over the script ----

struct Pass {
    Pass(const PageContext& page, TextOutput& textOutput, SurfaceShapes& shapeOutput)
        : page(page), text(textOutput), shapes(shapeOutput) {}
    // A copy: callers hand in the open page as a temporary. It holds only references.
    const PageContext page;
    TextOutput& text;
    SurfaceShapes& shapes;
    int editorMode = 0;
    bool draw = false;
    double pageWidth = 0;
    double pageHeight = 0;
    Selection selection;
    int lastSlot = -1;  // none set yet
    quint32 textColour = 0;
    std::vector<Box> frames;  // the inner boxes of the script's frames
};

// The argument list of one line, split at "," once and read field by field
// (from 1), each field stripped of spaces; a missing field is empty.
class Fields {
public:
    explicit Fields(const QString& arguments) : parts_(QStringView(arguments).split(u',')) {}
    QStringView View(int k) const {
        if (k < 1 || k > parts_.size()) return {};
        QStringView field = parts_[k - 1];
        while (field.startsWith(u' ')) field = field.mid(1);
        while (field.endsWith(u' ')) field.chop(1);
        return field;
    }
    QString Text(int k) const { return View(k).toString(); }
    bool Empty(int k) const { return View(k).isEmpty(); }
    qint64 Integer(int k) const { return ReadMarkupInteger(View(k)); }
    double Number(int k) const { return double(Integer(k)); }
    // A colour component, held to 0-255 so that it cannot spill into the
    // next channel.
    int Component(int k) const { return int(std::clamp<qint64>(Integer(k), 0, 255)); }
    int Alpha(int k) const { return Empty(k) ? 255 : Component(k); }
    quint32 Colour(int red, int green, int blue) const {
        return quint32(Component(red)) | (quint32(Component(green)) << 8) | (quint32(Component(blue)) << 16);
    }

private:
    QList<QStringView> parts_;
};

// Field 1 of every command: "l" (or empty), "c" and "r" in any case, else a number.
double ReadX(const Pass& pass, const Fields& fields) {
    const QStringView x = fields.View(1);
    if (x.isEmpty() || x.compare(u'l', Qt::CaseInsensitive) == 0) return schoolDetails.left;
    if (x.compare(u'c', Qt::CaseInsensitive) == 0) return HalfOf(pass.pageWidth);
    if (x.compare(u'r', Qt::CaseInsensitive) == 0) return pass.pageWidth - schoolDetails.right;
    return fields.Number(1);
}

// ---- frames the other objects keep inside ----

double FrameGap(const Box& frame) { return std::min(kFrameGap, std::min(frame.width, frame.height) / 8); }

Box FrameInner(const Pass& pass, const Fields& fields) {
    const double x = ReadX(pass, fields);
    const double y = fields.Number(2);
    // An empty size spans the page less twice the centre's distance from its edge.
    const double width = fields.Empty(3) ? pass.pageWidth - 2 * x : fields.Number(3);
    const double height = fields.Empty(4) ? pass.pageHeight - 2 * y : fields.Number(4);
    return Box{x - HalfOf(width), y - HalfOf(height), width, height};
}

// The smallest frame around the point, less a gap at its edges; none: null.
const Box* FrameAround(const Pass& pass, double x, double y) {
    const Box* best = nullptr;
    for (const Box& frame : pass.frames) {
        if (!(frame.width > 0 && frame.height > 0)) continue;
        if (x <= frame.x || x >= frame.x + frame.width || y <= frame.y || y >= frame.y + frame.height) continue;
        if (best == nullptr || frame.width * frame.height < best->width * best->height) best = &frame;
    }
    return best;
}

// Where an object placed at the point may reach: inside its frame, else the page.
Box RoomAround(const Pass& pass, double x, double y) {
    if (const Box* frame = FrameAround(pass, x, y)) {
        const double gap = FrameGap(*frame);
        return Box{frame->x + gap, frame->y + gap, frame->width - 2 * gap, frame->height - 2 * gap};
    }
    return Box{0, 0, pass.pageWidth, pass.pageHeight > 0 ? pass.pageHeight : kFarOut};
}

// Shrinks a size centred on (x, y), keeping its proportions, until it lies
// inside the room.
void FitInside(const Box& room, double x, double y, double& width, double& height) {
    const double halfWidth = std::min(x - room.x, room.x + room.width - x);
    const double halfHeight = std::min(y - room.y, room.y + room.height - y);
    if (!(halfWidth > 0 && halfHeight > 0)) return;
    const double scale = std::min({1.0, 2 * halfWidth / width, 2 * halfHeight / height});
    if (scale >= 1.0) return;
    width = std::floor(width * scale);
    height = std::floor(height * scale);
}

// ---- pictures ----

struct CustomPicture {
    ImageHandle held;  // a table picture or the pupil's, kept alive while drawn
    const QImage* image = nullptr;
    int slot = -1;  // the image-table slot that gives offsets and resizes
};

bool TakeTableImage(CustomPicture& picture, int slot) {
    if (slot < 0) return false;
    ImageHandle held = reportContent.imageTable[size_t(slot)].image;
    if (!CustomUsable(held.get())) return false;
    picture.held = std::move(held);
    picture.image = picture.held.get();
    picture.slot = slot;
    return true;
}

bool TakeHeld(CustomPicture& picture, const ImageHandle& handle) {
    if (!CustomUsable(handle.get())) return false;
    picture.held = handle;
    picture.image = handle.get();
    return true;
}

bool TakeBuiltIn(CustomPicture& picture, int number) {
    picture.image = tk::ImageObject(number);
    return CustomUsable(picture.image);
}

int FigureFor(int gender) {
    if (gender == 1) return kFemaleFigure;
    if (gender == 2) return kNeutralFigure;
    return kMaleFigure;
}

// Which picture an image line draws; false when it draws nothing.
bool ChoosePicture(const Pass& pass, const QString& command, const QString& name, CustomPicture& picture) {
    if (!name.isEmpty())
        return TakeTableImage(picture, FindImageByName(name)) || TakeBuiltIn(picture, kCustomPlaceholderLogo);
    const bool portrait = command == QLatin1String("portrait");
    if (portrait || command == QLatin1String("formphoto") || command == QLatin1String("classphoto")) {
        if (TakeHeld(picture, portrait ? pass.page.pictures.currentPortraitImage : pass.page.pictures.currentFormPhotoImage))
            return true;
        // The stand-ins are for the screen only, never for paper, PDF or e-mail.
        const bool standIn = pass.page.screenRendering == 1 &&
                             (userSettings.RenderMissingPortraits != 0 || pass.editorMode == 1);
        if (!standIn) return false;
        return TakeBuiltIn(picture, portrait ? FigureFor(pass.page.pupil.currentStudentGender) : kClassPhoto);
    }
    return TakeTableImage(picture, FindImageById(schoolDetails.image)) || TakeBuiltIn(picture, kCustomPlaceholderLogo);
}

void RunPicture(Pass& pass, qint64 lineNumber, const SurfaceScriptLine& line) {
    CustomPicture picture;
    if (!ChoosePicture(pass, line.command, line.text, picture)) return;
    double naturalWidth = picture.image->width();
    double naturalHeight = picture.image->height();
    double offsetX = 0;
    double offsetY = 0;
    if (picture.slot >= 0) {
        const ImageRecord& record = std::as_const(reportContent.imageTable)[size_t(picture.slot)];
        naturalWidth += record.resizex;
        naturalHeight += record.resizey;
        offsetX = record.offsetx;
        offsetY = record.offsety;
    }
    const Fields fields(line.arguments);
    const double x = ReadX(pass, fields);
    const double y = fields.Number(2);
    const bool widthGiven = !fields.Empty(3);
    const bool heightGiven = !fields.Empty(4);
    double width = naturalWidth;
    double height = naturalHeight;
    if (heightGiven && !widthGiven) {
        height = fields.Number(4);
        width = naturalHeight == 0 ? 0 : NearestWhole(naturalWidth * height / naturalHeight);
    } else if (widthGiven && !heightGiven) {
        width = fields.Number(3);
        height = naturalWidth == 0 ? 0 : NearestWhole(naturalHeight * width / naturalWidth);
    } else if (widthGiven) {
        width = fields.Number(3);
        height = fields.Number(4);
    }
    if (!(width > 0 && height > 0)) return;
    // A size taken from the picture's proportions is the school's logo at
    // whatever shape it has: held inside the frame it is placed in, or the
    // page, rather than run past their edges.
    if (heightGiven != widthGiven) FitInside(RoomAround(pass, x, y), x, y, width, height);
    const Box box{x - HalfOf(width), y - HalfOf(height), width, height};
    const double drawX = box.x + offsetX;
    const double drawY = box.y + offsetY;
    if (pass.draw && Reachable(drawX) && Reachable(drawY) && Reachable(width) && Reachable(height)) {
        pass.text.DrawPicture(*picture.image, drawX, drawY, width, height);
        if (pass.page.screenRendering == 1 && userSettings.RenderImageBorder != 0)
            pass.text.StrokeBox(drawX, drawY, width, height, kDarkRed, kCustomImageBorderWidth);
    }
    pass.selection.Offer(lineNumber, box, false);
}

// ---- frames, circles, boxes ----

struct CustomRgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    quint32 Packed() const { return quint32(red) | (quint32(green) << 8) | (quint32(blue) << 16); }
};

CustomRgb Unpacked(quint32 colour) {
    return CustomRgb{int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

void DrawRings(Pass& pass, const Box& inner, qint64 rings, const Fields& fields) {
    const bool own = !fields.Empty(6) || !fields.Empty(7) || !fields.Empty(8);
    CustomRgb colour = own ? Unpacked(fields.Colour(6, 7, 8)) : Unpacked(quint32(schoolDetails.borderc));
    // Steps beyond a whole channel shade no further than one.
    const auto step = [&fields](int k) { return int(std::clamp<qint64>(fields.Integer(k), -255, 255)); };
    const int stepRed = step(9);
    const int stepGreen = step(10);
    const int stepBlue = step(11);
    const bool shaded = stepRed != 0 || stepGreen != 0 || stepBlue != 0;
    SurfacePaint paint;
    paint.lineWidth = kRingWidth;
    for (qint64 i = 1; i <= rings; ++i) {
        paint.lineColour = colour.Packed();
        const double grow = double(i);
        pass.shapes.Rectangle(inner.x - grow, inner.y - grow, inner.width + 2 * grow, inner.height + 2 * grow, paint);
        if (!shaded) continue;
        colour.red = std::clamp(colour.red + stepRed, 0, 255);
        colour.green = std::clamp(colour.green + stepGreen, 0, 255);
        colour.blue = std::clamp(colour.blue + stepBlue, 0, 255);
    }
}

void RunFrame(Pass& pass, qint64 lineNumber, const SurfaceScriptLine& line) {
    const Fields fields(line.arguments);
    const Box inner = FrameInner(pass, fields);
    if (!(inner.width > 0 && inner.height > 0)) return;
    const qint64 thickness =
        std::clamp<qint64>(fields.Empty(5) ? schoolDetails.borderw : fields.Integer(5), 0, kMostRings);
    if (pass.draw) DrawRings(pass, inner, thickness, fields);
    const double t = double(thickness);
    pass.selection.Offer(lineNumber, Box{inner.x - t, inner.y - t, inner.width + 2 * t, inner.height + 2 * t}, false);
}

// Fill from fields first..first+3, then the outline width and its colour.
SurfacePaint ShapePaint(const Fields& fields, int first) {
    SurfacePaint paint;
    paint.fill = true;
    paint.fillColour = fields.Colour(first, first + 1, first + 2);
    paint.fillAlpha = fields.Alpha(first + 3);
    const double outline = fields.Number(first + 4);
    if (outline >= 1) {
        paint.lineWidth = outline;
        paint.lineColour = fields.Colour(first + 5, first + 6, first + 7);
        paint.lineAlpha = fields.Alpha(first + 8);
    }
    return paint;
}

void RunCircle(Pass& pass, qint64 lineNumber, const SurfaceScriptLine& line) {
    const Fields fields(line.arguments);
    const double x = ReadX(pass, fields);
    const double y = fields.Number(2);
    const double radius = fields.Number(3);
    if (pass.draw) pass.shapes.Circle(x, y, radius, ShapePaint(fields, 4));
    pass.selection.Offer(lineNumber, Box{x - radius, y - radius, 2 * radius, 2 * radius}, false);
}

void RunBox(Pass& pass, qint64 lineNumber, const SurfaceScriptLine& line) {
    const Fields fields(line.arguments);
    const double x = ReadX(pass, fields);
    const double y = fields.Number(2);
    const double width = fields.Number(3);
    const double height = fields.Empty(4) ? width : fields.Number(4);
    const Box box{x - HalfOf(width), y - HalfOf(height), width, height};
    if (pass.draw) pass.shapes.Rectangle(box.x, box.y, box.width, box.height, ShapePaint(fields, 5));
    pass.selection.Offer(lineNumber, box, false);
}

// ---- text ----

struct RoleFont {
    int slot = kDefaultTextSlot;
    int colourOf = kCustomFont0;  // a SchoolFontSlot, or -1 for black
};

RoleFont FontOfRole(const QString& role) {
    struct Named {
        const char* role;
        RoleFont font;
    };
    static const Named kNamed[] = {
        {"signature", {86, kSignatureFont}}, {"report", {1, kReportFont}},
        {"header", {17, kHeaderFont}},       {"footer", {33, kFooterFont}},
        {"pretext", {49, kPreTextFont}},     {"posttext", {65, kPostTextFont}},
        {"command", {81, kCommandFont}},     {"ruler", {82, kRulerFont}},
        {"title", {97, kTitleFont}},         {"subtitle", {98, kSubtitleFont}},
        {"main", {99, -1}},                  {"toolbar", {100, -1}},
        {"banner", {101, -1}},               {"requester", {102, -1}},
        {"requestersmall", {103, -1}},       {"small", {104, -1}},
        {"large", {106, -1}},                {"larger", {107, -1}},
        {"fixed", {108, -1}},
    };
    for (const Named& named : kNamed)
        if (role == QLatin1String(named.role)) return named.font;
    QStringView digit = role;
    if (digit.startsWith(QLatin1String("custom"))) digit = digit.mid(6);
    if (digit.size() == 1 && digit[0] >= u'1' && digit[0] <= u'9') {
        const int n = digit[0].unicode() - u'0';
        return RoleFont{kDefaultTextSlot + n, kCustomFont0 + n};
    }
    return RoleFont();
}

double SlotSize(int slot) {
    const std::vector<double>& sizes = fontSizeTable.fontSizes;
    return kCustomVectorFontScale * (size_t(slot) < sizes.size() ? sizes[size_t(slot)] : 0.0);
}

// Sets the slot's font once for a run of lines of the same role; an empty
// slot falls back to slot 87, and then to the font already set.
void SetRoleFont(Pass& pass, int slot) {
    if (slot == pass.lastSlot) return;
    pass.lastSlot = slot;
    if (!pass.text.SelectFont(slot, SlotSize(slot))) pass.text.SelectFont(kDefaultTextSlot, SlotSize(kDefaultTextSlot));
}

void RunText(Pass& pass, qint64 lineNumber, const SurfaceScriptLine& line) {
    const Fields fields(line.arguments);
    const double x = ReadX(pass, fields);
    const QString alignment = fields.Text(3).remove(u' ').toLower();
    const RoleFont font = FontOfRole(fields.Text(4).toLower());
    const quint32 colour =
        font.colourOf < 0 ? kCustomBlack : quint32(schoolDetails.fonts[size_t(font.colourOf)].colour) & kCustomColourBits;
    pass.textColour = colour;

    QString merged = MergeReportFields(pass.page.pupil, line.text, false);
    merged.replace(QLatin1String("\r\n"), QLatin1String("|"));
    merged.replace(u'\r', u'|');
    merged.replace(u'\n', u'|');

    SetRoleFont(pass, font.slot);
    const double lineHeight = NearestWhole(pass.text.TextHeight());
    double y = fields.Empty(2) ? lineHeight : fields.Number(2);

    const QStringList pieces = merged.split(u'|');
    // Lines that start inside a frame stay inside it: a block that would run
    // past its bottom moves up into the room above it, then its lines close up.
    double pitch = lineHeight;
    if (const Box* frame = FrameAround(pass, x, y - lineHeight / 2)) {
        const double gap = FrameGap(*frame);
        const double floor = frame->y + frame->height - gap;
        const double ceiling = frame->y + gap;
        const double count = double(pieces.size());
        const double over = y + (count - 1) * lineHeight - floor;
        if (over > 0) {
            y -= std::min(over, std::max(0.0, y - lineHeight - ceiling));
            const double blockTop = y - lineHeight;
            if (blockTop + count * lineHeight > floor && count > 1)
                pitch = std::max(lineHeight / 2, (floor - blockTop - lineHeight) / (count - 1));
        }
    }
    const Selection& selection = pass.selection;
    const bool boxed = selection.select != 0;
    if (!pass.draw) {
        // Measuring only: skip the widths when this box cannot be chosen,
        // which keeps a hit test over a long script cheap.
        const double spanTop = y - lineHeight;
        // The united box's bottom starts at 0, as below.
        const double spanBottom = std::max(0.0, y + double(pieces.size() - 1) * pitch);
        const bool wanted = selection.select == lineNumber ||
                            (selection.select == -1 && selection.pointY > spanTop && selection.pointY < spanBottom);
        if (!wanted) return;
    }
    double left = pass.pageWidth;
    double right = 0;
    double top = 1e15;
    double bottom = 0;
    for (const QString& piece : pieces) {
        const QString shown = ResolveSubjectAlias(piece);
        const double width = NearestWhole(pass.text.TextWidth(shown));
        const double lineTop = y - lineHeight;
        double tx = x;
        if (alignment == QLatin1String("c")) tx = x - width / 2;
        else if (alignment == QLatin1String("r")) tx = x - width;
        if (pass.draw && !shown.isEmpty() && Reachable(tx) && Reachable(lineTop))
            pass.text.DrawText(tx, lineTop, shown, pass.textColour);
        if (boxed) {
            left = std::min(left, tx);
            right = std::max(right, tx + width);
            top = std::min(top, lineTop);
            bottom = std::max(bottom, lineTop + lineHeight);
        }
        y += pitch;
    }
    if (boxed) pass.selection.Offer(lineNumber, Box{left, top, right - left, bottom - top}, true);
}

void RunLine(Pass& pass, qint64 lineNumber, const QString& text) {
    SurfaceScriptLine line;
    if (!ReadSurfaceScriptLine(text, line)) return;
    if (IsSurfaceImageCommand(line.command)) RunPicture(pass, lineNumber, line);
    else if (line.command == QLatin1String("frame")) RunFrame(pass, lineNumber, line);
    else if (line.command == QLatin1String("circle")) RunCircle(pass, lineNumber, line);
    else if (line.command == QLatin1String("box")) RunBox(pass, lineNumber, line);
    else if (line.command == QLatin1String("text")) RunText(pass, lineNumber, line);
}

// ---- the highlight and the handle ----

int EdgeBits(const Box& box, double pointX, double pointY) {
    int bits = 0;
    if (std::fabs(pointY - box.y) < kEdgeReach) bits |= kTopHandle;
    if (std::fabs(pointY - (box.y + box.height)) < kEdgeReach) bits |= kBottomHandle;
    if (std::fabs(pointX - box.x) < kEdgeReach) bits |= kLeftHandle;
    if (std::fabs(pointX - (box.x + box.width)) < kEdgeReach) bits |= kRightHandle;
    return bits;
}

// Where both opposite edges are near, the right and the bottom one win; all
// four near shows none.
int HandleOf(int bits) {
    switch (bits) {
    case 1:
    case 3: return kRightHandle;
    case 2: return kLeftHandle;
    case 4:
    case 12: return kBottomHandle;
    case 5:
    case 7:
    case 13: return kBottomRightHandle;
    case 6:
    case 14: return kBottomLeftHandle;
    case 8: return kTopHandle;
    case 9:
    case 11: return kTopRightHandle;
    case 10: return kTopLeftHandle;
    default: return kNoHandle;
    }
}

// The handle's path, 15 units inside the box: edges centred on their side,
// corners with two arms.
std::vector<SurfacePoint> HandlePath(int code, const Box& b) {
    const double acrossLength = b.width - kHandleArm < kHandleArm ? b.width : b.width - kHandleArm;
    const double uprightLength = b.height - kHandleArm < kHandleArm ? b.height : b.height - kHandleArm;
    const double ox = (b.width - acrossLength) / 2;
    const double oy = (b.height - uprightLength) / 2;
    const double armAcross = std::min(kHandleArm, b.width);
    const double armUpright = std::min(kHandleArm, b.height);
    const double left = b.x + kHandleInset;
    const double right = b.x + b.width - kHandleInset;
    const double top = b.y + kHandleInset;
    const double bottom = b.y + b.height - kHandleInset;
    switch (code) {
    case kRightHandle: return {{right, b.y + oy}, {right, b.y + oy + uprightLength}};
    case kLeftHandle: return {{left, b.y + oy}, {left, b.y + oy + uprightLength}};
    case kBottomHandle: return {{b.x + ox, bottom}, {b.x + ox + acrossLength, bottom}};
    case kTopHandle: return {{b.x + ox, top}, {b.x + ox + acrossLength, top}};
    case kBottomRightHandle:
        return {{right, b.y + b.height - armUpright}, {right, bottom}, {b.x + b.width - armAcross, bottom}};
    case kBottomLeftHandle: return {{left, b.y + b.height - armUpright}, {left, bottom}, {b.x + armAcross, bottom}};
    case kTopRightHandle: return {{right, b.y + armUpright}, {right, top}, {b.x + b.width - armAcross, top}};
    case kTopLeftHandle: return {{left, b.y + armUpright}, {left, top}, {b.x + armAcross, top}};
    default: return {};
    }
}

qint64 FinishSelection(Pass& pass) {
    const Selection& s = pass.selection;
    if (s.line == 0 || !(s.box.width > 0 && s.box.height > 0)) return 0;
    SurfacePaint highlight;
    highlight.fill = true;
    highlight.fillColour = kHighlightGrey;
    highlight.fillAlpha = kHighlightAlpha;
    highlight.lineWidth = kHighlightLineWidth;
    highlight.lineColour = kDarkRed;
    pass.shapes.Rectangle(s.box.x, s.box.y, s.box.width, s.box.height, highlight);

    int code = kNoHandle;
    const bool inside = s.pointX > s.box.x && s.pointX < s.box.x + s.box.width && s.pointY > s.box.y &&
                        s.pointY < s.box.y + s.box.height;
    if (s.handles && inside) {
        code = HandleOf(EdgeBits(s.box, s.pointX, s.pointY));
        if (code != kNoHandle) {
            SurfacePaint handle;
            handle.lineWidth = kHandleLineWidth;
            handle.lineColour = kDarkRed;
            handle.lineAlpha = kHandleAlpha;
            const std::vector<SurfacePoint> path = HandlePath(code, s.box);
            pass.shapes.Polyline(path, handle);
        }
    }
    return s.line + kLineBits * code;
}

// ---- the toolkit's shapes ----

double Kept(double value) { return std::clamp(value, -kFarOut, kFarOut); }

// Paints the path built on the output; the fill keeps it for the outline.
void PaintPath(const SurfacePaint& paint) {
    const bool outline = paint.lineWidth > 0;
    if (paint.fill) tk::FillPath(paint.fillColour, paint.fillAlpha, outline);
    if (outline) tk::StrokePath(paint.lineColour, std::min(paint.lineWidth, kFarOut), paint.lineAlpha);
    tk::ClearPath();
}

class ToolkitShapes final : public SurfaceShapes {
    // A rectangle's stroke with mitred corners, as four bands that do not
    // overlap: far cheaper to fill than a stroked path, which a frame of
    // hundreds of rings would otherwise pay for ring by ring.
    static void Outline(double left, double top, double right, double bottom, const SurfacePaint& paint) {
        const double half = std::min(paint.lineWidth, kFarOut) / 2;
        const double outerLeft = left - half;
        const double outerTop = top - half;
        const double outerWidth = right - left + 2 * half;
        const double outerHeight = bottom - top + 2 * half;
        const quint32 colour = paint.lineColour;
        const int alpha = paint.lineAlpha;
        if (right - left <= 2 * half || bottom - top <= 2 * half) {
            tk::FillBox(outerLeft, outerTop, outerWidth, outerHeight, colour, alpha);  // no inside left
            return;
        }
        const double innerHeight = bottom - top - 2 * half;
        tk::FillBox(outerLeft, outerTop, outerWidth, 2 * half, colour, alpha);
        tk::FillBox(outerLeft, bottom - half, outerWidth, 2 * half, colour, alpha);
        tk::FillBox(outerLeft, top + half, 2 * half, innerHeight, colour, alpha);
        tk::FillBox(right - half, top + half, 2 * half, innerHeight, colour, alpha);
    }

public:
    void Rectangle(double x, double y, double width, double height, const SurfacePaint& paint) override {
        if (!std::isfinite(x + y + width + height)) return;
        // Edges past the far limit are moved to it: nothing changes on the page.
        const double left = Kept(std::min(x, x + width));
        const double right = Kept(std::max(x, x + width));
        const double top = Kept(std::min(y, y + height));
        const double bottom = Kept(std::max(y, y + height));
        if (paint.fill) tk::FillBox(left, top, right - left, bottom - top, paint.fillColour, paint.fillAlpha);
        if (paint.lineWidth > 0) Outline(left, top, right, bottom, paint);
    }
    void Circle(double centreX, double centreY, double radius, const SurfacePaint& paint) override {
        if (!(radius > 0) || !Reachable(centreX) || !Reachable(centreY) || !Reachable(radius)) return;
        tk::ClearPath();
        tk::PathAddCircle(centreX, centreY, radius);
        PaintPath(paint);
    }
    void Polyline(std::span<const SurfacePoint> points, const SurfacePaint& paint) override {
        if (points.empty()) return;
        tk::ClearPath();
        tk::PathMoveTo(Kept(points.front().x), Kept(points.front().y));
        for (const SurfacePoint& point : points.subspan(1)) tk::PathLineTo(Kept(point.x), Kept(point.y));
        SurfacePaint outline = paint;
        outline.fill = false;
        PaintPath(outline);
    }
};

ToolkitShapes toolkitShapes;  // stateless: every call goes to the thread's own output

}  // namespace

SurfaceShapes& ToolkitSurfaceShapes() { return toolkitShapes; }

qint64 DrawCustomSurface(int editorMode, const QString& script, qint64 select, int draw, double pointX,
                         double pointY) {
    return DrawCustomSurface(EditorPage(), editorMode, script, select, draw, pointX, pointY);
}

qint64 DrawCustomSurface(const PageContext& page, int editorMode, const QString& script, qint64 select, int draw,
                         double pointX, double pointY) {
    return DrawCustomSurfaceOn(page, CurrentTextOutput(), toolkitShapes, editorMode, script, select, draw, pointX,
                               pointY);
}

namespace {

// One pass over the script: drawn, or measured for the selection.
void RunPass(Pass& pass, int editorMode, const QString& script, qint64 select, int draw, double pointX,
             double pointY) {
    pass.editorMode = editorMode;
    pass.draw = draw == 1;
    const bool editing = editorMode == 1;
    pass.pageWidth = editing ? startupState.layoutPageWidth : pass.page.pageWidth;
    pass.pageHeight = editing ? startupState.layoutPageHeight : pass.page.pageHeight;
    pass.selection.select = select;
    pass.selection.pointX = pointX;
    pass.selection.pointY = pointY;
    pass.textColour = quint32(schoolDetails.fonts[kCustomFont0].colour) & kCustomColourBits;

    const QStringList lines = SurfaceScriptLines(script);
    const qsizetype n = lines.size();
    for (const QString& text : lines) {
        SurfaceScriptLine line;
        if (ReadSurfaceScriptLine(text, line) && line.command == QLatin1String("frame"))
            pass.frames.push_back(FrameInner(pass, Fields(line.arguments)));
    }
    // Drawn last line first, so that the first line lies on top; tested in
    // the order a reader sees them.
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype index = pass.draw ? n - 1 - k : k;
        if (!pass.draw && pass.selection.select == 0) break;  // nothing left to find
        RunLine(pass, qint64(index) + 1, lines[index]);
    }
}

}  // namespace

qint64 DrawCustomSurfaceOn(TextOutput& text, SurfaceShapes& shapes, int editorMode, const QString& script,
                           qint64 select, int draw, double pointX, double pointY) {
    return DrawCustomSurfaceOn(EditorPage(), text, shapes, editorMode, script, select, draw, pointX, pointY);
}

qint64 DrawCustomSurfaceOn(const PageContext& page, TextOutput& text, SurfaceShapes& shapes, int editorMode,
                           const QString& script, qint64 select, int draw, double pointX, double pointY) {
    Pass pass(page, text, shapes);
    RunPass(pass, editorMode, script, select, draw, pointX, pointY);
    if (select == 0) return 0;
    return FinishSelection(pass);
}

bool CustomSurfaceLineBox(int editorMode, const QString& script, qint64 line, double& x, double& y, double& width,
                          double& height) {
    if (line < 1) return false;
    Pass pass(EditorPage(), CurrentTextOutput(), toolkitShapes);  // measured only: nothing is drawn
    RunPass(pass, editorMode, script, line, 0, 0.0, 0.0);
    const Box& box = pass.selection.box;
    if (pass.selection.line != line || !(box.width > 0) || !(box.height > 0)) return false;
    x = box.x;
    y = box.y;
    width = box.width;
    height = box.height;
    return true;
}

}  // namespace qm
