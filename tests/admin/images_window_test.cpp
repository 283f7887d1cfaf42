// The Images window and the image dialog offscreen over the demo school on
// a stand-in on loopback: the Images command and the picker, Delete and Save
// As..., Add and Edit driven by clicks, keys, drops and scripted requesters,
// and what reaches the service.

#include "admin/images_window.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

#include "../sync/download_test_support.h"
#include "admin_window_fixture.h"
#include "admin/image_dialog.h"
#include "core/crc.h"
#include "core/file_writer.h"
#include "core/json.h"
#include "core/resource_pack.h"
#include "model/content_state.h"
#include "toolkit/image_decode.h"
#include "core/reply_helpers.h"
#include "core/sinks.h"
#include "editor/image_boxes.h"
#include "model/image_lookup.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/signed_in.h"
#include "render/image_fitting.h"
#include "support/pack_icons.h"
#include "support/test_paths.h"
#include "support/text_printers.h"
#include "sync/image_download.h"
#include "toolkit/canvas.h"
#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/images_list.h"
#include "ui/main_window_state.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

// Also the dialog's index in `windowHeaderTable`, where the tests read its title and icon.
constexpr int kImageDialogWindow = 22;
constexpr int kPickingWindow = 24;  // stands for the teacher dialog
// Kept without a full stop because the two users of the window word it differently: the command's
// message adds a "." before `kClickOk`, the picker's goes straight on to it.
const QString kBusy = u"Images system being used by another window, please close the other window first"_s;
const QString kClickOk = u"\r\rClick OK to continue..."_s;


// Null while the list has no tree widget, so the window must be open before a test uses the
// result.
QTreeWidget* ImagesTree() { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(kImagesList)); }

