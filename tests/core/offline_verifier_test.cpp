/*
 * Checks the records against which a password digest is matched offline: making them, matching
 * them and refusing damaged ones. MakeOfflineVerifier takes its cost from the shared
 * offlineVerifierSettings, which the fixture sets before each test and resets after it.
 * MatchOfflineVerifier takes the cost from the record itself, so both directions are tested with
 * one digest.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/offline_verifier.h"

namespace {

using namespace qm;

class OfflineVerifier : public ::testing::Test {
protected:
    // The first test looks for this same 1000 in the second field of a record, so the two must
    // change together.
    void SetUp() override { offlineVerifierSettings.iterations = 1000; }
    void TearDown() override { offlineVerifierSettings.reset(); }
};

TEST_F(OfflineVerifier, SaltedRecordsMatchOnlyTheirDigestAndNeverRepeat) {
    const QString digest = QStringLiteral("3583317d82fe7ef2e41759c21168ca2e3d6e2def");
    const QString first = MakeOfflineVerifier(digest);
    const QString second = MakeOfflineVerifier(digest);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second) << "a fresh salt each time";
    EXPECT_FALSE(first.contains(digest));
    EXPECT_EQ(first.split(u'$').value(1), QStringLiteral("1000")) << "the cost travels with the record";
    EXPECT_EQ(MatchOfflineVerifier(first, digest), VerifierMatch::kYes);
    EXPECT_EQ(MatchOfflineVerifier(second, digest), VerifierMatch::kYes);
    // The digest is compared with regard to case, so its upper-case form is another digest.
    EXPECT_EQ(MatchOfflineVerifier(first, digest.toUpper()), VerifierMatch::kNo);

    // A record keeps its own cost when the setting changes.
    offlineVerifierSettings.iterations = 2000;
    EXPECT_EQ(MatchOfflineVerifier(first, digest), VerifierMatch::kYes);
}

// A stored value that is just the digest still matches, but with an answer of its own, so that a
// caller can tell it from a salted record.
TEST_F(OfflineVerifier, OldFormMatchesAsOldAndDamagedRecordsNeverMatch) {
    const QString digest = QStringLiteral("abc123");
    const QString good = MakeOfflineVerifier(digest);
    // Four fields: scheme, iterations, salt and hash. Each damaged row below spoils or drops one
    // and keeps the others valid, so the refusal can come from that field alone.
    const QStringList parts = good.split(u'$');
    const struct {
        const char* name;
        QString stored;
        VerifierMatch expected;
    } rows[] = {
        {"old form, same digest", digest, VerifierMatch::kYesOldForm},
        {"old form, other digest", QStringLiteral("abc124"), VerifierMatch::kNo},
        {"empty record", QString(), VerifierMatch::kNo},
        {"other scheme", QStringLiteral("md5$1000$") + parts[2] + u'$' + parts[3], VerifierMatch::kNo},
        {"no iterations", parts[0] + QStringLiteral("$0$") + parts[2] + u'$' + parts[3], VerifierMatch::kNo},
        {"absurd cost", parts[0] + QStringLiteral("$2000000000$") + parts[2] + u'$' + parts[3], VerifierMatch::kNo},
        {"short hash", parts[0] + u'$' + parts[1] + u'$' + parts[2] + QStringLiteral("$AAAA"), VerifierMatch::kNo},
        {"missing field", parts[0] + u'$' + parts[1] + u'$' + parts[2], VerifierMatch::kNo},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MatchOfflineVerifier(row.stored, digest), row.expected) << row.name;
    EXPECT_EQ(MatchOfflineVerifier(good, QString()), VerifierMatch::kNo) << "an empty digest never matches";
}

}  // namespace
