// The Fonts and Colours window offscreen: what each role's font and colour
// change refits, redraws, arranges and refreshes on a page holding every
// kind of item; and over the demo school on a stand-in, the settings beside
// the fonts, Cancel, Ok and a refusal, with the requesters answered by script.

#include "admin/fonts_colours_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QSpinBox>
#include <QStringList>

#include <functional>
#include <string>

#include "../editor/editor_window_fixture.h"
#include "../sync/download_test_support.h"
#include "admin/settings_copies_state.h"
#include "editor/editor_area.h"
#include "json_util.h"
#include "model/page_items_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "record_writes.h"
#include "render/section_rendering_state.h"
#include "support/widget_clicks.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/main_window_state.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The events of the window as the dispatcher hands them on.
void ServeFontsWindow() {
    // Letting Qt run first gives a click or value change the chance to put its control events in
    // the toolkit's queue. The loop then empties that queue; events of other kinds, or of controls
    // outside the window's number range, are taken off and dropped.
    QCoreApplication::processEvents();
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
        if (e.kind == tk::kEventControl && e.control >= kFirstFontButton && e.control <= kFontsCancelButton)
            HandleFontsColoursControl(e);
}

// The handler runs inside this call, so the answers a requester is to give must be in the script
// beforehand, and the effects can be checked as soon as it returns.
void Click(int control) {
    test::ClickControl(control);
    ServeFontsWindow();
}

// Puts the requesters under script for as long as the object lives. The reset at both ends keeps
// the answers and recorded calls of one test out of the next.
struct ScriptedRequesters {
    ScriptedRequesters() {
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
    }
    ~ScriptedRequesters() { tk::requesterScript.reset(); }
};

// ---- what each role's change does to the page

constexpr qint32 kMathsId = 5;

// Both the draw hook and the list of waiting items use these labels, so the strings in the table
// of expectations can be compared with either. An unlisted type shows up as "?" in a failed
// comparison.
const char* ShortName(qint32 type) {
    switch (type) {
    case kHeaderSection: return "Header";
    case kTitleSection: return "Title";
    case kSubHeadingSection: return "Subheading";
    case kPreTextSection: return "PreText";
    case kReportTextSection: return "Report";
    case kPostTextSection: return "PostText";
    case kCustomSurfaceSection: return "Custom";
    case kGridSection: return "Grid";
    case kFooterSection: return "Footer";
    default: return "?";
    }
}