// The service is sent base64 in the URL-safe alphabet without padding, and both options are needed
// to read it back. Bytes that are no picture give a null image, whose size matches none that a
// test expects.
QImage DecodedGraphic(const QString& graphic) {
    return QImage::fromData(
        QByteArray::fromBase64(graphic.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The icons the two windows show, by their numbers in the program's icon list.
void LoadWindowIcons() {
    test::LoadPackIcons({
        {3, "icons/m_add.png"},   {4, "icons/o_add.png"},     {7, "icons/m_edit.png"},  {8, "icons/o_edit.png"},
        {52, "icons/refresh.png"}, {53, "icons/ok.png"},       {54, "icons/cancel.png"}, {64, "icons/help.png"},
        {107, "images/portrait.png"}, {173, "icons/image.png"}, {200, "icons/plus.png"}, {201, "icons/edit.png"},
        {203, "icons/remove.png"}, {207, "icons/empty.png"},   {230, "icons/signature.png"},
    });
}

// The members of a request body after the envelope's, in the order sent.
struct SentMembers {
    // The order is kept in a list of its own because a QHash has none. A key sent twice would
    // stand twice in `keys`, while `values` would hold the later text.
    QStringList keys;
    QHash<QString, QString> values;
};

SentMembers MembersOf(const std::string& body) {
    JsonDocument doc;
    JsonError error;
    SentMembers sent;
    // A body that does not parse gives an empty result rather than a failure here; the caller's
    // own checks on keys or values then fail.
    if (!ParseJson(QByteArray::fromStdString(body), doc, error)) return sent;
    for (const JsonMember& member : doc.Root().Members()) {
        sent.keys << member.first.toString();
        sent.values.insert(member.first.toString(), member.second.Text());
    }
    return sent;
}

// DoubleClickRow, CloseBox, Type, ChooseKind and DropFile act on the real widgets and then call
// Serve, so the windows' handlers have run by the time they return. What reached the service is
// read back afterwards from the hub's log, through Writes and Uploads.
struct ImagesWindowTest : test::AdminWindowTest<ImagesWindowTest> {
    // Made anew for each test and removed with it, so the same file name in two tests never meets.
    // Within one test a second file of the same name overwrites the first.
    QTemporaryDir files;

    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials = {u"larkspur"_s, kPassword};
        signedIn.isAdministrator = 1;
        LoadWindowIcons();
        // A fatal failure inside a called function leaves only that function; the wrapper stops
        // the setup as well.
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow());
        ShowMainWindow();
    }
    void TearDown() override {
        for (int w : {kImageDialogWindow, kImagesWindow, kPickingWindow}) tk::CloseWindow(w);
        tk::FreeImage(kTrimImage);
        // TearDown also runs after a failed ASSERT, so a write fault set by a test that stopped
        // midway does not reach the next one.
        fileWriterFault.reset();
        AdminWindowTest::TearDown();
    }

    // The events served as the dispatcher and the main loop hand them on.
    static void Serve() {
        ServeEvents([](const tk::Event& e) {
            // Hiding does not end the handling: the same event still goes through the checks
            // below.
            if (e.kind == tk::kEventClose && e.window != kMainWindow && !tk::WindowTitle(e.window).isEmpty())
                HideDialogWindow(e.window);
            // Drops are handed on before the check for control actions, so they get through
            // whether or not that check would let them pass.
            if (e.kind == tk::kEventDrop && e.control == kTrimCanvas) HandleImageCanvasDrop(e);
            if (!tk::IsControlAction(e)) return;
            // Events are shared out by control number alone, both ends included. A control added
            // to either window must be numbered within its range, or its clicks are dropped here
            // and the test sees nothing happen.
            if (e.control >= kImagesList && e.control <= kImagesCancelButton) HandleImagesWindowControl(e);
            if (e.control >= kTrimScrollArea && e.control <= kImageCancelButton) HandleImageDialogControl(e);
        });
    }
    // Gives the first row whose Name cell matches exactly, or -1, which the tests use to show that
    // an image has left the list. Rows move when the list is filled again, so look the row up
    // afresh and do not keep it.
    static int RowOf(const QString& name) {
        for (int row = 0; row < tk::ItemCount(kImagesList); ++row)
            if (tk::CellText(kImagesList, row, 0) == name) return row;
        return -1;
    }
    // Clicks the rows of these images, the later ones with Ctrl held.
    static void SelectRows(const QStringList& names) { SelectNamedRows(ImagesTree(), names, RowOf); }
    static void DoubleClickRow(const QString& name) {
        QTreeWidget* tree = ImagesTree();
        // The item's rectangle is in the viewport's coordinates, so the click goes to the viewport
        // and not to the tree. The name must be listed: a row of -1 has no item to click.
        test::DoubleClickAt(tree->viewport(), tree->visualItemRect(tree->topLevelItem(RowOf(name))).center());
        Serve();
    }
    static QStringList ListedNames() {
        QStringList names;
        for (int row = 0; row < tk::ItemCount(kImagesList); ++row) names << tk::CellText(kImagesList, row, 0);
        return names;
    }
    static void CloseBox(int window) {
        QCloseEvent close;
        QApplication::sendEvent(tk::detail::WindowWidget(window), &close);
        Serve();
    }
    // Types into a field, as the keyboard would, over what it held.
    static void Type(int field, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(tk::detail::ControlWidget(field));
        ASSERT_NE(edit, nullptr);
        // With everything selected, the inserted text replaces the old. One key event carries the
        // whole text, since a line edit inserts the event's text and does not go by the key code.
        edit->selectAll();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &key);
        Serve();
    }
    // Picks the kind's row with the arrow keys, as the keyboard would.
    static void ChooseKind(int kind) {
        test::ArrowToEntry(kTrimKindList, kind);
        Serve();
    }
    static void DropFile(int control, const QString& path) {
        // The drag and drop events hold only a plain pointer to the data, so it has to live until
        // both have been sent.
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls({QUrl::fromLocalFile(path)});
        QWidget* widget = tk::detail::ControlWidget(control);
        ASSERT_NE(widget, nullptr);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        // Qt offers a drop only to a widget that accepted the drag, but sending events by hand
        // would skip that rule, so it is checked here.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        Serve();
    }
    QString PictureFile(const QString& name, int width, int height, QRgb colour) {
        const QString path = QDir(files.path()).filePath(name);
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The file is flushed and closed when `file` goes out of scope, so the caller gets the
        // path of a complete picture.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(download_test::PngBytes(width, height, colour));
        return path;
    }
    std::vector<std::string> Writes() {
        std::vector<std::string> commands;
        // The refresh, "getimages", is kept with the two writes so that a test can check its place
        // among them, such as three deletes followed by a single refresh. Other commands are left
        // out.
        for (const std::string& c : Commands())
            if (c == "deleteimage" || c == "uploadimage" || c == "getimages") commands.push_back(c);
        return commands;
    }
    std::vector<SentMembers> Uploads() {
        std::vector<SentMembers> sent;
        // Counts from the last ClearLog, and refused uploads are in it too, since the request was
        // still sent.
        for (const auto& entry : hub->Log())
            if (entry.command == "uploadimage") sent.push_back(MembersOf(entry.body));
        return sent;
    }
    void OpenAsAdministrator() {
        RunImagesCommand();
        Serve();
        ASSERT_TRUE(tk::WindowVisible(kImagesWindow));
    }
};

// ---- opening

