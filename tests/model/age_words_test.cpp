/*
 * Checks how an age is counted in whole years up to a given day and how it is then worded. Each
 * case sends one birth date through both functions, so the number and its wording are held to the
 * same day.
 */
#include "model/age_words.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "model/catalogue_tables.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Midnight UTC keeps the machine's time zone from moving a birthday; the seconds fit 32 bits until
// January 2038.
qint32 Born(int year, int month, int day) {
    return qint32(QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
}

class AgeWords : public ::testing::Test {
protected:
    void SetUp() override { FillCatalogueTables(); }
    // A fixed day, not the clock, so the expected ages stay true.
    const QDate today{2024, 6, 15};
};

TEST_F(AgeWords, CountWholeYearsWithTheBirthdayItself) {
    const struct {
        const char* what;
        qint32 dob;
        int age;
        QString words;
    } cases[] = {
        {"on the seventh birthday", Born(2017, 6, 15), 7, u"Seven"_s},
        {"the day before it", Born(2017, 6, 16), 6, u"Six"_s},
        {"a month after it", Born(2017, 5, 15), 7, u"Seven"_s},
        {"twenty-one", Born(2003, 1, 1), 21, u"Twenty One"_s},
        {"twenty-two in digits", Born(2002, 1, 1), 22, u"22"_s},
        {"born today", Born(2024, 6, 15), 0, u"Zero"_s},
        {"not born yet", Born(2025, 1, 1), -1, u"-1"_s},
        {"no date of birth counts from 1970", 0, 54, u"54"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComputeAgeYears(c.dob, today), c.age);
        EXPECT_EQ(FormatAgeInWords(c.dob, today), c.words);
    }
}

}  // namespace
}  // namespace qm
