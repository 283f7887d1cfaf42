#include "render/print_pages.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include "core/preference_file.h"
#include "core/sinks.h"
#include "model/page_items.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "render/page_composition.h"
#include "render/page_measure.h"
#include "render/page_target.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"

namespace qm {

namespace {

constexpr int kBookletStep = 10;
constexpr int kSideStep = 15;
constexpr int kPrintProgressWaitMs = 31;
constexpr qint64 kEmptyPage = -1;

// The pages of the list in order; an empty entry is an empty page.
QList<qint64> ListedPages(const QString& pageList) {
    qsizetype first = 0;
    qsizetype last = pageList.size();
    while (first < last && pageList.at(first) == u',') ++first;
    while (last > first && pageList.at(last - 1) == u',') --last;
    QList<qint64> pages;
    if (first == last) return pages;
    for (const QString& field : pageList.mid(first, last - first).split(u',')) {
        const QString entry = field.trimmed();
        pages.append(entry.isEmpty() ? kEmptyPage : LeadingInteger(entry));
    }
    return pages;
}

struct Progress {
    PageTarget& target;
    int counter = 0;
    // Moves the bar and lets the printing window's Cancel button act.
    void Step(int increment) {
        if (!target.ShowProgress(counter % 100)) return;
        counter += increment;
        WaitWithEvents(kPrintProgressWaitMs);
    }
};

// The images one call composes and turns its pages in, made once and reused
// side after side: a fresh page-sized image costs more than the turn itself.
struct TurnScratch {
    int composed = 0;
    int turned[2] = {0, 0};
    TurnScratch() = default;
    TurnScratch(const TurnScratch&) = delete;
    TurnScratch& operator=(const TurnScratch&) = delete;
    ~TurnScratch() {
        for (const int image : {composed, turned[0], turned[1]})
            if (image != 0) tk::FreeImage(image);
    }
};

// Report page `page` at one pixel per tenth of a millimetre, turned by
// `counter` into turned image `slot`; 0 when an image cannot be made.
int TurnedPage(const OutputPages& source, qint64 page, int counter, TurnScratch& scratch, int slot) {
    if (scratch.composed == 0)
        scratch.composed = tk::CreateImage(tk::kNewImage, source.pageWidth, source.pageHeight, 32);
    QImage* image = scratch.composed != 0 ? tk::ImageObject(scratch.composed) : nullptr;
    if (image == nullptr || !ComposeReportPage(*image, source, page, 1.0)) return 0;
    int& turned = scratch.turned[slot];
    const int made = TurnReportPage(scratch.composed, counter, turned != 0 ? turned : tk::kNewImage);
    if (made != 0) turned = made;
    return made;
}

// Draws numbered images onto the target's current page, each in its box.
struct PlacedImage {
    int image = 0;
    double x = 0, y = 0, width = 0, height = 0;
};
void DrawOnPage(PageTarget& target, std::initializer_list<PlacedImage> placed) {
    if (!target.StartDrawing()) return;
    tk::SetDrawingMode(tk::DrawMode::Plain);
    for (const PlacedImage& p : placed)
        if (p.image != 0) tk::DrawImageScaled(p.image, p.x, p.y, p.width, p.height);
    tk::StopDrawing();
}

// Four report pages a sheet, two a side, in the order a folded stack needs:
// side s holds entries s and P + 1 - s.
void PrintBooklet(PageTarget& target, const OutputPages& source, const QList<qint64>& pages, Progress& progress) {
    const qsizetype n = pages.size();
    const qsizetype total = (n + 3) / 4 * 4;
    const qsizetype sides = total / 2;
    const auto entry = [&](qsizetype k) { return k <= n ? pages.at(k - 1) : kEmptyPage; };
    const double pw = target.PageWidth();
    const double ph = target.PageHeight();
    const double half = RoundHalfEven(ph / 2);
    TurnScratch scratch;
    for (qsizetype s = 1; s <= sides; ++s) {
        const int counter = int(s - 1);
        const int upper = TurnedPage(source, entry(s), counter, scratch, 0);
        const int lower = TurnedPage(source, entry(total + 1 - s), counter, scratch, 1);
        DrawOnPage(target, {{upper, 0, 0, pw, half}, {lower, 0, half, pw, half}});
        if (s < sides) target.NewPage();
        progress.Step(kBookletStep);
    }
}

// Landscape pages turned a quarter turn to fill portrait paper.
void PrintTurned(PageTarget& target, const OutputPages& source, const QList<qint64>& pages, Progress& progress) {
    const double pw = target.PageWidth();
    const double ph = target.PageHeight();
    TurnScratch scratch;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const int turned = TurnedPage(source, pages.at(i), int(i), scratch, 0);
        DrawOnPage(target, {{turned, 0, 0, pw, ph}});
        if (i + 1 < pages.size()) target.NewPage();
        progress.Step(kSideStep);
    }
}

// Each item's image straight onto the paper, the page stretched to it.
void PrintStraight(PageTarget& target, const OutputPages& source, const QList<qint64>& pages, Progress& progress) {
    const double pw = target.PageWidth();
    const double sy = target.PageHeight() / source.pageHeight;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const qint64 page = pages.at(i);
        if (page >= 0 && target.StartDrawing()) {
            tk::SetDrawingMode(tk::DrawMode::Plain);
            for (const PageItem& item : source.items) {
                if (item.pageIndex != page || !ItemDrawnOnOutput(item)) continue;
                tk::DrawImageObjectScaled(*item.image, 0, RoundHalfEven(item.pageY * sy), pw,
                                          RoundHalfEven(item.height * sy));
            }
            tk::StopDrawing();
        }
        if (i + 1 < pages.size()) target.NewPage();
        progress.Step(kSideStep);
    }
}

}  // namespace

int PrintReportPagesOn(PageTarget& target, const QString& pageList) {
    return PrintReportPagesOn(target, OpenPageItems(), pageList);
}

int PrintReportPagesOn(PageTarget& target, const OutputPages& source, const QString& pageList) {
    QList<qint64> pages = ListedPages(pageList);
    if (pages.isEmpty()) return 0;
    Progress progress{target};
    if (workingValues.bookletPrinting == 1) {
        PrintBooklet(target, source, pages, progress);
        return 0;
    }
    // Each pupil then fills whole sheets when printed on both sides.
    if (userSettings.SpareBlank == 1 && pages.size() % 2 == 1) pages.append(kEmptyPage);
    if (source.pageWidth > source.pageHeight && userSettings.RotateLandscape == 1)
        PrintTurned(target, source, pages, progress);
    else
        PrintStraight(target, source, pages, progress);
    return 0;
}

}  // namespace qm