// Puts one item of each listed section type on the page, so that the mark a change leaves names
// the kind of item it touched. A check goes Prepare, script the answer, Click, Observe; without
// Prepare the marks of the change before would be read as this one's.
class FontFollowUps : public test::EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        sectionRendering.standInLineHeight = 40;
        userSettings.RenderScale = 5;  // a pixel a unit: canvases of whole sizes stay as they are
        // Stands in for the drawing and notes which item was asked for. It leaves the item's drawn
        // flag alone, so a draw made during the click appears under "fit" and not by way of that
        // flag.
        sectionRendering.draw = [this](PageItem& item) { fitted.append(QLatin1String(ShortName(item.type))); };
        SubjectRecord maths;
        // The subject has to be in the list under the id the items carry: a refresh of the Title
        // is recognised by this name coming back.
        maths.id = kMathsId;
        maths.name = u"Maths"_s;
        schoolRecords.subjectList.append(maths);
        for (const qint32 type : {kHeaderSection, kTitleSection, kSubHeadingSection, kPreTextSection,
                                  kReportTextSection, kPostTextSection, kCustomSurfaceSection, kGridSection,
                                  kFooterSection}) {
            PageItem& item = pageItemList.Add();
            item.type = type;
            item.subjectId = kMathsId;
            item.bank = maths.bank;
            item.language = maths.language;
            item.country = maths.country;
            // This text also survives Reset, so the page keeps one item with text while the others
            // are blank.
            if (type == kSubHeadingSection) item.text = maths.name;
        }
        // Headers and footers without text, so that an arrangement leaves
        // them drawn as it leaves the other items without text.
        for (const auto key : {&SchoolDetails::fheader, &SchoolDetails::oheader, &SchoolDetails::eheader,
                               &SchoolDetails::ffooter, &SchoolDetails::ofooter, &SchoolDetails::efooter})
            schoolDetails.*key = QString();
        // Arranged once before the window opens, so the first change meets a page that is already
        // laid out.
        ArrangeEditorArea(1);
        OpenFontsAndColoursWindow(kMainWindow);
    }
    void TearDown() override {
        // Closed while the toolkit and the editor of the base fixture are still there; the base
        // tears down last.
        tk::CloseWindow(kFontsColoursWindow);
        windowHeaderTable.reset();
        EditorWindowTest::TearDown();
    }

    // Every item drawn and placed nowhere, texts but the Subheading's gone: whatever
    // the change does shows against that. An arrangement by itself leaves
    // the items with text waiting; those are noted to be told apart.
    void Prepare() {
        // Twice: the first undoes what the change before did to the heights.
        for (int pass = 0; pass < 2; ++pass) {
            Reset();
            ArrangeEditorArea(1);
        }
        // Taken after the second arrangement, when the heights have settled, and before the Reset
        // that wipes the marks again. The click that follows therefore starts from a clean page
        // with this list to compare against.
        arrangeAlone = Waiting();
        Reset();
    }
    void Reset() {
        for (PageItem& item : pageItemList) {
            // Three marks that a change can overwrite: drawn falls to 0 when an item is to be
            // redrawn, canvasY leaves -1 when it is placed, and a blank Title gets its text back
            // when it is refreshed.
            item.drawn = 1;
            item.canvasY = -1;
            if (item.type != kSubHeadingSection) item.text.clear();
        }
        fitted.clear();
    }
    // Goes by page order, which is the order the items were added in SetUp, so the joined names
    // come out the same each time.
    static QStringList Waiting() {
        QStringList waiting;
        for (const PageItem& item : pageItemList)
            if (item.drawn == 0) waiting.append(QLatin1String(ShortName(item.type)));
        return waiting;
    }

    // "arrange": every item placed again; "fit": the items drawn at once;
    // "redraw": the items waiting for the redraw timer besides those an
    // arrangement leaves waiting; "refresh": the Title took its subject's
    // name again.
    std::string Observe() const {
        QStringList seen;
        // Starts true and falls at the first item still at -1, so a page placed in part does not
        // count as arranged.
        bool arranged = true;
        QString title;
        for (const PageItem& item : pageItemList) {
            arranged = arranged && item.canvasY != -1;
            if (item.type == kTitleSection) title = item.text;
        }
        // The count is compared before the arrangement's own items are taken out. With nine of
        // nine waiting the answer is "redraw all", even if an arrangement alone accounts for one
        // of them; comparing afterwards would see eight and list names instead.
        QStringList waiting = Waiting();
        const bool all = waiting.size() == pageItemList.Count();
        // Taken out only if an arrangement took place. If it alone leaves Subheading waiting, and
        // the change leaves Subheading and Grid, the result is "arrange | redraw Grid". One
        // removal a name is enough, as a type occurs once on the page.
        if (arranged)
            for (const QString& type : arrangeAlone) waiting.removeOne(type);
        if (arranged) seen.append(u"arrange"_s);
        if (!fitted.isEmpty()) seen.append(u"fit "_s + fitted.join(u','));
        if (all) seen.append(u"redraw all"_s);
        else if (!waiting.isEmpty()) seen.append(u"redraw "_s + waiting.join(u','));
        if (title == u"Maths"_s) seen.append(u"refresh"_s);
        // The order of the parts is fixed: arrange, fit, redraw, refresh. The expected strings
        // have to keep it, and a change without effect gives an empty string.
        return seen.join(u" | "_s).toStdString();
    }

    // Names of the items the draw hook was called for since the last Reset, in the order of the
    // calls.
    QStringList fitted;
    // Names an arrangement leaves waiting by itself, as measured in the latest Prepare; Observe
    // subtracts them.
    QStringList arrangeAlone;
};