TEST_F(ImagesWindowTest, TheCommandListsEveryImageWithoutThePickersButtons) {
    OpenAsAdministrator();
    // The owner is the number of the window that has the list in use; 7 is the value that goes
    // with the command, as against 24 or 12 for a picker.
    EXPECT_EQ(dialogFlags.imagesWindowOwner, 7);
    EXPECT_EQ(ListedNames(),
              QStringList({u"ashdown-signature.png"_s, u"broken-crc.png"_s, u"class-3P.jpg"_s, u"larkspur-logo.png"_s,
                           u"patel-signature.png"_s, u"portrait-ben-okoro.jpg"_s, u"portrait-lottie-fairweather.jpg"_s,
                           u"portrait-oliver-bennett.jpg"_s, u"scanned-note.png"_s}));
    QTreeWidget* tree = ImagesTree();
    ASSERT_EQ(tree->columnCount(), 11);
    QStringList titles;
    for (int c = 0; c < 11; ++c) titles << tree->headerItem()->text(c);
    EXPECT_EQ(titles, QStringList({u"Name"_s, u"Type"_s, u"Width"_s, u"Height"_s, u"Resize W"_s, u"Resize H"_s,
                                   u"Offset X"_s, u"Offset Y"_s, u"Owner"_s, u"Created"_s, u"Updated"_s}));
    const int logo = RowOf(u"larkspur-logo.png"_s);
    EXPECT_EQ(tk::CellText(kImagesList, logo, 1), u"Logo"_s);
    EXPECT_EQ(tk::CellText(kImagesList, logo, 8), u"larkspur"_s);
    EXPECT_EQ(tree->width(), 800);
    EXPECT_EQ(tree->height(), 400 - 89);
    for (int button : {kImagesOkButton, kImagesCancelButton})
        EXPECT_FALSE(tk::detail::ControlWidget(button)->isVisible()) << button;
    // Steps through the control numbers, so it needs the buttons from Help to Save As... to be
    // numbered without a gap.
    for (int button = kImagesHelpButton; button <= kImagesSaveAsButton; ++button)
        EXPECT_TRUE(tk::detail::ControlWidget(button)->isVisible()) << button;
    Grab(kImagesWindow, u"images_window.png"_s);
}

// A picture fetched and then let go to save memory is measured by its
// header; one never fetched shows no size rather than 0 by 0.
TEST_F(ImagesWindowTest, EveryPictureShowsItsSizeOrNoneButNeverZero) {
    OpenAsAdministrator();
    QHash<QString, QSize> fetched;
    for (ImageRecord& image : reportContent.imageTable) {
        // An id of 0 marks the end of the used entries in the table.
        if (image.id == 0) break;
        if (image.name == u"larkspur-logo.png"_s || image.name == u"class-3P.jpg"_s) {
            const ImageHandle picture = DownloadImage(signedIn.credentials, image.id, 0, 0, nullptr);
            ASSERT_TRUE(picture) << image.name.toStdString();
            fetched.insert(image.name, picture->size());
        }
    }
    // Drops the picture of each image, the two just fetched included, so a size in the list can no
    // longer come from a picture held by the record.
    for (ImageRecord& image : reportContent.imageTable) {
        if (image.id == 0) break;
        image.image.reset();
    }
    FillImagesList(kRepeatImagesFilter);
    Serve();
    for (int row = 0; row < tk::ItemCount(kImagesList); ++row) {
        const QString name = tk::CellText(kImagesList, row, 0);
        SCOPED_TRACE(name.toStdString());
        // A name that was not fetched gives an invalid QSize here, which is not used: the checks
        // below choose the empty text for it.
        const QSize size = fetched.value(name);
        EXPECT_EQ(tk::CellText(kImagesList, row, 2), fetched.contains(name) ? QString::number(size.width()) : QString());
        EXPECT_EQ(tk::CellText(kImagesList, row, 3), fetched.contains(name) ? QString::number(size.height()) : QString());
    }
    // Without this the test could pass on nothing: had neither name been found, each row would be
    // expected blank.
    EXPECT_EQ(fetched.size(), 2);
}

