// The two layout editor windows offscreen over the demo school on a
// stand-in: opened by the layout list's calls, driven by real clicks, keys
// and drops and by posted events through the dispatcher, and what their Ok
// sends and downloads.

#include "handlers/layout_editor_controls.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>

#include "../sync/download_test_support.h"
#include "handlers/event_dispatch.h"
#include "layout/custom_surface_editor.h"
#include "layout/grid_layout_editor.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/page_items_state.h"
#include "model/section_list.h"
#include "model/report_page_state.h"
#include "render/report_page.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

QTreeWidget* Tree(int control) { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(control)); }


struct LayoutEditorWindows : download_test::DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        SignedInAs(u"larkspur"_s);
        programIdentity.programTitle = u"Quillmark"_s;
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 300, 200, programIdentity.programTitle, tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
        hub->ClearLog();
    }
    void TearDown() override {
        for (int w : {kSectionSubjectWindow, kCustomSurfaceEditorWindow, kGridLayoutEditorWindow, kLayoutEditorWindow,
                      kAdvancedLayoutWindow, kMainWindow})
            tk::CloseWindow(w);
        windowHeaderTable.reset();
        tk::ClearEvents();
        DownloadFixture::TearDown();
    }
    void SignedInAs(const QString& login) {
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials.user = login;
        signedIn.credentials.password = kPassword;
    }

    // The events as the main loop hands them to the dispatcher.
    void Serve() {
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
            if (e.kind == tk::kEventControl) HandleControlEvent(e);
            else if (e.kind == tk::kEventMenu) HandleMenuEvent(e);
            else if (e.kind == tk::kEventDrop) HandleDropEvent(e);
        }
    }
    void Open(LayoutEditMode mode, qint32 profile, bool clone = false, int owner = kMainWindow) {
        layoutEdit.layoutEditMode = mode;
        OpenLayoutEditor(qm::Credentials{signedIn.credentials.user, kPassword}, profile, owner, clone);
        Serve();
    }
    void ClickButton(int control) {
        QWidget* button = tk::detail::ControlWidget(control);
        ASSERT_NE(button, nullptr);
        test::ClickAt(button, button->rect().center());
        Serve();
    }
    void ClickRow(int list, int row) {
        QTreeWidget* tree = Tree(list);
        test::ClickAt(tree->viewport(), tree->visualItemRect(tree->topLevelItem(row)).center());
        Serve();
    }
    // A control event as the dispatcher gets it.
    void Post(int control, int subtype = tk::kSubClick) {
        tk::Event e;
        e.kind = tk::kEventControl;
        e.control = control;
        e.subtype = subtype;
        e.window = tk::ControlWindow(control);
        tk::QueueEvent(e);
        Serve();
    }
    static QStringList Column(int list, int column = 0) {
        QStringList cells;
        for (int row = 0; row < tk::ItemCount(list); ++row) cells << tk::CellText(list, row, column);
        return cells;
    }
    QStringList UploadBodies() {
        QStringList bodies;
        for (const auto& entry : hub->Log())
            if (entry.command == "uploadprofile") bodies << QString::fromStdString(entry.body);
        return bodies;
    }
    const ProfileRecord* Profile(const QString& name) {
        for (const ProfileRecord& p : std::as_const(schoolRecords.profileList))
            if (p.name == name) return &p;
        return nullptr;
    }
    void Grab(int window, const char* name) {
        const QImage shot = tk::detail::WindowWidget(window)->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        shot.save(QDir::temp().filePath(QString::fromLatin1(name)));
    }
    static QString Title(int window) { return windowHeaderTable.windowHeaders[size_t(window)].title; }
    static int Overlay(int window) { return IconOverlay(windowHeaderTable.windowHeaders[size_t(window)].icon); }
};

