#pragma once

// The demo school signed in as jpatel for the saving tests: the teacher's
// edits as queueing makes them, and the service's paragraphs as a second
// client, signed in as another teacher, reads and writes them.

#include "core/credentials.h"
#include "paragraph_test_support.h"

#include "core/server_text.h"
#include "net/request_envelope.h"
#include "sync/paragraph_saving.h"

#include <string>
#include <vector>

namespace saving_test {

using paragraph_test::kCurrentSet;
using qm::PendingParagraph;

inline constexpr qint32 kJpatel = 2;
inline constexpr qint32 kRmorgan = 3;
inline constexpr qint32 kReading = -17;  // subjects of the demo report set
inline constexpr qint32 kWriting = -20;
inline constexpr qint32 kMaths = -21;

// One paragraph as the service holds it.
struct Stored {
    qint32 id = 0;
    QString text;
    qint32 user = 0;
    qint32 checksum = 0;
};

struct SavingFixture : paragraph_test::ParagraphFixture {
    // The teacher's edit of paragraph `id` as the queue takes it: the
    // service's text and checksum of the moment, the new text.
    PendingParagraph EditOf(qint32 id, const QString& text) {
        const qm::ParagraphRecord p = qm::reportContent.paragraphMap.value(QString::number(id));
        EXPECT_EQ(p.report_id, kCurrentSet) << "paragraph " << id << " is not loaded";
        PendingParagraph e;
        e.id = id;
        e.original = p.original;
        e.checksum = p.checksum;
        e.user = kJpatel;
        e.document = p.document_id;
        e.report = p.report_id;
        e.student = p.student_id;
        e.subject = p.subject_id;
        e.state = 2;
        e.assessment = 1;
        e.assesstext = QStringLiteral("Working towards");
        e.words = int(text.split(QLatin1Char(' ')).size());
        e.text = text;
        e.grade = p.grade;
        e.scaler = p.scaler;
        return e;
    }
    static PendingParagraph NewEdit(qint32 student, qint32 subject, const QString& text, qint32 report = kCurrentSet) {
        PendingParagraph e;
        e.user = kJpatel;
        e.report = report;
        e.student = student;
        e.subject = subject;
        e.state = 2;
        e.words = 3;
        e.text = text;
        return e;
    }
    // What the service holds for the pupil's subject, asked as a second
    // client would ask (document -1: looked up, never made).
    std::vector<Stored> StoredFor(qint32 student, qint32 subject, qint32 report = kCurrentSet) {
        const QString body = qm::BuildRequestEnvelope(
            qm::Credentials{QStringLiteral("rmorgan"), download_test::kPassword},
            QStringLiteral("'document':'-1','student':'%1','form':'0','report':'%2','profile':'0','year':'0'")
                .arg(student)
                .arg(report));
        qm::JsonDocument root;
        qm::JsonError error;
        EXPECT_TRUE(qm::ParseJson(QByteArray::fromStdString(
                                  hub->HandleCommand("downloaddocument", qm::SwapRequestQuotes(body).toStdString())),
                              root, error));
        std::vector<Stored> out;
        const qm::JsonValue* paragraphs = root.Member(QStringLiteral("paragraphs"));
        if (paragraphs == nullptr) return out;
        for (const qm::JsonValue& p : paragraphs->Items()) {
            const auto text = [&](const char* name) {
                const qm::JsonValue* v = p.Member(QLatin1String(name));
                return v != nullptr ? v->Text() : QString();
            };
            if (text("subject_id").toInt() != subject) continue;
            out.push_back({text("id").toInt(), qm::DecodeServerText(text("body")), text("user_id").toInt(),
                           text("checksum").toInt()});
        }
        return out;
    }

    // Another teacher saves the paragraph from a computer of their own.
    void OtherTeacherSaves(qint32 student, qint32 subject, const QString& text) {
        const std::vector<Stored> now = StoredFor(student, subject);
        ASSERT_EQ(now.size(), 1u);
        PendingParagraph e = NewEdit(student, subject, text);
        e.id = now[0].id;
        e.checksum = now[0].checksum;
        e.user = kRmorgan;
        const std::string reply = hub->HandleCommand(
            "saveparagraph", qm::SwapRequestQuotes(qm::BuildSaveParagraphBody(qm::Credentials{QStringLiteral("rmorgan"), download_test::kPassword}, e))
                                 .toStdString());
        ASSERT_EQ(StoredFor(student, subject).at(0).text, text) << reply;
    }

};

}  // namespace saving_test