// Each row: who uses the window already, who asks for it, and what they get.
TEST_F(ImagesWindowTest, TheWindowServesOneUserAtATime) {
    enum Asker { Command, SchoolLogo, TeacherSignature };
    const struct Case {
        const char* what;
        // Written straight into the owner flag. Only for 7 is the list really opened beforehand;
        // with 24 the flag alone stands for a picker at work, so the window is expected to stay
        // closed.
        int usedBy;
        Asker asker;
        bool administrator;
        QString said;  // the message, empty for none
        bool opens;
        int usedAfter;
    } cases[] = {
        {"the command while the teacher dialog picks", 24, Command, true, kBusy + u"."_s + kClickOk, false, 24},
        {"a picker while the teacher dialog picks", 24, SchoolLogo, true, kBusy + kClickOk, false, 24},
        {"a picker while the command's list is open", 7, TeacherSignature, true, kBusy + kClickOk, true, 7},
        {"the command again over its own list", 7, Command, true, QString(), true, 7},
        {"the command for a teacher", 0, Command, false, u"You do not have permission to do that."_s, false, 0},
        {"a picker when the window is free", 0, SchoolLogo, true, QString(), true, 12},
    };
    // The windows that the pickers are opened for have to exist, as the picker disables its owner
    // while it is open.
    ASSERT_TRUE(tk::OpenWindow(kPickingWindow, 300, 200, programIdentity.programTitle, 0));
    ASSERT_TRUE(tk::OpenWindow(kSchoolDetailsWindow, 300, 200, programIdentity.programTitle, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.messages.clear();
        signedIn.isAdministrator = c.administrator ? 1 : 0;
        dialogFlags.imagesWindowOwner = c.usedBy;
        if (c.usedBy == 7) OpenImagesWindow(kAllImageKinds, kMainWindow);
        switch (c.asker) {
        case Command: RunImagesCommand(); break;
        case SchoolLogo: OpenImagePicker(kSchoolDetailsWindow, 1); break;
        case TeacherSignature: OpenImagePicker(kPickingWindow, 2); break;
        }
        Serve();
        const QStringList said = Said();
        if (c.said.isEmpty()) EXPECT_TRUE(said.isEmpty()) << said.join(u'|').toStdString();
        else EXPECT_EQ(said, QStringList(c.said));
        EXPECT_EQ(tk::WindowExists(kImagesWindow) && tk::WindowVisible(kImagesWindow), c.opens);
        EXPECT_EQ(dialogFlags.imagesWindowOwner, c.usedAfter);
        // Puts the windows back for the next row: the list hidden, and both owners enabled again
        // in case a picker left one held.
        if (tk::WindowExists(kImagesWindow)) HideDialogWindow(kImagesWindow);
        tk::SetWindowEnabled(kPickingWindow, true);
        tk::SetWindowEnabled(kSchoolDetailsWindow, true);
    }
    // TearDown closes the picking window but not this one.
    tk::CloseWindow(kSchoolDetailsWindow);
}

// ---- the administrator's list

// Each row: an image another teacher deletes first (refused here), and what
// the administrator is told.
TEST_F(ImagesWindowTest, DeleteAsksOnceDeletesEachSelectedImageInListOrderThenRefreshesOnce) {
    const struct Case {
        const char* what;
        const char* goneElsewhere;
    } cases[] = {
        {"every delete goes through", nullptr},
        {"a refused delete goes on with the next", "ashdown-signature.png"},
    };
    const QStringList chosen = {u"ashdown-signature.png"_s, u"class-3P.jpg"_s, u"patel-signature.png"_s};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The previous case deleted images at the service and in the program alike, so the service
        // is reseeded first and the program's table is then downloaded again from it.
        ASSERT_TRUE(hub->Reseed(error)) << error;
        DownloadImages(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1);
        OpenAsAdministrator();
        if (c.goneElsewhere != nullptr) {
            const int slot = FindImageByName(QString::fromLatin1(c.goneElsewhere));
            // Marks the record deleted at the service only. The program still lists the image and
            // can select it, and its delete is then answered with "Record not found."
            Mutate("images", reportContent.imageTable[size_t(slot)].id, "deleted_id", "2", true);
        }
        hub->ClearLog();
        answers.messages.clear();
        // Clicked out of order: the deletes follow the list.
        SelectRows({chosen[2], chosen[0], chosen[1]});
        // The ids are read before the click, as the rows are gone after it. `chosen` is in the
        // list's alphabetical order, so `ids` is the order in which the deletes should be sent.
        std::vector<QString> ids;
        for (const QString& name : chosen) ids.push_back(QString::number(tk::ItemData(kImagesList, RowOf(name))));
        Click(kImagesDeleteButton);
        const QStringList said = Said();
        // One question covers all three images. Only the refused delete adds a second message.
        ASSERT_EQ(said.size(), c.goneElsewhere != nullptr ? 2 : 1);
        EXPECT_EQ(said[0], u"Are you sure you want to delete 3 images?"_s);
        if (c.goneElsewhere != nullptr) {
            EXPECT_TRUE(said[1].startsWith(u"Unable to delete image."_s)) << said[1].toStdString();
            EXPECT_TRUE(said[1].contains(u"Record not found."_s));
        }
        // The same in both cases: a refusal neither stops the later deletes nor causes another
        // refresh.
        EXPECT_EQ(Writes(), (std::vector<std::string>{"deleteimage", "deleteimage", "deleteimage", "getimages"}));
        std::vector<QString> olds;
        for (const auto& entry : hub->Log())
            if (entry.command == "deleteimage") olds.push_back(MembersOf(entry.body).values.value(u"old"_s));
        EXPECT_EQ(olds, ids) << "list order, not click order";
        for (const QString& name : chosen) {
            EXPECT_LT(FindImageByName(name), 0) << name.toStdString();
            EXPECT_LT(RowOf(name), 0) << name.toStdString();
        }
        // Nine images less three. The refused one has gone as well, so both cases end at 6.
        EXPECT_EQ(ListedNames().size(), 6) << ListedNames().join(u',').toStdString();
        HideDialogWindow(kImagesWindow);
    }
}

