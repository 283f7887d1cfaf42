#pragma once

// A report's strips as the PDF benchmarks draw them: six 1240 x 290 strips of
// report text to a page (150 dpi across A4).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <vector>

#include "model/page_items_state.h"

namespace bench {

constexpr int kStripsPerPage = 6;
constexpr int kStripWidth = 1240;
constexpr int kStripHeight = 290;
constexpr int kStripPageUnits = 491;  // 290 pixels at 1240 across 2100 units

// `page` 0 or more goes into every line, so that each page's strips differ.
inline std::vector<QImage> ReportStrips(int page = -1) {
    std::vector<QImage> strips;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    const QString where = page < 0 ? QString() : QStringLiteral(", page %1").arg(page);
    for (int s = 0; s < kStripsPerPage; ++s) {
        QImage strip(kStripWidth, kStripHeight, QImage::Format_RGB32);
        strip.fill(Qt::white);
        QPainter painter(&strip);
        painter.setFont(font);
        painter.setPen(QColor(0x20, 0x20, 0x60));
        painter.drawRect(40, 4, kStripWidth - 80, kStripHeight - 8);
        for (int line = 0; line < 9; ++line)
            painter.drawText(60, 34 + 29 * line,
                             QStringLiteral("Strip %1, line %2%3: works hard in every lesson and has made good "
                                            "progress with reading and number this term.")
                                 .arg(s)
                                 .arg(line)
                                 .arg(where));
        painter.end();
        strips.push_back(strip);
    }
    return strips;
}

// The page's items become its strips, one under the other from 100 units down.
inline void PutStripsOnPage(const std::vector<QImage>& strips) {
    qm::pageItemList.TakeAll();
    for (size_t s = 0; s < strips.size(); ++s) {
        qm::PageItem& item = qm::pageItemList.Add();
        item.pageY = 100 + int(s) * kStripPageUnits;
        item.height = kStripPageUnits;
        item.image = std::make_shared<QImage>(strips[s]);
    }
}

}  // namespace bench
