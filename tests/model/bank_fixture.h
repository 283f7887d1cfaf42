#pragma once

// Fixtures of the statement-bank tests: a resource pack made in memory from
// entry names (each bank's content names its own entry), and a statements
// folder made in a temporary folder from (file name, content) pairs.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>
#include <vector>

#include "core/crc.h"
#include "core/resource_pack.h"
#include "core/core_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/statement_banks_state.h"
#include "model/user_settings.h"
#include "support/test_paths.h"

namespace qm::test {

// The bytes a fixture pack holds for an entry: its own name, so a test can
// tell where a loaded bank came from.
inline QByteArray PackContentOf(const QString& entryName) { return "pack:" + entryName.toUtf8(); }

// Stored entries; the first name ends up nearest the pack end (position 1).
class FixturePack {
public:
    explicit FixturePack(const QStringList& entryNames) {
        bytes_ = Entry(QByteArray(), QByteArray());  // the nameless first entry
        for (auto name = entryNames.crbegin(); name != entryNames.crend(); ++name)
            bytes_ += Entry(name->toLatin1(), PackContentOf(*name));
    }
    ResourcePack Pack() const {
        const auto* start = reinterpret_cast<const unsigned char*>(bytes_.constData());
        return ResourcePack{start, start + bytes_.size()};
    }

private:
    static void PutU32(QByteArray& out, quint32 value) {
        for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xFF));
    }
    static QByteArray Entry(const QByteArray& name, const QByteArray& content) {
        QByteArray entry = content + name;
        entry.append(char(name.size()));
        PutU32(entry, quint32(content.size()));
        PutU32(entry, 0);  // stored as is
        PutU32(entry, quint32(ComputeBufferCrc32(content)));
        PutU32(entry, kPackMagic);
        return entry;
    }
    QByteArray bytes_;
};

// The entry names of tests/model/fixtures/catalogue_pack.txt, in order.
inline QStringList ShippedCatalogueEntries() {
    QFile file(qm_test::DataPath(u"/fixtures/catalogue_pack.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList names;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#')) names.append(QString::fromUtf8(line.trimmed()));
    return names;
}

// A statements folder ending in "/"; a name ending in "/" makes a folder.
class FixtureFolder {
public:
    explicit FixtureFolder(const std::vector<std::pair<QString, QByteArray>>& files = {}) {
        for (const auto& [name, content] : files) Put(name, content);
    }
    QString Path() const { return dir_.path() + u'/'; }
    void Put(const QString& name, const QByteArray& content) const {
        if (name.endsWith(u'/')) {
            ASSERT_TRUE(QDir(dir_.path()).mkpath(name));
            return;
        }
        QFile file(Path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

private:
    QTemporaryDir dir_;
};

// A clean catalogue, map and school for each test.
class BankTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        bankLists.reset();
        schoolRecords.reset();
        schoolDetails = SchoolDetails();
        userSettings = UserSettings();
        packLastFound.reset();
    }
    // The catalogue's bank whose file is `file`, or null.
    static const StatementBank* BankByFile(const QString& file) {
        for (const StatementBank& bank : bankLists.statementBankList)
            if (bank.file == file) return &bank;
        return nullptr;
    }
};

}  // namespace qm::test
