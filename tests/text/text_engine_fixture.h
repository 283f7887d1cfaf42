#pragma once

// Shared set-up of the text engine tests: the word tables filled, every value
// the merge reads back at its start value, and helpers for dates.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "model/catalogue_tables.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/user_settings.h"
#include "text/text_state.h"

#include <ostream>

// Readable failures: texts printed as text, control characters as \xNN.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"';
    for (const QChar c : text) {
        if (c.unicode() < 32) *out << "\\x" << std::hex << int(c.unicode()) << std::dec;
        else *out << QString(c).toStdString();
    }
    *out << '"';
}

namespace qm::test {

// A moment of a local day (noon), as the page date and "today" are.
inline qint64 LocalNoon(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::LocalTime).toSecsSinceEpoch();
}

// A date of birth as the service's dates are read: midnight UTC.
inline qint32 BirthDate(int year, int month, int day)
{
    return qint32(QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
}

inline void ResetTextEngineState()
{
    openPupil.reset();
    programClock.reset();
    schoolDetails = SchoolDetails();
    programIdentity.reset();
    schoolRecords.reset();
    reportContent.reset();
    userSettings = UserSettings();
}

class TextEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillCatalogueTables();
        ResetTextEngineState();
    }
    void TearDown() override { ResetTextEngineState(); }

    // The open pupil by name and pronoun code only.
    static void OpenPupil(const QString& forename, const QString& surname, int code, const QString& knownAs = {})
    {
        openPupil.currentStudentForename = forename;
        openPupil.currentStudentSurname = surname;
        openPupil.currentStudentKnownAs = knownAs.isEmpty() ? forename : knownAs;
        openPupil.currentStudentGender = code;
    }
};

}  // namespace qm::test
