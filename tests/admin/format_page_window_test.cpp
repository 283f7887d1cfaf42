// The Format and page Settings window offscreen over the demo school on a
// stand-in, with a short report page in the editor: margins typed and slid,
// templates typed, the translation and the switches, Cancel and Ok.

#include "admin/format_page_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QKeyEvent>

#include <functional>

#include "../editor/editor_window_fixture.h"
#include "../sync/download_test_support.h"
#include "admin/settings_copies_state.h"
#include "editor/editor_area.h"
#include "json_util.h"
#include "model/page_items_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/translation.h"
#include "model/user_settings.h"
#include "render/page_measure.h"
#include "render/section_rendering_state.h"
#include "support/widget_clicks.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/main_window_state.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

TEST(FormatTenthsAsMillimetres, OneDecimalAndAPoint) {
    const struct {
        qint32 tenths;
        const char* shown;
    } cases[] = {{125, "12.5"}, {0, "0.0"}, {5, "0.5"}, {500, "50.0"}, {237, "23.7"}, {-15, "-1.5"}};
    // A default-constructed QLocale takes the default of the moment, which is put back at the end;
    // otherwise the tests after this one would run with German number formats.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));  // a comma there: never here
    for (const auto& c : cases) EXPECT_EQ(FormatTenthsAsMillimetres(c.tenths), QLatin1String(c.shown)) << c.tenths;
    QLocale::setDefault(before);
}

// 12.25 makes 122.5 tenths and goes to the even 122; 12.35 makes 123.5 and goes to 124. 0.05 is
// half a tenth and becomes 0. Text that is no number, a comma included, reads as 0, and 80 mm, or
// 800 tenths, is held to 500.
TEST(ReadMillimetresAsTenths, SinglePrecisionHalfToEvenAndHeldToTheSlidersRange) {
    const struct {
        const char* typed;
        qint32 tenths;
    } cases[] = {
        {"12.25", 122}, {"12.35", 124}, {"12.5", 125},  {" 7 ", 70},  {"0.05", 0},   {"abc", 0},
        {"", 0},        {"12,5", 0},    {"-5", 0},      {"80", 500},  {"1e30", 500}, {"nan", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadMillimetresAsTenths(QLatin1String(c.typed)), c.tenths) << c.typed;
}

constexpr qint32 kSubjectId = 9001;

// Takes in whatever a widget action has queued and passes on the control events of this window's
// number range; the rest are discarded.
void ServeFormatWindow() {
    QCoreApplication::processEvents();
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
        if (e.kind == tk::kEventControl && e.control >= kFirstMarginSlider && e.control <= kFormatCancelButton)
            HandleFormatPageControl(e);
}

// Uses a real editor window with a page of header, title, report text and footer, because the
// settings are judged by what they do to that page as well as to the details.
struct FormatWindow : download_test::DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials.user = u"larkspur"_s;
        signedIn.credentials.password = download_test::kPassword;
        programIdentity.programTitle = u"Quillmark"_s;
        // Replaces the measuring of text with fixed lines, so the layout does not depend on the
        // fonts of the machine.
        sectionRendering.measure = [](PageItem& item) { return MeasureInFixedLines(item, 40, 80); };
        userSettings.RenderScale = 5;
        // One pair a line, a tab between the text and its translation. With the translation
        // chosen, the Title should read Mathemateg in place of Maths.
        translationState.translateText = u"Maths\tMathemateg\n"_s;
        SubjectRecord maths;
        maths.id = kSubjectId;
        maths.name = u"Maths"_s;
        schoolRecords.subjectList.append(maths);
        test::OpenEditorWindow(900, 700);
        for (const qint32 type : {kHeaderSection, kTitleSection, kReportTextSection, kFooterSection}) {
            PageItem& item = pageItemList.Add();
            item.type = type;
            item.subjectId = kSubjectId;
        }
        ArrangeEditorArea(1);
        // Cleared last, so the requests of signing in and setting up are not counted by the tests.
        hub->ClearLog();
    }
    void TearDown() override {
        tk::CloseWindow(kFormatPageWindow);
        test::CloseEditorWindow();
        pageItemList.TakeAll();
        // Takes the fixed-line measuring away again; like the settings and the translation below,
        // it is shared state that would reach the tests that follow.
        sectionRendering.reset();
        userSettings = UserSettings();
        translationState = TranslationState();
        windowHeaderTable.reset();
        dialogFlags.reset();
        settingsCopies.reset();
        tk::ClearEvents();
        DownloadFixture::TearDown();
    }
    // As menu 119 opens it.
    static void OpenAsTheMenuDoes() {
        // A further opening in the same session skips the copy, so Cancel goes back to the
        // settings of the first one.
        if (dialogFlags.formatWindowOpen == 0) {
            dialogFlags.formatWindowOpen = 1;
            KeepPageSettingsForCancel();
        }
        OpenFormatAndPageSettingsWindow(kMainWindow);
    }
    // The page has one item of each type asked for, so the first match is the one meant. A type
    // that is not on the page gives the first item.
    static PageItem& Item(qint32 type) {
        for (PageItem& item : pageItemList)
            if (item.type == type) return item;
        return *pageItemList.At(0);
    }
    // Typed over, then the focus leaves the field.
    static void TypeAndLeave(int field, const QString& text) {
        tk::SetText(field, text);
        // The event is made by hand and goes straight to the handler. It stands for the focus
        // leaving, which is when a margin field is read; setting the text alone does not say that.
        tk::Event left;
        left.kind = tk::kEventControl;
        left.window = kFormatPageWindow;
        left.control = field;
        left.subtype = tk::kSubLostFocus;
        HandleFormatPageControl(left);
    }
    // The slider's own range limits the value, and Qt signals a change only if the value differs
    // from the present one.
    static void Slide(int slider, int value) {
        auto* widget = qobject_cast<QSlider*>(tk::detail::ControlWidget(slider));
        ASSERT_NE(widget, nullptr);
        widget->setValue(value);
        ServeFormatWindow();
    }
    static void TypeInto(int field, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(tk::detail::ControlWidget(field));
        ASSERT_NE(edit, nullptr);
        // With the old text selected, the first key replaces it and the others add to the new
        // text. Real key events are sent because QLineEdit reports an edit by the user differently
        // from a text set by the program.
        edit->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
        ServeFormatWindow();
    }
    static void ChooseTranslation(int row) {
        auto* combo = qobject_cast<QComboBox*>(tk::detail::ControlWidget(kTranslateCombo));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(row);
        // Setting the row does not count as the user's choice in Qt; this signal does, and the
        // events it causes are served next.
        Q_EMIT combo->activated(row);
        ServeFormatWindow();
    }
    static void Click(int control) {
        test::ClickControl(control);
        ServeFormatWindow();
    }
};

