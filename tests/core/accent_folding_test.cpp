// File names made from pupils' names: accented and special Latin letters
// come out plain before the identifier rule keeps what every file system
// and mail program takes.

#include <gtest/gtest.h>

#include "core/text_utilities.h"

namespace qm {
namespace {

TEST(AccentFolding, NamesKeepTheirLettersInPlainForm) {
    const struct {
        const char* text;
        const char* folded;      // FoldAccents
        const char* identifier;  // KeepIdentifierChars
    } cases[] = {
        {"Zo\u00eb Clarke", "Zoe Clarke", "Zoe Clarke"},
        {"Kowalski, \u0141ukasz", "Kowalski, Lukasz", "Kowalski, Lukasz"},
        {"Stra\u00dfe", "Strasse", "Strasse"},
        {"\u00c6sop \u00e6on", "AEsop aeon", "AEsop aeon"},
        {"S\u00f8ren \u00d8stergaard", "Soren Ostergaard", "Soren Ostergaard"},
        {"Fran\u00e7ois-Ren\u00e9 Ch\u00e2teau", "Francois-Rene Chateau", "Francois-Rene Chateau"},
        {"\u00deor \u00f0\u00e1", "Thor da", "Thor da"},
        {"\u0160\u0165\u011bp\u00e1nek \u017d\u00e1\u010dek", "Stepanek Zacek", "Stepanek Zacek"},
        {"Ay\u015fe \u0130pek \u0131\u015f\u0131k", "Ayse Ipek isik", "Ayse Ipek isik"},
        {"\u0110or\u0111e \u0152uvre", "Dorde OEuvre", "Dorde OEuvre"},
        // A letter written with a separate combining mark.
        {"Zoe\u0308", "Zoe", "Zoe"},
        // What no folding makes plain is still dropped by the rule.
        {"\u674e\u5a1c Li", "\u674e\u5a1c Li", "Li"},
        {"(Year 6) Blue \U0001F600", "(Year 6) Blue \U0001F600", "Year 6 Blue "},
        {"--- ", "--- ", ""},
        {"Plain 123", "Plain 123", "Plain 123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(FoldAccents(text), QString::fromUtf8(c.folded));
        EXPECT_EQ(KeepIdentifierChars(text), QString::fromUtf8(c.identifier));
    }
}

}  // namespace
}  // namespace qm
