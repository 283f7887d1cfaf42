/*
 * Composes the open pupil's report into half-size images and shows them one at a time in a window
 * over its owner. Opening makes the window or gives it a new parent, rebuilds the images, has the
 * window laid out and then changes which owner is disabled; closing hides it, enables the owner
 * and drops the images. The scroll bar's state is the page shown, counted from 0, and the arrow
 * shortcuts move through it. The owner disabled is remembered apart from the owner last used, so
 * that a counted disable is matched by one enable.
 */
#include "editor/preview_window.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <memory>

#include "core/icon_numbers.h"
#include "core/preference_file.h"
#include "editor/printing_state.h"
#include "editor/pupil_printing.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "render/page_composition.h"
#include "render/page_measure.h"
#include "render/page_set.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/shortcuts.h"
#include "toolkit/window_places.h"
#include "toolkit/windows.h"
#include "ui/bound_callbacks.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_controls.h"
#include "ui/preview_layout.h"
#include "ui/preview_state.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kPreviewButtonBarHeight = 33;
constexpr int kMinimumHeight = 640;
constexpr int kFrameAllowance = 60;  // the window manager's title bar and a margin
constexpr quint32 kPreviewWhite = 0xFFFFFF;
constexpr quint32 kBlack = 0x000000;

WindowHeader& PreviewHeader() { return windowHeaderTable.windowHeaders[size_t(kPreviewWindow)]; }

int PreviewPageCount() { return int(previewImages.previewPageImages.size()); }

// As high as the main window's content, within the screen where it has
// room for the least height.
int FirstPreviewHeight() {
    const tk::Area screen = tk::ScreenArea();
    const int wanted = std::max(tk::InnerHeight(kMainWindow) - 54, kMinimumHeight);
    const int room = screen.height - kFrameAllowance;
    // A screen 768 high leaves 708, so a wanted 846 becomes 708. A screen 600 high leaves 540,
    // less than the minimum, and the wanted height stands uncut.
    return room >= kMinimumHeight ? std::min(wanted, room) : wanted;
}

void CreatePreviewWindow(int owner) {
    const double W = startupState.pageWidth;
    const double H = startupState.pageHeight;
    const int height = FirstPreviewHeight();
    // The report page's proportions give the width, less 40: a page 200 by 300 and a height of 690
    // give 460 - 40 = 420.
    const int width = RoundHalfEven(height * W / H - 40);
    // Centred over its owner when first shown, not in the screen's corner.
    tk::OpenWindow(kPreviewWindow, width, height, programIdentity.programTitle,
                   tk::kWindowResizable | tk::kWindowCentredOnOwner, tk::WindowExists(owner) ? owner : -1);
    // Kept after the window is hidden, because a later opening with owner 0 falls back on it.
    printingState.previewOwner = owner;
    tk::SetWindowData(kPreviewWindow, owner);

    tk::AddContainer(kPreviewButtonBar, tk::Place{kPreviewWindow, 0, height - kPreviewButtonBarHeight, width, kPreviewButtonBarHeight});
    WindowHeader& header = PreviewHeader();
    header.icon = kPrintIcon;
    header.title = QStringLiteral("Preview");
    header.buttonBar = kPreviewButtonBar;

    // Places are relative to the button bar. Each control is 90 wide with a gap of 4, hence the
    // steps of 94: 4, 98, 192, 286.
    const auto inBar = [](int x) { return tk::Place{kPreviewWindow, x, 4, 90, 25, kPreviewButtonBar}; };
    CreateIconButton(kPreviewHelpButton, inBar(4), QStringLiteral("Help"));
    tk::AddScrollBar(kPreviewPageScroll, inBar(98), 0);
    tk::SetRange(kPreviewPageScroll, 0, 100);
    tk::SetPageStep(kPreviewPageScroll, 1);
    CreateIconButton(kPreviewPrintButton, inBar(192), QStringLiteral("Print"), {.icon = kPrintIcon});
    CreateIconButton(kPreviewExitButton, inBar(286), QStringLiteral("Exit"), {.icon = kCancelIcon});
    tk::AddScrollArea(kPreviewScrollArea, tk::Place{kPreviewWindow, 4, 60, 372, 547});
    tk::SetInnerSizeIfChanged(kPreviewScrollArea, 100, 100);
    tk::SetScrollStep(kPreviewScrollArea, 10);
    DrawWindowHeader(kPreviewWindow);
    tk::AddCanvas(kPreviewPageCanvas, tk::Place{kPreviewWindow, 0, 0, 200, 200, kPreviewScrollArea});
    BindToControl(kPreviewPageScroll, OnPreviewPageChange);
    // The arrow keys arrive as menu events and are answered in HandlePreviewMenuEvent, not by the
    // scroll bar's callback.
    tk::AddShortcut(kPreviewWindow, tk::kShortcutLeft, kPreviewPageBackMenu);
    tk::AddShortcut(kPreviewWindow, tk::kShortcutRight, kPreviewPageOnMenu);
}

