// Writing on the page with the keyboard: typed characters with their word-end
// placeholders and undo entries, the editing keys over hidden markup, the
// arrow keys over the laid-out character boxes, the forced limit, the
// commands' automatic display, the wheel, the focus and the statement list's
// caret mark. Each case runs on a fresh page in window 7 offscreen.

#include "editor/canvas_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QString>
#include <QStringList>

#include <vector>

#include "editor/canvas_mouse_state.h"
#include "editor/editor_area.h"
#include "editor/editor_state.h"
#include "editor/page_drawing.h"
#include "editor/undo_redo.h"
#include "editor_window_fixture.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/undo_lists_state.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "render/word_positions_state.h"
#include "support/recording_sinks.h"
#include "support/upward_stand_ins.h"
#include "text/text_state.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/menus.h"
#include "toolkit/registry.h"
#include "ui/font_specs.h"
#include "ui/main_menus.h"
#include "ui/main_window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// A case writes its page as a marked string, which Page turns into a report text with caret and
// selection; after the keys Show writes the item back in the same notation, so one comparison
// covers all three. Keys take two roads: Press builds toolkit events and calls
// HandleCanvasKeyboardEvent itself, while Strike sends Qt key events to the item's canvas and
// passes on what the canvas queued. The fixture counts beeps and statement list drawings, and
// Restart gives the rows of a table fresh state. Set 5 is the school's own; showing another makes
// the page a past set.
constexpr qint32 kCanvasKeyboardSchoolSet = 5;
constexpr qint32 kCanvasKeyboardPupil = 40;
constexpr qint32 kCanvasEnglish = 12;

// In the key strings of the tables: these characters stand for the keys
// with the same codes; "^" holds Shift for the next key; any other
// character is typed (its text input, then its key down).
constexpr char16_t kBack = tk::kKeyBackspace;
constexpr char16_t kTab = tk::kKeyTab;
constexpr char16_t kReturn = tk::kKeyReturn;
constexpr char16_t kLeft = tk::kKeyLeft;
constexpr char16_t kRight = tk::kKeyRight;
constexpr char16_t kUp = tk::kKeyUp;
constexpr char16_t kDown = tk::kKeyDown;
constexpr char16_t kDelete = tk::kKeyDelete;
constexpr char16_t kShift = u'^';

QString Keys(std::initializer_list<char16_t> keys) { return QString(reinterpret_cast<const QChar*>(keys.begin()), qsizetype(keys.size())); }

// A text with its caret and selection: "|" marks the caret of an empty
// selection; otherwise "«" the selection's start, "»" its end and "|" the
// caret, which without its own mark stands at the selection's end.
struct Marked {
    QString text;
    qint32 caret = 0;
    qint32 selectionStart = 0;
    qint32 selectionEnd = 0;
};

// Positions are counted in the text without its marks: "a«bc»d" gives abcd with start 1, end 3
// and, for want of its own mark, the caret at 3. A selection made from right to left has its end
// before its start, so "ab»cd«ef" gives start 4 and end 2. A string without marks leaves all three
// at -1, and the caller has to set them.
Marked Parse(const QString& marked) {
    Marked m;
    qint32 caret = -1, start = -1, end = -1;
    for (const QChar c : marked) {
        const qint32 at = qint32(m.text.size());
        if (c == u'|') caret = at;
        else if (c == u'«') start = at;
        else if (c == u'»') end = at;
        else m.text += c;
    }
    if (start < 0) start = end = caret;
    if (caret < 0) caret = end;
    m.caret = caret;
    m.selectionStart = start;
    m.selectionEnd = end;
    return m;
}

// The inverse of Parse. The single | is used when the caret and both ends coincide; in a real
// selection the caret gets its mark when it is not at the selection's end. A caret outside the
// text prints no mark, so the comparison fails for a position that was not held within the text.
QString Show(const PageItem& item) {
    const bool plain = item.caret == item.selectionStart && item.caret == item.selectionEnd;
    QString shown;
    for (qint32 at = 0; at <= item.text.size(); ++at) {
        if (plain && at == item.caret) shown += u'|';
        if (!plain && at == item.selectionStart) shown += u'«';
        if (!plain && at == item.selectionEnd) shown += u'»';
        if (!plain && at == item.caret && item.caret != item.selectionEnd) shown += u'|';
        if (at < item.text.size()) shown += item.text[at];
    }
    return shown;
}

// Boxes as a renderer of fixed cells would record them: each character 10
// wide on lines 50 high (a line feed closes its line), and one box for the
// end of the text.
QList<WordPosition> FixedBoxes(const QString& text) {
    // For "ab\nc" the boxes of a, b and the line feed have their left edges at 0, 10 and 20 on the
    // first line. The c is at 0 with its top at 50, and the box for the end is at 10 beside it:
    // five boxes for four characters.
    QList<WordPosition> boxes;
    qint32 x = 0, top = 0;
    for (qint32 i = 0; i <= text.size(); ++i) {
        WordPosition box;
        box.charIndex = i;
        box.left = x;
        box.right = x + 10;
        box.top = top;
        box.bottom = top + 50;
        boxes.append(box);
        x += 10;
        if (i < text.size() && text[i] == u'\n') {
            x = 0;
            top += 50;
        }
    }
    return boxes;
}

class CanvasKeyboard : public test::EditorWindowTest {
protected:
    int beeps = 0;
    int listDraws = 0;
    qm_test::StandInDrawing drawing;

    void SetUp() override {
        EditorWindowTest::SetUp();
        sectionRendering.reset();  // the section renderer lays the texts out and records their boxes
        canvasInput.reset();
        openDocument.reset();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        wordPositions.wordPositionList.clear();
        // The two numbers must be equal for the page to take changes; a test makes it a past set
        // by changing currentReportId alone.
        schoolDetails.report = kCanvasKeyboardSchoolSet;
        schoolRecords.currentReportId = kCanvasKeyboardSchoolSet;
        reportPage.currentStudentId = kCanvasKeyboardPupil;
        openPupil.reset();
        openPupil.currentStudentForename = u"Amy"_s;
        openPupil.currentStudentKnownAs = u"Amy"_s;
        // With this value a choice tag such as [he/she] reads as she, which Backspace shortens to
        // sh in the cases below. The first choice tag of a text reads as the pupil's name instead.
        openPupil.currentStudentGender = 1;
        tk::SetBeepForTest([this](int, int) { ++beeps; });
        drawing.statements = [this] { ++listDraws; };
        drawing.Install();
        tk::CreatePopup(kViewPopup);
        tk::AddMenuItem(kViewPopup, 4, u"Show commands"_s);
    }
    void TearDown() override {
        tk::FreePopup(kViewPopup);
        tk::SetBeepForTest(nullptr);
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        wordPositions.wordPositionList.clear();
        openPupil.reset();
        canvasInput.reset();
        openDocument.reset();
        EditorWindowTest::TearDown();
    }

