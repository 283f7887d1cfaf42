/*
 * Checks that StripMarkers unwraps short "[?...]" and "[!...]" markers and keeps their contents. A
 * marker runs to the first closing bracket after its opening, and one that is too long or never
 * closed stays as written.
 */
#include <gtest/gtest.h>

#include "core/markers.h"

namespace qm {
namespace {

TEST(StripMarkersTest, Table)
{
    const QString inner22(22, QLatin1Char('x'));  // "[?" + 22 + "]" = 25 characters
    // One character more makes 26 in all, the first length that is left alone.
    const QString inner23(23, QLatin1Char('x'));
    // Nesting depends on the kind. In "[?a[?b]c]" the outer marker ends at the first "]", giving
    // "a[?b" and then "c]", and the inner "[?" stays. In "[?[!x]]" the kinds differ, so the "[!x]"
    // left by unwrapping is itself unwrapped to "x".
    const struct {
        QString text;
        QString stripped;
    } cases[] = {
        {QStringLiteral("[?Name]"), QStringLiteral("Name")},
        {QStringLiteral("[!see me] now"), QStringLiteral("see me now")},
        {QStringLiteral("[?]"), QString()},
        {QStringLiteral("[?a][?b]"), QStringLiteral("ab")},
        {QStringLiteral("[![?x]]"), QStringLiteral("x")},
        {QStringLiteral("[?[!x]]"), QStringLiteral("x")},  // the first "]" closes the "[?"
        {QStringLiteral("[?a[?b]c]"), QStringLiteral("a[?bc]")},
        {QStringLiteral("[?") + inner22 + QStringLiteral("] end"), inner22 + QStringLiteral(" end")},
        {QStringLiteral("[?") + inner23 + QStringLiteral("] end"), QStringLiteral("[?") + inner23 + QStringLiteral("] end")},
        // a long marker is skipped whole; the scan goes on after it
        {QStringLiteral("[?") + inner23 + QStringLiteral("][?ok]"), QStringLiteral("[?") + inner23 + QStringLiteral("]ok")},
        {QStringLiteral("[?open with no closing bracket"), QStringLiteral("[?open with no closing bracket")},
        {QStringLiteral("[?a] then [?open"), QStringLiteral("a then [?open")},
        {QStringLiteral("No brackets at all."), QStringLiteral("No brackets at all.")},
        {QStringLiteral("[plain] [x] ?]"), QStringLiteral("[plain] [x] ?]")},
        {QStringLiteral("a [?b] c [!d] e"), QStringLiteral("a b c d e")},
        // What unwrapping joins is not looked at again.
        {QStringLiteral("[[??]]"), QStringLiteral("[?]")},
        {QStringLiteral("[?a[][?b]"), QStringLiteral("a[b")},
        {QStringLiteral("[?[]![!x]"), QStringLiteral("[!x")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(StripMarkers(c.text), c.stripped);
    }
}

}  // namespace
}  // namespace qm