TEST_F(ImagesWindowTest, ADeletedImageLeavesItsSlotBeforeTheListComesBack) {
    OpenAsAdministrator();
    // The refresh after the delete brings nothing: what the list shows is
    // what the delete itself left.
    hub->AddFault({.endpoint = "getimages", .mode = "http", .count = -1, .status = 500, .text = ""});
    SelectRows({u"patel-signature.png"_s});
    // Read while the row is still there. Afterwards the image is looked for in two places: by id
    // in the program's table and by name in the list.
    const qint32 id = qint32(tk::ItemData(kImagesList, RowOf(u"patel-signature.png"_s)));
    Click(kImagesDeleteButton);
    EXPECT_EQ(CountOf("deleteimage"), 1u);
    EXPECT_LT(FindImageById(id), 0);
    EXPECT_LT(RowOf(u"patel-signature.png"_s), 0);
}

// Each row: the rows selected, the file names answered (empty: Cancel), a
// write that fails, and what is asked and written.
TEST_F(ImagesWindowTest, SaveAsAsksForEachSelectedPictureInListOrderAndWritesPngs) {
    const struct Case {
        const char* what;
        QStringList rows;
        // A null string stands for Cancel. There is one answer for each requester expected, not
        // for each row selected: two rows with one that is no picture need a single answer.
        QStringList answers;
        bool failWrites;
        QStringList proposed;
        // May be shorter than `answers`: file i has to be readable exactly when i is below this
        // count. For the failed write the list is empty, so 0 < 0 is false and "d.png" must not
        // load.
        QList<QSize> written;  // the sizes of the answered files, in order
        QStringList said;
    } cases[] = {
        {"two pictures", {u"class-3P.jpg"_s, u"larkspur-logo.png"_s}, {u"a.png"_s, u"b.png"_s}, false,
         {u"class-3P.png"_s, u"larkspur-logo.png"_s}, {QSize(160, 100), QSize(120, 40)},
         {u"Are you sure you want to save 2 images locally?"_s}},
        {"one that is no picture is skipped", {u"scanned-note.png"_s, u"class-3P.jpg"_s}, {u"c.png"_s}, false,
         {u"class-3P.png"_s}, {QSize(160, 100)}, {u"Are you sure you want to save 2 images locally?"_s}},
        {"a cancelled requester writes nothing", {u"larkspur-logo.png"_s}, {QString()}, false,
         {u"larkspur-logo.png"_s}, {}, {u"Are you sure you want to save 1 image locally?"_s}},
        {"a failed write says so", {u"larkspur-logo.png"_s}, {u"d.png"_s}, true, {u"larkspur-logo.png"_s}, {},
         {u"Are you sure you want to save 1 image locally?"_s, u"Unable to save image."_s}},
    };
    OpenAsAdministrator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.messages.clear();
        tk::requesterScript.calls.clear();
        // Cancel has to stay a null string. Joined to the folder it would become the folder's own
        // path, and so an answer.
        for (const QString& answer : c.answers)
            tk::requesterScript.answers.push_back(answer.isNull() ? QString() : QDir(files.path()).filePath(answer));
        // Any PNG is longer than 10 bytes, so the write starts and then breaks off partway. The
        // fault is lifted right after the click, before the files are read back.
        if (c.failWrites) fileWriterFault.failAfterBytes = 10;
        SelectRows(c.rows);
        Click(kImagesSaveAsButton);
        fileWriterFault.reset();
        QStringList proposed;
        for (const tk::RequesterCall& call : tk::requesterScript.calls) {
            EXPECT_EQ(call.kind, u"save"_s);
            EXPECT_EQ(call.title, u"Save image as..."_s);
            EXPECT_EQ(call.patterns, u"Png (*.png)|*.png"_s);
            // The requester's prompt holds the file name that was proposed.
            proposed << call.prompt;
        }
        EXPECT_EQ(proposed, c.proposed);
        EXPECT_EQ(Said(), c.said);
        for (qsizetype i = 0; i < c.answers.size(); ++i) {
            if (c.answers[i].isNull()) continue;
            const QString path = QDir(files.path()).filePath(c.answers[i]);
            QImage png;
            const bool read = png.load(path, "PNG");
            EXPECT_EQ(read, i < c.written.size()) << path.toStdString();
            if (read) {
                EXPECT_EQ(png.size(), c.written[i]);
            }
        }
    }
}

