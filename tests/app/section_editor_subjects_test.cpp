// The section editors as the whole program shows and refills them: the
// header's mark drawn from the program's icons, and a subject download from
// the stand-in on loopback refilling the subject choosers of every editor
// made so far.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#include <cstdlib>

#include "app/program_icons.h"
#include "app/wiring.h"
#include "handlers/event_dispatch.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/section_list.h"
#include "model/signed_in.h"
#include "sync/download_test_support.h"
#include "sync/record_writes.h"
#include "support/widget_clicks.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kAccount;
using download_test::kPassword;

constexpr auto kAdmin = u"larkspur";

struct SectionEditorSubjects : download_test::DownloadFixture {
    static void SetUpTestSuite() { app_test::LoadIconsAndFonts(); }

    void SetUp() override {
        DownloadFixture::SetUp();
        WireProgram();
        ASSERT_EQ(SignIn(QString::fromUtf16(kAdmin)).validated, 1);
        signedIn.accountCode = kAccount;
        signedIn.credentials.user = QString::fromUtf16(kAdmin);
        signedIn.credentials.password = kPassword;
        programIdentity.programTitle = u"Quillmark"_s;
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 300, 200, programIdentity.programTitle, tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
    }
    void TearDown() override {
        for (int w : {kTextSectionEditorWindow, kSubjectTextsWindow, kSectionSubjectWindow, kLayoutEditorWindow,
                      kAdvancedLayoutWindow, kMainWindow})
            tk::CloseWindow(w);
        windowHeaderTable.reset();
        tk::ClearEvents();
        DownloadFixture::TearDown();
    }
    static void Serve() {
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (e.kind == tk::kEventControl) HandleControlEvent(e);
    }
    static void Click(int control) {
        test::ClickControl(control);
        Serve();
    }
    static void OpenAdvanced(const QString& records) {
        OpenAdvancedLayoutWindow(qm::Credentials{signedIn.credentials.user, kPassword}, -1, false, kMainWindow, records, u"L"_s, 0,
                                 false);
    }
    static QStringList Items(int combo) {
        QStringList items;
        for (int i = 0; i < tk::ItemCount(combo); ++i) items.append(tk::ItemText(combo, i));
        return items;
    }
    static qint64 ChosenId(int combo) { return tk::ItemData(combo, tk::GetState(combo)); }
    // A subject of the demo school that the choosers list, after the first.
    static const SubjectRecord& ListedSubject(int nth) {
        int seen = 0;
        for (const SubjectRecord& s : std::as_const(schoolRecords.subjectList))
            if (!s.name.startsWith(u'!') && seen++ == nth) return s;
        return schoolRecords.subjectList.first();
    }
    static QImage Grab(int window, const char* name) {
        const QImage shot = tk::detail::WindowWidget(window)->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save(QDir::temp().filePath(QString::fromLatin1(name)));
        return shot;
    }
};