    // A page of one subject whose active text holds `marked`.
    PageItem& Page(const QString& marked) {
        for (qint32 type : {kTitleSection, kReportTextSection, kSubjectEndSection}) {
            PageItem& item = pageItemList.Add();
            item.type = type;
            item.subjectId = kCanvasEnglish;
        }
        PageItem& text = *pageItemList.At(1);
        const Marked m = Parse(marked);
        text.text = m.text;
        ArrangeEditorArea(1);
        // Caret, selection and active mark are set after the arranging, so the case starts from
        // the marked positions whatever that step leaves in the item. The active mark makes this
        // the text that takes the keys; without it they are ignored.
        text.caret = m.caret;
        text.selectionStart = m.selectionStart;
        text.selectionEnd = m.selectionEnd;
        text.active = 1;
        return text;
    }

    // Runs the fixture's own two steps by hand, so a table can have a fresh page for each row
    // within one test. The two counters belong to the fixture object, which is not built anew, and
    // so are zeroed here. A reference to a page item from before the call must not be used after
    // it.
    void Restart() {
        TearDown();
        beeps = 0;
        listDraws = 0;
        SetUp();
    }

    static tk::Event CanvasEvent(const PageItem& item, int subtype) {
        tk::Event event;
        event.kind = tk::kEventControl;
        event.window = kMainWindow;
        event.control = WidgetOf(item).gadget;
        event.subtype = subtype;
        return event;
    }

    // A printing character gives a text input and then a key down; a code below 32, or Delete,
    // gives the key down alone. The mark ^ sends nothing itself and puts Shift on the next key
    // down, after which the modifiers are cleared. Selecting two characters therefore needs ^
    // before each arrow.
    static void Press(const PageItem& item, const QString& keys) {
        int modifiers = 0;
        for (const QChar key : keys) {
            if (key == kShift) {
                modifiers = tk::kModShift;
                continue;
            }
            const char16_t code = key.unicode();
            if (code >= 32 && code != kDelete) {
                tk::Event typed = CanvasEvent(item, tk::kSubTextInput);
                typed.character = code;
                typed.keyCode = code;
                HandleCanvasKeyboardEvent(typed);
            }
            tk::Event down = CanvasEvent(item, tk::kSubKeyDown);
            down.keyCode = code;
            down.modifiers = modifiers;
            HandleCanvasKeyboardEvent(down);
            modifiers = 0;
        }
    }

    static qsizetype UndoEntries() { return undoLists.undoList.size(); }
};

// A key as the window system delivers it to a canvas.
struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShiftKey = Qt::ShiftModifier;

// Presses and releases each key on the item's canvas, then hands the events
// the canvas queued to the keyboard handler, as the main loop does.
void Strike(const PageItem& item, const std::vector<Stroke>& strokes) {
    QWidget* canvas = tk::detail::ControlWidget(WidgetOf(item).gadget);
    ASSERT_NE(canvas, nullptr);
    const auto handleQueued = [] {
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (e.kind == tk::kEventControl) HandleCanvasKeyboardEvent(e);
    };
    handleQueued();  // the pointer's entry before the keys, say
    for (const Stroke& stroke : strokes) {
        QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.modifiers);
        QApplication::sendEvent(canvas, &press);
        QKeyEvent release(QEvent::KeyRelease, stroke.key, stroke.modifiers);
        QApplication::sendEvent(canvas, &release);
        // Handled after each key and not once at the end, so the next key starts from the caret
        // and text that this one left.
        handleQueued();
    }
}

// The pointer moves onto the text and the text takes the focus, as before
// typing: the text's character boxes are recorded.
void PointInto(const PageItem& item) {
    // The events of the entry and the focus change are left in the queue here. The boxes are
    // recorded when the next Strike empties it before its first key, so a test that wants boxes
    // before any key calls Strike with an empty list.
    QWidget* canvas = tk::detail::ControlWidget(WidgetOf(item).gadget);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), canvas->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(canvas, &enter);
    tk::SetFocus(WidgetOf(item).gadget);
}

// How an item stands apart from an ordinary editable text of a fresh page.
enum Setting : int {
    // Flags that a case may join with |, such as kAtLimit | kReadOnly. A case with kAutoShow alone
    // still starts with the commands hidden, since kShowing is a setting of its own.
    kPlain = 0,
    kReadOnly = 1,
    kAtLimit = 2,      // forced limits on, a maximum height, content cut
    kEdited = 4,       // typed into just now: editCount above 0, the typing run open
    kShowing = 8,      // commands shown
    kAutoShow = 16,    // "Auto Show commands"
    kPastSet = 32,     // another report set than the school's
};

// The texts before and after are in the notation of Parse and Show and are read as UTF-8, since «
// and » are outside ASCII. Each case starts with an empty undo list, so undoEntries is also the
// length expected at the end.
struct KeyCase {
    const char* what;
    int settings;
    const char* before;
    QString keys;
    const char* after;
    int undoEntries;  // added by the keys
    int beeps;
};

