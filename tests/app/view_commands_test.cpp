// The View menu's switches and choices, the page breaks and the sort orders,
// each posted as a menu event to the signed-in main window and served by the
// main loop's dispatcher as the teacher's menu choice is.

#include "app/output_commands_fixture.h"
#include "app/session_window_fixture.h"

#include "admin/email_documents_window.h"
#include "app/end_of_startup.h"
#include "app/idle_work.h"
#include "editor/editor_area.h"
#include "editor/email_reports.h"
#include "editor/grid_state.h"
#include "editor/status_grids.h"
#include "editor/page_drawing.h"
#include "editor/printing_state.h"
#include "editor/pupil_list.h"
#include "model/auto_save_state.h"
#include "model/content_state.h"
#include "model/statement_banks.h"
#include "model/subject_bank_map.h"
#include "model/report_documents.h"
#include "model/settings_colours.h"
#include "model/settings_state.h"
#include "model/vocabulary_tables.h"
#include "render/page_item_widgets.h"
#include "render/typed_word_highlights.h"
#include "text/dictionary_words.h"

#include <QFile>

#include <cstdlib>
#include <iostream>
#include <QSet>

namespace view_test {
namespace {

using namespace qm;
using namespace Qt::StringLiterals;

constexpr int kViewPopupNumber = 3;
constexpr int kAdvancedPopupNumber = 7;

QByteArray PersonalFile() {
    QFile file(PersonalFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value the teacher's settings file holds for `key`, as written.
QByteArray StoredSetting(const char* key) {
    for (const QByteArray& line : PersonalFile().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split('=');
        if (parts.size() == 2 && parts[0].trimmed() == key) return parts[1].trimmed();
    }
    return QByteArray();
}

// Pixels within a small distance of this colour: the glyphs' cores, which
// smoothing leaves at the colour drawn.
int CountColour(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int d = std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                          std::abs(qBlue(p) - qBlue(colour));
            count += d <= 40 ? 1 : 0;
        }
    }
    return count;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

struct ViewCommands : session_test::SessionWindow {
    void SetUp() override {
        SessionWindow::SetUp();
        FillQuickReplaceWords();  // as start-up fills it
    }

    // The menu event as the menu posts it, served by the main loop.
    void Post(int menu) {
        tk::PostEvent(kMainWindow, menu);
        Settle();
    }

    // Every page item drawn, then the page area as the teacher sees it.
    QImage PageGrab(const char* name) {
        DrawAllPageItems();
        QApplication::processEvents();
        QWidget* area = Widget(kReportPageArea);
        if (area == nullptr) return QImage();
        const QImage image = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(qm_test::BinaryPath(u"/") + QString::fromLatin1(name));
        return image;
    }

    // The first report text says what the marks are tested on.
    static void WriteFixtureText(const QString& more = QString()) {
        PageItem* text = FirstReportText();
        ASSERT_NE(text, nullptr);
        // What is added stands next to the name: with the school's fonts
        // loaded the line runs past the canvas's visible part.
        text->text = openPupil.currentStudentForename + more + u" reads good books every day."_s;
        text->drawn = 0;
        MarkPageItemsForRedraw();
    }
};

TEST_F(ViewCommands, EachSwitchFlipsItsTickAndKeyAndChangesThePage) {
    WriteFixtureText();
    const struct {
        int menu;
        int popup;
        qint64 UserSettings::*setting;  // null: showRenderSpeed
        const char* key;                // null: kept for the run only
        bool redrawsPage;               // the grab differs once flipped
    } cases[] = {
        {4, kViewPopupNumber, &UserSettings::RenderCommands, "RenderCommands", false},
        {5, kViewPopupNumber, &UserSettings::RenderAutoShow, "RenderAutoShow", false},
        {6, kViewPopupNumber, &UserSettings::RenderHRuler, "RenderHRuler", true},
        {7, kViewPopupNumber, &UserSettings::RenderVRuler, "RenderVRuler", true},
        {8, kViewPopupNumber, &UserSettings::RenderPronouns, "RenderPronouns", true},
        {9, kViewPopupNumber, &UserSettings::RenderQuickReplace, "RenderQuickReplace", true},
        {10, kViewPopupNumber, &UserSettings::RenderSpellingErrors, "RenderSpellingErrors", false},
        {11, kViewPopupNumber, &UserSettings::RenderMissingPortraits, "RenderMissingPortraits", false},
        {12, kViewPopupNumber, &UserSettings::RenderImageBorder, "RenderImageBorder", false},
        {620, kAdvancedPopupNumber, nullptr, nullptr, false},
        {621, kViewPopupNumber, &UserSettings::RenderHighVisibility, "RenderHighVisibility", false},
        {622, kViewPopupNumber, &UserSettings::WordCount, "WordCount", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        auto value = [&c] { return c.setting ? userSettings.*c.setting : qint64(workingValues.showRenderSpeed); };
        const qint64 start = value();
        const QImage before = PageGrab("view_switch_before.png");
        const QByteArray fileBefore = PersonalFile();
        Post(c.menu);
        EXPECT_EQ(value(), 1 - start);
        EXPECT_EQ(tk::MenuItemChecked(c.popup, c.menu), start == 0);
        const QImage after = PageGrab(qPrintable(u"view_switch_%1.png"_s.arg(c.menu)));
        if (c.redrawsPage) {
            EXPECT_GT(DifferingPixels(before, after), 0) << "the page did not change";
        }
        if (c.key == nullptr) {
            EXPECT_EQ(PersonalFile(), fileBefore) << "a switch without a key wrote the settings";
        } else {
            EXPECT_EQ(StoredSetting(c.key), QByteArray::number(1 - start));
        }
        // Twice restores the earlier state.
        Post(c.menu);
        EXPECT_EQ(value(), start);
        EXPECT_EQ(tk::MenuItemChecked(c.popup, c.menu), start != 0);
    }
}

// The open pupil's forename and a misspelt word are marked RGB(160,0,0)
// while their switches are on, and "good", a word with alternatives,
// RGB(16,96,175); each switch off leaves its words plain.
TEST_F(ViewCommands, NameSpellingAndQuickReplaceMarksFollowTheirSwitches) {
    ASSERT_TRUE(rendererWordAlternatives.contains(u"good"_s));
    for (const QString& word : {openPupil.currentStudentForename, u"reads"_s, u"good"_s, u"books"_s, u"every"_s,
                                u"day"_s})
        spellingState.dictionaryWords.insert(word, MakeDictionaryWord(word, 0));
    spellingFlags.dictionaryReady.store(1);
    Post(21);  // x 1: letters large enough to hold their colour
    WriteFixtureText(u" wonderfull"_s);
    const QRgb red = qRgb(160, 0, 0);
    const QRgb quickBlue = qRgb(16, 96, 175);
    const QImage on = PageGrab("view_marks_on.png");
    const int nameAndMisspelt = CountColour(on, red);
    EXPECT_GT(CountColour(on, quickBlue), 0);
    Post(9);
    const QImage quickOff = PageGrab("view_marks_quick_off.png");
    EXPECT_EQ(CountColour(quickOff, quickBlue), 0);
    EXPECT_EQ(CountColour(quickOff, red), nameAndMisspelt);
    Post(8);
    const int misspelt = CountColour(PageGrab("view_marks_name_off.png"), red);
    EXPECT_GT(misspelt, 0);
    EXPECT_LT(misspelt, nameAndMisspelt) << "the name is still marked";
    Post(10);
    EXPECT_EQ(CountColour(PageGrab("view_marks_off.png"), red), 0);
    Post(9);
    EXPECT_GT(CountColour(PageGrab("view_marks_quick_on.png"), quickBlue), 0);
}

// Pixels much darker than the grid's white: text and icons.
int Ink(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
}

// The status grid (window 56) shows each subject's word count beside its
// state icon while "Show subject word count" is on.
TEST_F(ViewCommands, WordCountsLeaveTheStatusGridWhenSwitchedOff) {
    ASSERT_TRUE(tk::OpenWindow(56, 850, 600, u"Grid"_s, 0));
    ASSERT_TRUE(tk::AddContainer(kStatusGridContainer, tk::Place{56, 0, 56, 850, 511}));
    const auto in = [](int x, int y, int w, int h) { return tk::Place{56, x, y, w, h, kStatusGridContainer}; };
    ASSERT_TRUE(tk::AddCanvas(kStatusGridCanvas, in(0, 0, 825, 486)));
    ASSERT_TRUE(tk::AddScrollBar(kStatusGridRowBar, in(825, 0, 25, 486), tk::kVertical));
    ASSERT_TRUE(tk::AddScrollBar(kStatusGridColumnBar, in(0, 486, 825, 25), 0));
    tk::ShowWindow(56);
    dialogFlags.statusGridShown = 1;
    BuildStatusGrid(-1);
    const auto grab = [](const char* name) {
        QWidget* canvas = Widget(kStatusGridCanvas);
        const QImage image = canvas ? canvas->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
        image.save(qm_test::BinaryPath(u"/") + QString::fromLatin1(name));
        return image;
    };
    const int withCounts = Ink(grab("status_grid_word_counts.png"));
    Post(622);
    const int without = Ink(grab("status_grid_no_word_counts.png"));
    EXPECT_LT(without, withCounts);
    Post(622);
    EXPECT_EQ(Ink(grab("status_grid_word_counts_again.png")), withCounts);
    dialogFlags.statusGridShown = 0;
}

// The combo lists one bank per subject area: of the chosen type where the
// pack has one, else the area's only bank.
TEST_F(ViewCommands, BankTypesRefillTheBankComboAndTheFirstEntryShowsFavourites) {
    BuildCatalogues(BankSources{ProgramPack(), dataFolders.userFolder + u"statements/"_s, 0});
    const struct {
        int menu;
        std::map<QString, int> typeOf;  // a bank listed -> the type of the bank it stands for
    } cases[] = {
        {13, {{u"Mathematics"_s, 0}, {u"Geography"_s, 0}, {u"Design Technology"_s, 0}, {u"Humanities"_s, 2}}},
        {14, {{u"Mathematics"_s, 1}, {u"Geography"_s, 1}, {u"Design Technology"_s, 0}, {u"Humanities"_s, 2}}},
        {15, {{u"Mathematics"_s, 2}, {u"Geography"_s, 2}, {u"Design Technology"_s, 2}, {u"Languages"_s, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Post(c.menu);
        EXPECT_EQ(userSettings.RenderBankType, c.menu - 13);
        for (int menu = 13; menu <= 15; ++menu) EXPECT_EQ(tk::MenuItemChecked(kViewPopupNumber, menu), menu == c.menu);
        EXPECT_EQ(tk::ItemText(kBankCombo, 0), u"- - -"_s);
        std::map<QString, int> listed;
        for (int i = 1; i < tk::ItemCount(kBankCombo); ++i)
            if (const StatementBank* bank = BankFromComboData(tk::ItemData(kBankCombo, i))) listed[bank->name] = bank->bankType;
        for (const auto& [name, type] : c.typeOf) EXPECT_EQ(listed.count(name) ? listed[name] : -1, type) << name.toStdString();
        EXPECT_EQ(StoredSetting("RenderBankType"), QByteArray::number(c.menu - 13));
    }

    // On the combo's first entry the favourites are shown.
    tk::SetState(kBankCombo, 0);
    tk::SetState(kFavouritesToggle, 0);
    tk::SetState(kCurriculumToggle, 1);
    tk::SetState(kStatementSearchButton, 1);
    Post(14);
    ASSERT_EQ(tk::GetState(kBankCombo), 0);
    EXPECT_EQ(tk::GetState(kFavouritesToggle), 1);
    for (int released : {kCurriculumToggle, kGeneralToggle, kStatementSearchButton})
        EXPECT_EQ(tk::GetState(released), 0) << released;
}

TEST_F(ViewCommands, EachZoomSizesTheCanvasesAndIsNotStored) {
    const QByteArray file = PersonalFile();
    const struct {
        int menu;
        double factor;
    } cases[] = {{17, 2.0}, {18, 1.75}, {19, 1.5}, {20, 1.25}, {21, 1.0}, {22, 0.75}, {23, 0.5}, {24, 0.25}};
    ASSERT_FALSE(pageItemList.IsEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Post(c.menu);
        for (int menu = 16; menu <= 24; ++menu) EXPECT_EQ(tk::MenuItemChecked(kViewPopupNumber, menu), menu == c.menu);
        const PageItem& first = *pageItemList.begin();
        EXPECT_NEAR(WidgetOf(first).canvasWidth, startupState.pageWidth * c.factor, 1.0);
    }
    Post(16);  // Auto fits the page into the area: narrower than at x 2
    EXPECT_LT(WidgetOf(*pageItemList.begin()).canvasWidth, startupState.pageWidth * 2.0);
    EXPECT_EQ(PersonalFile(), file);
}

TEST_F(ViewCommands, AutoSaveOffNeverSavesAndFifteenMinutesSavesAfterFifteen) {
    tk::ActivateWindow(kMainWindow);
    QApplication::processEvents();
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    text->text += u" Reads widely."_s;

    Post(25);
    EXPECT_EQ(userSettings.AutoSave, 0);
    userSettings = UserSettings();
    LoadSettings();
    EXPECT_EQ(userSettings.AutoSave, 0);
    for (int minutes = 0; minutes <= 120; minutes += 5) {
        now = session_test::kNow + minutes * 60;
        RunIdleWork();
    }
    EXPECT_EQ(CountOf("saveparagraph"), 0u) << "a save with auto save off";

    const qint64 chosen = now;
    Post(26);
    EXPECT_EQ(userSettings.AutoSave, 1);
    EXPECT_EQ(autoSaveState.nextAutoSaveTime, chosen + 15 * 60);
    now = chosen + 15 * 60 - 1;
    RunIdleWork();
    EXPECT_EQ(CountOf("saveparagraph"), 0u) << "saved early";
    now = chosen + 15 * 60 + 1;
    RunIdleWork();
    EXPECT_EQ(CountOf("saveparagraph"), 1u);
}

// A long text split over pages, as "Refresh auto pagebreaks" and F5 split
// it; output commands run as the teacher runs them.
struct PageBreaks : output_test::OutputCommandsTest {
    void Post(int menu) {
        tk::PostEvent(kMainWindow, menu);
        Settle();
    }
    static int ItemCount() { return int(pageItemList.Count()); }
    static int Continuations() {
        int count = 0;
        for (const PageItem& item : pageItemList) count += item.type == 13 ? 1 : 0;
        return count;
    }
    void MakeLongText() {
        PageItem* text = FirstReportText();
        ASSERT_NE(text, nullptr);
        QString longText;
        for (int i = 0; i < 300; ++i) longText += u"Line %1 of a very long report that runs over a page.\n"_s.arg(i);
        text->text = longText;
        text->minHeight = text->maxHeight = text->minWords = text->maxWords = 0;
        schoolDetails.subbreaks = 1;  // long texts split over pages
        ArrangeEditorArea(1);
        Settle();
    }
};

TEST_F(PageBreaks, RefreshAndF5SplitTheTextAndRemoveJoinsIt) {
    MakeLongText();
    const int whole = ItemCount();
    Post(32);
    EXPECT_GT(ItemCount(), whole);
    EXPECT_EQ(printingState.autoPageBreaks, 1);
    Post(31);
    EXPECT_EQ(ItemCount(), whole);
    EXPECT_EQ(printingState.autoPageBreaks, 0);

    // F5 as the keyboard gives it, the main window's shortcuts installed as
    // start-up installs them.
    AddMainWindowShortcuts();
    QWidget* toolbar = Widget(kEditorToolbarCanvas);
    ASSERT_NE(toolbar, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(toolbar, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(toolbar, &release);
    Settle();
    EXPECT_GT(ItemCount(), whole);
    EXPECT_EQ(printingState.autoPageBreaks, 1);
}

TEST_F(PageBreaks, APdfOfTheOpenPupilLeavesThePageAsChosen) {
    MakeLongText();
    for (const int shown : {1, 0}) {
        SCOPED_TRACE(shown);
        Post(shown == 1 ? 32 : 31);
        const int continuations = Continuations();
        EXPECT_EQ(continuations > 0, shown == 1);
        MarkRows({});
        recorded.answers = {kAnswerYes};
        Answer({out.path(), u"Breaks %1"_s.arg(shown)});
        Command(91);
        EXPECT_EQ(PdfFilesOut().size(), qsizetype(shown == 1 ? 1 : 2));
        EXPECT_EQ(printingState.autoPageBreaks, shown);
        EXPECT_EQ(Continuations() > 0, shown == 1) << "the output changed the page";
    }
}

TEST_F(PageBreaks, InBatchscribeBothAreRefusedAndThePageStays) {
    MakeLongText();
    const int whole = ItemCount();
    reportPage.batchscribeMode = 1;
    Post(32);
    Post(31);
    EXPECT_EQ(ItemCount(), whole);
    EXPECT_EQ(printingState.autoPageBreaks, 0);
    EXPECT_EQ(Messages(), (QStringList{u"You cannot refresh page breaks whilst in Batchscribe."_s,
                                       u"You cannot remove page breaks whilst in Batchscribe."_s}));
    reportPage.batchscribeMode = 0;
}

// Four pupils of two forms and two years with their assessments of the
// report set, listed in each of the fourteen orders.
struct SortOrders : ViewCommands {
    void SetUp() override {
        ViewCommands::SetUp();
        QList<FormRecord> forms;
        for (const FormRecord& form : schoolRecords.formList)
            if (!form.name.startsWith(u'!')) forms << form;
        std::sort(forms.begin(), forms.end(), [](const FormRecord& a, const FormRecord& b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
        ASSERT_GE(forms.size(), 2);
        const struct {
            qint32 id;
            const char16_t* forename;
            const char16_t* surname;
            qint32 year;  // group id + 3: 4 is Year 1, 5 Year 2
            int form;
            const char16_t* app[4];  // reading, writing, spelling, mathematics
        } pupils[] = {
            {9101, u"Zoe", u"Adams", 5, 0, {u"Above", u"At", u"Below", u"At"}},
            {9102, u"Adam", u"Young", 4, 1, {u"At", u"Below", u"Above", u"Above"}},
            {9103, u"Mia", u"Khan", 5, 1, {u"Below", u"Above", u"At", u"Below"}},
            {9104, u"Ben", u"Cole", 4, 1, {u"At", u"At", u"At", u"At"}},
        };
        schoolRecords.studentList.clear();
        for (const auto& p : pupils) {
            StudentRecord pupil;
            pupil.id = p.id;
            pupil.forename = QString::fromUtf16(p.forename);
            pupil.surname = QString::fromUtf16(p.surname);
            pupil.year_id = p.year;
            pupil.form_id = forms[p.form].id;
            schoolRecords.studentList.append(pupil);
            DocumentRecord& document = reportContent.documentMap[DocumentKey(schoolRecords.currentReportId, p.id)];
            document.id = p.id + 1000;
            document.report_id = schoolRecords.currentReportId;
            document.student_id = p.id;
            document.form_id = pupil.form_id;
            document.app1 = QString::fromUtf16(p.app[0]);
            document.app2 = QString::fromUtf16(p.app[1]);
            document.app3 = QString::fromUtf16(p.app[2]);
            document.app4 = QString::fromUtf16(p.app[3]);
        }
        signedIn.userAccess = u"*"_s;
        reportPage.currentStudentId = 0;
        tk::SetState(kFormCombo, 0);
    }

    // The E-Mail window's recipients, "All listed" chosen, as their ids.
    static std::vector<qint32> Recipients() {
        std::vector<qint32> ids;
        for (int i = 0; i < tk::ItemCount(kEmailRecipientList); ++i) ids.push_back(qint32(tk::ItemData(kEmailRecipientList, i)));
        return ids;
    }

    static QString Listed() {
        QStringList names;
        for (const StudentRecord& row : ListedStudentRows()) names << row.displayName;
        return names.join(u" / "_s);
    }
};

TEST_F(SortOrders, FourteenOrdersListTheClassAndTheOrderIsKept) {
    const QString forenameFirst[] = {u"Zoe Adams"_s, u"Adam Young"_s, u"Mia Khan"_s, u"Ben Cole"_s};
    const QString surnameFirst[] = {u"Adams, Zoe"_s, u"Young, Adam"_s, u"Khan, Mia"_s, u"Cole, Ben"_s};
    const struct {
        int menu;
        const char* order;  // pupils 1 to 4 as above
    } cases[] = {
        {33, "2431"}, {34, "1432"},                // names
        {35, "1243"}, {36, "1423"},                // reading
        {37, "3412"}, {38, "3142"},                // writing
        {39, "2431"}, {40, "2431"},                // spelling
        {41, "2413"}, {42, "2143"},                // mathematics
        {43, "1243"}, {44, "1432"},                // form
        {45, "2413"}, {46, "4213"},                // year, then form
    };
    OpenEmailDocumentsWindow(signedIn.credentials, kMainWindow);
    ASSERT_TRUE(tk::ControlExists(kEmailRecipientList));
    tk::SetState(kEmailAllListedOption, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Post(c.menu);
        EXPECT_EQ(userSettings.SortStudents, c.menu - 33);
        EXPECT_EQ(Recipients(), ListedIds()) << "the recipients do not follow the list";
        QStringList expected;
        for (const char* p = c.order; *p != 0; ++p)
            expected << ((c.menu - 33) % 2 == 1 ? surnameFirst : forenameFirst)[*p - '1'];
        EXPECT_EQ(Listed(), expected.join(u" / "_s));
    }
    // The order chosen last is read at the next sign-in.
    userSettings = UserSettings();
    LoadSettings();
    EXPECT_EQ(userSettings.SortStudents, 13);
}

}  // namespace
}  // namespace view_test
