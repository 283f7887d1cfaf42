#pragma once

// A generated school of 100 pupils on an in-process stand-in, its paragraphs
// downloaded, for the benchmarks that save a queue of edits to it.

#include "bench_hub.h"
#include "bench_report_set.h"
#include "bench_support.h"
#include "core/credentials.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "sync/report_set_paragraphs.h"

#include <QDir>

namespace bench {

struct SavingSchool : BenchHub {
    static constexpr int kPupils = 100;
    static constexpr int kSubjects = 1;
    static constexpr int kReport = 7;
    static constexpr int kFirstParagraph = 100001;  // the generated set numbers them so
    const QString login = QStringLiteral("teacher1");
    const QString password = QStringLiteral("Heather2025");
    bool ready = false;

    SavingSchool() {
        EnsureApplication();
        if (!StartHub(GeneratedReportSet(kPupils, kSubjects))) return;
        const QString root = QDir(dir.path()).canonicalPath();
        qm::dataFolders.programDataFolder = root + QStringLiteral("/data/");
        qm::dataFolders.cacheFolder = qm::dataFolders.programDataFolder + QStringLiteral("brackenfield/");
        qm::dataFolders.documentsFolder = qm::dataFolders.programDataFolder + QStringLiteral("data/");
        qm::dataFolders.userFolder = root + QStringLiteral("/user/");
        QDir().mkpath(qm::dataFolders.userFolder);
        qm::startupState.loginMode = 0;
        qm::signedIn.currentUserId = 1;
        qm::schoolRecords.currentReportId = kReport;
        ready = qm::DownloadParagraphs(qm::Credentials{login, password}, kReport, 0).count == kPupils;
        if (!ready) error = "the paragraphs did not arrive";
    }

    // Every pupil's paragraph edited once more, as queueing leaves it; `text`
    // holds %1 for the round, so that each round's texts are new.
    void QueueEdits(const QString& text, int round) const {
        QList<qm::PendingParagraph>& queue = qm::reportContent.pendingParagraphList;
        queue.clear();
        for (int pupil = 1; pupil <= kPupils; ++pupil) {
            const QString key = QString::number(kFirstParagraph - 1 + pupil);
            const qm::ParagraphRecord& p = qm::reportContent.paragraphMap[key];
            qm::PendingParagraph e;
            e.id = key.toInt();
            e.original = p.original;
            e.checksum = p.checksum;
            e.user = 1;
            e.document = p.document_id;
            e.report = kReport;
            e.student = pupil;
            e.subject = p.subject_id;
            e.state = 2;
            e.assessment = 2;
            e.words = 10;
            e.text = text.arg(round);
            e.grade = p.grade;
            queue.append(e);
        }
    }
};

}  // namespace bench
