#pragma once

// The demo school signed in, with a fixed clock, for the paragraph, document
// and status tests. Report set 41 is the school's current one: thirteen of
// its pupils have documents and 28 paragraphs between them; pupils 7 to 10
// have none yet.

#include "core/credentials.h"
#include "download_test_support.h"

#include "core/clock.h"
#include "model/paragraph_cache.h"
#include "sync/pupil_document.h"
#include "sync/report_set_paragraphs.h"

#include <QFileInfo>
#include <QMap>

namespace paragraph_test {

inline constexpr qint32 kCurrentSet = 41;
inline constexpr qint64 kNow = 1741600800;  // 2025-03-10 10:00:00 UTC

struct ParagraphFixture : download_test::DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        qm::programClock.secondsNow = [] { return kNow; };
        qm::statusRefresh.reset();
        ASSERT_EQ(SignIn().validated, 1);
        ASSERT_EQ(qm::schoolRecords.currentReportId, kCurrentSet);
        hub->ClearLog();
        recorded.messages.clear();
    }
    void TearDown() override {
        hub->ReverseMemberOrder(false);
        DownloadFixture::TearDown();
    }

    // Opens pupil `studentId` of the current set as the report page does:
    // the ids from the pupil's record, the document id it knows.
    int OpenPupil(qint32 studentId, int idOnly = 0, qint32 documentId = 0, int statusBar = qm::kTransferStatusBar) {
        qint32 form = 0, profile = 0, year = 0;
        for (const qm::StudentRecord& s : std::as_const(qm::schoolRecords.studentList)) {
            if (s.id != studentId) continue;
            form = s.form_id;
            profile = s.profile_id;
            year = s.year_id;
            if (documentId == 0) documentId = s.documentId;
        }
        const qm::CountedResult got = qm::DownloadDocument(qm::Credentials{"jpatel", download_test::kPassword}, idOnly,
                                                           documentId, studentId, form, kCurrentSet, profile, year,
                                                           statusBar);
        lastResult = got.result;
        return got.count;
    }

    // The set's paragraphs downloaded for the teacher; the number read.
    int Paragraphs(qint32 report, int statusBar) {
        const qm::CountedResult got =
            qm::DownloadParagraphs(qm::Credentials{"jpatel", download_test::kPassword}, report, statusBar);
        lastResult = got.result;
        return got.count;
    }

    QString CacheFile(qint32 report, qint32 student, qint32 id) const {
        return dataFolder + QStringLiteral("data/%1/%2/%3.txt").arg(report).arg(student).arg(id);
    }

    // The display bodies held for report set `report`, by paragraph id.
    static QMap<QString, QString> BodiesOf(qint32 report) {
        QMap<QString, QString> bodies;
        for (auto it = qm::reportContent.paragraphMap.cbegin(); it != qm::reportContent.paragraphMap.cend(); ++it)
            if (it->report_id == report) bodies.insert(it.key(), it->text);
        return bodies;
    }

    // How the last download through OpenPupil or Paragraphs ended.
    qm::RequestResult lastResult = qm::RequestResult::Ok();
    QString& LastError() { return lastResult.reason; }
};

}  // namespace paragraph_test