TEST_F(LayoutEditorWindows, AddLayoutStartsWithOneFrontPageSquareAndPortrait) {
    Open(LayoutEditMode::Add, -1);
    ASSERT_TRUE(tk::WindowVisible(kLayoutEditorWindow));
    EXPECT_EQ(Title(kLayoutEditorWindow), u"Add Layout"_s);
    EXPECT_EQ(Overlay(kLayoutEditorWindow), kOverlayAdd);
    EXPECT_EQ(tk::ItemText(kSectionSummaryList, 0), u"Frontpage\t2500\t"_s);
    EXPECT_EQ(tk::ItemCount(kSectionSummaryList), 1);
    EXPECT_EQ(tk::GetState(kLayoutBorderNone) & 1, 0);
    EXPECT_EQ(tk::GetState(kLayoutBorderNone + 1) & 1, 1);
    EXPECT_EQ(tk::GetState(kLayoutBorderNone + 2) & 1, 0);
    EXPECT_EQ(tk::GetState(kLayoutOrientationToggle) & 1, 0);
    EXPECT_EQ(tk::GetText(kLayoutNameField), QString());
    EXPECT_EQ(tk::FocusedControl(kLayoutEditorWindow), kLayoutNameField);
    EXPECT_FALSE(tk::WindowEnabled(kMainWindow));
    EXPECT_EQ(tk::ControlHeight(kSectionSummaryList), tk::InnerHeight(kLayoutEditorWindow) - kHeaderHeight - 97);
    Grab(kLayoutEditorWindow, "layout_editor_add.png");
}

TEST_F(LayoutEditorWindows, EditAndCloneTitlesNamesAndIcons) {
    const struct {
        LayoutEditMode mode;
        qint32 profile;
        bool clone;
        int window;
        QString title, name;
        qint64 data;
        int overlay;
    } cases[] = {
        {LayoutEditMode::Edit, 20, false, kLayoutEditorWindow, u"Edit Layout"_s, u"Standard KS2"_s, 20, kOverlayEdit},
        {LayoutEditMode::Clone, 20, true, kLayoutEditorWindow, u"Clone Layout"_s, u"Standard KS2 clone"_s, 0,
         kOverlayAdd},
        {LayoutEditMode::Edit, 21, false, kAdvancedLayoutWindow, u"Edit Advanced Layout"_s, u"EYFS Profile"_s, 21,
         kOverlayEdit},
        {LayoutEditMode::Clone, 21, true, kAdvancedLayoutWindow, u"Clone Advanced Layout"_s, u"EYFS Profile clone"_s,
         0, kOverlayAdd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        Open(c.mode, c.profile, c.clone);
        ASSERT_TRUE(tk::WindowVisible(c.window));
        const int name = c.window == kLayoutEditorWindow ? kLayoutNameField : kAdvancedNameField;
        EXPECT_EQ(Title(c.window), c.title);
        EXPECT_EQ(tk::GetText(name), c.name);
        EXPECT_EQ(tk::ControlData(name), c.data);
        EXPECT_EQ(Overlay(c.window), c.overlay);
        CancelLayoutWindow(c.window);
        EXPECT_FALSE(tk::WindowVisible(c.window));
    }
    Open(LayoutEditMode::Edit, 21);
    EXPECT_EQ(Column(kAdvancedSectionList).mid(0, 3), (QStringList{u"Header"_s, u"Subject Start"_s, u"Title"_s}));
    EXPECT_EQ(tk::ItemCount(kSectionPalette), 13);
    Grab(kAdvancedLayoutWindow, "layout_editor_advanced.png");
}

TEST_F(LayoutEditorWindows, ASecondOpeningOverAnOwnerIsRefused) {
    Open(LayoutEditMode::Edit, 20);
    recorded.messages.clear();
    Open(LayoutEditMode::Edit, 21);  // the other window
    Open(LayoutEditMode::Add, -1);   // the same one
    EXPECT_FALSE(tk::WindowVisible(kAdvancedLayoutWindow));
    ASSERT_EQ(recorded.messages.size(), 2);
    EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(u"Cannot open window as it's already in use."_s));
    EXPECT_EQ(tk::GetText(kLayoutNameField), u"Standard KS2"_s);  // the first keeps its state
}

TEST_F(LayoutEditorWindows, ReturnInTheAdvancedWindowCyclesTheFocus) {
    Open(LayoutEditMode::Edit, 21);
    ASSERT_EQ(tk::FocusedControl(kAdvancedLayoutWindow), kAdvancedNameField);
    QWidget* window = tk::detail::WindowWidget(kAdvancedLayoutWindow);
    window->activateWindow();
    for (int expected : {kSectionPalette, kAdvancedAddButton, kSectionPalette, kAdvancedAddButton}) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        QApplication::sendEvent(focus, &press);
        Serve();
        EXPECT_EQ(tk::FocusedControl(kAdvancedLayoutWindow), expected);
    }
}

