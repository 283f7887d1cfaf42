#include "render/item_buttons.h"

#include <algorithm>
#include <cmath>

#include "model/page_items.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"

namespace qm {

namespace {

// On screen, in pixels.
constexpr double kButtonSide = 18;
constexpr double kButtonGap = 2;
constexpr double kEdgeGap = 3;  // from the page's edge, clear of its outline

std::vector<ItemButton> ShownButtons(const PageItem& item) {
    if (schoolDetails.assessment != 0 || item.paginationAdded != 0) return {};
    if (item.type == kGridSection) return {ItemButton::Copy};
    if (item.type != kReportTextSection) return {};
    std::vector<ItemButton> shown;
    if (programIdentity.mainEditionFlag == 1) shown.push_back(ItemButton::Ai);
    shown.insert(shown.end(), {ItemButton::Copy, ItemButton::Larger, ItemButton::Smaller});
    return shown;
}

struct Arrangement {
    int columns = 1;
    int rows = 1;
    double scale = 1;
};

double Extent(int count) { return count * kButtonSide + (count - 1) * kButtonGap; }

// At most two abreast: the text on screen keeps clear of that width
// (ItemButtonsLeft), whatever the item's height.
constexpr int kMostColumns = 2;

// One column when the item's height holds it at full size, else two; an item
// too low even for two rows gets them shrunk to its height, so that they stay
// on it. The margin's width never shrinks them: small buttons are what made
// them miss.
Arrangement Arrange(int count, double roomHeight) {
    const int most = std::min(count, kMostColumns);
    for (int columns = 1; columns <= most; ++columns) {
        const int rows = (count + columns - 1) / columns;
        if (Extent(rows) <= roomHeight) return {columns, rows, 1.0};
    }
    const int rows = (count + most - 1) / most;
    return {most, rows, std::max(roomHeight, 1.0) / Extent(rows)};
}

// Page units from the page's right edge to the buttons' outer edge.
double EdgeGap(double zoom) { return std::max(kEdgeGap, 3 * zoom) / zoom; }

}  // namespace

std::vector<ItemButtonBox> ItemButtonBoxes(const PageItem& item, int pageWidth) {
    const std::vector<ItemButton> shown = ShownButtons(item);
    if (shown.empty()) return {};
    const double zoom = item.zoom > 0 ? item.zoom : 1.0;
    // Page units to pixels and back; the edge gap also clears the outline,
    // 2 units wide, when a unit is more than a pixel.
    const double edge = EdgeGap(zoom) * zoom;
    const int count = int(shown.size());
    const Arrangement shape = Arrange(count, item.height * zoom - 2);
    const double side = kButtonSide * shape.scale / zoom;
    const double step = side + kButtonGap * shape.scale / zoom;
    const double blockWidth = Extent(shape.columns) * shape.scale / zoom;
    const double blockHeight = Extent(shape.rows) * shape.scale / zoom;
    const double left = pageWidth - edge / zoom - blockWidth;
    const double top = (item.height - blockHeight) / 2;
    std::vector<ItemButtonBox> boxes;
    boxes.reserve(shown.size());
    for (int i = 0; i < count; ++i) {
        const int column = i % shape.columns;
        const int row = i / shape.columns;
        boxes.push_back({shown[size_t(i)], left + column * step, top + row * step, side, side});
    }
    return boxes;
}

double ItemButtonsLeft(const PageItem& item, int pageWidth) {
    const std::vector<ItemButton> shown = ShownButtons(item);
    if (shown.empty()) return pageWidth;
    const double zoom = item.zoom > 0 ? item.zoom : 1.0;
    const int columns = std::min(int(shown.size()), kMostColumns);
    return pageWidth - EdgeGap(zoom) - Extent(columns) / zoom;
}

ItemButton ItemButtonAt(const PageItem& item, int pageWidth, double x, double y) {
    for (const ItemButtonBox& box : ItemButtonBoxes(item, pageWidth))
        if (box.x <= x && x <= box.x + box.width && box.y <= y && y <= box.y + box.height) return box.button;
    return ItemButton::None;
}

}  // namespace qm