// The owner takes input again (unless disabled for another reason too).
void ReleaseOwner() {
    // Disabling is counted, so it must be undone exactly once. Setting the field to 0 afterwards
    // makes a second call do nothing.
    if (printingState.disabledOwner != 0) tk::EnableWindowCounted(printingState.disabledOwner);
    printingState.disabledOwner = 0;
}

// The window is only hidden and goes on existing, so the next OpenPreviewWindow takes its reuse
// branch and does not create the controls again.
void ClosePreviewWindow() {
    tk::HideWindow(kPreviewWindow);
    ReleaseOwner();
    ClearPreviewPages();
}

// Shows the page `step` away from the scroll bar's, when there is one.
void MovePreviewPage(int step) {
    const int at = tk::GetState(kPreviewPageScroll);
    // The limit comes from the images held, not from the scroll bar's range. With three pages the
    // last is 2, so a step on from 2 gives 3 and is ignored.
    const int maximum = std::max(0, PreviewPageCount() - 1);
    const int to = at + step;
    if (to < 0 || to > maximum) return;
    tk::SetState(kPreviewPageScroll, to);
    ShowPreviewPage(to);
}

// Draws report page `page` into a new white preview page.
void AddPreviewPage(const PageSet& pages, qint64 page) {
    const int width = RoundHalfEven(pages.pageWidth / 2.0);
    const int height = RoundHalfEven(pages.pageHeight / 2.0);
    const int number = tk::CreateImage(tk::kNewImage, width, height, 24, kPreviewWhite);
    // Without an image the page is left out, and the pages after it move up one place in the
    // preview.
    if (number == 0) return;
    // The copy shares the pixels by reference count and so keeps them when the numbered image is
    // freed on the next line. It must be taken first.
    auto image = std::make_shared<QImage>(*tk::ImageObject(number));
    tk::FreeImage(number);
    // The scale has to agree with the halved width and height above and with the halved page width
    // that BuildPreviewPages asks for; change them together.
    ComposeReportPage(*image, pages.Pages(), page, 0.5);
    previewImages.previewPageImages.append(std::move(image));
}

}  // namespace

