#pragma once

// Report markup laid out on the recording output with fixed character
// widths (every character 10 wide, every line 40 high), with the open
// pupil's pictures, a few school images and the built-in images it draws.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "fixed_width_output.h"
#include "model/content_state.h"
#include "model/pupil_pictures_state.h"
#include "page_fixture.h"
#include "render/report_text.h"
#include "toolkit/image.h"

namespace qm::test {

// The arguments of one RenderReportText call, with the values most cases share.
struct MarkupCall {
    int draw = 1;
    double y = 0;
    int left = 0;
    int right = 1000;
    int baseSlot = 1;
    quint32 colour = 0x102030;
    int firstLine = 1;
    int singleLine = 0;
};

class MarkupTest : public PageTest {
protected:
    void TearDown() override {
        for (const int icon : icons_) tk::FreeImage(icon);
        PageTest::TearDown();
    }

    int Render(const QString& text, const MarkupCall& call = MarkupCall()) {
        return RenderReportText(
            item, text, call.y, call.left, call.right, call.baseSlot, call.colour, 0xFFFFFF,
            {.draw = call.draw == 1, .firstLine = call.firstLine == 1, .singleLine = call.singleLine == 1});
    }
    // Everything drawn so far forgotten.
    void Clear() {
        out.texts.clear();
        out.boxes.clear();
        out.pictures.clear();
        out.outlines.clear();
        out.lines.clear();
        out.paragraphs.clear();
    }
    // The words drawn, spaces alone left out, joined by "|".
    std::string Words() const {
        QStringList words;
        for (const DrawnText& t : out.texts)
            if (!t.text.trimmed().isEmpty()) words.append(t.text.trimmed());
        return words.join(u'|').toStdString();
    }

    // Built-in image `number`, width by height, made for this test.
    const QImage* Icon(int number, int width = 8, int height = 8) {
        tk::CreateImage(number, width, height, 24, 0x3060C0);
        icons_.push_back(number);
        return tk::ImageObject(number);
    }
    // Image-table slot `slot` holding image `id` with a picture of the size.
    ImageRecord& TableImage(int slot, qint32 id, const QString& name, int width, int height,
                            quint32 colour = 0x20A040) {
        ImageRecord& record = reportContent.imageTable[size_t(slot)];
        record.id = id;
        record.name = name;
        auto picture = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
        picture->fill(QColor::fromRgb(qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)));
        record.image = std::move(picture);
        return record;
    }
    static ImageHandle Picture(int width, int height) {
        auto picture = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
        picture->fill(Qt::darkBlue);
        return picture;
    }

    FixedWidthOutput out;
    ScopedTextOutput inPlace{out};
    PageItem item;

private:
    std::vector<int> icons_;
};

}  // namespace qm::test
