// The page canvases' popup menus in window 7 offscreen, opened by real right
// clicks and AI button clicks on the canvas widgets, read back from the
// toolkit (numbers, texts as shown, icons by their pixels, separators and
// submenus) and compared with tables written from the menus' design; items
// chosen with the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <iterator>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "editor/canvas_input.h"
#include "editor/canvas_mouse_state.h"
#include "editor/context_menu_state.h"
#include "editor/context_menus.h"
#include "editor/editor_area.h"
#include "render/item_buttons.h"
#include "editor/local_backup_state.h"
#include "editor_window_fixture.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "model/support_recovery_state.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"
#include "support/menu_input.h"
#include "support/test_paths.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/clipboard.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "ui/font_specs.h"
#include "ui/grade_menus_state.h"
#include "ui/icon_cache_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The set that counts as current. It and the pupil id form the backup folder, "/backups/41/7/".
constexpr qint32 kContextSchoolSet = 41;
// A test makes the page a past one by putting this number in currentReportId while
// schoolDetails.report stays at 41.
constexpr qint32 kContextPastSet = 40;
constexpr qint32 kContextPupil = 7;
constexpr qint32 kEnglishId = 5;
constexpr qint32 kGridSubject = 20;
// In page units, as ItemButtonBoxes takes it; the zoom is applied to the resulting boxes
// afterwards.
constexpr int kContextPageWidth = 2100;
// The program clock is fixed to this second and backup files are dated back from it, so captions
// such as "2 minutes ago" do not depend on when the test runs.
constexpr qint64 kContextNow = 1765000000;

// Every image number up to this one is a solid 16 by 16 picture whose colour
// encodes the number, so a shown icon tells which number it was made from.
constexpr int kLastTestIcon = 267;
constexpr int kIconMarker = 0x5A;  // blue of every test icon

// Blue is the highest byte, then green, then red. Number 267 becomes green 1 and red 11, which
// IconNumber joins again as 1 * 256 + 11 = 267.
quint32 ContextIconColour(int n) { return quint32(kIconMarker) << 16 | quint32(n >> 8) << 8 | quint32(n & 0xFF); }

// 0 for no picture, -1 for a picture that is no test icon.
int IconNumber(const QImage& image) {
    // A null image also gives -1; the 0 is for an existing picture that is transparent in the
    // middle.
    if (image.isNull()) return -1;
    // The middle of a 16 by 16 picture is read, away from edges that scaling could blend.
    const QRgb p = image.pixel(8, 8);
    if (qAlpha(p) == 0) return 0;
    return qBlue(p) == kIconMarker ? qGreen(p) << 8 | qRed(p) : -1;
}

// "185 Copy 48" for an item, "---" for a separator, "> Colour 242 [6]" for a
// submenu with its number of entries; with `open`, a submenu's entries
// follow it, indented.
void DumpEntries(const std::vector<tk::MenuEntry>& entries, bool open, int depth, QStringList& lines) {
    // Two blanks for each level, so an opened submenu's entries stand apart from those of the menu
    // above it.
    const QString indent(2 * depth, u' ');
    for (const tk::MenuEntry& entry : entries) {
        const QString icon = QString::number(IconNumber(entry.icon));
        switch (entry.kind) {
        case tk::MenuEntry::kSeparator: lines << indent + u"---"_s; break;
        // Text and icon are filled in by one call, so a percent sign with a digit in a caption is
        // not taken for the place of the icon.
        case tk::MenuEntry::kItem: lines << indent + u"%1 %2 %3"_s.arg(entry.number).arg(entry.text, icon); break;
        case tk::MenuEntry::kSubmenu:
            lines << indent + u"> %1 %2 [%3]"_s.arg(entry.text, icon).arg(entry.entries.size());
            // With the submenu closed, its line still gives the number of entries, so a change in
            // length shows even where the contents are not compared.
            if (open) DumpEntries(entry.entries, open, depth + 1, lines);
            break;
        }
    }
}

// Reads the entries the toolkit holds for the popup number, so a menu can be compared whether or
// not it is on the screen.
QStringList Dump(int popup, bool open = false) {
    QStringList lines;
    DumpEntries(tk::PopupEntries(popup), open, 0, lines);
    return lines;
}

// Looks at one level only and takes the first submenu with exactly this caption, or returns null.
// The pointer leads into the caller's vector, which must outlive it.
const tk::MenuEntry* FindSubmenu(const std::vector<tk::MenuEntry>& entries, const QString& text) {
    for (const tk::MenuEntry& entry : entries)
        if (entry.kind == tk::MenuEntry::kSubmenu && entry.text == text) return &entry;
    return nullptr;
}

QStringList SubmenuDump(int popup, const QString& text) {
    QStringList lines;
    // The entries are kept in a local vector because FindSubmenu returns a pointer into it.
    const std::vector<tk::MenuEntry> entries = tk::PopupEntries(popup);
    // A missing submenu gives an empty list, so the comparison fails with readable text and no
    // null pointer is used.
    if (const tk::MenuEntry* sub = FindSubmenu(entries, text)) DumpEntries(sub->entries, true, 0, lines);
    return lines;
}

// Joins the lines into one text, so a failed comparison prints the menus line by line. The leading
// line break starts the first entry on a line of its own.
std::string Printable(const QStringList& lines) { return ("\n" + lines.join(u'\n')).toStdString(); }

// Each word follows a byte of 1 and a byte of 0 ends the list, so "the" and "tea" become 1, t, h,
// e, 1, t, e, a, 0. Words are written as Latin-1, one byte a character.
QByteArray DictionaryRecords(const QStringList& words) {
    QByteArray bytes;
    for (const QString& word : words) bytes += '\x01' + word.toLatin1();
    return bytes + '\0';
}