TEST_F(FormatWindow, MarginsTypedOrSlidKeepFieldAndSliderInStep) {
    // Gives the row "left at 12.5" a field whose value is already the one typed, so it shows that
    // leaving a field unedited changes nothing.
    schoolDetails.right = 125;
    OpenAsTheMenuDoes();
    const struct {
        const char* what;
        std::function<void()> act;
        // Counts from the first margin field, 464, and from the first slider, 457, so field and
        // slider of a margin lie 7 apart. Rows 0 to 5 are in tenths of a millimetre; row 6, the
        // box, is a whole number up to 29.
        int row;  // 0 top ... 6 box
        qint32 SchoolDetails::*key;
        qint32 stored;
        const char* shown;
    } rows[] = {
        {"12.25 rounds half to even", [] { TypeAndLeave(464, u"12.25"_s); }, 0, &SchoolDetails::top, 122, "12.2"},
        {"letters read as 0", [] { TypeAndLeave(465, u"wide"_s); }, 1, &SchoolDetails::bottom, 0, "0.0"},
        {"left at 12.5", [] { TypeAndLeave(467, u"12.5"_s); }, 3, &SchoolDetails::right, 125, "12.5"},
        {"slider to 237", [] { Slide(459, 237); }, 2, &SchoolDetails::left, 237, "23.7"},
        {"negative held at 0", [] { TypeAndLeave(468, u"-5"_s); }, 4, &SchoolDetails::header, 0, "0.0"},
        {"80 mm held at 50", [] { TypeAndLeave(469, u"80"_s); }, 5, &SchoolDetails::footer, 500, "50.0"},
        {"box held at 29", [] { TypeAndLeave(470, u"35"_s); }, 6, &SchoolDetails::boxm, 29, "29"},
        {"box slider", [] { Slide(463, 4); }, 6, &SchoolDetails::boxm, 4, "4"},
        {"box letters", [] { TypeAndLeave(470, u"x"_s); }, 6, &SchoolDetails::boxm, 0, "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        EXPECT_EQ(schoolDetails.*row.key, row.stored);
        EXPECT_EQ(tk::GetText(kFirstMarginField + row.row), QLatin1String(row.shown));
        // Whichever of the two was moved, the details, the field and the slider must end on the
        // same value after rounding and holding to the range.
        EXPECT_EQ(tk::GetState(kFirstMarginSlider + row.row), row.stored);
    }
    // The page was laid out again with the new top margin.
    EXPECT_EQ(Item(kHeaderSection).height, 122);
}

TEST_F(FormatWindow, ATypedTemplateLaysThePageOutAgain) {
    OpenAsTheMenuDoes();
    TypeInto(kFrontHeaderField, u"Spring term"_s);
    // Typing is enough: the details and the header on the page take the text before Ok is pressed.
    EXPECT_EQ(schoolDetails.fheader, u"Spring term"_s);
    EXPECT_EQ(Item(kHeaderSection).text, u"Spring term"_s);
}

TEST_F(FormatWindow, CancelPutsBackTheTranslationAndTheMarginsAndLeavesTheSwitches) {
    const SchoolDetails first = schoolDetails;
    OpenAsTheMenuDoes();
    ChooseTranslation(1);
    EXPECT_EQ(schoolDetails.translate, 1);
    EXPECT_EQ(Item(kTitleSection).text, u"Mathemateg"_s) << "the page's texts at once";
    // The two boxes differ: this one is read when Ok is pressed, so until then its new state
    // exists in the control alone, while the next one goes into the details at once.
    Click(kSubjectBreaksBox);
    Click(kNotSmartBox);
    EXPECT_EQ(schoolDetails.dumb, 1 - first.dumb) << "at once";
    // Moves the top margin and so lays out the page, which must not set the box above back to the
    // value still in the details.
    Slide(kFirstMarginSlider, 300);
    EXPECT_EQ(tk::GetState(kSubjectBreaksBox), first.subbreaks != 0 ? 0 : 1) << "a slider keeps a box's new state";
    TypeInto(kOddFooterField, u"page"_s);

    Click(kFormatCancelButton);

    EXPECT_EQ(schoolDetails.translate, first.translate);
    EXPECT_EQ(Item(kTitleSection).text, u"Maths"_s);
    EXPECT_EQ(schoolDetails.subbreaks, first.subbreaks) << "read only on Ok";
    EXPECT_EQ(schoolDetails.dumb, first.dumb);
    EXPECT_EQ(schoolDetails.top, first.top);
    EXPECT_EQ(schoolDetails.ofooter, first.ofooter);
    // The slider had made the top margin 300, so this height shows that Cancel lays the page out
    // again besides restoring the numbers.
    EXPECT_EQ(Item(kHeaderSection).height, first.top);
    EXPECT_FALSE(tk::WindowVisible(kFormatPageWindow));
    EXPECT_EQ(dialogFlags.formatWindowOpen, 0);
    EXPECT_EQ(CountOf("updatedetails"), 0u);
}

TEST_F(FormatWindow, OkSendsTheTranslationAndTheSwitches) {
    const qint32 subbreaks = schoolDetails.subbreaks;
    OpenAsTheMenuDoes();
    ChooseTranslation(1);
    Click(kSubjectBreaksBox);
    // Set without serving an event, so the 3 can reach the service only if Ok reads the control
    // itself.
    tk::SetState(kStartPageSpin, 3);

    Click(kFormatOkButton);

    ASSERT_EQ(CountOf("updatedetails"), 1u);
    const QString vars = LastDetailsVars();
    EXPECT_EQ(VarsValue(vars, u"translate"_s), u"1"_s);
    // The switch holds 0 or 1, so one click sends the opposite of the value at the start.
    EXPECT_EQ(VarsValue(vars, u"subbreaks"_s), QString::number(1 - subbreaks));
    EXPECT_EQ(VarsValue(vars, u"start"_s), u"3"_s);
    EXPECT_FALSE(tk::WindowVisible(kFormatPageWindow));
    EXPECT_EQ(dialogFlags.formatWindowOpen, 0);
}

TEST_F(FormatWindow, RefreshShowsTheServicesValuesAndLaysThePageOut) {
    const SchoolDetails served = schoolDetails;
    OpenAsTheMenuDoes();
    TypeAndLeave(464, u"33.3"_s);
    TypeInto(kEvenHeaderField, u"mine"_s);
    // 33.3 mm is 333 tenths. Checked here so that the return to the served height below is known
    // to be Refresh's doing.
    ASSERT_EQ(Item(kHeaderSection).height, 333);

    Click(kFormatRefreshButton);

    EXPECT_EQ(CountOf("getdetails"), 1u);
    EXPECT_EQ(schoolDetails.top, served.top);
    EXPECT_EQ(tk::GetText(464), FormatTenthsAsMillimetres(served.top));
    EXPECT_EQ(tk::GetText(kEvenHeaderField), served.eheader);
    EXPECT_EQ(Item(kHeaderSection).height, served.top);
    EXPECT_EQ(settingsCopies.page.top, served.top) << "the Cancel copy stays";
}

TEST_F(FormatWindow, LooksFilled) {
    OpenAsTheMenuDoes();
    // Help text is put in directly, as no field is given the focus here; the picture then shows
    // the line filled.
    tk::SetText(kFormatHelpLine, u"Enter the size of the margin in mm."_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(tk::InnerWidth(kFormatPageWindow), 1000);
    const QImage shot = tk::detail::WindowWidget(kFormatPageWindow)->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QDir::temp().filePath(u"format_page_window.png"_s));
}

}  // namespace
}  // namespace qm
