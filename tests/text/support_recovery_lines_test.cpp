// The lines of a support recovery file: which lines give an entry, the ids
// and the text they give, and where lines end.

#include "text/support_recovery_lines.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace support_recovery_lines {

using namespace qm;

// Each entry as "pupil,subject,text".
QStringList Entries(const QByteArray& bytes) {
    QStringList out;
    for (const SupportRecoveryEntry& e : ReadSupportRecoveryLines(bytes))
        out << QStringLiteral("%1,%2,%3").arg(e.studentId).arg(e.subjectId).arg(e.text);
    return out;
}

TEST(SupportRecoveryLines, OneLineGivesAnEntryOnlyWhenItIsWhole) {
    const struct {
        const char* line;
        const char* entry;  // "" when the line is ignored
    } cases[] = {
        {"12,34,  abc  ", "12,34,abc"},
        {"12,34,abc,def", ""},
        {"12,34abc", ""},
        {"0,34,abc", ""},
        {"12,0,abc", ""},
        {"-12,34,abc", ""},
        {"12,x,abc", ""},
        {"12x,34,abc", ""},
        {",34,abc", ""},
        {"12,34,", ""},
        {"12,34,    ", ""},
        {"99999999999,1,a", ""},
        {"2147483648,1,a", ""},
        {"2147483647,1,a", "2147483647,1,a"},
        {" 7 ,+8,Zm9v", "7,8,Zm9v"},
        // The text is a server text value, kept as read; tabs are no blanks.
        {"5,6,\tSGVsbG8=", "5,6,\tSGVsbG8="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QStringList expected = *c.entry ? QStringList{QString::fromUtf8(c.entry)} : QStringList();
        EXPECT_EQ(Entries(c.line), expected);
    }
}

TEST(SupportRecoveryLines, LinesEndAtCrLfOrBothAndKeepTheirOrder) {
    const QStringList four{"1,2,a", "3,4,b", "5,6,c", "7,8,d"};
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"CR", "1,2,a\r3,4,b\r5,6,c\r7,8,d\r", four},
        {"LF", "1,2,a\n3,4,b\n5,6,c\n7,8,d\n", four},
        {"CR LF", "1,2,a\r\n3,4,b\r\n5,6,c\r\n7,8,d\r\n", four},
        {"mixed, no final end", "1,2,a\r\n3,4,b\n5,6,c\r7,8,d", four},
        {"blank and broken lines between", "\r\n1,2,a\n\n\r\rjunk\n3,4,b\r\n5,6,c\r7,8,d", four},
        // Two commas over two lines are no line of their own.
        {"a line end splits a line", "1,2\n,a\n", {}},
        {"both kept, in order", "9,3,first\n9,3,second\n", {"9,3,first", "9,3,second"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Entries(c.bytes), c.entries);
    }
}

}  // namespace support_recovery_lines
