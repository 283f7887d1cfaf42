/*
 * Checks where a session keeps its files and how passwords are suggested. Account codes and logins
 * become folder names through SafeFolderName, AccountCacheFolder gives the account's folder, and
 * SetUserFolders builds the user's folders beneath it and stores the key text. These work on
 * process-wide state, so the fixture points it at a temporary folder and resets it around each
 * test. The password tests split each generated password back into its words and numbers and
 * compare them with the picks remembered from one call to the next.
 */
#include "core/core_state.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/session_folders.h"
#include "net/sign_in_validation.h"
#include "toolkit/files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

struct SessionFoldersTest : ::testing::Test {
    QTemporaryDir dir;
    // Canonical and ending in a slash. Inside compares resolved paths by prefix, so a symbolic
    // link on the way to the temporary folder would otherwise make each comparison fail.
    QString dataFolder;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Two levels down, so that a path escaping it lands inside the
        // temporary folder, never beside other processes' files in /tmp.
        dataFolder = QDir(dir.path()).canonicalPath() + QStringLiteral("/a/data/");
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        // The folders and the key buffer outlive a test, so they are cleared before it as well as
        // after it.
        qm::dataFolders.reset();
        qm::dataFolders.programDataFolder = dataFolder;
        qm::sessionFolders.reset();
        qm::schoolKeyBuffer.reset();
    }
    void TearDown() override {
        qm::dataFolders.reset();
        qm::sessionFolders.reset();
        qm::schoolKeyBuffer.reset();
    }

    // The resolved path is empty for something that does not exist, so this proves that the path
    // was made as well as where it is. The folder must end in a slash, or /a/data2 would pass as
    // being inside /a/data.
    bool Inside(const QString& path, const QString& folder) const {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return !canonical.isEmpty() && canonical.startsWith(folder) && canonical.size() > folder.size();
    }
};