// The row number is also the role number, counted from the first font button and the first colour
// button. The slot in the school's details is a separate number, so it is checked against
// FontSlotOfRole before anything is clicked.
TEST_F(FontFollowUps, EachRolesChangeRefitsOrRedrawsItsItems) {
    const struct {
        const char* label;
        int slot;
        const char* afterFont;
        const char* afterColour;
    } roles[kFontRoles] = {
        {"Header", kHeaderFont, "redraw Header", "redraw Header"},
        {"Title", kTitleFont, "fit Title", "fit Title"},
        {"Subheading", kSubtitleFont, "fit Subheading", "fit Subheading"},
        {"PreText", kPreTextFont, "fit PreText", "fit PreText"},
        {"Report", kReportFont, "fit Report", "fit Report"},
        {"PostText", kPostTextFont, "fit PostText", "fit PostText"},
        {"Footer", kFooterFont, "arrange | redraw all", "redraw Footer"},
        {"Command", kCommandFont, "arrange | redraw Footer", "redraw all"},
        {"Ruler", kRulerFont, "arrange | redraw all", "redraw all"},
        {"Grid Hdr", kGridHeaderFont, "arrange | redraw Grid", "fit Grid"},
        {"Grid Text", kGridTextFont, "arrange | redraw Grid", "fit Grid"},
        {"Grades", kGradesFont, "arrange | redraw Title | refresh", "redraw all"},
        {"Signature", kSignatureFont, "arrange | redraw Title | refresh", "redraw all"},
        {"Custom 0", kCustomFont0, "arrange | redraw Custom", "fit Custom"},
        {"Custom 1", kCustomFont0 + 1, "arrange | redraw Custom", "fit Custom"},
        {"Custom 2", kCustomFont0 + 2, "arrange | redraw Custom", "fit Custom"},
        {"Custom 3", kCustomFont0 + 3, "arrange | redraw Custom", "fit Custom"},
        {"Custom 4", kCustomFont0 + 4, "arrange | redraw Custom", "fit Custom"},
        {"Custom 5", kCustomFont0 + 5, "arrange | redraw Custom", "fit Custom"},
        {"Custom 6", kCustomFont0 + 6, "arrange | redraw Custom", "fit Custom"},
        {"Custom 7", kCustomFont0 + 7, "arrange | redraw Custom", "fit Custom"},
        {"Custom 8", kCustomFont0 + 8, "arrange | redraw Custom", "fit Custom"},
        {"Custom 9", kCustomFont0 + 9, "arrange | redraw Custom", "fit Custom"},
    };
    ScriptedRequesters script;
    for (int row = 0; row < kFontRoles; ++row) {
        SCOPED_TRACE(roles[row].label);
        ASSERT_EQ(FontSlotOfRole(row), roles[row].slot);
        // A reference into the details, so the same name shows the spec after each of the clicks
        // below.
        const QString& spec = schoolDetails.fonts[size_t(roles[row].slot)].spec;

        Prepare();
        // The answer is name, size and a style number; style 1 is stored as "b". The new spec
        // carries no colour until the colour button adds one.
        tk::requesterScript.answers = {u"DejaVu Serif,14,1"_s};
        Click(kFirstFontButton + row);
        EXPECT_EQ(spec, u"DejaVu Serif,14,b"_s);
        EXPECT_EQ(Observe(), roles[row].afterFont) << arrangeAlone.join(u',').toStdString();

        Prepare();
        // 255 is 0x0000FF with red in the lowest byte, while the spec writes red first, hence
        // #FF0000. The font part chosen before must stay as it was.
        tk::requesterScript.answers = {u"255"_s};
        Click(kFirstColourButton + row);
        EXPECT_EQ(spec, u"DejaVu Serif,14,b,#FF0000"_s);
        EXPECT_EQ(Observe(), roles[row].afterColour);

        // Cancelled requesters change nothing and do nothing to the page.
        Prepare();
        // A script that is active but has no answers left acts as a requester the user cancelled.
        tk::requesterScript.answers.clear();
        Click(kFirstFontButton + row);
        Click(kFirstColourButton + row);
        EXPECT_EQ(spec, u"DejaVu Serif,14,b,#FF0000"_s);
    }
}

// ---- the window over the demo school

struct FontsWindow : download_test::DownloadFixture {
    // A member, so the script is in force before SetUp and is cleared only after TearDown has run.
    ScriptedRequesters script;

