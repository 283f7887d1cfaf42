// The Images window's list: which images each filter lists, the eleven
// columns, the row colour, and the selection kept across a refill.

#include "ui/images_list.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <memory>

#include "model/content_state.h"
#include "model/records_state.h"
#include "model/settings_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr int kImagesTestWindow = 21;

// The test window holds one eleven-column list, and the shared tables hold one user and five
// images. SetUp writes the id, name, kind and user of slots 0 to 4 and the id and name of slot 6,
// and touches no other field. Slot 5 has to stay without an id, because the listing stops there.
struct ImagesList : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(tk::OpenWindow(kImagesTestWindow, 600, 400, u"Images"_s, 0));
        QStringList titles;
        QList<int> widths;
        for (int c = 0; c < 11; ++c) {
            titles << QString::number(c);
            widths << 50;
        }
        ASSERT_TRUE(tk::AddMultiList(kImagesList, tk::Place{kImagesTestWindow, 0, 0, 600, 400}, titles, widths));
        UserRecord owner;
        owner.id = 1;
        owner.login = u"larkspur"_s;
        schoolRecords.userList = {owner};
        // Kinds 0 to 3 and one no kind knows, then an empty slot that ends the table.
        const struct {
            qint32 id;
            const char* name;
            qint32 kind;
            qint32 user;
        } images[] = {{50, "logo.png", 1, 1}, {51, "sig.png", 2, 1}, {52, "plain.png", 0, 9},
                      {53, "face.jpg", 3, 1}, {54, "odd.png", 7, 1}};
        auto& table = reportContent.imageTable;
        for (size_t i = 0; i < std::size(images); ++i) {
            table[i].id = images[i].id;
            table[i].name = QString::fromLatin1(images[i].name);
            table[i].imagetype_id = images[i].kind;
            table[i].user_id = images[i].user;
        }
        table[6].id = 99;  // after the end: never listed
        table[6].name = u"hidden.png"_s;
    }
    void TearDown() override { tk::CloseWindow(kImagesTestWindow); }

    // Reads the first column in row order, so a comparison with its result checks the order of the
    // images as well as which ones are listed.
    static QStringList Names() {
        QStringList names;
        for (int row = 0; row < tk::ItemCount(kImagesList); ++row) names << tk::CellText(kImagesList, row, 0);
        return names;
    }
    // Gives the image id of the first selected row. A 0 can stand for no selection because the
    // images in these tests have ids of 50 and above.
    static qint64 Selected() {
        for (int row = 0; row < tk::ItemCount(kImagesList); ++row)
            if (tk::ItemState(kImagesList, row) & tk::kRowSelected) return tk::ItemData(kImagesList, row);
        return 0;
    }
};

// The steps share one list and must run in this order: -2 repeats the filter of the step before
// it, so it gives kind 1 again. Kind 0 appears under every filter here, while kind 7 appears only
// under -1.
TEST_F(ImagesList, EachFilterListsItsKindAndTheImagesWithoutOne) {
    const struct {
        int filter;
        QStringList names;
    } steps[] = {
        {-3, {u"plain.png"_s}},  // the starting filter matches no kind
        {-1, {u"logo.png"_s, u"sig.png"_s, u"plain.png"_s, u"face.jpg"_s, u"odd.png"_s}},
        {1, {u"logo.png"_s, u"plain.png"_s}},
        {-2, {u"logo.png"_s, u"plain.png"_s}},  // the last filter again
        {3, {u"plain.png"_s, u"face.jpg"_s}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.filter);
        EXPECT_EQ(FillImagesList(step.filter), 0);
        EXPECT_EQ(Names(), step.names);
    }
}

TEST_F(ImagesList, ARowHoldsElevenColumnsAndTheImageId) {
    auto& logo = reportContent.imageTable[0];
    logo.image = std::make_shared<QImage>(120, 40, QImage::Format_RGB32);
    logo.resizex = 5;
    logo.resizey = -6;
    logo.offsetx = 7;
    logo.offsety = -8;
    // Filter -1 leaves nothing out, so row numbers equal table slots: rows 0, 2 and 4 are
    // logo.png, plain.png and odd.png.
    FillImagesList(-1);
    const QStringList logoRow = tk::ItemText(kImagesList, 0).split(u'\t');
    ASSERT_EQ(logoRow.size(), 11);
    EXPECT_EQ(logoRow.mid(0, 9), QStringList({u"logo.png"_s, u"Logo"_s, u"120"_s, u"40"_s, u"5"_s, u"-6"_s, u"7"_s,
                                              u"-8"_s, u"larkspur"_s}));
    EXPECT_EQ(tk::ItemData(kImagesList, 0), 50);
    const QStringList plainRow = tk::ItemText(kImagesList, 2).split(u'\t');
    EXPECT_EQ(plainRow.mid(1, 3), QStringList({u"- - -"_s, QString(), QString()})) << "no picture loaded: no size";
    EXPECT_EQ(plainRow.value(8), u"- - -"_s) << "a teacher not in the list";
    EXPECT_EQ(tk::ItemText(kImagesList, 4).split(u'\t').value(1), u"- - -"_s) << "an unknown kind";
}

TEST_F(ImagesList, TheSelectedImageStaysSelectedWhereverItsRowMoves) {
    FillImagesList(-1);
    ASSERT_TRUE(tk::SelectItemByData(kImagesList, 53));
    // A new image listed first moves every row down.
    auto& table = reportContent.imageTable;
    // Copying from the back keeps each record until it has been moved on. The record in the last
    // slot drops out.
    std::move_backward(table.begin(), table.end() - 1, table.end());
    table[0] = ImageRecord{};
    table[0].id = 60;
    table[0].name = u"new.png"_s;
    FillImagesList(-2);
    EXPECT_EQ(Selected(), 53);
    EXPECT_EQ(tk::ItemData(kImagesList, 4), 53);

    // The shift down put id 53 in slot 4, so moving slots 5 onwards one place forward overwrites
    // it.
    std::move(table.begin() + 5, table.end(), table.begin() + 4);  // the selected image is deleted
    table[table.size() - 1] = ImageRecord{};
    FillImagesList(-2);
    // The row number must not be what is remembered: odd.png now stands in row 4, and it must not
    // inherit the selection.
    EXPECT_EQ(Selected(), 0);
}

}  // namespace
}  // namespace qm