TEST_F(ImagesWindowTest, TheProposedFileNameIsTheImagesNameMadeSafe) {
    // The last extension is replaced by ".png", or added when there is none. Spaces and dots at
    // the end of the stem go, so "scan...jpg" gives "scan.png". Slashes turn into underscores, and
    // so does a leading dot: ".profile.png" gives "_profile.png". A stem with nothing left, as
    // from "..png" or an empty name, becomes "image".
    const struct {
        const char* name;
        const char* proposed;
    } cases[] = {
        {"class-3P.jpg", "class-3P.png"},   {"crest", "crest.png"},
        {" Head's signature .png", "Head's signature.png"}, {"scan...jpg", "scan.png"},
        {"reports/../../.bashrc", "reports_.._.._.png"}, {".profile.png", "_profile.png"},
        {"..png", "image.png"}, {"", "image.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposedImageFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.proposed)) << c.name;
}

// ---- the picker

struct PickerCase {
    const char* what;
    const char* row;  // selected before the button, nullptr for none
    enum Close { Ok, Cancel, CloseBox } close;
    // 0 and -1 differ: Ok without a row sets the choice to 0, for blank, while Cancel and the
    // close box must not touch it.
    qint32 choice;  // control 529's data afterwards; -1: left as it was
    QStringList said;
};

TEST_F(ImagesWindowTest, ThePickerGivesItsChoiceToTheTeacherDialog) {
    const PickerCase cases[] = {
        {"Ok with no row", nullptr, PickerCase::Ok, 0, {u"Nothing selected, image set to blank."_s}},
        {"Ok with a signature", "patel-signature.png", PickerCase::Ok, 52, {}},
        {"Cancel", "patel-signature.png", PickerCase::Cancel, -1, {}},
        {"the close box", "ashdown-signature.png", PickerCase::CloseBox, -1, {}},
    };
    ASSERT_TRUE(tk::OpenWindow(kPickingWindow, 500, 300, programIdentity.programTitle, 0));
    // Only the two controls that the picker writes to are built: the button whose data is the
    // choice and the box that shows the signature.
    ASSERT_TRUE(tk::AddButton(kSignatureChoice, tk::Place{kPickingWindow, 4, 4, 120, 25}, u"Select"_s));
    ASSERT_TRUE(tk::AddPictureBox(kSignatureBox, tk::Place{kPickingWindow, 4, 40, 466, 228}));
    tk::ShowWindow(kPickingWindow);
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.what);
        answers.messages.clear();
        // 77 is neither blank nor the id of the signature picked, so finding it afterwards shows
        // that the picker left the choice alone. The box's picture is freed as well, so that no
        // row sees one drawn by an earlier row.
        tk::SetControlData(kSignatureChoice, 77);
        tk::FreeImage(kSignatureBoxImage);
        ASSERT_TRUE(OpenImagePicker(kPickingWindow, 2));
        Serve();
        EXPECT_EQ(dialogFlags.imagesWindowOwner, kPickingWindow);
        EXPECT_FALSE(tk::WindowEnabled(kPickingWindow)) << "held while it picks";
        EXPECT_EQ(ListedNames(), QStringList({u"ashdown-signature.png"_s, u"broken-crc.png"_s, u"class-3P.jpg"_s,
                                              u"patel-signature.png"_s, u"scanned-note.png"_s}))
            << "signatures and the images of no kind";
        for (int button : {kImagesOkButton, kImagesCancelButton})
            EXPECT_TRUE(tk::detail::ControlWidget(button)->isVisible()) << button;
        if (c.row != nullptr) SelectRows({QString::fromLatin1(c.row)});
        if (c.close == PickerCase::Ok) Click(kImagesOkButton);
        else if (c.close == PickerCase::Cancel) Click(kImagesCancelButton);
        else CloseBox(kImagesWindow);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(tk::ControlData(kSignatureChoice), c.choice < 0 ? 77 : c.choice);
        EXPECT_TRUE(tk::WindowEnabled(kPickingWindow));
        EXPECT_EQ(dialogFlags.imagesWindowOwner, 0);
        EXPECT_FALSE(tk::WindowVisible(kImagesWindow));
        if (c.choice > 0) {
            // The signature is drawn into the box: its dark ink, not the sample's.
            const QImage box = tk::ImageCopy(kSignatureBoxImage);
            ASSERT_FALSE(box.isNull());
            // The point is halfway across and a third of the way down: in a picture of 466 by 228
            // that is (233, 76). The colour must match exactly.
            EXPECT_EQ(box.pixelColor(box.width() / 2, box.height() / 3), QColor(0x20, 0x30, 0x20));
        }
    }
}

// ---- the image dialog

