// A font setting through the font requester and through the colour
// requester, each a table of (setting, what the requester answers, the
// setting that results),
// the requesters answered by script.

#include "ui/font_choosers.h"

#include <gtest/gtest.h>

#include <QString>

#include "toolkit/requesters.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Lives for one row of a table. The constructor drops answers and calls left by earlier rows, and
// the destructor switches the script off even when a failed ASSERT leaves the test early, so no
// later test gets scripted answers.
struct ScriptedRequesters {
    ScriptedRequesters() {
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
    }
    ~ScriptedRequesters() { tk::requesterScript.reset(); }
};

// A colour in an answer or a start is a decimal number in 0xBBGGRR order, while the setting writes
// it as #RRGGBB: #A00000 is 160, the red byte being the lowest.
struct Choice {
    const char* what;
    const char* spec;
    const char* answer;  // nullptr: Cancel
    const char* result;
    const char* openedOn;  // the requester's start as recorded
};

// The requester works with the installed family, so "Arial" opens as "Liberation Sans". If that
// same family comes back, the setting's own name is kept as it was spelt, and only a different
// family replaces it. A start of -1 stands for a setting without a colour, which keeps it apart
// from black, 0.
TEST(ChooseFontSpec, WritesTheChosenFontAndKeepsTheSpecsOwnName) {
    // "family,size,traits,colour": bold 1, italic 2, underline 4; 0xBBGGRR.
    const Choice cases[] = {
        {"Cancel keeps the setting to the letter", "Arial,10,bs,#A00000", nullptr, "Arial,10,bs,#A00000",
         "Liberation Sans,10,1,160"},
        {"a chosen font drops the strike letter, the colour comes back", "Arial,10,bs,#A00000",
         "Liberation Sans,12,1,160", "Arial,12,b,#A00000", "Liberation Sans,10,1,160"},
        {"size 0 opens at 10", "Arial,0,i", "Liberation Sans,10,2", "Arial,10,i", "Liberation Sans,10,2,-1"},
        {"no size opens at 10", "Arial", "Liberation Sans,10,0", "Arial,10,", "Liberation Sans,10,0,-1"},
        {"letters in order whatever the setting's case, red", "Arial,12,BI", "Liberation Sans,12,7,255",
         "Arial,12,biu,#FF0000", "Liberation Sans,12,3,-1"},
        {"a fractional size opens rounded", "Arial,11.6,u", "Liberation Sans,12,4", "Arial,12,u",
         "Liberation Sans,12,4,-1"},
        {"another family is written as chosen", "Arial,10,b,#00FF00", "DejaVu Serif,14,0,65280",
         "DejaVu Serif,14,,#00FF00", "Liberation Sans,10,1,65280"},
        {"no colour and a new font: no colour part", "Courier New,9", "DejaVu Sans,9,1", "DejaVu Sans,9,b",
         "Liberation Mono,9,0,-1"},
        {"the alias matches in any case", "arial,10", "Liberation Sans,10,0", "arial,10,",
         "Liberation Sans,10,0,-1"},
        {"black from the font requester is a colour", "Arial,10,b,#FF0000", "Liberation Sans,10,1,0",
         "Arial,10,b,#000000", "Liberation Sans,10,1,255"},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRequesters script;
        // A null string plays Cancel, for which the setting must come back unchanged.
        tk::requesterScript.answers = {c.answer ? QString::fromLatin1(c.answer) : QString()};
        EXPECT_EQ(ChooseFontSpec(QString::fromLatin1(c.spec)), QString::fromLatin1(c.result));
        // Must stop the test when it fails, because the lines below index the first call.
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        EXPECT_EQ(tk::requesterScript.calls[0].kind, u"font"_s);
        EXPECT_EQ(tk::requesterScript.calls[0].start, QString::fromLatin1(c.openedOn));
    }
}

// The first three fields are kept, trimmed and with the letters in lower case, and only the colour
// is replaced. 16711680 is 0xFF0000, blue in the top byte, and is written as #0000FF; 658188 is
// 0x0A0B0C and becomes #0C0B0A, with its leading zeros. Unlike the font requester, this one starts
// at 0 when there is no colour, and a chosen black removes the colour part.
TEST(ChooseFontColour, WritesTheChosenColourAfterTheFirstThreeFields) {
    const Choice cases[] = {
        {"Cancel keeps the setting to the letter", "Arial,10,bs,#A00000", nullptr, "Arial,10,bs,#A00000", "160"},
        {"a chosen colour keeps the strike letter", "Arial,10,bs,#A00000", "16711680", "Arial,10,bs,#0000FF",
         "160"},
        {"black drops the colour part", "Arial,10,bs,#A00000", "0", "Arial,10,bs", "160"},
        {"letters lower-cased, red", "Arial,12,BI", "255", "Arial,12,bi,#FF0000", "0"},
        {"fields trimmed", " Arial , 12 , B ,#123456", "65280", "Arial,12,b,#00FF00", "5649426"},
        {"missing fields stay in their places", "Arial", "255", "Arial,,,#FF0000", "0"},
        {"two hex digits each", "Arial,10,b", "658188", "Arial,10,b,#0C0B0A", "0"},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRequesters script;
        tk::requesterScript.answers = {c.answer ? QString::fromLatin1(c.answer) : QString()};
        EXPECT_EQ(ChooseFontColour(QString::fromLatin1(c.spec)), QString::fromLatin1(c.result));
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        EXPECT_EQ(tk::requesterScript.calls[0].kind, u"colour"_s);
        EXPECT_EQ(tk::requesterScript.calls[0].start, QString::fromLatin1(c.openedOn));
    }
}

}  // namespace
}  // namespace qm
