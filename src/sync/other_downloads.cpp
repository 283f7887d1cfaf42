/*
 * Downloads the school's lists and loads usable replies into the shared records. A downloader
 * passes its list name and stamp to FetchNamedList and fills its records only from a usable reply.
 * View refreshes and subject name rebuilding come after the fill. Students, reports and images
 * also have closing steps that run whatever the fetch gave.
 */
#include "sync/other_downloads.h"

#include "core/credentials.h"
#include "model/report_data_folders.h"

#include "core/file_writer.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/student_sort_keys.h"
#include "model/subject_catalogue.h"
#include "model/taught_subjects.h"
#include "sync/document_downloads.h"
#include "sync/list_downloads.h"
#include "sync/sync_state.h"

#include <QDir>
#include <QFile>

namespace qm {

namespace {

// The list name serves twice: "forms" gives the endpoint "getforms" and the stamp key "forms".
ListReply FetchNamedList(const QString& list, const QString& serverStamp, const Credentials& credentials, int statusBar, int force) {
    ListDownload download;
    download.endpoint = QStringLiteral("get") + list;
    download.stampKey = list;
    download.serverStamp = serverStamp;
    return FetchList(download, credentials, statusBar, force);
}

// The member named `name` (compared after lower-casing) is an array.
bool HasArrayMember(const JsonValue& root, const QString& name) {
    // The first member of that name decides, even when it is no array and a later one is. Only the
    // member's name is lowered, so the caller passes a lower-case name.
    for (const auto& member : root.Members())
        if (member.first.toLower() == name) return member.second.type == JsonValue::Array;
    return false;
}

}  // namespace

void MakeReportDataFolders() { CreateReportDataFolders(); }

int DownloadForms(const QString&, const Credentials& credentials, int statusBar, int force) {
    const ListReply reply =
        FetchNamedList(QStringLiteral("forms"), listStamps.formsStamp, credentials, statusBar, force);
    // Leaves before the fill, the view refresh and the subject names, so none of them is touched.
    // A usable but empty list also returns 0, so the caller cannot tell the two apart by the
    // count.
    if (!reply.usable) return 0;
    FillFormList(reply.root);
    RefreshDownloadView(DownloadedList::Forms);
    BuildSubjectNameSet(signedIn.userSubjects);
    return int(schoolRecords.formList.size());
}

int DownloadProfiles(const QString&, const Credentials& credentials, int statusBar, int force) {
    const ListReply reply =
        FetchNamedList(QStringLiteral("profiles"), listStamps.profilesStamp, credentials, statusBar, force);
    if (!reply.usable) return 0;
    FillProfileList(reply.root);
    RefreshDownloadView(DownloadedList::Profiles);
    return int(schoolRecords.profileList.size());
}

int DownloadStudents(const QString&, const Credentials& credentials, int statusBar, int force) {
    const ListReply reply =
        FetchNamedList(QStringLiteral("students"), listStamps.studentsStamp, credentials, statusBar, force);
    int count = 0;
    if (reply.usable) {
        FillStudentList(reply.root);
        count = int(schoolRecords.studentList.size());
    }
    // Both steps also run after an unusable reply, then on the students already held, while the
    // count stays 0.
    UpdateStudentDocumentStates();
    ComputeStudentSortKeys();
    return count;
}

int DownloadSubjects(const QString&, const Credentials& credentials, int statusBar, int force) {
    const ListReply reply =
        FetchNamedList(QStringLiteral("subjects"), listStamps.subjectsStamp, credentials, statusBar, force);
    if (!reply.usable) return 0;
    int builtIn = 0;
    // The callback loads the built-in subjects and notes the list's size at that moment. It holds
    // a reference to the local builtIn, so it must not be called after this function returns.
    FillSubjectList(reply.root, [&builtIn] {
        LoadBankSubjects();
        builtIn = int(schoolRecords.subjectList.size());
    });
    RefreshDownloadView(DownloadedList::Subjects);
    BuildSubjectNameSet(signedIn.userSubjects);
    // Counts the school's own subjects only: 30 after the built-in ones and 34 at the end give 4.
    return int(schoolRecords.subjectList.size()) - builtIn;
}

int DownloadReports(const QString&, const Credentials& credentials, int statusBar, int force) {
    const ListReply reply =
        FetchNamedList(QStringLiteral("reports"), listStamps.reportsStamp, credentials, statusBar, force);
    int count = 0;
    if (reply.usable) {
        FillReportList(reply.root);
        count = int(schoolRecords.reportList.size());
        RefreshDownloadView(DownloadedList::Reports);
        BuildSubjectNameSet(signedIn.userSubjects);
    }
    // Comes after the fill, so that newly listed report sets are there when folders are made, and
    // before the ReportSetsAsked refresh.
    MakeReportDataFolders();
    RefreshDownloadView(DownloadedList::ReportSetsAsked);
    return count;
}

int DownloadImages(const QString&, const Credentials& credentials, int statusBar, int force) {
    const ListReply reply =
        FetchNamedList(QStringLiteral("images"), listStamps.imagesStamp, credentials, statusBar, force);
    int count = 0;
    if (reply.usable && HasArrayMember(reply.root, QStringLiteral("images"))) {
        FillImageTable(reply.root);
        for (const ImageRecord& slot : std::as_const(reportContent.imageTable)) {
            // The first id of 0 ends the count, so ids 5, 9, 0, 7 give 2.
            if (slot.id == 0) break;
            ++count;
        }
    }
    // The name is appended directly, so cacheFolder has to end with a slash.
    imageDownloadState.imagesFolder = dataFolders.cacheFolder + QStringLiteral("images/");
    return count;
}

}  // namespace qm
