/*
 * Checks which typed words are coloured while an editable report text is drawn on screen, and how
 * the text is cut into pieces for that. Each test fills the shared state (pupil names,
 * quick-replace words, dictionary and user switches), renders a string and compares the recorded
 * pieces with their colours. Names and gendered words are tried first, then quick-replace words,
 * then spelling. Recorded pieces add up, so tests that render more than once clear them in
 * between.
 */
#include "render/typed_word_highlights.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "focused_text_fixture.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/user_settings.h"
#include "text/dictionary_words.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using Words = std::vector<std::string>;

// Names, gendered words and misspellings share this red, so the colour alone does not tell which
// rule marked a word. The tests separate them by making a word known or by turning a switch off.
constexpr quint32 kTypedRed = 0x0000A0;   // RGB(160, 0, 0)
constexpr quint32 kTypedBlue = 0xAF6010;  // RGB(16, 96, 175)

// Each drawn piece as "text" in the text colour or "text:red" / "text:blue".
class TypedWords : public test::FocusedText {
protected:
    void SetUp() override {
        FocusedText::SetUp();
        item.active = 0;
        openPupil.currentStudentForename = u"Amelia"_s;
        openPupil.currentStudentKnownAs = u"Millie"_s;
        userSettings.RenderPronouns = 1;
        userSettings.RenderQuickReplace = 1;
        userSettings.RenderSpellingErrors = 1;
        highlightWords.quickReplaceWords.insert(u"good"_s, 1);
        // Also the known-as name set above, so it shows which rule wins: it is drawn red as a
        // name, not blue.
        highlightWords.quickReplaceWords.insert(u"Millie"_s, 2);
        highlightWords.quickReplaceWords.insert(u"fab"_s, 3);
    }
    // Adds to the words already known and does not replace them. The ready flag is set after the
    // words are in; while it is 0, unknown words stay unmarked.
    static void KnowWords(const QStringList& words) {
        for (const QString& word : words) spellingState.dictionaryWords.insert(word, MakeDictionaryWord(word, 0));
        spellingFlags.dictionaryReady.store(1);
    }
    // A colour that is neither of the two marks nor the normal ink fails the test and names the
    // piece, which is still added without a suffix.
    Words Drawn() const {
        Words drawn;
        for (const test::DrawnText& t : out.texts) {
            std::string piece = t.text.toStdString();
            if (t.colour == kTypedRed) piece += ":red";
            else if (t.colour == kTypedBlue) piece += ":blue";
            else EXPECT_EQ(t.colour, kInk) << piece;
            drawn.push_back(piece);
        }
        return drawn;
    }
};