TEST_F(ImagesWindowTest, AddingALogoSendsTheCanvasPictureAndOffersAnother) {
    OpenAsAdministrator();
    Click(kImagesAddButton);
    ASSERT_TRUE(tk::WindowVisible(kImageDialogWindow));
    EXPECT_FALSE(tk::WindowEnabled(kImagesWindow)) << "the dialog holds its owner";
    EXPECT_EQ(windowHeaderTable.windowHeaders[22].title, u"Add Image"_s);
    EXPECT_EQ(windowHeaderTable.windowHeaders[22].icon, 8365);
    ChooseKind(1);
    // Assigning replaces the whole queue of answers, so nothing left from an earlier step can be
    // taken by this requester.
    tk::requesterScript.answers = {PictureFile(u"crest.png"_s, 200, 100, qRgb(0x1F, 0x5F, 0xAA))};
    Click(kImageLoadButton);
    ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
    EXPECT_EQ(tk::requesterScript.calls[0].title, u"Load Image"_s);
    EXPECT_EQ(tk::requesterScript.calls[0].patterns,
              u"All images|*.jpg;*.jpeg;*.png;*.bmp|JPEG|*.jpg;*.jpeg|PNG|*.png|BMP|*.bmp"_s);
    // When adding, the name is taken from the file without its extension. A file dropped on the
    // edited logo gives "crest.png" instead.
    EXPECT_EQ(tk::GetText(kImageNameField), u"crest"_s);
    EXPECT_EQ(tk::GetText(kTrimWidthLabel), u"Image Width:200"_s);
    // The canvas has the size that goes with kind 1, whatever the picture measures; this one is
    // 200 by 100.
    EXPECT_EQ(QSize(tk::ControlWidth(kTrimCanvas), tk::ControlHeight(kTrimCanvas)), QSize(372, 344));
    Grab(kImageDialogWindow, u"image_dialog.png"_s);

    Click(kImageOkButton);
    const std::vector<SentMembers> sent = Uploads();
    ASSERT_EQ(sent.size(), 1u);
    // Cut from `name` on, so that members sent before it do not matter to the check.
    const QStringList order = sent[0].keys.mid(sent[0].keys.indexOf(u"name"_s));
    EXPECT_EQ(order, QStringList({u"name"_s, u"graphic"_s, u"crc"_s, u"imagetype"_s, u"resizex"_s, u"resizey"_s,
                                  u"offsetx"_s, u"offsety"_s}));
    // `old` carries the id of the image being replaced, so an added one must be sent without it.
    EXPECT_FALSE(sent[0].keys.contains(u"old"_s));
    const QString graphic = sent[0].values.value(u"graphic"_s);
    // The picture is fitted to the canvas with its shape kept: 372 / 200 = 1.86, and 100 * 1.86 =
    // 186, which is within the canvas height of 344. What is sent is this fitted picture, not the
    // file's own 200 by 100.
    EXPECT_EQ(DecodedGraphic(graphic).size(), QSize(372, 186));
    // The checksum is taken over the base64 text as sent, not over the bytes it decodes to.
    EXPECT_EQ(sent[0].values.value(u"crc"_s).toLongLong(), ComputeTextChecksum(graphic));
    EXPECT_EQ(sent[0].values.value(u"imagetype"_s), u"1"_s);
    EXPECT_EQ(Said(), QStringList({u"Do you want to add another?"_s}));
    EXPECT_GE(FindImageByName(u"crest"_s), 0) << "the list came back with it";
    EXPECT_GE(RowOf(u"crest"_s), 0);
    // Yes: the dialog stays for the next one, empty, with the same kind.
    EXPECT_TRUE(tk::WindowVisible(kImageDialogWindow));
    EXPECT_EQ(tk::GetText(kImageNameField), QString());
    EXPECT_EQ(tk::GetState(kTrimKindList), 1);
    EXPECT_FALSE(tk::ImageExists(kTrimImage));
    EXPECT_FALSE(tk::WindowEnabled(kImagesWindow));

    // No picture this time: nothing is sent.
    answers.messages.clear();
    Click(kImageOkButton);
    EXPECT_EQ(Said(), QStringList({u"Please load a picture first."_s}));
    EXPECT_EQ(Uploads().size(), 1u);

    // The service refuses: the dialog keeps the picture to try again.
    answers.messages.clear();
    tk::requesterScript.answers = {PictureFile(u"seal.png"_s, 60, 60, qRgb(0xAA, 0x10, 0x10))};
    Click(kImageLoadButton);
    // The fault serves one upload: the second Ok below goes through without its being lifted.
    hub->AddFault({.endpoint = "uploadimage", .mode = "statustext", .text = "Storage is full."});
    Click(kImageOkButton);
    ASSERT_EQ(Said().size(), 1);
    EXPECT_TRUE(Said()[0].startsWith(u"Unable to add image."_s)) << Said()[0].toStdString();
    EXPECT_TRUE(Said()[0].contains(u"Storage is full."_s));
    EXPECT_TRUE(tk::WindowVisible(kImageDialogWindow));
    EXPECT_EQ(tk::GetText(kImageNameField), u"seal"_s);
    // Still the loaded size and not one fitted to the canvas, so the retry starts from the same
    // picture as the refused attempt.
    EXPECT_EQ(tk::ImageWidth(kTrimImage), 60) << "the picture is still there to send";
    answers.messages.clear();
    // Answers the question about adding another, which comes only after an upload that succeeded.
    answers.answers = {kAnswerNo};
    Click(kImageOkButton);
    // The log has not been cleared since the dialog opened: the crest, the refused seal and the
    // seal sent again make three.
    EXPECT_EQ(Uploads().size(), 3u);
    EXPECT_EQ(Uploads().back().values.value(u"name"_s), u"seal"_s);
    EXPECT_FALSE(tk::WindowVisible(kImageDialogWindow)) << "No closes it";
    EXPECT_TRUE(tk::WindowEnabled(kImagesWindow));
}

