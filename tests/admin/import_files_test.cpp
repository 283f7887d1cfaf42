/*
 * Drives ChooseCsvImportFile through a scripted file requester and checks the table it fills and
 * the messages it raises. Inputs are written to a temporary folder owned by the fixture, their
 * paths are queued as the requester's answer, and the outcome is read from the returned bool, the
 * CsvTable and the recording sinks. The requester script is global, so the fixture resets it
 * before and after a test.
 */
#include "admin/import_files.h"

#include "core/csv_import.h"
#include "support/recording_sinks.h"
#include "toolkit/requesters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace qm {
namespace {

class CsvImportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
    }
    void TearDown() override { tk::requesterScript.reset(); }

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        // The QFile closes when it leaves scope, which flushes the bytes before the code under
        // test opens the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Answers the requester with `path` (null: Cancel) and reads.
    bool Choose(const QString& path, CsvTable& table) {
        tk::requesterScript.answers = {path};
        return ChooseCsvImportFile(table);
    }

    QTemporaryDir folder;
    test::RecordingSinks sinks;
};

TEST_F(CsvImportFileTest, AChosenFileIsReadDecodedAndFromItsHeaderOn) {
    const QString path = Write(u"pupils.csv"_s, "\xEF\xBB\xBFSchool export\r\nUPN,Forename\r\na1,Zo\xC3\xAB\r\n");
    CsvTable table;
    ASSERT_TRUE(Choose(path, table));
    ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
    EXPECT_EQ(tk::requesterScript.calls[0].kind, u"open"_s);
    EXPECT_EQ(tk::requesterScript.calls[0].title, u"Import from CSV file"_s);
    EXPECT_EQ(tk::requesterScript.calls[0].patterns, u"CSV (*.csv)|*.csv"_s);
    ASSERT_EQ(table.rows.size(), 1u);
    // The lookup is in lower case while the file says "Forename", so the column match must ignore
    // case.
    EXPECT_EQ(CsvField(table.rows[0].text, FindCsvColumn(table, u"forename")), u"Zo\u00EB"_s);
    EXPECT_EQ(table.rows[0].fileLine, 3);
    EXPECT_TRUE(sinks.messages.isEmpty());
}

TEST_F(CsvImportFileTest, WhatCannotBeImportedEndsSilentlyOrWithOneWarning) {
    const QString big = folder.filePath(u"big.csv"_s);
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxImportFileBytes + 1));  // sparse: costs no disk
    }
    struct Case {
        const char* what;
        QString path;
        QString headline;  // "" when silent
    };
    const std::vector<Case> cases = {
        {"cancelled", QString(), QString()},
        {"empty file", Write(u"empty.csv"_s, QByteArray()), QString()},
        {"no header line", Write(u"plain.csv"_s, "Ref,Attended\r\nA1,3\r\n"), QString()},
        {"missing file", folder.filePath(u"gone.csv"_s), u"Cannot open CSV file."_s},
        {"a folder", folder.path(), u"Cannot open CSV file."_s},
        {"over the limit", big, u"File too big."_s},
    };
    for (const Case& c : cases) {
        // Cleared per case, so the count of one warning below belongs to this case alone.
        sinks.messages.clear();
        CsvTable table;
        table.found = true;
        EXPECT_FALSE(Choose(c.path, table)) << c.what;
        EXPECT_TRUE(table.rows.empty()) << c.what;
        if (c.headline.isEmpty()) {
            EXPECT_TRUE(sinks.messages.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(sinks.messages.size(), 1) << c.what;
            EXPECT_EQ(sinks.messages[0].Headline(), c.headline) << c.what;
        }
    }
}

}  // namespace
}  // namespace qm
