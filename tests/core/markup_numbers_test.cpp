/*
 * Checks how ReadMarkupInteger reads a leading number: optional white space, a sign, then "$" for
 * hexadecimal or "%" for binary. Trailing text is ignored, and no digits gives 0.
 */
#include "core/markup_numbers.h"

#include <gtest/gtest.h>

#include <QString>

#include <limits>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

TEST(ReadMarkupIntegerTest, ReadsTheNumberAtTheStartInThreeBases) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // "$a0" is 10*16 = 160 and "%101" is 4+1 = 5. Values too large stop at kMax or -kMax, not at
    // the type's minimum.
    const struct {
        QString text;
        qint64 value;
    } cases[] = {
        {u"42"_s, 42},
        {u"  \t-17px"_s, -17},
        {u"+8"_s, 8},
        {u"$a0"_s, 160},
        {u"$FF"_s, 255},
        {u"-$10"_s, -16},
        {u"%101"_s, 5},
        {u"%102"_s, 2},  // stops at the first digit the base has not
        {u"50%"_s, 50},
        {u"12.9"_s, 12},
        {QString(), 0},
        {u"abc"_s, 0},
        {u"$"_s, 0},
        {u"$g"_s, 0},
        {u"%2"_s, 0},
        {u"- 5"_s, 0},
        {u"x5"_s, 0},
        {u"99999999999999999999999"_s, kMax},
        {u"-99999999999999999999999"_s, -kMax},
        {u"$FFFFFFFFFFFFFFFFFFFF"_s, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ReadMarkupInteger(c.text), c.value);
    }
}

}  // namespace
}  // namespace qm