// Null when no popup is open or when the active one is not a menu.
QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Closing the active popup can bring the menu below it to the front, so this goes on until none is
// left.
void CloseShownMenus() {
    while (QMenu* menu = ShownMenu()) menu->close();
}

using test::ClickMenuEntry;
using test::WaitUntil;

// Searches the menu's own entries by exact caption and does not enter submenus; null when there is
// no match.
QAction* ActionNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// ---- the fixture: English with a Sub-Heading above its text, a grid ----

class ContextMenus : public test::EditorWindowTest {
protected:
    // Positions in the list that BuildPage fills. The subject's start and end sections take 0 and
    // 4, so adding a section there means changing these numbers.
    static constexpr int kEnglishTitle = 1, kReadingHeading = 2, kEnglish = 3, kGrid = 5;

    // Raised by the beep hook that SetUp installs. The hook holds a pointer to this fixture, so
    // TearDown has to remove it.
    int beeps = 0;
    QTemporaryDir userFolder;

    void SetUp() override {
        EditorWindowTest::SetUp();
        sectionRendering.reset();  // the section renderer itself lays out and records the boxes
        LoadFontSpec(1, u"Arial,12"_s, kAllVariants, 1);
        LoadFontSpec(17, u"Arial,10"_s, kAllVariants, 1);
        LoadInterfaceFonts();
        // The menus find their pictures by number, so each image must get exactly the number asked
        // for; otherwise the icon numbers in the expected lines would mean nothing.
        for (int n = 1; n <= kLastTestIcon; ++n) ASSERT_EQ(tk::CreateImage(n, 16, 16, 24, ContextIconColour(n)), n);
        // The cache may still hold icons made from other pictures under the same numbers, so it is
        // emptied once the test pictures exist.
        ForgetSmallIcons();
        // Has to come before LoadDictionary and the page below, because it clears the spelling
        // state and the open document.
        ResetMenuState();
        tk::SetBeepForTest([this](int, int) { ++beeps; });
        programClock.secondsNow = [] { return kContextNow; };
        // This number comes back as the icon of "Add favourite" in the expected menus.
        programIdentity.favouritesIcon = 136;
        programIdentity.mainEditionFlag = 1;
        // Both ids are set alike, which makes the page one of the current report set; the
        // read-only test changes one of them.
        schoolDetails.report = schoolRecords.currentReportId = kContextSchoolSet;
        reportPage.currentStudentId = kContextPupil;
        reportPage.screenRendering = 1;
        userSettings.RenderScale = 5;  // a pixel a page unit
        openPupil.currentStudentGender = 1;
        openPupil.currentStudentKnownAs = u"Ann"_s;
        ASSERT_TRUE(userFolder.isValid());
        dataFolders.userFolder = userFolder.path() + u'/';
        // Each of "the", "tea", "ten" and "tee" is close to "teh", which accounts for the four
        // suggestions expected for it, while "good" and "work" serve as known words.
        LoadDictionary({u"the"_s, u"good"_s, u"work"_s, u"tea"_s, u"ten"_s, u"tee"_s});
        // Comes last because laying out the page uses the fonts, scale and pupil set above.
        BuildPage();
    }
    void TearDown() override {
        // A menu that a test left open is closed before its popup is freed below.
        CloseShownMenus();
        tk::ClearEvents();
        tk::SetBeepForTest(nullptr);
        for (int popup : {kCanvasContextMenu, kAiActionMenu}) tk::FreePopup(popup);
        ResetMenuState();
        EditorWindowTest::TearDown();
        // The pictures are freed after the base class has finished, and the icons made from them
        // are dropped straight after.
        for (int n = 1; n <= kLastTestIcon; ++n) tk::FreeImage(n);
        ForgetSmallIcons();
        tk::FreeAllFonts();
    }

    // An emptied slot makes the next menu build its icon again from the pictures that exist then.
    static void ForgetSmallIcons() {
        for (ImageHandle& icon : iconCache.smallIconCache) icon.reset();
    }
    // These states are global. They are reset both before and after a test, so leftovers pass
    // neither into this test nor on to the next one.
    static void ResetMenuState() {
        canvasInput.reset();
        editorChoices.reset();
        openDocument.reset();
        contextMenuState.reset();
        vocabularyState.reset();
        firstValues.reset();
        spellingState.reset();
        spellingFlags.reset();
        supportRecovery.reset();
        localBackups.localBackupList.clear();
    }
    // The spelling state is cleared first, so a second call in the same test replaces the
    // fixture's words. The loader is called as a plain function on the test's thread.
    static void LoadDictionary(const QStringList& words) {
        spellingState.reset();
        spellingFlags.reset();
        LoadDictionaryThread(DictionaryRecords(words));
    }

    // Returns the item that the list holds, so the caller can go on to set further fields such as
    // its height.
    static PageItem& Add(qint32 type, qint32 subject = 0, const QString& text = QString()) {
        PageItem& item = pageItemList.Add();
        item.type = type;
        item.subjectId = subject;
        item.text = text;
        item.drawn = 1;
        return item;
    }
    // The order of the calls fixes the positions named at the top of the fixture.
    static void BuildPage() {
        Add(kSubjectStartSection);
        Add(kTitleSection, kEnglishId, u"English"_s);
        Add(kSubHeadingSection, kEnglishId, u"Reading"_s);
        Add(kReportTextSection, kEnglishId, u"Good work."_s).minHeight = 300;
        Add(kSubjectEndSection);
        PageItem& grid = Add(kGridSection, kGridSubject, u"cells"_s);
        grid.height = 200;
        grid.gridDefinition = u"0,1,1,99"_s;
        ArrangeEditorArea(1);
        // Marked again after arranging, so the items count as drawn whatever the arranging did to
        // that field.
        for (PageItem& item : pageItemList) item.drawn = 1;
    }