int OpenPreviewWindow(int alignWindow, int ownerWindow) {
    const int owner = ownerWindow == 0 ? printingState.previewOwner : ownerWindow;
    if (tk::WindowExists(kPreviewWindow)) {
        if (owner != printingState.previewOwner) {
            // An owner that no longer exists is passed as -1, as when the window is created.
            tk::SetParentWindow(kPreviewWindow, tk::WindowExists(owner) ? owner : -1);
            printingState.previewOwner = owner;
        }
        tk::SetWindowData(kPreviewWindow, owner);
    } else {
        CreatePreviewWindow(owner);
    }
    if (alignWindow != 0 && tk::WindowExists(alignWindow)) {
        // Only the top edge and the inner height follow the other window; the horizontal place
        // stays.
        tk::MoveWindow(kPreviewWindow, tk::FrameX(kPreviewWindow), tk::FrameY(alignWindow));
        tk::SetInnerHeight(kPreviewWindow, tk::InnerHeight(alignWindow));
    }
    // Set back before the pages are built and laid out, so that the scroll bar does not still name
    // a page of the previous report.
    tk::SetState(kPreviewPageScroll, 0);
    BuildPreviewPages();
    ResizePreviewWindow();
    // Opened again while shown: the owner it was shown over takes input again.
    ReleaseOwner();
    // Since the old owner was released first, opening twice over the same window leaves it
    // disabled once, not twice. Where the owner does not exist, disabledOwner stays 0 and closing
    // has nothing to enable.
    if (tk::WindowExists(owner)) {
        tk::DisableWindowCounted(owner);
        printingState.disabledOwner = owner;
    }
    tk::ShowWindow(kPreviewWindow);
    return 0;
}

int BuildPreviewPages() {
    ClearPreviewPages();
    const PageSet pages = ComposeOpenPageSet([](int pageWidth) { return RoundHalfEven(pageWidth / 2.0); });
    // Preview pages follow the order of the selection: "3,1" puts report page 3 at preview index 0
    // and page 1 at index 1.
    for (const QString& field : pages.SelectedPages().split(u',')) {
        const QString entry = field.trimmed();
        if (!entry.isEmpty()) AddPreviewPage(pages, LeadingInteger(entry));
    }
    return 0;
}

int ShowPreviewPage(int n) {
    const int count = PreviewPageCount();
    // For a number out of range, or when the canvas cannot be drawn on, the old picture stays and
    // only the header changes.
    if (count >= 1 && n >= 0 && n <= count - 1 && tk::StartDrawingCanvas(kPreviewPageCanvas)) {
        const double width = tk::ControlWidth(kPreviewPageCanvas);
        const double height = tk::ControlHeight(kPreviewPageCanvas);
        // The image is stretched to the canvas's present size, so a resized window needs this
        // drawing again but no new composition.
        tk::DrawImageObjectScaled(*previewImages.previewPageImages.at(n), 0, 0, width, height);
        tk::PathAddRect(0, 0, width, height);
        tk::StrokePath(kBlack, 2);
        tk::StopDrawing();
    }
    // Pages are counted from 0 inside and from 1 in the title: n = 0 of four pages reads "Preview
    // 1/4".
    PreviewHeader().title = QStringLiteral("Preview %1/%2").arg(n + 1).arg(count);
    DrawWindowHeader(kPreviewWindow);
    return 0;
}

int ClearPreviewPages() {
    // The list holds shared pointers, so an image is freed here once nothing else holds it.
    previewImages.previewPageImages.clear();
    return 0;
}

// The two arrow menus count as handled even at the first or last page, where nothing moves.
bool HandlePreviewMenuEvent(const tk::Event& event) {
    if (event.kind != tk::kEventMenu) return false;
    if (event.menu == kPreviewPageBackMenu) {
        MovePreviewPage(-1);
        return true;
    }
    if (event.menu == kPreviewPageOnMenu) {
        MovePreviewPage(1);
        return true;
    }
    return false;
}

bool HandlePreviewControlEvent(const tk::Event& event) {
    if (event.kind != tk::kEventControl || event.subtype != tk::kSubClick) return false;
    if (event.control == kPreviewExitButton) {
        ClosePreviewWindow();
        return true;
    }
    if (event.control == kPreviewPrintButton) {
        // Closed before printing starts, so the owner already takes input again and the preview
        // images are gone while the job is made.
        ClosePreviewWindow();
        PrintOpenPupilInOwnJob();
        return true;
    }
    return false;
}

}  // namespace qm