TEST_F(TypedWords, NamesGenderedWordsQuickReplaceWordsAndMisspellingsAreMarked) {
    // "her" is known here, so its red can come only from the gendered rule. "amelia's" is known in
    // lower case, which leaves "Amelia's" unmarked, while "catt" and "sat" are missing and count
    // as misspelled.
    KnowWords({u"well"_s, u"done"_s, u"work"_s, u"see"_s, u"very"_s, u"the"_s, u"cat"_s, u"her"_s, u"herb"_s,
               u"good"_s, u"amelia's"_s});
    const struct {
        const char* what;
        QString text;
        Words drawn;
    } cases[] = {
        {"the forename before a full stop: the stop unmarked", u"Well done Amelia."_s,
         {"Well", " done", " Amelia:red", "."}},
        {"the forename with an apostrophe and s is another word", u"Amelia's work"_s, {"Amelia's", " work"}},
        {"the known-as name in capitals", u"MILLIE"_s, {"MILLIE:red"}},
        {"gendered words as plain words", u"see her herb"_s, {"see", " her:red", " herb"}},
        {"a bracket after a space is split from its word", u"see (Amelia)"_s, {"see", " (", "Amelia:red", ")"}},
        {"a word that begins with a bracket stays whole", u"(Amelia)"_s, {"(Amelia)"}},
        {"a quick-replace word", u"very good."_s, {"very", " good:blue", "."}},
        {"quick-replace words are matched as typed", u"Good"_s, {"Good"}},
        {"a name before a quick-replace word", u"Millie"_s, {"Millie:red"}},
        {"a capitalised word whose lower-case form is known", u"The CAT"_s, {"The", " CAT"}},
        {"a misspelling", u"the catt sat"_s, {"the", " catt:red", " sat:red"}},
        {"a quick-replace word before a misspelling", u"fab"_s, {"fab:blue"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.texts.clear();
        Render(c.text);
        EXPECT_EQ(Drawn(), c.drawn);
    }
}

// "Amelia" and "zzz" are unknown to the dictionary and "good" is known. With names off, "Amelia"
// therefore stays red as a misspelling, and it loses its mark only when the spelling test cannot
// act either. With quick replace off, "good" falls back to plain text.
TEST_F(TypedWords, EachTestHasItsOwnSwitch) {
    const struct {
        const char* what;
        qint32 dumb;
        qint64 pronouns, quickReplace, spelling;
        int ready;
        Words drawn;
    } cases[] = {
        {"all on", 0, 1, 1, 1, 1, {"Amelia:red", " good:blue", " zzz:red"}},
        {"a school that never marks names", 1, 1, 1, 1, 1, {"Amelia:red", " good:blue", " zzz:red"}},
        {"names off", 0, 0, 1, 1, 1, {"Amelia:red", " good:blue", " zzz:red"}},
        {"names off, dictionary not loaded yet", 0, 0, 1, 1, 0, {"Amelia", " good:blue", " zzz"}},
        {"quick replace off", 0, 1, 0, 1, 1, {"Amelia:red", " good", " zzz:red"}},
        {"spelling off", 0, 1, 1, 0, 1, {"Amelia:red", " good:blue", " zzz"}},
        {"a school that never marks names, spelling off", 1, 1, 1, 0, 1, {"Amelia", " good:blue", " zzz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.texts.clear();
        // Clears the ready flag left by the case before; without this, the row for a dictionary
        // that is not loaded yet would still mark "zzz".
        spellingFlags.reset();
        if (c.ready) KnowWords({u"good"_s});
        schoolDetails.dumb = c.dumb;
        userSettings.RenderPronouns = c.pronouns;
        userSettings.RenderQuickReplace = c.quickReplace;
        userSettings.RenderSpellingErrors = c.spelling;
        Render(u"Amelia good zzz"_s);
        EXPECT_EQ(Drawn(), c.drawn);
    }
}

// Each row breaks one condition for marking. The item and the settings are reused, so all of them
// are set again for each case.
TEST_F(TypedWords, OnlyEditableReportTextsOnScreenAreMarked) {
    const struct {
        const char* what;
        qint32 type, readOnly, screen;
        qint64 pronouns, quickReplace, spelling;
    } cases[] = {
        {"every switch off", kReportTextSection, 0, 1, 0, 0, 0},
        {"read-only", kReportTextSection, 1, 1, 1, 1, 1},
        {"drawn for output", kReportTextSection, 0, 0, 1, 1, 1},
        {"a pre text", kPreTextSection, 0, 1, 1, 1, 1},
        {"a continuation", kContinuationSection, 0, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        out.texts.clear();
        item.type = c.type;
        item.readOnly = c.readOnly;
        reportPage.screenRendering = c.screen;
        userSettings.RenderPronouns = c.pronouns;
        userSettings.RenderQuickReplace = c.quickReplace;
        userSettings.RenderSpellingErrors = c.spelling;
        Render(u"Amelia. (good"_s);
        // Two pieces show that the text is not split either: the full stop stays with "Amelia."
        // and the bracket with "(good", where marking would have separated them.
        ASSERT_EQ(out.texts.size(), 2u);
        EXPECT_EQ(out.texts[0].text, u"Amelia."_s);
        EXPECT_EQ(out.texts[1].text, u" (good"_s);
        // Only the marking colours are ruled out, because other section types may draw in a text
        // colour of their own.
        EXPECT_NE(out.texts[0].colour, kTypedRed);
        EXPECT_NE(out.texts[1].colour, kTypedBlue);
    }
}

TEST_F(TypedWords, TheMarkedPiecesTogetherDrawTheWholeTextInPlace) {
    KnowWords({u"done"_s});
    const QString text = u"Well done Amelia. A good (very good) year, her best."_s;
    // The text has 52 characters of 10 units each and fits on one line, so the result is a single
    // line height of 40 and x only grows from piece to piece.
    EXPECT_EQ(Render(text), 40);
    // The text has ten words, which would give ten pieces if none were split. More than twelve
    // shows that stops and brackets were drawn separately.
    EXPECT_GT(out.texts.size(), 12u);
    QString drawn;
    for (const test::DrawnText& t : out.texts) {
        // Each piece must start where the characters before it end: " done" follows the four
        // letters of "Well" and so starts at kLeft + 40. A gap or an overlap made by the splitting
        // would show here.
        EXPECT_EQ(t.x, kLeft + 10 * drawn.size()) << t.text.toStdString();
        drawn += t.text;
    }
    EXPECT_EQ(drawn, text);
}

}  // namespace
}  // namespace qm