    void SetUp() override {
        DownloadFixture::SetUp();
        SignInAs(u"larkspur"_s);
        programIdentity.programTitle = u"Quillmark"_s;
        // The fonts window is opened from this one, so without it there is nothing to test; a
        // fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 300, 200, programIdentity.programTitle, tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
        pageItemList.Add().drawn = 1;  // one item, to see "redraw all"
        // Drops the requests made while setting up, so that CountOf in the tests counts from here.
        hub->ClearLog();
    }
    void TearDown() override {
        for (int w : {kFontsColoursWindow, kMainWindow}) tk::CloseWindow(w);
        pageItemList.TakeAll();
        windowHeaderTable.reset();
        // An open flag left at 1 would make the next test's OpenAsTheMenuDoes skip the copy for
        // Cancel.
        dialogFlags.reset();
        settingsCopies.reset();
        // Control events still queued would otherwise be handed to the window of the next test by
        // its first ServeFontsWindow.
        tk::ClearEvents();
        DownloadFixture::TearDown();
    }
    // Besides signing in at the service, this fills in the account and credentials that later
    // requests are made with. A test can call it again to carry on as someone else.
    void SignInAs(const QString& login) {
        ASSERT_EQ(SignIn(login).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials.user = login;
        signedIn.credentials.password = download_test::kPassword;
    }
    // As menu 118 opens it.
    static void OpenAsTheMenuDoes() {
        // The flag marks an editing session, not a visible window. The copy is made on the first
        // opening and kept through later ones until Ok or Cancel puts the flag back to 0.
        if (dialogFlags.fontsAndColoursWindowOpen == 0) {
            dialogFlags.fontsAndColoursWindowOpen = 1;
            KeepFontsForCancel();
        }
        OpenFontsAndColoursWindow(kMainWindow);
    }
    static bool PageWaits() { return pageItemList.At(0)->drawn == 0; }
    // Goes through the Qt widget, so its range applies: 900 in the border width ends up as 200.
    // Setting the value it already has emits no change signal, so a test must choose a different
    // one.
    static void SetSpin(int control, int value) {
        auto* spin = qobject_cast<QSpinBox*>(tk::detail::ControlWidget(control));
        ASSERT_NE(spin, nullptr);
        spin->setValue(value);
        ServeFontsWindow();
    }
    static void ChooseBullet(int row) {
        auto* combo = qobject_cast<QComboBox*>(tk::detail::ControlWidget(kBulletCombo));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(row);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand after the row is set.
        Q_EMIT combo->activated(row);
        ServeFontsWindow();
    }
};

TEST_F(FontsWindow, TheSettingsBesideTheFontsChangeTheDetailsAndRedrawThePage) {
    OpenAsTheMenuDoes();
    // The rows run in order on the same details and the same open window. A row names its action,
    // the one key it should change and the value expected there.
    const struct {
        const char* what;
        std::function<void()> act;
        qint32 SchoolDetails::*key;
        qint32 value;  // -1: the key keeps its value and the page is not redrawn
    } rows[] = {
        {"border width", [] { SetSpin(kBorderWidthSpin, 12); }, &SchoolDetails::borderw, 12},
        {"border width held at 200", [] { SetSpin(kBorderWidthSpin, 900); }, &SchoolDetails::borderw, 200},
        {"border distance", [] { SetSpin(kBorderDistanceSpin, 150); }, &SchoolDetails::borderd, 150},
        {"box width", [] { SetSpin(kBoxWidthSpin, 7); }, &SchoolDetails::boxw, 7},
        {"border colour",
         [] {
             // 65280 is 0x00FF00, full green, and is stored as that same number.
             tk::requesterScript.answers = {u"65280"_s};
             Click(kBorderColourSwatch);
         },
         &SchoolDetails::borderc, 0x00FF00},
        {"box border colour",
         [] {
             tk::requesterScript.answers = {u"255"_s};
             Click(kBoxBorderSwatch);
         },
         &SchoolDetails::boxc, 0x0000FF},
        {"box area colour, requester cancelled",
         [] {
             // This is also the last row to open a requester, which the check on the latest call
             // after the loop depends on.
             tk::requesterScript.answers.clear();
             Click(kBoxAreaSwatch);
         },
         &SchoolDetails::boxb, -1},
        {"bullet", [] { ChooseBullet(3); }, &SchoolDetails::bullet, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const qint32 before = schoolDetails.*row.key;
        // Marked drawn again before each action, so a redraw asked for by the row before cannot
        // pass for this one's.
        pageItemList.At(0)->drawn = 1;
        row.act();
        EXPECT_EQ(schoolDetails.*row.key, row.value < 0 ? before : row.value);
        EXPECT_EQ(PageWaits(), row.value >= 0);
    }
    // A swatch shows its colour and keeps it as its data.
    EXPECT_EQ(tk::ControlData(kBorderColourSwatch), 0x00FF00);
    EXPECT_EQ(tk::ControlData(kBoxBorderSwatch), 0x0000FF);
    EXPECT_EQ(tk::requesterScript.calls.back().start, QString::number(schoolDetails.boxb))
        << "the requester opens on the swatch's colour";
}

TEST_F(FontsWindow, CancelAfterSeveralChangesPutsBackTheFirstOpeningsValues) {
    // Set before the opening so that it is part of the copy; it is cleared further down, and
    // Cancel has to bring the 1 back.
    schoolDetails.border0 = 1;
    OpenAsTheMenuDoes();
    // Compared against at the end, so it has to be taken before the first change.
    const SchoolDetails first = schoolDetails;

    // One answer is used up by each requester in turn: the font goes to role 4, Report, the first
    // colour to role 12, Signature, and the second to the box area swatch.
    tk::requesterScript.answers = {u"DejaVu Serif,14,1"_s, u"255"_s, u"65280"_s};
    Click(kFirstFontButton + 4);
    Click(kFirstColourButton + 12);
    Click(kBoxAreaSwatch);
    SetSpin(kBoxWidthSpin, 9);
    SetSpin(kBorderWidthSpin, 40);
    SetSpin(kBorderDistanceSpin, 9);
    ChooseBullet(0);
    // Written straight into the details, past the controls: Cancel must restore these from its
    // copy too, not just what was edited in the window.
    schoolDetails.border0 = 0;
    schoolDetails.border1 = 1;
    schoolDetails.boxc = 1;
    schoolDetails.borderc = 2;
    // Opened again on the way: the first copy stays.
    OpenAsTheMenuDoes();
    // Changed after the second opening, while the edits above came before it. A copy taken anew at
    // that opening would hold the earlier edits, and the comparisons below would fail.
    schoolDetails.fonts[kCustomFont0 + 9].spec = u"Arial,99"_s;

    // The edits have already asked for a redraw; marking the item drawn here shows that Cancel
    // asks for one itself.
    pageItemList.At(0)->drawn = 1;
    Click(kFontsCancelButton);

    for (int slot = 0; slot < kSchoolFontSlots; ++slot)
        EXPECT_EQ(schoolDetails.fonts[size_t(slot)].spec, first.fonts[size_t(slot)].spec) << slot;
    for (const auto key : {&SchoolDetails::boxw, &SchoolDetails::boxc, &SchoolDetails::boxb, &SchoolDetails::borderw,
                           &SchoolDetails::borderd, &SchoolDetails::borderc, &SchoolDetails::border0,
                           &SchoolDetails::border1, &SchoolDetails::bullet})
        EXPECT_EQ(schoolDetails.*key, first.*key);
    // The colour is held beside the spec as a number of its own, so restoring the text alone would
    // not be enough.
    EXPECT_EQ(schoolDetails.fonts[kReportFont].colour, first.fonts[kReportFont].colour);
    EXPECT_TRUE(PageWaits());
    // Cancel ends the session: the window is hidden, its data and the open flag go back to 0, and
    // nothing is sent to the service.
    EXPECT_FALSE(tk::WindowVisible(kFontsColoursWindow));
    EXPECT_EQ(tk::WindowData(kFontsColoursWindow), 0);
    EXPECT_EQ(dialogFlags.fontsAndColoursWindowOpen, 0);
    EXPECT_EQ(CountOf("updatedetails"), 0u);
    // The controls show the restored values.
    EXPECT_EQ(tk::GetState(kBoxWidthSpin), first.boxw);
    EXPECT_EQ(tk::GetState(kBulletCombo), first.bullet);
    EXPECT_EQ(tk::GetState(kFirstPageBorderBox), 1);
}

TEST_F(FontsWindow, OkSendsTheNewSpecsOnceAndTheServiceGivesThemBack) {
    OpenAsTheMenuDoes();
    // Style 3 gives "bi" where style 1 gave "b". The colour goes to role 13, which is the first
    // custom font, so one save carries a changed font and a changed colour.
    tk::requesterScript.answers = {u"DejaVu Serif,14,3"_s, u"255"_s};
    Click(kFirstFontButton + 4);
    Click(kFirstColourButton + 13);
    const QString custom0 = schoolDetails.fonts[kCustomFont0].spec;
    // Only the colour was chosen, so name, size and style are those the slot had, with the colour
    // added at the end.
    ASSERT_EQ(custom0, u"Arial,20,b,#FF0000"_s);

    Click(kFontsOkButton);

    ASSERT_EQ(CountOf("updatedetails"), 1u);
    const QString vars = LastDetailsVars();
    EXPECT_EQ(VarsValue(vars, u"reportf"_s), u"DejaVu Serif,14,bi"_s);
    EXPECT_EQ(VarsValue(vars, u"custom0f"_s), custom0);
    EXPECT_FALSE(tk::WindowVisible(kFontsColoursWindow));
    EXPECT_EQ(dialogFlags.fontsAndColoursWindowOpen, 0);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();

    // Emptied first, so that the specs checked below can only come from the download.
    schoolDetails.reset();
    ASSERT_EQ(DownloadDetails(signedIn.accountCode, signedIn.credentials, 0, 1),
              1);
    EXPECT_EQ(schoolDetails.fonts[kReportFont].spec, u"DejaVu Serif,14,bi"_s);
    EXPECT_EQ(schoolDetails.fonts[kCustomFont0].spec, custom0);
    // The colour number is worked out again from the downloaded spec: #FF0000 in the text is
    // 0x0000FF here.
    EXPECT_EQ(schoolDetails.fonts[kCustomFont0].colour, 0x0000FF);
}

TEST_F(FontsWindow, ARefusedSaveKeepsTheWindowAndTheEdits) {
    // Signed in afresh before the window opens, so the save goes out under this login.
    SignInAs(u"jpatel"_s);  // the service lets teachers read the details, not write them
    OpenAsTheMenuDoes();
    tk::requesterScript.answers = {u"DejaVu Serif,14,1"_s};
    Click(kFirstFontButton + 4);
    // Leaves the refusal as the one message to be counted after Ok.
    recorded.messages.clear();

    Click(kFontsOkButton);

    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].notice.text.contains(u"Unable to save details."_s));
    EXPECT_TRUE(recorded.messages[0].notice.text.contains(QString::fromLatin1(localhub::kNoPermission)));
    EXPECT_TRUE(tk::WindowVisible(kFontsColoursWindow));
    // The flag stays at 1, so opening the window again would still keep the first copy, and Cancel
    // could still undo the edit.
    EXPECT_EQ(dialogFlags.fontsAndColoursWindowOpen, 1);
    EXPECT_EQ(schoolDetails.fonts[kReportFont].spec, u"DejaVu Serif,14,b"_s);
}