// A word is looked at when a character that ends it is typed. Then "Then she" becomes "Then
// [=he/she]", the same word opening the text becomes [=He/She], and the pupil's name becomes
// [*he/she]. The typed character and the placeholder share one undo entry, as the count of 1 in
// these rows shows.
TEST_F(CanvasKeyboard, KeysAndTypingChangeTheTextAsThePageShowsIt) {
    // What a hidden tag shows decides what a key does to it. In "Well done [he/she]|" the tag is
    // the text's first choice and reads as the name, so Backspace writes the name out and takes
    // its last letter: "Well done Am|". After an earlier [He/She] the same tag reads she and
    // leaves sh. A style tag such as [b] shows nothing, so it goes as a whole and no visible
    // character goes with it. While commands are shown a tag is plain text and loses one
    // character.
    const KeyCase cases[] = {
        // Return and its bullet.
        {"Return after a bullet line", kPlain, "Intro\n[bullet]Apples|", Keys({kReturn}),
         "Intro\n[bullet]Apples\n[bullet]|", 1, 0},
        {"Return keeps the bullet as written", kPlain, "Intro\n[BULLET,2]Pears|", Keys({kReturn}),
         "Intro\n[BULLET,2]Pears\n[BULLET,2]|", 1, 0},
        {"a bullet on the first line is not carried", kPlain, "[bullet]First|", Keys({kReturn}),
         "[bullet]First\n|", 1, 0},
        {"a bullet without its bracket", kPlain, "Intro\n[bullet Apples|", Keys({kReturn}),
         "Intro\n[bullet Apples\n|", 1, 0},
        {"Return once the text was typed into", kEdited, "Good|", Keys({kReturn}), "Good\n|", 0, 0},

        // Typed words and their placeholders.
        {"she and a space", kPlain, "Then she|", u" "_s, "Then [=he/she] |", 1, 0},
        {"she opening the text", kPlain, "she|", u"."_s, "[=He/She].|", 1, 0},
        {"the pupil's name", kPlain, "Well done Amy|", u"!"_s, "Well done [*he/she]!|", 1, 0},
        {"an ordinary word stays", kPlain, "Then ran|", u" "_s, "Then ran |", 1, 0},
        {"a space after a space", kPlain, "Then |", u" "_s, "Then  |", 1, 0},
        {"she not yet ended", kPlain, "Then s|", u"he"_s, "Then she|", 1, 0},
        {"a typed letter replaces the selection", kPlain, "a«bc»d", u"x"_s, "ax|d", 1, 0},
        {"a word end gives the selection up", kPlain, "one «two» she|", u" "_s, "one two [=he/she] |", 1, 0},

        // Hidden brackets, and the commands shown by them.
        {"[ and ] while commands are hidden", kPlain, "ab|", u"[]"_s, "ab|", 0, 0},
        {"[b] with Auto Show", kAutoShow, "ab|", u"[b]"_s, "ab[b]|", 1, 0},
        {"typing while commands are shown", kShowing, "ab|", u"[i"_s, "ab[i|", 1, 0},
        {"words typed while commands are shown", kShowing, "ab|", u"c d"_s, "abc d|", 2, 0},

        // Typing inside a hidden tag without boxes: after the words shown.
        {"typing inside a tag", kPlain, "[He/She] said [he/s|he] ran", u"x"_s, "[He/She] said shex| ran", 1, 0},
        {"a lone [ opens no tag", kPlain, "a [b|c", u"x"_s, "a [bx|c", 1, 0},

        // Backspace.
        {"Backspace", kPlain, "abc|", Keys({kBack}), "ab|", 1, 0},
        {"Backspace at the start", kPlain, "|abc", Keys({kBack}), "|abc", 1, 0},
        {"Backspace after [b]", kPlain, "Go[b]|", Keys({kBack}), "Go|", 1, 0},
        {"Backspace after the first choice tag", kPlain, "Well done [he/she]|", Keys({kBack}), "Well done Am|", 1,
         0},
        {"Backspace after a later choice tag", kPlain, "[He/She] tried. Then [he/she]|", Keys({kBack}),
         "[He/She] tried. Then sh|", 1, 0},
        {"Backspace right after the [ of a later tag", kPlain, "[He/She] said [|he/she] ran", Keys({kBack}),
         "[He/She] said |he ran", 1, 0},
        {"Backspace inside a tag", kPlain, "[He/She] said [h|e/she] ran", Keys({kBack}),
         "[He/She] said s|e ran", 1, 0},
        {"Backspace after a lone ]", kPlain, "a]|", Keys({kBack}), "a|", 1, 0},
        {"Backspace after a tag while commands are shown", kShowing, "Go[b]|", Keys({kBack}), "Go[b|", 1, 0},
        {"Backspace of a selection", kEdited, "a«bc»d", Keys({kBack}), "a|d", 1, 0},
        {"Backspace going on with the typing", kEdited, "abc|", Keys({kBack, kBack}), "a|", 0, 0},

        // Delete.
        {"Delete", kPlain, "|abc", Keys({kDelete}), "|bc", 1, 0},
        {"Delete at the end", kPlain, "abc|", Keys({kDelete}), "abc|", 1, 0},
        {"Delete before a choice tag", kPlain, "Well done |[he/she]!", Keys({kDelete}), "Well done |my!", 1, 0},
        {"Delete before [b]", kPlain, "Go |[b]on", Keys({kDelete}), "Go |on", 1, 0},
        {"Delete inside a later tag", kPlain, "[He/She] said [h|e/she] ran", Keys({kDelete}),
         "[He/She] said sh| ran", 1, 0},
        {"Delete of a right-to-left selection", kPlain, "ab»cd«ef", Keys({kDelete}), "ab|ef", 1, 0},
        {"Delete of a selection left to right", kEdited, "ab«cd»ef", Keys({kDelete}), "ab|ef", 1, 0},

        // Tab.
        {"Tab inside a word", kPlain, "rep|ort", Keys({kTab}), "rep\t|ort", 1, 0},
        {"Tab after she corrects her first", kPlain, "Then she| ran", Keys({kTab}),
         "Then [=he/she]\t| ran", 1, 0},

        // Left and Right over hidden tags.
        {"Left over a tag", kPlain, "x[b]|y", Keys({kLeft}), "x|[b]y", 0, 0},
        {"Right over a tag", kPlain, "x|[b]y", Keys({kRight}), "x[b]|y", 0, 0},
        {"Left with the tag shown", kShowing, "x[b]|y", Keys({kLeft}), "x[b|]y", 0, 0},
        {"Right over a lone [", kPlain, "x|[by", Keys({kRight}), "x[|by", 0, 0},
        {"Shift+Left selects", kPlain, "abc|", Keys({kShift, kLeft, kShift, kLeft}), "a«|bc»", 0, 0},
        {"Right at the end", kPlain, "ab|", Keys({kRight}), "ab|", 0, 0},
        {"Left corrects the word first", kPlain, "Then she| ran", Keys({kLeft}), "Then |[=he/she] ran", 0, 0},

        // The forced limit refuses what makes the text longer.
        {"Return at the limit", kAtLimit, "abc|", Keys({kReturn}), "abc|", 0, 1},
        {"Tab at the limit", kAtLimit, "abc|", Keys({kTab}), "abc|", 0, 1},
        {"a letter at the limit", kAtLimit, "abc|", u"d"_s, "abc|", 0, 1},
        {"Backspace at the limit", kAtLimit, "abc|", Keys({kBack}), "ab|", 1, 0},
        {"Delete at the limit", kAtLimit, "|abc", Keys({kDelete}), "|bc", 1, 0},
        {"read-only at the limit", kAtLimit | kReadOnly, "abc|", u"d"_s + Keys({kReturn}), "abc|", 0, 2},

        // Texts the teacher may not change.
        {"read-only", kReadOnly, "abc|", u"d"_s + Keys({kBack, kDelete, kReturn, kTab}), "abc|", 0, 0},
        {"a past report set", kPastSet, "abc|", u"d"_s + Keys({kBack, kReturn}), "abc|", 0, 0},
        {"the caret still moves in a read-only text", kReadOnly, "abc|", Keys({kLeft, kLeft}), "a|bc", 0, 0},

        // Positions beyond the text are held within it.
        {"a caret past the end, Backspace", kEdited, "abc", Keys({kBack}), "ab|", 1, 0},
        {"a caret past the end, typed", kEdited, "abc", u"x"_s, "abcx|", 1, 0},
        {"a caret past the end, Left", kPlain, "abc", Keys({kLeft}), "ab|c", 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        PageItem& item = Page(QString::fromUtf8(c.before));
        // A row without marks stands for positions beyond the text: Parse has left them at -1, and
        // 99 is past the three characters of these texts. The key has to bring them back to 3
        // first, so typing x gives "abcx|".
        if (QString::fromUtf8(c.before).indexOf(u'|') < 0 && QString::fromUtf8(c.before).indexOf(u'«') < 0)
            item.caret = item.selectionStart = item.selectionEnd = 99;
        item.readOnly = (c.settings & kReadOnly) ? 1 : 0;
        if (c.settings & kAtLimit) {
            schoolDetails.forcedlimits = 1;
            item.maxHeight = 100;
            item.overflow = 1;
        }
        if (c.settings & kEdited) {
            // Typed into just now, at the caret: the keys go on with that undo step.
            item.editCount = 3;
            ContinueTypingRun(item);
        }
        userSettings.RenderCommands = (c.settings & kShowing) ? 1 : 0;
        userSettings.RenderAutoShow = (c.settings & kAutoShow) ? 1 : 0;
        if (c.settings & kPastSet) schoolRecords.currentReportId = kCanvasKeyboardSchoolSet - 1;

        Press(item, c.keys);

        EXPECT_EQ(Show(item), QString::fromUtf8(c.after));
        EXPECT_EQ(UndoEntries(), c.undoEntries);
        // The limit speaks before the read-only mark: the row with both beeps twice, once for the
        // letter and once for Return, while the row that is read-only alone is silent. The
        // letter's two events give one beep between them.
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(userSettings.RenderCommands, (c.settings & kShowing) ? 1 : 0) << "commands left as they were";
    }
}

// The keys of every editor, struck on the text's canvas: Home and End on
// the line, with Ctrl on the paragraph; Ctrl with the arrows and the
// deleting keys by words, a hidden tag going with the word it touches.
TEST_F(CanvasKeyboard, LineAndWordKeysMoveSelectAndDelete) {
    const Stroke home{Qt::Key_Home}, end{Qt::Key_End}, ctrlHome{Qt::Key_Home, kCtrl}, ctrlEnd{Qt::Key_End, kCtrl};
    const Stroke left{Qt::Key_Left, kCtrl}, right{Qt::Key_Right, kCtrl};
    const Stroke back{Qt::Key_Backspace, kCtrl}, del{Qt::Key_Delete, kCtrl};
    // Shift keeps the place where the selection began: from "ab|cd" Shift+End selects 2 to 4, and
    // Shift+Home then turns the selection over to 0 to 2, with the caret at 0.
    const auto shifted = [](Stroke s) { return Stroke{s.key, s.modifiers | kShiftKey}; };
    // A step to the right goes over a word and the blanks after it but stops at punctuation: in
    // "Good work, Amy." Ctrl+Right goes from 0 to 5, then to 9 before the comma, then to 11 behind
    // the blank. To the left, the blanks are passed first and then the word. Hidden style tags go
    // with the word they touch, so [b]good[/b] and its blank are one step; with commands shown the
    // [ is a step alone.
    const struct {
        const char* what;
        int settings;
        const char* before;
        std::vector<Stroke> keys;
        const char* after;
        int undoEntries;
    } cases[] = {
        {"Home to the line's start", kPlain, "one\ntw|o\nthree", {home}, "one\n|two\nthree", 0},
        {"End to the line's end", kPlain, "one\nt|wo\nthree", {end}, "one\ntwo|\nthree", 0},
        {"Home on the first line", kPlain, "on|e\ntwo", {home}, "|one\ntwo", 0},
        {"End on the last line", kPlain, "one\nt|wo", {end}, "one\ntwo|", 0},
        {"Ctrl+Home to the paragraph's start", kPlain, "one\ntw|o", {ctrlHome}, "|one\ntwo", 0},
        {"Ctrl+End to the paragraph's end", kPlain, "o|ne\ntwo", {ctrlEnd}, "one\ntwo|", 0},
        {"Shift+Home selects to the line's start", kPlain, "one\ntw|o", {shifted(home)}, "one\n«|tw»o", 0},
        {"Shift+End, then Shift+Home across the caret", kPlain, "ab|cd", {shifted(end), shifted(home)}, "«|ab»cd", 0},
        {"Shift+Ctrl+End selects to the paragraph's end", kPlain, "one\nt|wo", {shifted(ctrlEnd)}, "one\nt«wo»", 0},
        {"Home ends a selection", kPlain, "a«bc»d", {home}, "|abcd", 0},

        {"Ctrl+Right to the next word", kPlain, "|Good work, Amy.", {right}, "Good |work, Amy.", 0},
        {"Ctrl+Right stops at punctuation", kPlain, "|Good work, Amy.", {right, right}, "Good work|, Amy.", 0},
        {"Ctrl+Right past punctuation", kPlain, "Good work|, Amy.", {right}, "Good work, |Amy.", 0},
        {"Ctrl+Right at the end", kPlain, "Good|", {right}, "Good|", 0},
        {"Ctrl+Left to the word's start", kPlain, "Good wo|rk", {left}, "Good |work", 0},
        {"Ctrl+Left over the blanks", kPlain, "Good   |work", {left}, "|Good   work", 0},
        {"Ctrl+Left at the start", kPlain, "|Good", {left}, "|Good", 0},
        {"a line feed is a step of its own", kPlain, "one|\ntwo", {right}, "one\n|two", 0},
        {"Ctrl+Left back over a line feed", kPlain, "one\n|two", {left, left}, "|one\ntwo", 0},
        {"Ctrl+Right over a hidden choice", kPlain, "|[He/She] works hard", {right}, "[He/She] |works hard", 0},
        {"Ctrl+Right over hidden style tags", kPlain, "Very |[b]good[/b] work", {right}, "Very [b]good[/b] |work",
         0},
        {"Ctrl+Left over hidden style tags", kPlain, "Very [b]good[/b] |work", {left}, "Very |[b]good[/b] work",
         0},
        {"Ctrl+Left over a pronoun between blanks", kPlain, "said [he/she] |ran", {left}, "said |[he/she] ran", 0},
        {"shown tags are characters", kShowing, "Very |[b]good", {right}, "Very [|b]good", 0},
        {"Shift+Ctrl+Left selects a word", kPlain, "Good work|", {shifted(left)}, "Good «|work»", 0},
        {"Shift+Ctrl+Right twice selects on", kPlain, "|one two three", {shifted(right), shifted(right)},
         "«one two »three", 0},

        {"Ctrl+Backspace deletes the word before", kPlain, "Good work|", {back}, "Good |", 1},
        {"Ctrl+Backspace takes the blanks with it", kPlain, "Good work  |", {back}, "Good |", 1},
        {"Ctrl+Backspace inside a word", kPlain, "Good wo|rk", {back}, "Good |rk", 1},
        {"Ctrl+Delete deletes the word after", kPlain, "|Good work", {del}, "|work", 1},
        {"Ctrl+Delete of a hidden pronoun", kPlain, "Then |[he/she] ran", {del}, "Then |ran", 1},
        {"each deleted word is an undo step", kEdited, "one two three|", {back, back}, "one |", 2},
        {"Ctrl+Backspace of a selection", kPlain, "a«bc»d", {back}, "a|d", 1},
        {"Ctrl+Backspace at the start", kPlain, "|abc", {back}, "|abc", 0},
        {"Ctrl+Backspace at the forced limit", kAtLimit, "ab cd|", {back}, "ab |", 1},
        {"Ctrl+Backspace in a read-only text", kReadOnly, "ab cd|", {back, del}, "ab cd|", 0},
        {"the caret moves by words in a read-only text", kReadOnly, "ab cd|", {left}, "ab |cd", 0},
        {"Ctrl+Left corrects the word first", kPlain, "Then ran she|", {left}, "Then ran |[=he/she]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        PageItem& item = Page(QString::fromUtf8(c.before));
        item.readOnly = (c.settings & kReadOnly) ? 1 : 0;
        if (c.settings & kAtLimit) {
            schoolDetails.forcedlimits = 1;
            item.maxHeight = 100;
            item.overflow = 1;
        }
        if (c.settings & kEdited) {
            // Typed into just now, at the caret: the keys go on with that undo step.
            item.editCount = 3;
            ContinueTypingRun(item);
        }
        userSettings.RenderCommands = (c.settings & kShowing) ? 1 : 0;
        // Home and End go by the laid-out boxes, so the canvas must have been entered and focused.
        // Strike serves those events before the first key, when the settings above already hold.
        PointInto(item);

        Strike(item, c.keys);

        EXPECT_EQ(Show(item), QString::fromUtf8(c.after));
        EXPECT_EQ(UndoEntries(), c.undoEntries);
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(CanvasKeyboard, AWordDeletedIsUndoneAsOneStep) {
    PageItem& item = Page(u"Good work today|"_s);
    PointInto(item);
    // Two words go in two entries: first "today", which leaves the blank before it, then "work"
    // together with that blank. Each undo brings back one of them, the last one first.
    Strike(item, {{Qt::Key_Backspace, kCtrl}, {Qt::Key_Backspace, kCtrl}});
    ASSERT_EQ(Show(item), u"Good |"_s);

    UndoLastEdit();
    EXPECT_EQ(item.text, u"Good work "_s);
    UndoLastEdit();
    EXPECT_EQ(item.text, u"Good work today"_s);
}

// On a text that wraps, Home and End keep to the laid-out line; Page Up and
// Page Down step by the height of the visible page.
TEST_F(CanvasKeyboard, HomeEndAndPageKeysFollowTheLaidOutLines) {
    LoadFontSpec(1, u"Arial,10"_s, kAllVariants, 1);  // the report text's font run
    QString text;
    // The sentences make one paragraph of more than 8000 characters without a line feed. The lines
    // on the page then come from wrapping alone, and an End that went to the end of the paragraph
    // would fail the bound of 200 below.
    for (int i = 1; i <= 120; ++i) text += u"Line %1 has words that run on and on across the page until it wraps. "_s.arg(i);
    PageItem& item = Page(u"|"_s + text.trimmed());
    PointInto(item);
    Strike(item, {});
    // A reference to the live list, so later look-ups see the boxes of a later drawing. For a
    // position without a box boxOf gives a default WordPosition.
    const QList<WordPosition>& boxes = wordPositions.wordPositionList;
    ASSERT_FALSE(boxes.isEmpty());
    const auto boxOf = [&](qint32 position) {
        for (const WordPosition& box : boxes)
            if (box.charIndex == position) return box;
        return WordPosition();
    };
    const qint32 firstTop = boxOf(0).top;

    Strike(item, {{Qt::Key_End}});
    const qint32 lineEnd = item.caret;
    EXPECT_GT(lineEnd, 10);
    EXPECT_LT(lineEnd, 200) << "the first laid-out line only";
    EXPECT_EQ(boxOf(lineEnd).top, firstTop) << "the caret stays on the line";
    EXPECT_NE(boxOf(lineEnd + 1).top, firstTop) << "the line ends there";

    // Three steps to the right carry the caret over the wrap and into the second line; Home must
    // then stop at that line's first position and not at the paragraph's.
    Strike(item, {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Home}});
    const qint32 secondStart = item.caret;
    EXPECT_GT(secondStart, lineEnd);
    EXPECT_GT(boxOf(secondStart).top, firstTop);
    EXPECT_NE(boxOf(secondStart - 1).top, boxOf(secondStart).top) << "the second line starts there";

    Strike(item, {{Qt::Key_PageDown}});
    // Boxes are in page units and the area's height is in screen pixels, so the height is divided
    // by the zoom: 600 pixels at a zoom of 0.5, say, are 1200 units. The caret lands on a whole
    // line, hence the allowance of one line height.
    const double pageStep = tk::ControlHeight(kReportPageArea) / item.zoom;
    const qint32 lineHeight = boxOf(0).bottom - boxOf(0).top;
    EXPECT_NEAR(boxOf(item.caret).top - boxOf(secondStart).top, pageStep, lineHeight);
    EXPECT_EQ(item.selectionStart, item.selectionEnd);

    Strike(item, {{Qt::Key_PageUp, kShiftKey}});
    EXPECT_EQ(boxOf(item.caret).top, boxOf(secondStart).top) << "back on the second line";
    EXPECT_NE(item.selectionStart, item.selectionEnd) << "Shift selects";

    // The caret is on the second line, less than a page from the top, so the step is cut off at
    // position 0. The twenty steps down likewise run past the end and stop at the text's length.
    Strike(item, {{Qt::Key_PageUp}});
    EXPECT_EQ(item.caret, 0) << "a page above the text goes to its start";
    for (int i = 0; i < 20; ++i) Strike(item, {{Qt::Key_PageDown}});
    EXPECT_EQ(item.caret, item.text.size());
    tk::FreeAllFonts();
}

TEST_F(CanvasKeyboard, UndoEntriesComeOncePerWord) {
    PageItem& item = Page(u"|"_s);
    // The steps run on over one page, so the entries are totals. The first letter records the
    // empty text, the blank records "abc", and the full stop records "abc she" just before the
    // word becomes a placeholder. Backspace adds nothing because it goes on with the typing.
    const struct {
        QString keys;
        qsizetype entries;
        const char* text;
    } steps[] = {
        {u"abc"_s, 1, "abc|"},                // the text before the first edit
        {u" d"_s, 2, "abc d|"},               // and before the space
        {Keys({kBack}), 2, "abc |"},          // Backspace once typed into: none
        {u"she"_s, 2, "abc she|"},
        {u"."_s, 3, "abc [=he/she].|"},
    };
    for (const auto& step : steps) {
        Press(item, step.keys);
        EXPECT_EQ(Show(item), QString::fromUtf8(step.text));
        EXPECT_EQ(UndoEntries(), step.entries) << Show(item).toStdString();
    }
    QStringList before;
    for (const UndoEntry& entry : undoLists.undoList) before << entry.text;
    before.sort();
    EXPECT_EQ(before, QStringList({u""_s, u"abc"_s, u"abc she"_s}));
    EXPECT_EQ(item.editCount, 9) << "every typed character; Backspace takes none back";
}

TEST_F(CanvasKeyboard, AutoShowSwitchesTheCommandsAtTheBrackets) {
    userSettings.RenderAutoShow = 1;
    PageItem& item = Page(u"ab|"_s);
    // The commands come on with [ and go off with ], and the tick in the menu follows the setting
    // at each step. Characters typed at the brackets and between them leave editCount alone, so
    // [b] adds nothing to it and the c adds 1.
    const struct {
        QString keys;
        qint64 showing;
        bool ticked;
        const char* text;
    } steps[] = {
        {u"["_s, 1, true, "ab[|"},
        {u"b"_s, 1, true, "ab[b|"},
        {u"]"_s, 0, false, "ab[b]|"},
        {u"c"_s, 0, false, "ab[b]c|"},
    };
    for (const auto& step : steps) {
        Press(item, step.keys);
        EXPECT_EQ(Show(item), QString::fromUtf8(step.text));
        EXPECT_EQ(userSettings.RenderCommands, step.showing);
        EXPECT_EQ(tk::MenuItemChecked(kViewPopup, 4), step.ticked);
    }
    EXPECT_EQ(item.editCount, 1) << "only the letter typed while the commands were hidden";
    EXPECT_EQ(UndoEntries(), 1);
}

// Up and Down over boxes of fixed cells: 10 wide, lines 50 high.
TEST_F(CanvasKeyboard, UpAndDownWalkTheCharacterBoxes) {
    // Up looks on the line above for the box under the caret's left edge. In "abc\nd|ef\nghi" the
    // caret is at 5 with its left at 10, so it goes to position 1. A shorter line gives its end:
    // from 40 on the second line Up reaches the line feed after "ab", position 2. The caret does
    // not stay inside a hidden tag but leaves it in the direction of travel: Up goes before the [,
    // Down behind the ].
    const struct {
        const char* what;
        const char* before;
        QString keys;
        bool withBoxes;
        const char* after;
    } cases[] = {
        {"Up to the line above", "abc\nd|ef\nghi", Keys({kUp}), true, "a|bc\ndef\nghi"},
        {"Down to the line below", "a|bc\ndef\nghi", Keys({kDown}), true, "abc\nd|ef\nghi"},
        {"Up on the first line stays", "ab|c\ndef", Keys({kUp}), true, "ab|c\ndef"},
        {"Down on the last line goes to the end", "abc\nd|ef", Keys({kDown}), true, "abc\ndef|"},
        {"Up past a short line's end", "ab\ndefg|h", Keys({kUp}), true, "ab|\ndefgh"},
        {"Up without boxes", "abc\nde|f", Keys({kUp}), false, "|abc\ndef"},
        {"Down without boxes", "a|bc\ndef", Keys({kDown}), false, "abc\ndef|"},
        {"Shift+Up selects back to the old caret", "abc\nde|f", Keys({kShift, kUp}), true, "ab«|c\nde»f"},
        {"Shift+Up then Shift+Right", "abc\nde|f", Keys({kShift, kUp, kShift, kRight}), true, "ab«c»\ndef"},
        {"Shift+Down selects on", "a|bc\ndef", Keys({kShift, kDown}), true, "a«bc\nd»ef"},
        {"Up out of a tag", "ab[cd]\nghi|j", Keys({kUp}), true, "ab|[cd]\nghij"},
        {"Down out of a tag", "abc|d\nef[gh]i", Keys({kDown}), true, "abcd\nef[gh]|i"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        const QString before = QString::fromUtf8(c.before);
        PageItem& item = Page(before);
        // The boxes are put in by hand after the page is arranged, so that the keys read the fixed
        // cells. With an empty list Up goes to the start of the text and Down to its end.
        wordPositions.wordPositionList = c.withBoxes ? FixedBoxes(item.text) : QList<WordPosition>();

        Press(item, c.keys);

        EXPECT_EQ(Show(item), QString::fromUtf8(c.after));
        EXPECT_EQ(item.scrollToCaret, 1);
        EXPECT_EQ(item.drawn, 0);
    }
}

TEST_F(CanvasKeyboard, TypingInsideATagKeepsTheCaretWhereThePageShowedIt) {
    PageItem& item = Page(u"[He/She] said [|he/she] ran"_s);
    // With recorded boxes the caret behind the [ is taken as drawn after the s of she, and the x
    // goes in there: "sx|he". The table of typed keys has a row without boxes, where the letter is
    // put after the whole word instead.
    HandleCanvasKeyboardEvent(CanvasEvent(item, tk::kSubGotFocus));
    ASSERT_FALSE(wordPositions.wordPositionList.isEmpty()) << "the focus records the boxes";

    Press(item, u"x"_s);

    EXPECT_EQ(Show(item), u"[He/She] said sx|he ran"_s);
    EXPECT_EQ(UndoEntries(), 1) << "the tag's opening itself records none";
}

// Drawn at the redraw timer's next tick, after the key's own drawing.
TEST_F(CanvasKeyboard, TheStatementListIsRedrawnWhenTheCaretReachesOrLeavesTheStart) {
    PageItem& item = Page(u"ab|"_s);
    // The draws are a running total. The list is drawn when the caret comes to position 0 or
    // leaves it, and a Left or Delete that stays at 0 adds nothing. Emptying the text counts as
    // reaching the start, so the last of the three Backspaces on "qab" draws and sets the mark.
    const struct {
        QString keys;
        int draws;  // so far
        qint32 mark;
    } steps[] = {
        {Keys({kLeft}), 0, 0},           // onto 1
        {Keys({kLeft}), 1, 1},           // onto the start
        {Keys({kLeft}), 1, 1},           // stays there
        {u"q"_s, 2, 0},                  // typing leaves it
        {Keys({kLeft}), 3, 1},
        {Keys({kRight}), 4, 0},
        {Keys({kRight, kRight}), 4, 0},  // at the end of "qab"
        {Keys({kBack, kBack}), 4, 0},
        {Keys({kBack}), 5, 1},           // the text is empty
        {Keys({kDelete}), 5, 1},
        {u"z"_s, 6, 0},
        {Keys({kReturn}), 6, 0},
    };
    int step = 0;
    int drawsBefore = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        Press(item, s.keys);
        EXPECT_EQ(listDraws, drawsBefore) << "not with the key";
        // The key leaves the drawing waiting, and this call does what the timer's tick would. The
        // new total is then kept in drawsBefore, so the next key can be checked for adding none by
        // itself.
        DrawWhatWaitsAfterTheText();
        drawsBefore = listDraws;
        EXPECT_EQ(listDraws, s.draws) << Show(item).toStdString();
        EXPECT_EQ(openDocument.caretAtTextStart, s.mark);
    }
}

TEST_F(CanvasKeyboard, TheWheelScrollsThePageOverAnyItem) {
    Page(u"|"_s);
    tk::SetInnerSizeIfChanged(kReportPageArea, tk::kLeaveUnchanged, 6000);
    tk::SetState(kReportPageArea, 300);
    ASSERT_EQ(tk::GetState(kReportPageArea), 300);
    const PageItem& title = *pageItemList.At(0);
    // One notch moves the page by 50, upwards for a positive delta: 300 less 100 is 200, then 200
    // plus 50 is 250, and ten notches from 250 would give -250 and are held at 0.
    const struct {
        int delta;
        int position;
    } turns[] = {{2, 200}, {-1, 250}, {10, 0}};
    for (const auto& turn : turns) {
        tk::Event wheel = CanvasEvent(title, tk::kSubWheel);
        wheel.wheel = turn.delta;
        HandleCanvasKeyboardEvent(wheel);
        EXPECT_EQ(tk::GetState(kReportPageArea), turn.position);
    }
}

TEST_F(CanvasKeyboard, LeavingATextCorrectsItsWord) {
    // Losing the focus ends a word just as a word-end character does, but the text is left alone
    // when it is not active or may not be changed. Where no word is replaced the selection stays
    // as it was; after a replacement the caret stands behind the placeholder.
    const struct {
        const char* what;
        const char* before;
        qint32 active;
        int settings;
        const char* after;
    } cases[] = {
        {"a pronoun is replaced, the caret after it", "Then she| ran", 1, kPlain, "Then [=he/she]| ran"},
        {"an ordinary word keeps the selection", "Then «ran» away", 1, kPlain, "Then «ran» away"},
        {"an inactive text", "Then she| ran", 0, kPlain, "Then she| ran"},
        {"a read-only text", "Then she| ran", 1, kReadOnly, "Then she| ran"},
        {"a past report set", "Then she| ran", 1, kPastSet, "Then she| ran"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        PageItem& item = Page(QString::fromUtf8(c.before));
        item.active = c.active;
        item.readOnly = (c.settings & kReadOnly) ? 1 : 0;
        if (c.settings & kPastSet) schoolRecords.currentReportId = kCanvasKeyboardSchoolSet - 1;

        HandleCanvasKeyboardEvent(CanvasEvent(item, tk::kSubLostFocus));

        EXPECT_EQ(Show(item), QString::fromUtf8(c.after));
    }
}

TEST_F(CanvasKeyboard, AWordCorrectedOnLeavingKeepsTheFocusWhereItWent) {
    PageItem& left = Page(u"Then she| ran"_s);
    PageItem& next = pageItemList.Add();
    next.type = kReportTextSection;
    next.text = u"Next"_s;
    ArrangeEditorArea(1);
    tk::SetFocus(WidgetOf(next).gadget);
    ASSERT_EQ(tk::FocusedControl(kMainWindow), WidgetOf(next).gadget);

    // The lost-focus event is delivered by hand once the focus has gone to the next text. The
    // correction changes a text that no longer has the focus, and it must not pull the focus back.
    HandleCanvasKeyboardEvent(CanvasEvent(left, tk::kSubLostFocus));

    EXPECT_EQ(left.text, u"Then [=he/she] ran"_s);
    EXPECT_EQ(tk::FocusedControl(kMainWindow), WidgetOf(next).gadget);
}

TEST_F(CanvasKeyboard, OnlyAReportTextTakesKeysAndBoxes) {
    PageItem& text = Page(u"ab|"_s);
    PageItem& title = *pageItemList.At(0);
    title.text = u"English"_s;

    Press(title, u"x"_s + Keys({kBack, kReturn}));
    // Neither the keys nor the pointer's entry do anything to a title, yet it becomes the current
    // item, so the handler notes the item whatever its type.
    HandleCanvasKeyboardEvent(CanvasEvent(title, tk::kSubMouseEnter));

    EXPECT_EQ(title.text, u"English"_s);
    EXPECT_EQ(Show(text), u"ab|"_s);
    EXPECT_TRUE(wordPositions.wordPositionList.isEmpty());
    EXPECT_EQ(canvasInput.currentPageItem, &title) << "the event's item is the current one";

    HandleCanvasKeyboardEvent(CanvasEvent(text, tk::kSubMouseEnter));
    EXPECT_FALSE(wordPositions.wordPositionList.isEmpty());
    EXPECT_EQ(canvasInput.currentPageItem, &text);
    EXPECT_EQ(canvasInput.currentItemText, u"ab"_s);
}

TEST_F(CanvasKeyboard, KeysOnAnInactiveCanvasChangeNoOtherText) {
    Page(u"ab|"_s);
    // A second subject's text that has the focus but not the caret.
    PageItem& other = pageItemList.Add();
    other.type = kReportTextSection;
    other.text = u"cd"_s;
    ArrangeEditorArea(1);
    PageItem& active = *pageItemList.At(1);
    // The caret stands in this text but its active mark is not set, so the handler has to drop the
    // keys. It must not turn to the active text in its place either.
    other.caret = other.selectionStart = other.selectionEnd = 2;

    Press(other, u"x"_s + Keys({kBack, kReturn, kTab, kDelete}));

    EXPECT_EQ(Show(active), u"ab|"_s);
    EXPECT_EQ(Show(other), u"cd|"_s);
    EXPECT_EQ(UndoEntries(), 0);
}

// A text that shows the caret but takes no typing keeps nothing typed into
// it: the teacher is told what was lost, once for the keys queued for it
// (those typed while the page was fetched), and why. A key for another
// control stays queued.
TEST_F(CanvasKeyboard, TypingThatATextCannotTakeIsNamedNotDropped) {
    const struct {
        const char* what;
        int readOnly;
        int unknownText;
        qint32 shownSet;
        const char* why;
    } cases[] = {
        {"a text the service did not give", 1, 1, kCanvasKeyboardSchoolSet, "could not be loaded from the service"},
        {"a locked text", 1, 0, kCanvasKeyboardSchoolSet, "locked"},
        {"a past report set", 0, 0, kCanvasKeyboardSchoolSet + 1, "past report set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        PageItem& text = Page(u"Notice|"_s);
        text.readOnly = c.readOnly;
        text.unknownText = c.unknownText;
        schoolRecords.currentReportId = c.shownSet;
        tk::ClearEvents();
        for (const QChar typed : u"Quebec."_s) {
            tk::Event input = CanvasEvent(text, tk::kSubTextInput);
            input.character = typed.unicode();
            tk::QueueEvent(input);
            tk::Event down = CanvasEvent(text, tk::kSubKeyDown);
            down.keyCode = typed.unicode();
            tk::QueueEvent(down);
        }
        // A key for another control is queued last. It has to survive the gathering, and PollEvent
        // gives it as the first event afterwards, which also shows that the fourteen events queued
        // for the text are gone.
        tk::Event elsewhere;
        elsewhere.kind = tk::kEventControl;
        elsewhere.window = kMainWindow;
        elsewhere.control = kStatementCanvas;
        elsewhere.subtype = tk::kSubKeyDown;
        elsewhere.keyCode = tk::kKeyDown;
        tk::QueueEvent(elsewhere);
        test::RecordingSinks recorded;

        // The blank goes straight to the handler while the rest waits in the queue, so the message
        // quotes both together, the blank first. The blank's key down follows its text input and
        // must not raise a second message.
        Press(text, u" "_s);

        EXPECT_EQ(Show(text), u"Notice|"_s);
        ASSERT_EQ(recorded.messages.size(), 1);
        const QString said = recorded.messages[0].notice.text;
        EXPECT_TRUE(said.contains(u"\u201C Quebec.\u201D"_s)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.why))) << said.toStdString();
        const tk::Event left = tk::PollEvent();
        EXPECT_EQ(left.control, kStatementCanvas) << "the key for another control stays";
    }
}

TEST_F(CanvasKeyboard, EventsOfOtherControlsAreNotTaken) {
    Page(u"ab|"_s);
    tk::Event event;
    event.kind = tk::kEventControl;
    event.control = kReportPageArea;
    event.subtype = tk::kSubKeyDown;
    event.keyCode = kBack;
    // The page area is not the canvas of an item, so the handler returns 0 and leaves
    // currentPageItem as the reset in SetUp made it.
    EXPECT_EQ(HandleCanvasKeyboardEvent(event), 0);
    EXPECT_EQ(canvasInput.currentPageItem, nullptr);
}

}  // namespace
}  // namespace qm