// Each row: what the administrator does in the dialog opened by a double
// click on the logo's row, then what Ok sends.
TEST_F(ImagesWindowTest, EditingSendsOnlyWhenSomethingChanged) {
    const struct Case {
        const char* what;
        // Takes the test because PictureFile needs its temporary folder; the static helpers can be
        // called without it.
        std::function<void(ImagesWindowTest&)> act;
        bool sends;
        QHash<QString, QString> members;  // some of what is sent
    } cases[] = {
        {"nothing changed", [](ImagesWindowTest&) {}, false, {}},
        {"only Offset X", [](ImagesWindowTest&) { Type(kImageOffsetXField, u"12"_s); }, true,
         {{u"old"_s, u"50"_s}, {u"offsetx"_s, u"12"_s}, {u"offsety"_s, u"0"_s}, {u"name"_s, u"larkspur-logo.png"_s}}},
        {"a file dropped on the canvas",
         [](ImagesWindowTest& t) {
             DropFile(kTrimCanvas, t.PictureFile(u"crest.png"_s, 90, 90, qRgb(0x10, 0x80, 0x10)));
             EXPECT_EQ(tk::GetText(kImageNameField), u"crest.png"_s);
             // The Ok button's data is the mark for a changed image; Ok sends nothing while it is
             // not set.
             EXPECT_EQ(tk::ControlData(kImageOkButton), 1) << "changed";
         },
         true, {{u"old"_s, u"50"_s}, {u"name"_s, u"crest.png"_s}}},
        {"the kind", [](ImagesWindowTest&) { ChooseKind(0); }, true, {{u"old"_s, u"50"_s}, {u"imagetype"_s, u"0"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // An earlier row may have renamed the logo to "crest.png" or changed its kind, while each
        // row starts by finding "larkspur-logo.png" with its first values.
        ASSERT_TRUE(hub->Reseed(error)) << error;
        DownloadImages(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1);
        OpenAsAdministrator();
        hub->ClearLog();
        pageItemList.reset();
        // Building the page again would remove this single made-up item. It is therefore expected
        // to survive exactly when nothing was sent.
        pageItemList.Add().type = 999;  // stands for the open page
        DoubleClickRow(u"larkspur-logo.png"_s);
        ASSERT_TRUE(tk::WindowVisible(kImageDialogWindow)) << Said().join(u'|').toStdString();
        EXPECT_EQ(windowHeaderTable.windowHeaders[22].title, u"Edit Image"_s);
        EXPECT_EQ(windowHeaderTable.windowHeaders[22].icon, 16557);
        EXPECT_EQ(tk::GetText(kImageNameField), u"larkspur-logo.png"_s);
        EXPECT_EQ(tk::GetState(kTrimKindList), 1);
        EXPECT_EQ(tk::GetText(kImageOffsetXField), u"0"_s);
        EXPECT_EQ(tk::ImageWidth(kTrimImage), 120);
        c.act(*this);
        Click(kImageOkButton);
        const std::vector<SentMembers> sent = Uploads();
        // ASSERT, because the loop below reads `sent[0]`. The row that sends nothing has no
        // members either, so there the loop does not run.
        ASSERT_EQ(sent.size(), c.sends ? 1u : 0u);
        for (auto it = c.members.cbegin(); it != c.members.cend(); ++it)
            EXPECT_EQ(sent[0].values.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_FALSE(tk::WindowVisible(kImageDialogWindow));
        EXPECT_TRUE(tk::WindowEnabled(kImagesWindow));
        EXPECT_EQ(pageItemList.Count() == 1 && pageItemList.At(0)->type == 999, !c.sends)
            << "a sent change builds the open page again";
        HideDialogWindow(kImagesWindow);
    }
}

TEST_F(ImagesWindowTest, TheKindSizesTheCanvasOfTheEditedPicture) {
    OpenAsAdministrator();
    DoubleClickRow(u"larkspur-logo.png"_s);  // 120 x 40
    // Starts with a kind other than the logo's own 1, so each choice is a real change. Kind 0
    // gives the canvas the picture's own 120 by 40; the others have fixed sizes whatever the
    // picture.
    const struct {
        int kind;
        QSize canvas;
    } cases[] = {{2, {466, 228}}, {3, {345, 423}}, {0, {120, 40}}, {1, {372, 344}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ChooseKind(c.kind);
        EXPECT_EQ(QSize(tk::ControlWidth(kTrimCanvas), tk::ControlHeight(kTrimCanvas)), c.canvas);
        // The scrolled area has to follow the canvas, or part of a wider canvas could not be
        // reached.
        EXPECT_EQ(tk::ScrollInnerWidth(kTrimScrollArea), c.canvas.width());
        // The last step returns to the kind the image had at first, and it still counts as
        // changed: the mark records that a choice was made, not whether the values differ.
        EXPECT_EQ(tk::ControlData(kImageOkButton), 1);
    }
}

}  // namespace
}  // namespace qm
