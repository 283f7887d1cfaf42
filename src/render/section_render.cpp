/*
 * Measures or draws one page item along a single path, so that both work with the same limits and
 * fonts. RenderSection fixes the layout, opens an output, paints from back to front (clear, box
 * background, page border, subject box, content) and closes what it opened. RenderContent picks a
 * custom surface, a grid or report text by type, and its result is kept in contentHeight. The item
 * carries state between calls: its image is reused while the size fits, and drawingOpen is set
 * while that image is drawn on.
 */
#include "render/section_render.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/page_items.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "render/page_context.h"
#include "render/page_item_widgets.h"
#include "render/item_buttons.h"
#include "render/page_measure.h"
#include "render/render_utilities.h"
#include "render/report_text.h"
#include "render/section_frame.h"
#include "render/section_render_hooks.h"
#include "toolkit/draw.h"

namespace qm {

namespace {

constexpr quint32 kSectionWhite = 0xFFFFFF;
constexpr int kBatchscribeStartY = 15;
constexpr double kTextToButtonsGap = 3;  // pixels between the text and the margin's buttons

// Where the content goes, by section type.
struct SectionLayout {
    int left = 0;
    int right = 0;
    int startY = 0;
    int firstLine = 1;  // 1: the text moves down one line before its first
    int boxStyle = 0;   // the subject box drawn around or on the item
    int boxed = 0;      // the content sits inside the box
};

// The subject box drawn around or on the item.
int BoxStyleOf(const PageItem& item) {
    switch (item.type) {
    case kHeaderSection:
    case kFooterSection: return 0;
    // These edges carry a box style without sitting inside the box, so their text is inset but
    // boxed stays 0 and the background passed on stays white.
    case kSubjectStartSection:
    case kSubjectEndSection: return item.border;
    default: return SitsInsideBox(item.type) ? item.border : 0;
    }
}

SectionLayout LayOutSection(const PageContext& page, PageItem& item) {
    SectionLayout layout;
    const bool batchscribe = page.batchscribeMode == 1;
    switch (item.type) {
    case kHeaderSection:
        // The start is counted up from the item's lower edge: a header 300 high with
        // schoolDetails.header at 200 starts its text at 100.
        layout.startY = batchscribe ? kBatchscribeStartY : item.height - schoolDetails.header;
        layout.firstLine = 0;
        break;
    case kFooterSection:
        layout.startY = batchscribe ? kBatchscribeStartY : item.height - schoolDetails.bottom + schoolDetails.footer;
        break;
    default:
        break;
    }
    layout.boxStyle = BoxStyleOf(item);
    if (SitsInsideBox(item.type)) layout.boxed = layout.boxStyle;
    SectionContentEdges(item, page.pageWidth, layout.left, layout.right);
    // Raised even when only measuring, and after startY was worked out from the old height.
    if (item.height < 1) item.height = 1;
    return layout;
}

// Font slot of the section's text and the school font whose colour it has.
struct SectionFont {
    int slot;
    SchoolFontSlot colourOf;
};

SectionFont FontOf(qint32 type) {
    switch (type) {
    case kTitleSection: return {97, kTitleFont};
    case kHeaderSection: return {17, kHeaderFont};
    case kFooterSection: return {33, kFooterFont};
    case kSubHeadingSection: return {98, kSubtitleFont};
    case kPreTextSection: return {49, kPreTextFont};
    case kPostTextSection: return {65, kPostTextFont};
    case kSubjectStartSection:
    case kBlankLineSection:
    case kSubjectEndSection:
    case kPageGapSection: return {kCommandFontSlot, kCommandFont};
    default: return {1, kReportFont};  // Report Text and its continuations
    }
}

// ---- the drawing output of one call ----

enum class SectionOutput { None, Caller, Scratch, Item };

// The caller owns `scratch` and must keep it alive until CloseOutput, as the toolkit is given its
// address.
SectionOutput OpenScratch(QImage& scratch) {
    // One page unit to one dot; the call's own, so measuring never waits for
    // or disturbs an output a drawing thread holds on the item.
    scratch = QImage(1, 1, QImage::Format_RGB32);
    if (scratch.isNull() || !tk::StartDrawingImageObject(&scratch)) return SectionOutput::None;
    return SectionOutput::Scratch;
}

// The item's image for output, made or replaced to match renderWidth.
SectionOutput OpenItemImage(const PageContext& page, PageItem& item) {
    const int width = page.renderWidth;
    const double scale = double(width) / page.pageWidth;
    // A renderWidth of 1050 on a page 2100 wide gives scale 0.5, so a height of 301 becomes 150.5
    // and rounds to the even 150. A very low item can round to 0, and then no image is made and
    // nothing is drawn.
    const int height = RoundHalfEven(item.height * scale);
    if (item.image && (item.image->width() != width || item.image->height() != height)) item.image.reset();
    if (!item.image && width > 0 && height > 0) {
        auto image = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
        if (!image->isNull()) {
            image->fill(Qt::white);  // a Page Gap is never cleared
            item.image = std::move(image);
        }
    }
    if (!item.image || item.image->isNull()) {
        item.image.reset();
        return SectionOutput::None;
    }
    PageItemWidget& widget = WidgetOf(item);
    // A drawing still open on this item is left alone, and the call ends without drawing.
    if (widget.drawingOpen.load() != 0 || !tk::StartDrawingImageObject(item.image.get())) return SectionOutput::None;
    widget.drawingOpen.store(1);
    tk::ScaleDrawing(scale, scale);
    return SectionOutput::Item;
}

SectionOutput OpenOutput(const PageContext& page, PageItem& item, int draw, int outputOpen, QImage& scratch) {
    // Tested first, so a measuring call also uses the caller's output when one is open.
    if (outputOpen == 1) return SectionOutput::Caller;
    if (draw != 1) return OpenScratch(scratch);
    if (page.screenRendering == 1) return SectionOutput::None;  // the canvas is the editor's to open
    return OpenItemImage(page, item);
}

void CloseOutput(PageItem& item, SectionOutput output) {
    // A caller's output stays open. The flag falls only after the toolkit has let go of the image,
    // since a 0 lets the next draw start on it.
    if (output == SectionOutput::Scratch || output == SectionOutput::Item) tk::StopDrawing();
    if (output == SectionOutput::Item) WidgetOf(item).drawingOpen.store(0);
}

// ---- content ----

int RenderContent(const PageContext& page, PageItem& item, int draw, int recordWords, const SectionLayout& layout,
                  bool dimmed, quint32 background, const CaretSteps* caret) {
    if (item.type == kCustomSurfaceSection) {
        if (draw == 1) DrawCustomSurface(page, 0, item.text, 0, 1, 0.0, 0.0);
        return item.height;
    }
    if (item.type == kGridSection) {
        // A pointX of -1 asks for drawing, and 0 with pointY -1 for measuring, so this call never
        // becomes a hit test.
        return DrawGridSection(page, layout.left, layout.right, item.height, item.gridDefinition, item.text,
                               draw == 1 ? -1 : 0, -1);
    }
    const SectionFont font = FontOf(item.type);
    quint32 colour = quint32(schoolDetails.fonts[font.colourOf].colour);
    if (dimmed) colour = GreyColour(colour);
    int right = layout.right;
    // On screen the margin's buttons may reach over the text: it wraps before them.
    if (page.screenRendering == 1) {
        const double zoom = item.zoom > 0 ? item.zoom : 1.0;
        // The gap is in screen pixels, so it is divided by the zoom: at zoom 0.5 it is 6 page
        // units, and buttons starting at 1900 end the text at 1894. It applies to measuring as
        // well, or the measured lines could wrap elsewhere than the drawn ones.
        right = std::min(right, int(std::floor(ItemButtonsLeft(item, page.pageWidth) - kTextToButtonsGap / zoom)));
    }
    return RenderReportText(page, item, item.text, layout.startY, layout.left, right, font.slot, colour, background,
                            {.draw = draw == 1,
                             .firstLine = layout.firstLine == 1,
                             .record = recordWords == 1,
                             .caret = caret,
                             .from = item.textFrom});
}

}  // namespace

void SectionContentEdges(const PageItem& item, int pageWidth, int& left, int& right) {
    left = schoolDetails.left;
    right = pageWidth - schoolDetails.right;
    // Any style but 0 insets: on a page 2100 wide with margins of 100, boxw 5 and boxm 20 the
    // range becomes 125 to 1975.
    if (BoxStyleOf(item) != 0) {
        left += schoolDetails.boxw + schoolDetails.boxm;
        right -= schoolDetails.boxw + schoolDetails.boxm;
    }
}

int RenderSection(PageItem& item, SectionPass pass) { return RenderSection(EditorPage(), item, pass); }

int RenderSection(const PageContext& page, PageItem& item, SectionPass pass) {
    const int draw = pass.draw ? 1 : 0;
    const int recordWords = pass.recordWords ? 1 : 0;
    const int outputOpen = pass.outputOpen ? 1 : 0;
    // Leaves before the layout, so height and contentHeight keep their values.
    if (item.suppressed != 0) {
        item.drawn = 1;
        return 0;
    }
    const int pageWidth = page.pageWidth;
    // Must come before the output is opened, because the image's height is taken from item.height,
    // which this may raise to 1.
    const SectionLayout layout = LayOutSection(page, item);
    QImage scratch;
    const SectionOutput output = OpenOutput(page, item, draw, outputOpen, scratch);
    if (output == SectionOutput::None) return layout.startY;

    const bool drawing = draw == 1;
    const bool onScreen = page.screenRendering == 1;
    // A caller's output may already hold other drawing, so clearing it is left to the caller.
    if (drawing && item.type != kPageGapSection && outputOpen != 1) tk::FillOutput(kSectionWhite);
    if (drawing && onScreen && pass.marks != nullptr) pass.marks->beforeContent(item);
    const bool dimmed = onScreen && schoolRecords.currentReportId != schoolDetails.report;
    const FrameColours colours = SchoolFrameColours(dimmed);
    quint32 background = kSectionWhite;
    if (layout.boxed != 0) {
        background = colours.boxBack;
        // The fill runs from margin to margin, so it has to come before the box's sides, which it
        // would cover.
        if (drawing) FillBoxBackground(item, pageWidth, background);
    }
    if (drawing) DrawPageBorder(item, pageWidth, colours.border);
    if (drawing && layout.boxStyle != 0) DrawSubjectBox(item, layout.boxStyle, pageWidth, colours);

    const int result = RenderContent(page, item, draw, recordWords, layout, dimmed, background, pass.caret);
    item.contentHeight = result;
    if (drawing && onScreen && pass.marks != nullptr) pass.marks->afterContent(item);
    if (drawing) item.drawn = 1;
    // Closing comes last, so that afterContent still finds the output open.
    CloseOutput(item, output);
    return result;
}

}  // namespace qm
