#pragma once

// Shared set-up of the interface helper tests: the icons they need, loaded
// from the program's pack under their icon-list numbers, the interface fonts,
// synthetic images, and grabs of windows.

#include "core/resource_pack.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/icon_cache_state.h"
#include "ui/ui_state.h"
#include "ui/window_headers_state.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::uitest {

// Icon-list numbers of the pictures the tests use.
struct NumberedIcon {
    int number;
    const char* entry;
};

inline void LoadIcons() {
    static const char* const kPairs[] = {"browse", "add", "ok", "edit", "delete", "error", "warning",
                                         "information", "question", "alert"};
    for (int k = 1; k <= 10; ++k) {
        for (const char* kind : {"m_", "o_"}) {
            const QString name = QStringLiteral("icons\\") + QLatin1String(kind) + QLatin1String(kPairs[k - 1]) +
                                 QStringLiteral(".png");
            const int number = kind[0] == 'm' ? 2 * k - 1 : 2 * k;
            ASSERT_EQ(tk::DecodeImage(LoadPackEntry(ProgramPack(), name), number), number) << name.toStdString();
        }
    }
    static const NumberedIcon kIcons[] = {
        {0, "icons\\shaded.png"}, {52, "icons\\refresh.png"}, {53, "icons\\ok.png"},    {54, "icons\\cancel.png"},
        {64, "icons\\help.png"},  {76, "icons\\comment.png"}, {200, "icons\\plus.png"}, {255, "icons\\students.png"},
    };
    for (const NumberedIcon& icon : kIcons)
        ASSERT_EQ(tk::DecodeImage(LoadPackEntry(ProgramPack(), QString::fromLatin1(icon.entry)), icon.number),
                  icon.number)
            << icon.entry;
}

// A 32-bit image of one colour (0xAABBGGRR) at `number`.
inline int SolidImage(int number, int width, int height, quint32 abgr) {
    const int n = tk::CreateImage(number, width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) tk::SetImagePixel(n, x, y, abgr);
    return n;
}

inline QImage Grab(int window) {
    QWidget* widget = tk::detail::WindowWidget(window);
    return widget ? widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// 0xBBGGRR of a grabbed pixel.
inline quint32 Bgr(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return quint32(qBlue(p)) << 16 | quint32(qGreen(p)) << 8 | quint32(qRed(p));
}

inline bool Near(quint32 a, quint32 b, int tolerance = 12) {
    for (int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// Fresh helper state for every test; the icons and fonts are loaded once.
class UiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadIcons();
        LoadInterfaceFonts();
    }
    void SetUp() override {
        programIdentity.programTitle = QStringLiteral("Quillmark");
        firstValues.reset();
        windowHeaderTable.windowHeaders.assign(windowHeaderTable.windowHeaders.size(), WindowHeader());
        iconCache.smallIconCache.assign(iconCache.smallIconCache.size(), nullptr);
        schoolDetails.reset();
        windowDisableState.reset();
        timerDispatch.reset();
        buttonFaceState.reset();
        requesterState.reset();
        translationState.reset();
    }
};

}  // namespace qm::uitest
