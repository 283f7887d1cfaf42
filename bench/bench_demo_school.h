#pragma once

// The demo school on an in-process stand-in, signed in with the editor side of
// the main window open: shared by the benchmarks that open its pupils.

#include "bench_hub.h"
#include "bench_loaded_reports.h"
#include "bench_support.h"
#include "core/credentials.h"
#include "editor/pupil_list.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "model/vocabulary_tables.h"
#include "net/sign_in_validation.h"
#include "sync/document_downloads.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "toolkit/controls.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_numbers.h"

#include <QDir>
#include <QFile>

#include <tuple>

namespace bench {

// Starts `hub` on the demo school's fixture and points the data and cache
// folders inside its temporary folder. False, with `hub.error`, on failure.
inline bool StartDemoHub(BenchHub& hub) {
    EnsureApplication();
    QFile fixture(QString::fromStdString(localhub::DemoFixturePath()));
    if (!fixture.open(QIODevice::ReadOnly)) {
        hub.error = "the demo school's fixture cannot be read";
        return false;
    }
    if (!hub.StartHub(fixture.readAll().toStdString())) return false;
    qm::dataFolders.programDataFolder = QDir(hub.dir.path()).canonicalPath() + QStringLiteral("/data/");
    qm::dataFolders.cacheFolder = qm::dataFolders.programDataFolder;
    QDir().mkpath(qm::dataFolders.programDataFolder);
    return true;
}

// Signs in as the demo school's administrator, downloads what the editor
// needs, loads the school's fonts, opens the editor side and lists every
// form's pupils. False when a download failed or no pupil is listed.
inline bool SignInDemoEditor(const qm::Credentials& credentials) {
    const QString& account = credentials.user;
    qm::FillVocabularyTables();
    if (qm::ValidateLogin(account, credentials, 0).ok == 0 || qm::DownloadDetails(account, credentials, 0, 1) == 0)
        return false;
    qm::signedIn.accountCode = account;
    qm::signedIn.credentials = credentials;
    qm::signedIn.isAdministrator = 1;
    qm::DownloadUsers(account, credentials, 0, 0);
    qm::schoolRecords.currentReportId = qm::schoolDetails.report;
    for (auto download : {qm::DownloadForms, qm::DownloadProfiles, qm::DownloadStudents, qm::DownloadSubjects,
                          qm::DownloadReports, qm::DownloadImages})
        download(account, credentials, 0, 0);
    qm::DownloadDocuments(account, credentials, qm::schoolRecords.currentReportId);
    for (const auto& [first, font, last] :
         {std::tuple{1, qm::kReportFont, qm::kAllVariants}, std::tuple{17, qm::kHeaderFont, qm::kAllVariants},
          std::tuple{33, qm::kFooterFont, qm::kAllVariants}, std::tuple{97, qm::kTitleFont, qm::kPlainVariant}})
        qm::LoadFontSpec(first, qm::schoolDetails.fonts[font].spec, last, 1);
    OpenEditorSide();
    tk::AddDropDown(qm::kFormCombo, tk::Place{qm::kMainWindow, 0, 0, 100, 25, -1});
    tk::AddItem(qm::kFormCombo, QStringLiteral("All forms"), 0);
    tk::SetState(qm::kFormCombo, 0);
    qm::RefreshStudentList(credentials);
    return qm::schoolRecords.studentRowCount > 0;
}

}  // namespace bench