// The header shows the type's icon with the edit mark or with the add mark:
// probed where the two composed icons differ, below the Help button that
// the Part puts over the icon's top.
TEST_F(SectionEditorSubjects, TheHeaderShowsTheEditOrTheAddMark) {
    const auto composed = [](int overlay) {
        const int image = ComposeIconImage(IconCode(sectionTypes[kReportTextSection].largeIcon, overlay), 1);
        QImage picture = tk::ImageCopy(image).scaled(kHeaderIconSize, kHeaderIconSize, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation);
        tk::FreeImage(image);
        return picture;
    };
    const QImage edit = composed(kOverlayEdit);
    const QImage add = composed(kOverlayAdd);
    ASSERT_FALSE(edit.isNull());
    ASSERT_FALSE(add.isNull());
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 60;
    };
    // An opaque pixel whose neighbours match it in each icon, and which the two icons colour apart.
    const auto steady = [&](const QImage& icon, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (qAlpha(icon.pixel(x + dx, y + dy)) != 255 || !near(icon.pixel(x + dx, y + dy), icon.pixel(x, y)))
                    return false;
        return true;
    };
    const int belowHelp = 4 + 25 + 2 - 4;
    QPoint probe(-1, -1);
    for (int y = kHeaderIconSize - 2; y >= belowHelp && probe.x() < 0; --y)
        for (int x = kHeaderIconSize - 2; x >= 1; --x)
            if (steady(edit, x, y) && steady(add, x, y) && !near(edit.pixel(x, y), add.pixel(x, y))) {
                probe = QPoint(x, y);
                break;
            }
    ASSERT_GE(probe.x(), 0);

    OpenAdvanced(u"6,1,12,0,0,,0,0"_s);
    layoutEdit.sectionEditIsNew = 0;
    layoutEdit.sectionEditRow = 0;
    OpenTextSectionEditorWindow(kReportTextSection, 0, kAdvancedLayoutWindow);
    const QImage edited = Grab(kTextSectionEditorWindow, "section_editor_31_edit_mark.png");
    Click(kTextSectionCancelButton);
    layoutEdit.sectionEditIsNew = 1;
    OpenTextSectionEditorWindow(kReportTextSection, -1, kAdvancedLayoutWindow);
    const QImage added = Grab(kTextSectionEditorWindow, "section_editor_31_add_mark.png");

    const QPoint at = probe + QPoint(4, 4);  // the icon's place in the header
    EXPECT_TRUE(near(edited.pixel(at), edit.pixel(probe)));
    EXPECT_TRUE(near(added.pixel(at), add.pixel(probe)));
}

// A subject added on the service and the subjects downloaded again: every
// editor made so far, shown or hidden, lists it, keeps its own subject and
// no longer offers "- - -".
TEST_F(SectionEditorSubjects, ADownloadRefillsEveryEditorsChooser) {
    const SubjectRecord kept31 = ListedSubject(2);
    const SubjectRecord kept35 = ListedSubject(3);
    OpenAdvanced(u"0,1,"_s + QString::number(kept31.id));
    layoutEdit.sectionEditIsNew = 0;
    layoutEdit.sectionEditRow = 0;
    OpenTextSectionEditorWindow(kTitleSection, 0, kAdvancedLayoutWindow);
    ASSERT_EQ(ChosenId(kTextSectionSubjectCombo), kept31.id);
    Click(kTextSectionOkButton);  // made, now hidden
    Click(kAdvancedCancelButton);

    OpenLayoutEditorWindow(qm::Credentials{signedIn.credentials.user, kPassword}, -1, false, kMainWindow, false);
    layoutEdit.editedSectionList = u"<,"_s + QString::number(kept35.id) + u","_s;
    SummariseLayout(QString());
    OpenSectionSubjectWindow(kPreTextSection, 0, kLayoutEditorWindow);
    ASSERT_TRUE(tk::WindowVisible(kSectionSubjectWindow));
    ASSERT_FALSE(tk::WindowVisible(kTextSectionEditorWindow));
    ASSERT_EQ(ChosenId(kSectionSubjectCombo), kept35.id);
    ASSERT_TRUE(Items(kSectionSubjectCombo).contains(u"- - -"_s));

    ASSERT_EQ(UploadNewSubject(qm::Credentials{signedIn.credentials.user, kPassword}, u"Astronomy"_s, QString(), 0).ok, 1);
    ASSERT_GT(DownloadSubjects(kAccount, qm::Credentials{signedIn.credentials.user, kPassword}, 0, 1), 0);

    for (auto [combo, kept] : {std::pair{kTextSectionSubjectCombo, kept31.id}, std::pair{kSectionSubjectCombo, kept35.id}}) {
        SCOPED_TRACE(combo);
        EXPECT_TRUE(Items(combo).contains(u"* Astronomy"_s));
        EXPECT_FALSE(Items(combo).contains(u"- - -"_s));
        EXPECT_EQ(ChosenId(combo), kept);
    }
    EXPECT_EQ(tk::GetText(kSectionSubjectBankText), kept35.bank);
}

}  // namespace
}  // namespace qm