    // The result of At is used without a check, so the index must be one that BuildPage has
    // filled.
    static PageItem& Item(int index) { return *pageItemList.At(index); }
    static QWidget* Widget(const PageItem& item) { return tk::detail::ControlWidget(WidgetOf(item).gadget); }

    // Empties the toolkit's queue, since a mouse event sent to a widget reaches the editor only as
    // a queued control event. Events of other kinds are taken out and dropped. The result adds up
    // what the handler returned.
    static int Deliver() {
        int handled = 0;
        for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent())
            if (event.kind == tk::kEventControl) handled += HandleCanvasMouseEvent(event);
        return handled;
    }
    // The held buttons are those still down after the event, as Qt reports them: the button itself
    // on a press and none on a release. The event goes straight to the canvas widget and is
    // handled before the call returns.
    static void Send(const PageItem& item, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                     QPoint at) {
        QWidget* widget = Widget(item);
        ASSERT_NE(widget, nullptr);
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // An earlier menu is closed first, so the popup found afterwards is the one this click opened.
    // The menu appears during Deliver, when the queued events are handled.
    static void RightClick(const PageItem& item, QPoint at) {
        CloseShownMenus();
        Send(item, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
        Send(item, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
        Deliver();
    }
    static void LeftClick(const PageItem& item, QPoint at) {
        CloseShownMenus();
        Send(item, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
        Send(item, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
        Deliver();
    }

    // The English text set to `text` and right-clicked on the first character
    // box drawn for the characters of `target` (a placeholder may be drawn as
    // the word it stands for).
    static void RightClickText(const QString& text, const QString& target) {
        PageItem& english = Item(kEnglish);
        english.text = text;
        // The item is made inactive, with no selection and no selected text, so what a test finds
        // selected afterwards comes from this click.
        english.active = 0;
        english.caret = english.selectionStart = english.selectionEnd = 0;
        editorChoices.selectedText.clear();
        // Boxes of the previous text would match by character number too, so the list is emptied
        // before the section is laid out again. Nothing is drawn here; only the boxes are
        // recorded.
        wordPositions.wordPositionList.clear();
        RenderSection(english, {.draw = false, .recordWords = true});
        const qint32 from = qint32(text.indexOf(target));
        ASSERT_GE(from, 0) << target.toStdString();
        // Aims at the middle of the target. In "A fast worker." the word starts at 2 and has 4
        // characters, so the box of character 4, the "s", is wanted.
        const qint32 inside = from + qint32(target.size()) / 2;
        const WordPosition* hit = nullptr;
        for (const WordPosition& box : wordPositions.wordPositionList)
            if (box.charIndex >= from && box.charIndex <= inside) {
                // Keeps the latest box in the first half of the target and stops at the exact one.
                // A placeholder drawn as a shorter word may have no box for its middle character,
                // and then the last one before it is used.
                hit = &box;
                if (box.charIndex == inside) break;
            }
        ASSERT_NE(hit, nullptr) << "no box for " << target.toStdString();
        const double zoom = english.zoom;
        // The boxes are in page units, so their middle is multiplied by the zoom to get canvas
        // pixels.
        RightClick(english, QPoint(int((hit->left + hit->right) / 2 * zoom), int((hit->top + hit->bottom) / 2 * zoom)));
    }

    // A backup file of the open pupil, written `minutesAgo` before now.
    void WriteBackup(const QString& name, int minutesAgo, qint32 report = kContextSchoolSet) {
        // One folder for each report set and pupil. The file name holds the subject and the
        // version, so "5.000" is version 000 of subject 5.
        const QString folder = userFolder.path() + u"/backups/%1/%2/"_s.arg(report).arg(kContextPupil);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text=\n");
        ASSERT_TRUE(file.flush());  // before the date, which a later write would move
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(kContextNow - 60 * minutesAgo),
                                     QFileDevice::FileModificationTime));
        file.close();
    }

    // In the middle of the AI button's box, in canvas pixels.
    void ClickAiButton() {
        const PageItem& english = Item(kEnglish);
        // The button's place is asked from the same function that lays out the buttons, so the
        // click follows it if the layout changes.
        for (const ItemButtonBox& box : ItemButtonBoxes(english, kContextPageWidth))
            if (box.button == ItemButton::Ai) {
                const QPointF middle(box.x + box.width / 2, box.y + box.height / 2);
                // Page units become canvas pixels here, as with the character boxes.
                LeftClick(english, (middle * english.zoom).toPoint());
                return;
            }
        // Reached when the item offers no AI button; without this line the test would go on as if
        // it had clicked.
        ADD_FAILURE() << "no AI button";
    }
};

// What every editable text's menu holds from "Copy" on, with no grades,
// recovery entries or local backups.
const QStringList kEditableMenu = {
    u"185 Copy 48"_s,
    u"187 PasteAI 151"_s,
    u"---"_s,
    u"184 Cut 150"_s,
    u"188 Paste from Pages/Word 152"_s,
    u"189 Paste from Pages/Word (no AI) 152"_s,
    u"> Raw paste (Advanced) 152 [3]"_s,
    u"---"_s,
    u"> Add favourite 136 [6]"_s,
    u"---"_s,
    u"> Colour 242 [6]"_s,
    u"> Insert 0 [28]"_s,
    u"---"_s,
    u"202 Undo 153"_s,
    u"203 Redo 154"_s,
    u"---"_s,
    u"204 Bold 155"_s,
    u"205 Italic 156"_s,
    u"206 Underline 157"_s,
    u"207 Strike 158"_s,
    u"208 Clear formatting 0"_s,
    u"---"_s,
    u"153 Download restore 79"_s,
    u"175 Reset 52"_s,
};

// ---- the word block ----

TEST_F(ContextMenus, WordsAboveCopyFollowWhatWasRightClicked) {
    // The lines leave out the state a placeholder already has. A plain one offers the pronoun and
    // the name, one with "=" offers Auto and the name, and one with "*" offers Auto and the
    // pronoun. Genders 0, 1 and 2 give he, she and they. A placeholder or a misspelt word becomes
    // the selected text, while a group word or a known word leaves it empty.
    const struct {
        const char* what;
        const char* text;
        const char* target;
        int gender;
        QStringList above;  // the lines before "Copy"
        const char* selected;
    } cases[] = {
        {"he/she for a girl: no Auto", "Then [he/she] read.", "[he/she]", 1,
         {u"196 Force 'she' 0"_s, u"197 Force 'Ann' 0"_s, u"---"_s}, "[he/she]"},
        {"a forced pronoun", "Then [=he/she] read.", "[=he/she]", 1,
         {u"195 Auto 0"_s, u"197 Force 'Ann' 0"_s, u"---"_s}, "[=he/she]"},
        {"a forced name", "Then [*he/she] read.", "[*he/she]", 1,
         {u"195 Auto 0"_s, u"196 Force 'she' 0"_s, u"---"_s}, "[*he/she]"},
        {"his/her", "It is [his/her] book.", "[his/her]", 0,
         {u"196 Force 'his' 0"_s, u"197 Force 'Ann' 0"_s,
          u"198 Change from His/Her/Their to His/Hers/Theirs 0"_s, u"---"_s}, "[his/her]"},
        {"his/hers", "It is [His/Hers].", "[His/Hers]", 1,
         {u"196 Force 'Hers' 0"_s, u"197 Force 'Ann' 0"_s,
          u"199 Change from His/Hers/Theirs to His/Her/Their 0"_s, u"---"_s}, "[His/Hers]"},
        {"they on a two-word choice", "Then [he/she] read.", "[he/she]", 2,
         {u"196 Force 'they' 0"_s, u"197 Force 'Ann' 0"_s, u"---"_s}, "[he/she]"},
        {"a word of an alternatives group", "A fast worker.", "fast", 1,
         {u"391 slow 0"_s, u"392 quick 0"_s, u"---"_s}, ""},
        {"a capitalised group word", "On Friday we met.", "Friday", 1,
         {u"391 Monday 0"_s, u"392 Tuesday 0"_s, u"393 Wednesday 0"_s, u"394 Thursday 0"_s,
          u"395 Saturday 0"_s, u"396 Sunday 0"_s, u"---"_s}, ""},
        {"a misspelt word with suggestions", "Good teh work.", "teh", 1,
         {u"> Suggestions 127 [4]"_s, u"369 Add to dictionary 127"_s, u"---"_s}, "teh"},
        {"a misspelt word without suggestions", "Good qqqq work.", "qqqq", 1,
         {u"369 Add to dictionary 127"_s}, "qqqq"},
        {"a known word", "Good work.", "work", 1, {}, ""},
        {"a known word in capitals", "Good work.", "Good", 1, {}, ""},
        {"between two blanks", "Good  work.", "  ", 1, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openPupil.currentStudentGender = c.gender;
        RightClickText(QString::fromUtf8(c.text), QString::fromUtf8(c.target));
        // One is expected on every pass although earlier cases showed the same popup number, so
        // the count belongs to the menu as last built.
        EXPECT_EQ(tk::PopupShowCount(kCanvasContextMenu), 1);
        EXPECT_NE(ShownMenu(), nullptr) << "shown at the pointer";
        // The word block stands in front of an otherwise unchanged menu, so each case lists only
        // its own extra lines.
        EXPECT_EQ(Printable(Dump(kCanvasContextMenu)), Printable(c.above + kEditableMenu));
        EXPECT_EQ(editorChoices.selectedText, QString::fromUtf8(c.selected));
    }
}

TEST_F(ContextMenus, SuggestionsStopAtTwentyOne) {
    // Leaving out "cax" itself gives 25 candidates, four more than the menu may show.
    QStringList words;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        if (c != u'x') words << u"ca"_s + QChar(c);
    LoadDictionary(words);  // "cax" is one letter from each of them
    RightClickText(u"My cax sat."_s, u"cax"_s);
    const QStringList suggestions = SubmenuDump(kCanvasContextMenu, u"Suggestions"_s);
    ASSERT_EQ(suggestions.size(), 21) << Printable(suggestions);
    for (int n = 0; n < 21; ++n) {
        // Each line splits at its blanks into number, word and icon.
        const QStringList parts = suggestions[n].split(u' ');
        // The numbers run from 370 to 390. The next one, 391, is the first used for the
        // alternatives of a group word, so a longer list would run into those.
        EXPECT_EQ(parts.value(0).toInt(), 370 + n);
        EXPECT_TRUE(words.contains(parts.value(1))) << suggestions[n].toStdString();
        EXPECT_EQ(parts.value(2), u"0"_s) << "no icons";
    }
}

TEST_F(ContextMenus, DictionaryNotLoadedOffersAddingEveryWord) {
    // Undoes the fixture's loading, which leaves the state of a program whose dictionary has not
    // arrived.
    spellingState.reset();
    spellingFlags.reset();
    // The fixture's dictionary knows this word, so the offer to add it can only come from the
    // dictionary being absent. No suggestions are listed either.
    RightClickText(u"Good work."_s, u"work"_s);
    EXPECT_EQ(Printable(Dump(kCanvasContextMenu)),
              Printable(QStringList{u"369 Add to dictionary 127"_s} + kEditableMenu));
    EXPECT_EQ(editorChoices.selectedText, u"work"_s);
}

TEST_F(ContextMenus, TextTheTeacherMayNotChangeOffersCopyAndFavouritesOnly) {
    const QStringList kReadOnlyMenu = {u"185 Copy 48"_s, u"> Add favourite 136 [6]"_s};
    const struct {
        const char* what;
        qint32 readOnly;
        qint32 report;
    } cases[] = {
        {"read-only for a teacher without censor", 1, kContextSchoolSet},
        {"a past report set", 0, kContextPastSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        signedIn.userCensor = 0;
        Item(kEnglish).readOnly = c.readOnly;
        // In the second case the item itself is not read-only; the page is closed to changes
        // because the current set is 40 while the school's is 41.
        schoolRecords.currentReportId = c.report;
        // The text holds a misspelt word, a placeholder and a group word, and the click lands on
        // the misspelt one, which in an editable text would bring suggestions.
        RightClickText(u"Good teh [he/she] fast."_s, u"teh"_s);
        EXPECT_EQ(Printable(Dump(kCanvasContextMenu)), Printable(kReadOnlyMenu));
        EXPECT_EQ(Printable(SubmenuDump(kCanvasContextMenu, u"Add favourite"_s)),
                  Printable({u"414 New general statement 0"_s, u"415 New excellent statement 0"_s,
                             u"416 New good statement 0"_s, u"417 New satisfactory statement 0"_s,
                             u"418 New paragraph 0"_s, u"419 New target 0"_s}));
    }
}

// ---- the fixed parts ----

TEST_F(ContextMenus, SubmenusOfTheTextMenu) {
    // A known word adds no lines of its own, so the menu consists of its fixed parts.
    RightClickText(u"Good work."_s, u"work"_s);
    EXPECT_EQ(Printable(SubmenuDump(kCanvasContextMenu, u"Raw paste (Advanced)"_s)),
              Printable({u"190 Left formatting from Pages/Word (no AI) 0"_s,
                         u"191 Center formatting from Pages/Word (no AI) 0"_s,
                         u"192 Right formatting from Pages/Word (no AI) 0"_s}));
    EXPECT_EQ(Printable(SubmenuDump(kCanvasContextMenu, u"Colour"_s)),
              Printable({u"295 Black 0"_s, u"296 Red 0"_s, u"297 Green 0"_s, u"298 Blue 0"_s, u"299 Purple 0"_s,
                         u"300 Pink 0"_s}));
}

TEST_F(ContextMenus, InsertHoldsCharactersBulletsAndSymbols) {
    RightClickText(u"Good work."_s, u"work"_s);
    // The entries are kept for the whole test because the pointer to the Insert submenu leads into
    // this vector.
    const std::vector<tk::MenuEntry> entries = tk::PopupEntries(kCanvasContextMenu);
    const tk::MenuEntry* insert = FindSubmenu(entries, u"Insert"_s);
    ASSERT_NE(insert, nullptr);

    // The nine character submenus with the characters by code point.
    const struct {
        const char* title;
        // Given as code points, so the check does not depend on the encoding of the source text.
        std::vector<char16_t> characters;
    } kGroups[] = {
        {"Grave", {192, 200, 204, 210, 217, 224, 232, 236, 242, 249}},
        {"Acute", {193, 201, 205, 211, 218, 221, 225, 233, 237, 243, 250, 253}},
        {"Circumflex", {194, 202, 206, 212, 219, 226, 234, 238, 244, 251}},
        {"Tilde", {195, 209, 213, 227, 241, 245}},
        {"Umlaut", {196, 203, 207, 214, 220, 228, 235, 239, 246, 252, 255}},
        {"Foreign", {161, 191, 199, 231, 223, 186, 170, 216, 248, 197, 229, 198, 230, 222, 254, 208, 240, 171, 187}},
        {"Currency", {162, 163, 165, 164}},
        {"Math", {247, 176, 172, 177, 181, 188, 189, 190}},
        {"Symbols  marks", {169, 174, 167, 182}},  // "&" never shows in a menu
    };
    // Checked before the loop, which reads one entry for each group by its position.
    ASSERT_GE(insert->entries.size(), std::size(kGroups));
    // The numbers run on from one submenu to the next: the ten characters of Grave take 211 to
    // 220, so Acute starts at 221. A character added in one group would shift the numbers of all
    // later ones.
    int number = 211;
    for (size_t g = 0; g < std::size(kGroups); ++g) {
        const tk::MenuEntry& group = insert->entries[g];
        SCOPED_TRACE(kGroups[g].title);
        EXPECT_EQ(group.kind, tk::MenuEntry::kSubmenu);
        EXPECT_EQ(group.text, QString::fromUtf8(kGroups[g].title));
        EXPECT_EQ(IconNumber(group.icon), 0);
        ASSERT_EQ(group.entries.size(), kGroups[g].characters.size());
        for (size_t i = 0; i < group.entries.size(); ++i, ++number) {
            EXPECT_EQ(group.entries[i].number, number);
            EXPECT_EQ(group.entries[i].text, QString(QChar(kGroups[g].characters[i])));
            EXPECT_EQ(IconNumber(group.entries[i].icon), 0);
        }
    }
    // The next free number is 295, which is the colour Black, so the characters fill their range
    // exactly.
    EXPECT_EQ(number, 295) << "84 characters, 211 to 294";

    QStringList rest;
    // Skips the nine character submenus. The other 19 entries make up the 28 that the text menu
    // shows for Insert.
    DumpEntries(std::vector<tk::MenuEntry>(insert->entries.begin() + 9, insert->entries.end()), true, 0, rest);
    const QStringList kRest = {
        u"---"_s,
        u"351 Bullet (default) 0"_s,
        u"> Bullet (custom) 0 [16]"_s,
        u"  352 Black L 174"_s,
        u"  353 Black M 175"_s,
        u"  354 Black S 176"_s,
        u"  355 Blue L 177"_s,
        u"  356 Blue M 178"_s,
        u"  357 Blue S 179"_s,
        u"  358 Red L 180"_s,
        u"  359 Red M 181"_s,
        u"  360 Red S 182"_s,
        u"  361 Green L 183"_s,
        u"  362 Green M 184"_s,
        u"  363 Green S 185"_s,
        u"  364 Black star 186"_s,
        u"  365 Blue star 187"_s,
        u"  366 Red star 188"_s,
        u"  367 Green star 189"_s,
        u"---"_s,
        u"338 Smile - happy 82"_s,
        u"339 Smile - pleased 83"_s,
        u"340 Smile - ok 84"_s,
        u"341 Smile - unhappy 85"_s,
        u"342 Smile - upset 86"_s,
        u"---"_s,
        u"343 Tick - black 87"_s,
        u"344 Tick - green 88"_s,
        u"345 Tick - blue 89"_s,
        u"346 Tick - red 90"_s,
        u"---"_s,
        u"347 Cross - black 91"_s,
        u"348 Cross - green 92"_s,
        u"349 Cross - blue 93"_s,
        u"350 Cross - red 94"_s,
    };
    EXPECT_EQ(Printable(rest), Printable(kRest));
}

TEST_F(ContextMenus, GradesRecoveryAndLocalBackupsJoinTheEditingPart) {
    auto& grades = vocabularyState.grades;
    // The options are split at the commas and blanks are kept, so the third one is " 3" and its
    // line below has two blanks before the 3.
    grades[0] = GradeEntry{1, u"Effort"_s, u"1,2, 3"_s};
    // Not enabled, so it gets neither a submenu nor item numbers.
    grades[1] = GradeEntry{0, u"Off"_s, u"A,B"_s};
    // The leading semicolon is not shown; the submenu is called "Attainment".
    grades[2] = GradeEntry{1, u";Attainment"_s, u"A,B"_s};
    // Choices that begin with "$" give a single item in place of a submenu.
    grades[3] = GradeEntry{1, u"Score"_s, u"$/20"_s};
    // Enabled, but with nothing except blanks as choices, so it is left out of the menu.
    grades[4] = GradeEntry{1, u"Blank"_s, u"  "_s};
    // An entry with default values is enough, since "Recover" depends on the list having something
    // in it.
    supportRecovery.supportRecoveryList.append(SupportRecoveryEntry());
    WriteBackup(u"5.000"_s, 2);
    // The name also starts with a 5, so this file would turn up if only the first digits of the
    // subject were compared.
    WriteBackup(u"50.000"_s, 1);                // another subject
    WriteBackup(u"5.000"_s, 1, kContextPastSet);       // another report set
    RightClickText(u"Good work."_s, u"work"_s);

    QStringList expected = kEditableMenu;
    const qsizetype undo = expected.indexOf(u"202 Undo 153"_s);
    // Each insertion lands in front of the one before it, so the lines are given from last to
    // first: Effort, Attainment, Score and the separator follow each other in the result.
    expected.insert(undo, u"---"_s);
    expected.insert(undo, u"442 Score 0"_s);
    expected.insert(undo, u"> Attainment 0 [3]"_s);
    expected.insert(undo, u"> Effort 0 [4]"_s);
    // The position is looked up afresh because the insertions above have moved the later lines.
    expected.insert(expected.indexOf(u"153 Download restore 79"_s), u"152 Recover 0"_s);
    expected.insert(expected.indexOf(u"175 Reset 52"_s), u"> Local restore 153 [1]"_s);
    EXPECT_EQ(Printable(Dump(kCanvasContextMenu)), Printable(expected));
    // The numbers start at 435 and run across the grades: Effort takes four, Attainment 439 to 441
    // and Score 442.
    EXPECT_EQ(Printable(SubmenuDump(kCanvasContextMenu, u"Effort"_s)),
              Printable({u"435 - - - 0"_s, u"436 1 0"_s, u"437 2 0"_s, u"438  3 0"_s}));
    EXPECT_EQ(Printable(SubmenuDump(kCanvasContextMenu, u"Attainment"_s)),
              Printable({u"439 - - - 0"_s, u"440 A 0"_s, u"441 B 0"_s}));
    EXPECT_EQ(Printable(SubmenuDump(kCanvasContextMenu, u"Local restore"_s)), Printable({u"154 2 minutes ago 0"_s}));

    // What the grade commands read back.
    const std::vector<std::pair<qint32, qint32>> kMap = {{0, 0}, {0, 1}, {0, 2}, {0, 3},
                                                          {2, 0}, {2, 1}, {2, 2}, {3, -1}};
    // Entry n of the table belongs to menu number 435 + n. Number 440 is entry 5, slot 2 with
    // choice 1, which is the "A" of Attainment. Choice 0 is the "- - -" line and -1 marks an item
    // without options.
    EXPECT_EQ(gradeMenuTable.gradeMenuItemCount, 8);
    for (size_t n = 0; n < kMap.size(); ++n) {
        EXPECT_EQ(gradeMenuTable.gradeMenuItems[n].slot, kMap[n].first) << n;
        EXPECT_EQ(gradeMenuTable.gradeMenuItems[n].choice, kMap[n].second) << n;
    }
    // The restore items carry only a version's number, so the subject they belong to is kept here.
    EXPECT_EQ(contextMenuState.backupSubjectId, kEnglishId);
}

TEST_F(ContextMenus, LocalRestoreMarksLatestAndOldestOfTwentyOne) {
    // Version v is v + 1 minutes old and its number is padded to three digits, so the files run
    // from "5.000", one minute old, to "5.020", 21 minutes old.
    for (int v = 0; v < 21; ++v) WriteBackup(u"5.%1"_s.arg(v, 3, 10, QChar(u'0')), v + 1);
    RightClickText(u"Good work."_s, u"work"_s);
    QStringList expected;
    for (int n = 0; n < 21; ++n) {
        QString caption = n == 0 ? u"1 minute ago"_s : u"%1 minutes ago"_s.arg(n + 1);
        if (n == 0) caption += u" (latest)"_s;
        if (n == 20) caption += u" (oldest)"_s;
        // The 21 versions take 154 to 174, and 175 is already "Reset".
        expected << u"%1 %2 0"_s.arg(154 + n).arg(caption);
    }
    EXPECT_EQ(Printable(SubmenuDump(kCanvasContextMenu, u"Local restore"_s)), Printable(expected));
    ASSERT_EQ(localBackups.localBackupList.size(), 21);
    // The file field holds what follows the dot in the name, and the path field leads to the whole
    // file.
    EXPECT_EQ(localBackups.localBackupList.first().file, u"000"_s);
    EXPECT_TRUE(localBackups.localBackupList.first().path.endsWith(u"/backups/41/7/5.000"_s));

    // A stray file beyond the 21 versions never takes "Reset"'s number.
    WriteBackup(u"5.bak"_s, 30);
    RightClickText(u"Good work."_s, u"work"_s);
    const QStringList shown = SubmenuDump(kCanvasContextMenu, u"Local restore"_s);
    // The stray file is the twenty-second entry of the list, but the menu stops at 21 items.
    EXPECT_EQ(shown.size(), 21);
    EXPECT_TRUE(shown.last().startsWith(u"174 "_s)) << shown.last().toStdString();
    EXPECT_EQ(localBackups.localBackupList.last().file, u"bak"_s) << "listed after the numbered ones";
}

// ---- the grid and the grade menus ----

TEST_F(ContextMenus, GridMenuOffersTheRestoreCommands) {
    PageItem& grid = Item(kGrid);
    // No backup exists for the grid's subject yet, so this first menu has no "Local restore".
    RightClick(grid, QPoint(900, 40));
    EXPECT_EQ(Printable(Dump(kCanvasContextMenu)), Printable({u"153 Download restore 95"_s, u"175 Reset 52"_s}));

    WriteBackup(u"20.000"_s, 3);
    WriteBackup(u"20.001"_s, 5);
    RightClick(grid, QPoint(900, 40));
    // Two versions are enough for the marks "latest" and "oldest"; a single version, as in the
    // grades test, carries neither.
    EXPECT_EQ(Printable(Dump(kCanvasContextMenu, true)),
              Printable({u"153 Download restore 95"_s, u"> Local restore 153 [2]"_s, u"  154 3 minutes ago (latest) 0"_s,
                         u"  155 5 minutes ago (oldest) 0"_s, u"175 Reset 52"_s}));
    EXPECT_EQ(contextMenuState.backupSubjectId, kGridSubject);
}

TEST_F(ContextMenus, GradeMenuIsShownEvenWhenEmpty) {
    // No grade is enabled at this point, so the heading's menu has nothing to hold and is still
    // counted as shown.
    RightClick(Item(kReadingHeading), QPoint(300, 10));
    EXPECT_EQ(tk::PopupShowCount(kCanvasContextMenu), 1);
    EXPECT_TRUE(tk::PopupEntries(kCanvasContextMenu).empty());

    // The slot is 7, yet its item gets number 435, because numbers are given out as items are
    // added and not by slot.
    vocabularyState.grades[7] = GradeEntry{1, u"Homework"_s, u"$"_s};
    RightClick(Item(kEnglishTitle), QPoint(300, 20));
    EXPECT_EQ(tk::PopupShowCount(kCanvasContextMenu), 1);
    EXPECT_EQ(Printable(Dump(kCanvasContextMenu)), Printable({u"435 Homework 0"_s}));
}

TEST_F(ContextMenus, GradeItemsStopAtOneHundredAndTwentyOne) {
    // Five grades of 29 options: 30 items each, so the fifth gets only one.
    QStringList options;
    // With the "- - -" line in front, 29 options make 30 items for each grade.
    for (int i = 1; i <= 29; ++i) options << QString::number(i);
    // Six slots are filled. The first four use 120 numbers, the fifth gets the last one and the
    // sixth must not appear at all.
    for (int slot = 0; slot < 6; ++slot)
        vocabularyState.grades[size_t(slot)] = GradeEntry{1, u"G%1"_s.arg(slot), options.join(u',')};
    RightClick(Item(kReadingHeading), QPoint(300, 10));
    const QStringList shown = Dump(kCanvasContextMenu);
    EXPECT_EQ(Printable(shown), Printable({u"> G0 0 [30]"_s, u"> G1 0 [30]"_s, u"> G2 0 [30]"_s, u"> G3 0 [30]"_s,
                                           u"> G4 0 [1]"_s}));
    EXPECT_EQ(gradeMenuTable.gradeMenuItemCount, 121);
    // The last number is 435 + 120 = 555.
    EXPECT_EQ(Printable(SubmenuDump(kCanvasContextMenu, u"G4"_s)), Printable({u"555 - - - 0"_s}));
    EXPECT_EQ(gradeMenuTable.gradeMenuItems[120].slot, 4);
    EXPECT_EQ(gradeMenuTable.gradeMenuItems[120].choice, 0);
}

// ---- the AI menus ----

TEST_F(ContextMenus, AiMenusCountTheEnabledSlots) {
    schoolDetails.openaikey = u"sk-test"_s;
    auto& actions = vocabularyState.aiActions;
    // The slots are first filled and switched off, so only the five enabled next can appear.
    for (int slot = 0; slot < kAiActionSlots; ++slot)
        actions[size_t(slot)] = ActionEntry{0, u"Prompt %1"_s.arg(slot)};
    // The numbers count the enabled slots and skip the gaps, so slot 22 is offered as 561, the
    // fifth from 557.
    for (int slot : {0, 2, 10, 15, 22}) actions[size_t(slot)].enabled = 1;
    // A leftover text is put in, so the check below shows that opening the menu clears it.
    firstValues.aiCopySourceText = u"earlier"_s;

    Item(kEnglish).text = u"Good work."_s;
    ClickAiButton();
    EXPECT_EQ(Printable(Dump(kAiActionMenu)), Printable({u"557 Prompt 0 0"_s, u"558 Prompt 2 0"_s,
                                                         u"559 Prompt 10 0"_s, u"560 Prompt 15 0"_s,
                                                         u"561 Prompt 22 0"_s}));
    EXPECT_EQ(editorChoices.selectedText, u"Good work."_s) << "the whole text is rewritten";
    EXPECT_EQ(firstValues.aiCopySourceText, QString());

    // With no text to rewrite, the same button offers words for the pupil's ability, and these
    // have a number range of their own.
    Item(kEnglish).text.clear();
    ClickAiButton();
    EXPECT_EQ(Printable(Dump(kAiActionMenu)),
              Printable({u"580 Excellent 0"_s, u"581 Above average 0"_s, u"582 Unfocused 0"_s}));
    EXPECT_EQ(tk::PopupShowCount(kAiActionMenu), 1);
    EXPECT_EQ(beeps, 0);

    // The first eleven off: no ability word, only a beep.
    for (int slot = 0; slot < 11; ++slot) actions[size_t(slot)].enabled = 0;
    // Slots 15 and 22 are still on, so the ability words depend on the first eleven slots and not
    // on whether some action is enabled.
    ClickAiButton();
    EXPECT_EQ(beeps, 1);
    // The popup shown by the click before no longer counts, and nothing is on the screen.
    EXPECT_EQ(tk::PopupShowCount(kAiActionMenu), 0);
    EXPECT_EQ(ShownMenu(), nullptr);
}

// ---- choosing ----

TEST_F(ContextMenus, ChosenItemsArriveAsMenuEventsOfTheMainWindow) {
    RightClickText(u"A fast worker."_s, u"fast"_s);
    QMenu* menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    QAction* colour = ActionNamed(menu, u"Colour"_s);
    ASSERT_NE(colour, nullptr);
    // The first click only opens the submenu; the choice is made inside it.
    ClickMenuEntry(menu, colour);
    QMenu* colours = colour->menu();
    // The submenu may open a little after the click, so the test waits for it before looking for
    // an entry in it.
    ASSERT_TRUE(WaitUntil([colours] { return colours->isVisible(); }));
    menu->grab().save(qm_test::BinaryPath(u"/context_menu_text.png"));
    QAction* red = ActionNamed(colours, u"Red"_s);
    ASSERT_NE(red, nullptr);
    // Whatever opening the menus has queued is dropped, so the event read next comes from the
    // choice.
    tk::ClearEvents();
    ClickMenuEntry(colours, red);
    tk::Event event = tk::WaitEvent(1000);
    EXPECT_EQ(event.kind, tk::kEventMenu);
    EXPECT_EQ(event.window, kMainWindow);
    // 296 is Red in the colour submenu, which starts with Black at 295.
    EXPECT_EQ(event.menu, 296);
    // Choosing an entry in the submenu must close the whole chain of menus, not just the inner
    // one.
    EXPECT_TRUE(WaitUntil([] { return ShownMenu() == nullptr; }));

    RightClickText(u"A fast worker."_s, u"fast"_s);
    menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    QAction* quick = ActionNamed(menu, u"quick"_s);
    ASSERT_NE(quick, nullptr);
    tk::ClearEvents();
    ClickMenuEntry(menu, quick);
    event = tk::WaitEvent(1000);
    EXPECT_EQ(event.kind, tk::kEventMenu);
    EXPECT_EQ(event.window, kMainWindow);
    // "slow" takes 391 and "quick" 392; the clicked word "fast" has no entry itself.
    EXPECT_EQ(event.menu, 392);

    schoolDetails.openaikey = u"sk-test"_s;
    // The only enabled action sits in slot 3. The text is not empty at this point, so the button
    // opens the actions and not the ability words.
    vocabularyState.aiActions[3] = ActionEntry{1, u"Make it shorter"_s};
    ClickAiButton();
    menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    menu->grab().save(qm_test::BinaryPath(u"/context_menu_ai.png"));
    // The first offered action is menu 557, whatever its slot.
    QAction* shorter = ActionNamed(menu, u"Make it shorter"_s);
    ASSERT_NE(shorter, nullptr);
    EXPECT_TRUE(shorter->isEnabled());
    tk::ClearEvents();
    ClickMenuEntry(menu, shorter);
    event = tk::WaitEvent(1000);
    EXPECT_EQ(event.kind, tk::kEventMenu);
    EXPECT_EQ(event.window, kMainWindow);
    EXPECT_EQ(event.menu, 557);
}

}  // namespace
}  // namespace qm