// Shows the mapping: separators, colons, control characters and the percent sign become a percent
// sign and two hex digits. A dot is changed only at the start, so .. gives %2E. while a.b stays.
// The empty name gives a lone percent sign, which no other name can give, as an encoded one always
// has digits after it.
TEST(SafeFolderName, MapsHostileNamesToOneHarmlessComponent) {
    struct Case {
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {"larkspur", "larkspur"},
        {"St Mary's C of E", "St Mary's C of E"},
        {"Ysgol-Gymraeg_1", "Ysgol-Gymraeg_1"},
        {"..", "%2E."},
        {".", "%2E"},
        {"../x", "%2E.%2Fx"},
        {"a/b", "a%2Fb"},
        {"a\\b", "a%5Cb"},
        {"/etc/passwd", "%2Fetc%2Fpasswd"},
        {".hidden", "%2Ehidden"},
        {"a.b", "a.b"},
        {"50%", "50%25"},
        {"%2F", "%252F"},
        {"c:", "c%3A"},
        {QString("x") + QChar(0) + "y", "x%00y"},
        {"line\nbreak", "line%0Abreak"},
        {"", "%"},
        {QString::fromUtf8("Ysgol G\xc5\xb5yr"), QString::fromUtf8("Ysgol G\xc5\xb5yr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString mapped = qm::SafeFolderName(c.name);
        EXPECT_EQ(mapped, c.expected);
        EXPECT_TRUE(tk::IsSafeFileName(mapped));
    }
}

// The names are chosen to collide under a careless mapping. a/b becomes a%2Fb, so the literal
// a%2Fb must become a%252Fb. The two names of 200 characters differ only in the last one, so
// cutting them at 80 would put them in the same folder.
TEST(SafeFolderName, DifferentNamesNeverShareAFolder) {
    const QStringList names = {"a/b", "a%2Fb", "a%b", "a%25b", ".x", "%2Ex", "", "%", "%25",
                               QString(200, 'a'), QString(199, 'a') + "b", QString(80, 'a'), QString(81, 'a')};
    QSet<QString> mapped;
    for (const QString& name : names) {
        const QString folder = qm::SafeFolderName(name);
        // The limit holds for the mapped name, which can be longer than the name it came from.
        EXPECT_LE(folder.size(), 80) << name.toStdString();
        EXPECT_TRUE(tk::IsSafeFileName(folder));
        mapped.insert(folder);
    }
    // A set drops duplicates, so equal sizes mean that no two names were given the same folder.
    EXPECT_EQ(mapped.size(), names.size());
}

// Tries each pairing of awkward account codes and logins, 81 in all.
TEST_F(SessionFoldersTest, HostileAccountCodesAndLoginsStayInsideTheDataFolder) {
    const QStringList hostile = {"../x", "a/b", "..", ".", "/tmp/evil", "..\\..\\x", ".ssh", "x/../../y", ""};
    for (const QString& account : hostile) {
        for (const QString& login : hostile) {
            SCOPED_TRACE(account.toStdString() + " | " + login.toStdString());
            qm::dataFolders.cacheFolder = qm::AccountCacheFolder(account);
            // Must exist before the next steps, because resolving a missing folder gives an empty
            // path.
            ASSERT_TRUE(tk::MakeFolder(qm::dataFolders.cacheFolder));
            qm::SetUserFolders(account, login);
            // Resolving drops the final slash, so it is put back for the prefix test. The user's
            // folders must lie within this account's folder, which is stricter than lying within
            // the data folder.
            const QString cache = QFileInfo(qm::dataFolders.cacheFolder).canonicalFilePath() + QLatin1Char('/');
            EXPECT_TRUE(Inside(qm::dataFolders.cacheFolder, dataFolder));
            EXPECT_TRUE(Inside(qm::dataFolders.userFolder, cache));
            EXPECT_TRUE(Inside(qm::sessionFolders.backupFolder, cache));
            EXPECT_TRUE(Inside(qm::sessionFolders.statementsFolder, cache));
        }
    }
    // Nothing at all was made beside the data folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(dataFolder + "../x").absoluteFilePath()));
    // These two are where ../x and x/../../y could have led. Both still lie within the temporary
    // folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(dataFolder + "../y").absoluteFilePath()));
}

// The login keeps its capitals in the path: JPatel stays JPatel.
TEST_F(SessionFoldersTest, MakesTheUserFoldersOwnerOnly) {
    qm::dataFolders.cacheFolder = dataFolder + "larkspur/";
    qm::SetUserFolders("Larkspur", "JPatel");
    EXPECT_EQ(qm::dataFolders.userFolder, dataFolder + "larkspur/JPatel/");
    EXPECT_EQ(qm::sessionFolders.personalFile, dataFolder + "larkspur/JPatel/personal.txt");
    EXPECT_EQ(qm::sessionFolders.backupFolder, dataFolder + "larkspur/JPatel/backups/");
    EXPECT_EQ(qm::sessionFolders.statementsFolder, dataFolder + "larkspur/JPatel/statements/");
    for (const QString& folder : {qm::dataFolders.cacheFolder, qm::dataFolders.userFolder,
                                  qm::sessionFolders.backupFolder, qm::sessionFolders.statementsFolder}) {
        EXPECT_TRUE(tk::FolderExists(folder)) << folder.toStdString();
        // The mask drops all but the nine permission bits. 0700 leaves the owner full access and
        // gives none to the group or to others.
        EXPECT_EQ(tk::FileMode(folder) & 0777, 0700) << folder.toStdString();
    }
    // For the personal file only the path is set; the file itself is not created here.
    EXPECT_FALSE(QFileInfo::exists(qm::sessionFolders.personalFile));
}

TEST_F(SessionFoldersTest, KeyTextIsTrimmedLowerCasedAndCutToSixtyCharacters) {
    qm::dataFolders.cacheFolder = dataFolder;
    // Without its three spaces the key has 70 characters. Lower-cased and cut to 60, that leaves
    // 35 of a and 25 of b.
    const QString longKey = "  " + QString(35, 'A') + QString(35, 'b') + " ";
    qm::SetUserFolders(longKey, "u");
    EXPECT_EQ(qm::sessionFolders.encryptionKeySet, 1);
    const QByteArray expected = (QString(35, 'a') + QString(25, 'b')).toLatin1();
    // Reads up to the first zero byte, so this also checks that the buffer ends right after the 60
    // characters.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(qm::schoolKeyBuffer.bytes.data())), expected);

    // An empty key leaves the buffer and the flag as they were.
    qm::SetUserFolders("   ", "u");
    EXPECT_EQ(qm::sessionFolders.encryptionKeySet, 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(qm::schoolKeyBuffer.bytes.data())), expected);
}

// Fixes the lists by count, order and form, because the other password tests work with positions
// in them.
TEST(PasswordWords, ListsHaveTheirCountsFormsAndEnds) {
    const QStringList first = qm::PasswordFirstWords();
    const QStringList second = qm::PasswordSecondWords();
    // The slices below count from the front: with 127 words, those from position 122 on are the
    // last five.
    ASSERT_EQ(first.size(), 127);
    ASSERT_EQ(second.size(), 232);
    EXPECT_EQ(first.mid(0, 15), (QStringList{"English", "Welsh", "French", "Spanish", "German", "Italian", "Greek",
                                             "Turkish", "Russian", "Gaelic", "Polish", "Red", "Green", "Blue",
                                             "Yellow"}));
    EXPECT_EQ(first.mid(122), (QStringList{"Hot", "Cold", "Icy", "Bitter", "Sweet"}));
    EXPECT_EQ(second.mid(0, 10), (QStringList{"Box", "Car", "Circle", "Triangle", "Book", "House", "Horse", "Cat",
                                              "Dog", "Ribbon"}));
    EXPECT_EQ(second.mid(226), (QStringList{"Socket", "Nut", "Bolt", "Fan", "Poster", "Cap"}));
    // The one word that stands twice. The uniqueness check below leaves it out, and the generator
    // test allows for it.
    EXPECT_EQ(first.count("Lost"), 2);
    // One capital followed by small letters. Split relies on this, since the next capital is what
    // marks where the second word begins.
    const QRegularExpression word("^[A-Z][a-z]+$");
    for (const QString& w : first) {
        EXPECT_TRUE(word.match(w).hasMatch()) << w.toStdString();
        EXPECT_TRUE(w.size() >= 3 && w.size() <= 8) << w.toStdString();
        if (w != "Lost") {
            EXPECT_EQ(first.count(w), 1) << w.toStdString();
        }
    }
    for (const QString& w : second) {
        EXPECT_TRUE(word.match(w).hasMatch()) << w.toStdString();
        EXPECT_TRUE(w.size() >= 3 && w.size() <= 9) << w.toStdString();
        EXPECT_EQ(second.count(w), 1) << w.toStdString();
    }
}

// The list positions and numbers behind one password; -1 means not found or not present.
struct Picks {
    int first = -1;
    int second = -1;
    int number = -1;
    int extra = -1;
};

// Splits a password back into its picks; first = -1 when it does not parse.
Picks Split(const QString& password, const QStringList& first, const QStringList& second, bool extraDigit) {
    // RedBox42 splits into Red, Box and 42, and RedBox427 adds the extra digit 7. The number runs
    // from 10 to 99.
    static const QRegularExpression form("^([A-Z][a-z]+)([A-Z][a-z]+)([1-9][0-9])([0-9]?)$");
    const QRegularExpressionMatch m = form.match(password);
    Picks p;
    // Also refuses a password whose extra digit is missing when asked for, or there when not.
    if (!m.hasMatch() || m.captured(4).isEmpty() == extraDigit) return p;
    // Gives the first position of a word, so a pick of the second Lost is reported as the first.
    p.first = int(first.indexOf(m.captured(1)));
    p.second = int(second.indexOf(m.captured(2)));
    p.number = m.captured(3).toInt();
    p.extra = extraDigit ? m.captured(4).toInt() : -1;
    return p;
}

// Makes 3000 passwords in a row, with and without the extra digit by turns.
TEST(GeneratePassword, WordsWordAndNumberWithNoPickRepeatedFromTheCallBefore) {
    const QStringList first = qm::PasswordFirstWords();
    const QStringList second = qm::PasswordSecondWords();
    std::map<int, int> extraDigits;
    QString previous;
    for (int i = 0; i < 3000; ++i) {
        const bool extra = i % 2 == 1;
        const QString password = qm::GeneratePassword(extra ? 1 : 0);
        SCOPED_TRACE(password.toStdString());
        // The shortest words allow eight characters, as in RedBox42, so the lower limit is a rule
        // of the generator's own. The upper one follows from the lists: 8 and 9 letters, two
        // digits and the extra digit make 20.
        ASSERT_GE(password.size(), 11);
        ASSERT_LE(password.size(), 20);
        const Picks picks = Split(password, first, second, extra);
        ASSERT_GE(picks.first, 0);
        ASSERT_GE(picks.second, 0);
        const auto& last = qm::sessionFolders.lastPasswordPicks;
        // The remembered picks are this call's; "Lost" stands twice in the first list.
        EXPECT_EQ(first.at(last[0]), first.at(picks.first));
        EXPECT_EQ(last[1], picks.second);
        EXPECT_EQ(last[2], picks.number);
        if (!previous.isEmpty()) {
            // The calls alternate, so the password before had the opposite setting for the extra
            // digit and must be split that way.
            const Picks before = Split(previous, first, second, !extra);
            EXPECT_NE(picks.second, before.second);
            EXPECT_NE(picks.number, before.number);
            // Two picks of Lost from its two places would look the same after Split, so they
            // cannot be told from a repeat.
            if (first.at(picks.first) != QLatin1String("Lost")) {
                EXPECT_NE(picks.first, before.first);
            }
        }
        if (extra) ++extraDigits[picks.extra];
        previous = password;
    }
    EXPECT_EQ(extraDigits.size(), 10u);  // every extra digit 0-9 turns up
}

// After a reset the generator acts as if position 0 had been picked last in both lists, and so
// avoids it on the next call.
TEST(GeneratePassword, FirstCallCannotPickTheFirstPositions) {
    const QStringList first = qm::PasswordFirstWords();
    const QStringList second = qm::PasswordSecondWords();
    // Repeated because the picks are random: one call would seldom land on position 0 of a list of
    // 127 words even without the rule.
    for (int i = 0; i < 300; ++i) {
        qm::sessionFolders.reset();
        const Picks picks = Split(qm::GeneratePassword(0), first, second, false);
        EXPECT_NE(picks.first, 0);
        EXPECT_NE(picks.second, 0);
    }
}

// An empty or negative range has no valid index and gives -1, so callers must check before using
// the result. A range of 1 leaves 0 as the sole answer.
TEST(SecureRandomIndex, CoversTheRangeEvenly) {
    EXPECT_EQ(qm::SecureRandomIndex(0), -1);
    EXPECT_EQ(qm::SecureRandomIndex(-3), -1);
    EXPECT_EQ(qm::SecureRandomIndex(1), 0);
    std::map<int, int> counts;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) ++counts[qm::SecureRandomIndex(3)];
    // Each of the three values must turn up, since a value never drawn has no entry for the loop
    // to check.
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [value, count] : counts) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 2);
        // Twelve standard deviations: a biased or broken source fails, chance does not.
        EXPECT_NEAR(count, draws / 3, 1000) << value;
    }
}

}  // namespace