TEST_F(LayoutEditorWindows, RowsDraggedFromAPaletteGoInWhereDropped) {
    Open(LayoutEditMode::Add, -1);
    ClickRow(kAvailableSubjectsList, 0);
    const qint64 subject = tk::ItemData(kAvailableSubjectsList, 0);
    const int palette = tk::ItemCount(kAvailableSubjectsList);
    QTreeWidget* list = Tree(kSectionSummaryList);
    const auto drop = [&](int source, QPoint at) {
        QMimeData mime;
        mime.setData(u"application/x-quillmark-row"_s, QByteArray::number(source));
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &dropped);
        Serve();
    };
    drop(kAvailableSubjectsList, list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_EQ(layoutEdit.editedSectionList, u"S,"_s + QString::number(subject) + u":F,,2500,1"_s);
    EXPECT_EQ(tk::ItemCount(kSectionSummaryList), 2);
    EXPECT_EQ(tk::ItemCount(kAvailableSubjectsList), palette - 1);
    CancelLayoutWindow(kLayoutEditorWindow);

    Open(LayoutEditMode::Add, -1);
    Open(LayoutEditMode::Edit, 21, false, 0);
    ASSERT_TRUE(tk::WindowVisible(kAdvancedLayoutWindow));
    QTreeWidget* palette30 = Tree(kSectionPalette);
    ClickRow(kSectionPalette, 11);  // Page Gap
    list = Tree(kAdvancedSectionList);
    const QString before = layoutEdit.editedSectionList;
    QMimeData mime;
    mime.setData(u"application/x-quillmark-row"_s, QByteArray::number(kSectionPalette));
    const QPoint onRow2 = list->visualItemRect(list->topLevelItem(2)).center();
    QDragEnterEvent enter(onRow2, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDropEvent dropped(QPointF(onRow2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &dropped);
    Serve();
    EXPECT_EQ(layoutEdit.editedSectionList, u"1:3,1:8:"_s + before.section(u':', 2));
    EXPECT_EQ(tk::CellText(kAdvancedSectionList, 2, 0), u"Page Gap"_s);
    EXPECT_NE(palette30, nullptr);
}

TEST_F(LayoutEditorWindows, ButtonsEditTheListAndTheSectionEditorsAreReached) {
    Open(LayoutEditMode::Add, -1);
    ClickButton(kLayoutBreakButton);           // appended: nothing was selected
    ClickRow(kSectionSummaryList, 0);
    ClickButton(kLayoutFrontButton);           // after row 0
    EXPECT_EQ(layoutEdit.editedSectionList, u"F,,2500,1:F,,2500,1:B"_s);
    ClickButton(kLayoutDownButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"F,,2500,1:B:F,,2500,1"_s);
    ClickButton(kLayoutCopyButton);
    EXPECT_EQ(layoutEdit.layoutClipboard, u"F,,2500,1"_s);
    ClickButton(kLayoutDeleteButton);
    EXPECT_EQ(layoutEdit.editedSectionList, u"F,,2500,1:B"_s);
    ClickButton(kLayoutPasteButton);  // nothing selected: at the top
    EXPECT_EQ(layoutEdit.editedSectionList, u"F,,2500,1:F,,2500,1:B"_s);
    EXPECT_EQ(tk::ItemCount(kSectionSummaryList), 3);
    ClickButton(kLayoutBorderNone + 2);
    EXPECT_EQ(layoutEdit.editedLayoutBorder, 2);
    EXPECT_EQ(tk::GetState(kLayoutBorderNone + 1) & 1, 0);
    ClickButton(kLayoutOrientationToggle);
    EXPECT_EQ(startupState.layoutPageWidth, 2970);

    ClickRow(kSectionSummaryList, 0);
    ClickButton(kLayoutEditButton);
    ASSERT_TRUE(tk::WindowVisible(kCustomSurfaceEditorWindow));
    EXPECT_EQ(Title(kCustomSurfaceEditorWindow), u"Edit Custom Surface"_s);
    ClickButton(kSurfaceCancelButton);
    ClickButton(kLayoutPreButton);
    ASSERT_TRUE(tk::WindowVisible(kSectionSubjectWindow));
    EXPECT_EQ(Title(kSectionSubjectWindow), u"Add Pre Text"_s);
    ClickButton(kSectionSubjectCancelButton);
    ClickButton(kLayoutGridButton);
    ASSERT_TRUE(tk::WindowVisible(kGridLayoutEditorWindow));
    EXPECT_EQ(Title(kGridLayoutEditorWindow), u"Add Grid Layout"_s);
    EXPECT_EQ(tk::WindowData(kGridLayoutEditorWindow), kLayoutEditorWindow);
    ClickButton(kGridCancelButton);
    EXPECT_EQ(layoutEdit.sectionEditIsNew, 1);
    EXPECT_EQ(layoutEdit.sectionEditRow, 1);

    recorded.messages.clear();
    tk::SetState(kSectionSummaryList, -1);
    ClickButton(kLayoutEditButton);
    ClickButton(kLayoutAddButton);
    ASSERT_EQ(recorded.messages.size(), 2);
    EXPECT_EQ(recorded.messages[0].Headline(), u"Nothing selected!"_s);
    EXPECT_TRUE(recorded.messages[1].notice.text.contains(u"Please select a subject from the list on the right"_s));
}

TEST_F(LayoutEditorWindows, AddingSendsANewLayoutThenAsksForAnother) {
    for (const int answer : {kAnswerYes, kAnswerNo}) {
        SCOPED_TRACE(answer);
        hub->ClearLog();
        Open(LayoutEditMode::Add, -1);
        tk::SetText(kLayoutNameField, answer == kAnswerYes ? u" Year 6 (new)! "_s : u"Year 5"_s);
        ClickButton(kLayoutBreakButton);
        recorded.answers = {answer};
        ClickButton(kLayoutOkButton);
        const QString name = answer == kAnswerYes ? u"Year 6 new"_s : u"Year 5"_s;
        ASSERT_EQ(UploadBodies().size(), 1);
        EXPECT_FALSE(UploadBodies()[0].contains(u"\"old\""_s));
        const auto commands = Commands();
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(commands[commands.size() - 2], "uploadprofile");
        EXPECT_EQ(commands.back(), "getprofiles");
        const ProfileRecord* added = Profile(name);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->sectionlist, u"1F,,2500,1:B"_s);
        EXPECT_EQ(added->advanced, 0);
        if (answer == kAnswerYes) {
            EXPECT_TRUE(tk::WindowVisible(kLayoutEditorWindow));
            EXPECT_EQ(Title(kLayoutEditorWindow), u"Add Layout"_s);
            EXPECT_EQ(tk::GetText(kLayoutNameField), QString());
            EXPECT_EQ(tk::ItemCount(kSectionSummaryList), 1);
            CancelLayoutWindow(kLayoutEditorWindow);
        } else {
            EXPECT_FALSE(tk::WindowVisible(kLayoutEditorWindow));
            EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
        }
    }
}

TEST_F(LayoutEditorWindows, ACloneIsAddedWithoutAskingAndAnEmptyNameSendsNothing) {
    Open(LayoutEditMode::Clone, 20, true);
    recorded.messages.clear();
    ClickButton(kLayoutOkButton);
    EXPECT_NE(Profile(u"Standard KS2 clone"_s), nullptr);
    EXPECT_FALSE(tk::WindowVisible(kLayoutEditorWindow));
    for (const test::Recorded& m : recorded.messages) EXPECT_NE(m.kind, test::Recorded::Asked);

    hub->ClearLog();
    Open(LayoutEditMode::Add, -1);
    tk::SetText(kLayoutNameField, u"***"_s);
    ClickButton(kLayoutOkButton);
    EXPECT_TRUE(UploadBodies().isEmpty());
    EXPECT_TRUE(recorded.Texts().last().contains(u"at least one alphanumeric character"_s));
    EXPECT_TRUE(tk::WindowVisible(kLayoutEditorWindow));
}

TEST_F(LayoutEditorWindows, ARefusedUploadKeepsTheEdits) {
    const struct {
        const char* what;
        const char* login;
        bool fault;
        QString expected;
    } cases[] = {
        {"an injected failure", "larkspur", true, u"Layout store is full."_s},
        {"a teacher who is not the administrator", "jpatel", false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SignedInAs(QString::fromLatin1(c.login));
        if (c.fault) hub->AddFault(localhub::Fault{"uploadprofile", "*", "statustext", 1, 0, 0, "Layout store is full."});
        hub->ClearLog();
        recorded.messages.clear();
        Open(LayoutEditMode::Add, -1);
        tk::SetText(kLayoutNameField, u"Refused"_s);
        ClickButton(kLayoutBreakButton);
        ClickButton(kLayoutOkButton);
        EXPECT_EQ(UploadBodies().size(), 1);
        EXPECT_EQ(CountOf("getprofiles"), 0u);
        ASSERT_FALSE(recorded.messages.isEmpty());
        const QString shown = recorded.messages.last().notice.text;
        EXPECT_TRUE(shown.startsWith(u"Unable to add layout."_s)) << shown.toStdString();
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(shown.contains(c.expected)) << shown.toStdString();
        }
        EXPECT_TRUE(tk::WindowVisible(kLayoutEditorWindow));
        EXPECT_EQ(layoutEdit.editedSectionList, u"F,,2500,1:B"_s);
        EXPECT_EQ(Profile(u"Refused"_s), nullptr);
        CancelLayoutWindow(kLayoutEditorWindow);
    }
}

TEST_F(LayoutEditorWindows, ConvertingToAdvancedStoresTheSameIdOnlyAtOk) {
    ProfileRecord* standard = nullptr;
    for (ProfileRecord& p : schoolRecords.profileList)
        if (p.id == 20) standard = &p;
    ASSERT_NE(standard, nullptr);
    Open(LayoutEditMode::Edit, 20);
    ClickButton(kLayoutBorderNone);  // border 0: no subject boxes
    ClickButton(kLayoutOrientationToggle);
    recorded.answers = {kAnswerYes};
    ClickButton(kLayoutAdvancedButton);
    EXPECT_FALSE(tk::WindowVisible(kLayoutEditorWindow));
    ASSERT_TRUE(tk::WindowVisible(kAdvancedLayoutWindow));
    EXPECT_EQ(Title(kAdvancedLayoutWindow), u"Edit Advanced Layout"_s);
    EXPECT_EQ(tk::GetText(kAdvancedNameField), u"Standard KS2"_s);
    EXPECT_EQ(tk::GetState(kAdvancedOrientationToggle) & 1, 1);
    const QStringList types = Column(kAdvancedSectionList);
    EXPECT_FALSE(types.contains(u"Subject Start"_s));
    EXPECT_FALSE(types.contains(u"Subject End"_s));
    EXPECT_TRUE(types.contains(u"Title"_s));

    ClickButton(kAdvancedCancelButton);  // nothing sent
    EXPECT_TRUE(UploadBodies().isEmpty());

    Open(LayoutEditMode::Edit, 20);
    recorded.answers = {kAnswerYes};
    ClickButton(kLayoutOrientationToggle);
    ClickButton(kLayoutAdvancedButton);
    ClickButton(kAdvancedOkButton);
    ASSERT_EQ(UploadBodies().size(), 1);
    EXPECT_TRUE(UploadBodies()[0].contains(u"\"old\":\"20\""_s)) << UploadBodies()[0].toStdString();
    const ProfileRecord* stored = Profile(u"Standard KS2"_s);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->id, 20);
    EXPECT_EQ(stored->advanced, 1);
    EXPECT_EQ(stored->orientation, 1);
    EXPECT_TRUE(stored->sectionlist.startsWith(u"1:"_s));
}

