#pragma once

// A clean data model for each test, with the data warnings it shows recorded.

#include <gtest/gtest.h>

#include <QStringList>

#include "core/json.h"
#include "core/sinks.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "support/recording_sinks.h"

namespace qm::test {

// A reply written out in a test; one that does not parse fails the test.
inline JsonDocument ParseJsonForTest(const QString& text) {
    JsonDocument value;
    JsonError error;
    EXPECT_TRUE(ParseJson(text, value, error)) << text.toStdString() << ": " << error.message.toStdString();
    return value;
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { ResetModel(); }
    void TearDown() override { ResetModel(); }
    // The data warnings shown so far, each checked to be shown as one.
    QStringList Warnings() const {
        QStringList texts;
        for (const Recorded& r : recorded.messages) {
            EXPECT_EQ(r.kind, Recorded::Shown);
            EXPECT_EQ(r.notice.style, kMessageWarning);
            EXPECT_EQ(r.Headline(), QStringLiteral("Warning"));
            texts.append(r.notice.text.section(QChar(kHeadlineSeparator), 1));
        }
        return texts;
    }
    RecordingSinks recorded;

private:
    static void ResetModel() {
        schoolRecords.reset();
        reportContent.reset();
        dataWarnings.reset();
    }
};

}  // namespace qm::test