TEST_F(FontsWindow, RefreshTakesTheServicesSpecsAndKeepsTheCancelCopy) {
    const QString served = schoolDetails.fonts[kReportFont].spec;
    OpenAsTheMenuDoes();
    tk::requesterScript.answers = {u"DejaVu Serif,14,1"_s};
    Click(kFirstFontButton + 4);
    SetSpin(kBoxWidthSpin, 11);
    // A marker planted in the copy alone. Had Refresh copied the details again, the served width
    // would have replaced the 5.
    settingsCopies.fonts.boxw = 5;  // to see that the copy stays as it is

    Click(kFontsRefreshButton);

    EXPECT_EQ(CountOf("getdetails"), 1u) << "downloaded although nothing changed on the service";
    EXPECT_EQ(schoolDetails.fonts[kReportFont].spec, served);
    // The spin box and the details must agree after the download, and the next line makes sure
    // they do not agree on the edited 11.
    EXPECT_EQ(tk::GetState(kBoxWidthSpin), schoolDetails.boxw);
    EXPECT_NE(schoolDetails.boxw, 11);
    EXPECT_EQ(settingsCopies.fonts.boxw, 5);
    EXPECT_TRUE(tk::WindowVisible(kFontsColoursWindow));
}

TEST_F(FontsWindow, LooksFilled) {
    // Both values are set before the opening, as that is when the controls are filled from the
    // details.
    schoolDetails.fonts[kTitleFont].spec = u"Liberation Serif,16,bi,#A00000"_s;
    schoolDetails.borderc = 0x00A000;
    OpenAsTheMenuDoes();
    QCoreApplication::processEvents();
    EXPECT_EQ(tk::InnerWidth(kFontsColoursWindow), 850);
    EXPECT_EQ(tk::ScrollInnerHeight(kFontsScrollArea), 2146);
    const QImage shot = tk::detail::WindowWidget(kFontsColoursWindow)->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Saved to the temporary folder for someone to look at; the picture is not compared with
    // another.
    shot.save(QDir::temp().filePath(u"fonts_colours_window.png"_s));
}

}  // namespace
}  // namespace qm