TEST_F(LayoutEditorWindows, AnEditRebuildsTheOpenPageAfterQueueingItsTyping) {
    // The first pupil's page, by the layout it uses.
    reportPage.currentStudentId = schoolRecords.studentList.value(0).id;
    dataFolders.userFolder = dataFolder;
    BuildReportPage();
    ASSERT_GT(pageItemList.Count(), 0);
    qint32 used = 0;
    PageItem* text = nullptr;
    for (PageItem& item : pageItemList)
        if (item.type == kReportTextSection && text == nullptr) text = &item;
    ASSERT_NE(text, nullptr);
    text->text = u"Typed before Ok."_s;
    for (const ProfileRecord& p : std::as_const(schoolRecords.profileList))
        if (p.advanced == 0 && !p.name.startsWith(u'!') && used == 0) used = p.id;
    const qsizetype itemsBefore = pageItemList.Count();
    Open(LayoutEditMode::Edit, used);
    ClickButton(kLayoutBreakButton);
    ClickButton(kLayoutOkButton);
    EXPECT_FALSE(tk::WindowVisible(kLayoutEditorWindow));
    ASSERT_EQ(UploadBodies().size(), 1);
    EXPECT_TRUE(UploadBodies()[0].contains(u"\"old\":\""_s + QString::number(used) + u"\""_s));
    bool queued = false;
    for (const PendingParagraph& p : std::as_const(reportContent.pendingParagraphList))
        queued = queued || p.text == u"Typed before Ok."_s;
    EXPECT_TRUE(queued);
    EXPECT_NE(pageItemList.Count(), itemsBefore);
}

}  // namespace
}  // namespace qm
