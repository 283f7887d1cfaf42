/*
 * Refreshes the local cache from the service and then packs that cache into one archive, with a
 * log line for each piece. Both halves are step machines driven by the loop at the end: when no
 * event waits, a pass runs at most one step of each, so the window can answer between steps.
 * ExportRun holds the progress of both, with -1 for an idle half. The halves meet in the cache
 * files: the download writes them and enables Save, and the save reads them. The images confirmed
 * by the download also decide which cached images are packed.
 */
#include "exchange/gdpr_export_window.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <algorithm>

#include "core/core_state.h"
#include "core/crc.h"
#include "core/credentials.h"
#include "core/date_masks.h"
#include "core/folder_archive.h"
#include "core/icon_numbers.h"
#include "core/json.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "core/reply_helpers.h"
#include "core/text_utilities.h"
#include "exchange/archive_window_events.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/gdpr_archive.h"
#include "model/records_state.h"
#include "model/report_data_folders.h"
#include "model/school_records.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_colours.h"
#include "model/translation.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "sync/ai_chat_requests.h"
#include "sync/backup_permission.h"
#include "sync/document_downloads.h"
#include "sync/image_download.h"
#include "sync/image_download_state.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "sync/report_set_paragraphs.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/progress_windows.h"
#include "ui/terminology.h"
#include "ui/timer_dispatch.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kExportArchiveSlot = 1;  // archive 0 is the support backup's
constexpr qint64 kDaySeconds = 86400;
constexpr int kTickIcon = kTickIcons + 2;
constexpr int kCrossIcon = kCrossIcons + 4;

// One run of the window, from opening to closing.
struct ExportRun {
    Credentials credentials;
    // -1 is idle; other values are the cases of RunDownloadStep, where 0 only offers the cached
    // data. saveStep follows the same pattern for RunSaveStep, with 0 as its first real step.
    int downloadStep = -1;
    int saveStep = -1;
    // Used by three walks in turn: over the report list while downloading, then over reportIds and
    // imageIds while saving. The step before each walk sets it back to 0.
    int reportIndex = 0;
    int imageSlot = 0;
    // The report set that was shown before the documents of every set are downloaded; -1 when
    // there is none to bring back.
    qint32 rememberedReport = -1;
    QList<qint32> reportIds;
    QList<qint32> imageIds;
    // Set once the image list was downloaded for this export: only the
    // images confirmed current are packed then.
    bool imagesListed = false;
    QSet<qint32> currentImages;
    // Kept after a failed save, so that the next Save proposes the same file again.
    QString archivePath;
    QString chosenPath;
    bool running = true;
};

// ---- the log: newest line at the top ----

void LogLine(const QString& text) { tk::InsertItemAtTop(kGdprExportLog, ApplyTerminology(text)); }

// Works on row 0, the line logged last, so it must be called before another line is logged. The
// same holds for AppendToLine.
void MarkLine(bool ok) {
    const ImageHandle icon = GetSmallIcon(ok ? kTickIcon : kCrossIcon);
    tk::SetItemIcon(kGdprExportLog, 0, icon ? *icon : QImage());
}

void LogResult(const QString& text, bool ok) {
    LogLine(text);
    MarkLine(ok);
}

void AppendToLine(const QString& suffix) {
    tk::SetItemText(kGdprExportLog, 0, tk::ItemText(kGdprExportLog, 0) + suffix);
}

void EnableSave(bool on) { tk::EnableControl(kGdprExportSaveButton, on); }

// ---- the window ----

void BuildExportControls() {
    const int w = kGdprExportWindow;
    CreateIconButton(kGdprExportHelpButton, StripButtonPlace(w, 0), QStringLiteral("Help"));
    CreateIconButton(kGdprExportSaveButton, StripButtonPlace(w, 1), QStringLiteral("Save"), {.icon = kSaveIcon});
    CreateIconButton(kGdprExportCancelButton, StripEndButtonPlace(w, 0), QStringLiteral("Cancel"));
    tk::AddList(kGdprExportLog, tk::Place{w, 4, kHeaderHeight + 2, 654, 286});
    UseAlternatingRows(kGdprExportLog);
    tk::AddProgressBar(kGdprExportProgress, tk::Place{w, 4, kHeaderHeight + 292, 654, 21});
    tk::SetRange(kGdprExportProgress, 0, 100);
    SetFramedContent(w, kGdprExportLog);
}

int Year(qint64 date) { return QDateTime::fromSecsSinceEpoch(date, Qt::UTC).date().year(); }

// 1 when the full download may start, 0 when only the cache can be saved.
int DownloadPermission() {
    // An invisible sign-in skips both the date rule and the question, and step 12 of the download
    // then sends no backup date either.
    if (loginDetails.invisibleSignIn != 0) return 1;
    const qint64 last = signInState.gdprBackupDate;
    // A date of 0 falls in 1970, so the year test lets an account without an earlier backup
    // through. With a last backup on 1 March at noon, the download is refused up to 29 May at
    // noon, and the message names 30 May.
    if (Year(last) >= 2008 && signInState.serverDate <= last + 89 * kDaySeconds) {
        ShowWarningMessage(QStringLiteral("Full backup allowed once every 90 days.\r\rYou can download the complete "
                                          "backup again after ") +
                           FormatDateMask(QStringLiteral("%dd/%mm/%yy"), last + 90 * kDaySeconds, DateZone::Utc) +
                           QStringLiteral(".\r\rUntil then you can save the currently cached data."));
        return 0;
    }
    return ConfirmLoss(QStringLiteral("download all data (allowed once per 90 days)"));
}

// ---- download steps ----

// A list downloader's line, ticked by its result.
template <typename Download>
void DownloadList(ExportRun& run, const char* line, Download download) {
    LogLine(QString::fromUtf8(line));
    // Any result of 0 or less gets a cross, but the step still advances: one failed list does not
    // stop the lists after it.
    MarkLine(download(run.credentials.user, run.credentials, kGdprExportProgress, 0) > 0);
    ++run.downloadStep;
}

// The archive gets the details the service holds now, asked afresh: the
// change stamp of sign-in would give the cache of sign-in back. The program
// goes on with the settings it had, so that nothing read here is written back
// by a later Ok.
int DownloadCurrentDetails(const QString& account, const Credentials& credentials, int statusBar,
                           int) {
    const SchoolDetails working = schoolDetails;
    const int result = DownloadDetails(account, credentials, statusBar, 1);
    schoolDetails = working;
    // These calls work out again what depends on the details, so that it matches the copy put back
    // and not the details just downloaded.
    BuildTranslationMap(schoolDetails.translate);
    ComputeFontColours();
    FollowAiSettings();
    return result;
}

// Handles one report per call and leaves the step unchanged until the index has passed the end, so
// that events are served between reports. With 3 reports, three calls download and the fourth
// restores the shown set and moves on.
void DownloadNextReport(ExportRun& run) {
    const QList<ReportRecord>& reports = schoolRecords.reportList;
    if (run.reportIndex >= reports.size()) {
        if (run.rememberedReport >= 0) {
            schoolRecords.currentReportId = run.rememberedReport;
            // The shown set's documents again, from the cache just written.
            DownloadDocuments(run.credentials.user, run.credentials, run.rememberedReport, {});
        }
        ++run.downloadStep;
        return;
    }
    const ReportRecord report = reports[run.reportIndex++];
    LogLine(QStringLiteral("Download Documents List for Report: ") + report.name);
    // Without a documents list the paragraphs of this report are not asked for; the next call goes
    // on with the next report.
    if (DownloadDocuments(run.credentials.user, run.credentials, report.id, {.statusBar = kGdprExportProgress}) <= 0) {
        MarkLine(false);
        AppendToLine(QStringLiteral(" (no documents)"));
        return;
    }
    MarkLine(true);
    LogLine(QStringLiteral("Download Documents Data for Report: ") + report.name);
    if (DownloadParagraphs(run.credentials, report.id, kGdprExportProgress).count > 0) {
        MarkLine(true);
    } else {
        MarkLine(false);
        AppendToLine(QStringLiteral(" (no data)"));
    }
}

// The cached reply of `image` holds what the fresh list says of it, and a
// picture that passes its checksum.
bool CachedImageCurrent(const ImageRecord& image) {
    JsonDocument cached;
    JsonError error;
    // A missing or unreadable cache file, or one that holds no JSON object, counts as out of date
    // and not as an error.
    if (!LoadJsonFile(ImageCachePath(image.id), cached, error) || cached.type != JsonValue::Object) return false;
    QString id, crc, offsetx, offsety, resizex, resizey, updated, graphic;
    bool hasGraphic = false;
    for (const auto& member : cached.Members()) {
        // Names are compared in lower case, and when a member is repeated its last value counts.
        const QString key = member.first.toLower();
        const QString value = GetJsonMemberText(member);
        if (key == QLatin1String("id")) id = value;
        else if (key == QLatin1String("crc")) crc = value;
        else if (key == QLatin1String("offsetx")) offsetx = value;
        else if (key == QLatin1String("offsety")) offsety = value;
        else if (key == QLatin1String("resizex")) resizex = value;
        else if (key == QLatin1String("resizey")) resizey = value;
        else if (key == QLatin1String("updated_on")) updated = value;
        else if (key == QLatin1String("graphic")) {
            graphic = value;
            hasGraphic = true;
        }
    }
    // The service may write a checksum signed or unsigned.
    const qint32 cachedCrc = qint32(quint32(quint64(LeadingInteger(crc)) & 0xFFFFFFFFu));
    // The checksum is tested twice: the one written in the file must match the list, and so must
    // the one computed from the picture text, which catches a damaged picture under a correct
    // label. The change date counts only when the list gives one.
    return hasGraphic && LeadingInteger(id) == image.id && cachedCrc == image.crc &&
           ComputeTextChecksum(graphic) == image.crc && RecordInteger(offsetx) == image.offsetx &&
           RecordInteger(offsety) == image.offsety && RecordInteger(resizex) == image.resizex &&
           RecordInteger(resizey) == image.resizey && (image.updated_on.isEmpty() || updated == image.updated_on);
}

// Asked of the service whatever the program holds: a picture kept in memory
// may be as old as the cache. A good reply is cached by the reader.
void FetchImage(const ExportRun& run, int slot, qint32 id) {
    const QString body = BuildRequestEnvelope(run.credentials,
                                              QStringLiteral("'image':'") + QString::number(id) + QLatin1Char('\''));
    const RequestOutcome outcome = RunServerRequest(QStringLiteral("downloadimage"), body, kGdprExportProgress);
    // A reply that does not parse is dropped without a result to the caller. Callers therefore
    // test the cache again with CachedImageCurrent to learn whether the fetch worked.
    if (outcome.Parsed()) ReadImageJson(slot, id, &outcome.root, 1);
}

void DownloadNextImage(ExportRun& run) {
    // The first slot with id 0 ends the walk, so the images are expected to fill the table from
    // slot 0 without gaps.
    if (!ImageSlotToDownload(run.imageSlot)) {
        ++run.downloadStep;
        return;
    }
    const int slot = run.imageSlot++;
    const ImageRecord image = reportContent.imageTable[size_t(slot)];
    LogLine(QStringLiteral("Download Image: ") + image.name);
    bool current = CachedImageCurrent(image);
    if (!current) {
        FetchImage(run, slot, image.id);
        // The slot is read from the table again, because the fetch was given that slot and the
        // copy above may no longer match it.
        current = CachedImageCurrent(reportContent.imageTable[size_t(slot)]);
    }
    if (current) run.currentImages.insert(image.id);
    MarkLine(current);
}

// Runs one step per call. The order matters: the report list must be there before step 9 walks it,
// and the image list before step 11 checks the cache against it. Steps 9 and 11 repeat until their
// walk ends.
void RunDownloadStep(ExportRun& run) {
    switch (run.downloadStep) {
    case 0:
        LogLine(QStringLiteral("Please click 'Save' to backup previously cached data."));
        EnableSave(true);
        run.downloadStep = -1;
        return;
    case 1:
        // A refusal ends the download but not the export: Save is enabled for what the cache
        // already holds. A refusal without a reason is reported as a busy server.
        if (const RequestResult allowed = AskBackupAllowed(run.credentials, kGdprExportProgress); !allowed) {
            const QString& error = allowed.reason;
            LogLine(error.isEmpty() ? QStringLiteral("Server too busy right now, however you can 'Save' cached data.")
                                    : QStringLiteral("Server error: ") + error);
            EnableSave(true);
            tk::SetState(kGdprExportProgress, 0);
            run.downloadStep = -1;
            return;
        }
        run.downloadStep = 2;
        return;
    case 2: DownloadList(run, "Download School details", DownloadCurrentDetails); return;
    case 3: DownloadList(run, "Download Teachers", DownloadUsers); return;
    case 4: DownloadList(run, "Download [Forms]", DownloadForms); return;
    case 5: DownloadList(run, "Download Layouts", DownloadProfiles); return;
    case 6: DownloadList(run, "Download [Students]", DownloadStudents); return;
    case 7: DownloadList(run, "Download Subjects", DownloadSubjects); return;
    case 8:
        DownloadList(run, "Download Reports", DownloadReports);
        // Id 0 means that no set is shown. It is stored as -1, which the test in
        // DownloadNextReport passes over, so nothing is brought back.
        run.rememberedReport = schoolRecords.currentReportId != 0 ? schoolRecords.currentReportId : -1;
        run.reportIndex = 0;
        return;
    case 9: DownloadNextReport(run); return;
    case 10:
        // Always asked afresh: the images are checked against this list.
        LogLine(QStringLiteral("Download Images List"));
        MarkLine(DownloadImages(run.credentials.user, run.credentials, kGdprExportProgress, 1) > 0);
        ++run.downloadStep;
        run.imageSlot = 0;
        run.imagesListed = true;
        run.currentImages.clear();
        return;
    case 11: DownloadNextImage(run); return;
    case 12:
        // The date is sent only after the lists, reports and images have had their turn, so a run
        // cancelled earlier sends none.
        if (loginDetails.invisibleSignIn == 0) {
            SendGdprBackupDate(run.credentials, kGdprExportProgress);
            schoolDetails.gdprbackup = signInState.gdprBackupDate;
        }
        run.downloadStep = 13;
        return;
    case 13:
        // The download ends with this step, so that a Save it offers is
        // never told to wait for a download that is done.
        LogResult(QStringLiteral("Completed download of all data to cache, now click 'Save'."), true);
        EnableSave(true);
        run.downloadStep = -1;
        tk::SetState(kGdprExportProgress, 0);
        return;
    default:
        run.downloadStep = -1;
        tk::SetState(kGdprExportProgress, 0);
        return;
    }
}

// The import looks for the administrator the archive is named after: the
// export proposes that name, when it makes a plain file name.
QString ProposedArchiveName(const QString& user) {
    const QString name = user.trimmed();
    // The name is trimmed first: " head.office " gives "head.office.gdpr". A name such as "head
    // office", "a/b" or ".office" gives an empty proposal, and the teacher types one.
    const bool plain = !name.isEmpty() && !name.startsWith(u'.') && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.';
    });
    return plain ? name + QStringLiteral(".gdpr") : QString();
}

// ---- save steps ----

bool AddCachedFile(const QString& file, const QString& entry) {
    return AddFileToZipArchive(kExportArchiveSlot, file, entry);
}

// The details carry the school's AI key: the archive gets them without it.
bool AddDetailsEntry(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    // A read that broke off fails the entry, so that half a file is not packed as the details.
    if (in.error() != QFileDevice::NoError) return false;
    return AddBytesToZipArchive(kExportArchiveSlot, QStringLiteral("getdetails.json"), WithAiKeyEmptied(bytes));
}

void SaveList(ExportRun& run, const char* line, const char* entry) {
    LogLine(QString::fromUtf8(line));
    // The cache file and the archive entry share one name. A list that cannot be added gets a
    // cross and the save goes on, so the archive may lack it.
    MarkLine(AddCachedFile(dataFolders.cacheFolder + QLatin1String(entry), QLatin1String(entry)));
    ++run.saveStep;
}

void SaveReports(ExportRun& run) {
    CreateReportDataFolders();
    // The ids come from the cached file just packed and not from the list in memory, so the
    // reports walked in step 7 are those the archive names. If the file could not be added the ids
    // stay empty, and step 7 ends at once.
    run.reportIds.clear();
    LogLine(QStringLiteral("Compressing Reports"));
    const QString file = dataFolders.cacheFolder + QStringLiteral("getreports.json");
    const bool added = AddCachedFile(file, QStringLiteral("getreports.json"));
    MarkLine(added);
    if (added) {
        QFile in(file);
        if (in.open(QIODevice::ReadOnly)) run.reportIds = CachedReportIds(in.readAll());
    }
    run.reportIndex = 0;
    ++run.saveStep;
}

// Numbered sub-folders and files only: anything else a folder holds
// (".", "..", stray files) names no pupil or paragraph.
void SaveReportParagraphs(const QString& reportFolder) {
    const QStringList pupils = QDir(reportFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& pupil : pupils) {
        // A name that gives the number 0 is passed over, here for folders and below for files.
        if (LeadingNumber(pupil) == 0) continue;
        const QDir folder(reportFolder + pupil);
        const QStringList files = folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            // Cuts off ".txt": "12.txt" gives 12 and the entry "paragraph12.txt". The pupil's
            // folder is not part of the entry name, so the archive stays flat.
            const qint64 paragraph = LeadingNumber(name.chopped(4));
            if (paragraph == 0) continue;
            LogLine(QStringLiteral("Compressing Paragraph ID#: ") + QString::number(paragraph));
            // No pause after each file: at a millisecond each, a school's
            // paragraphs would take longer to pause than to pack.
            MarkLine(AddCachedFile(folder.filePath(name),
                                   QStringLiteral("paragraph") + QString::number(paragraph) + QStringLiteral(".txt")));
        }
    }
}

void SaveNextReport(ExportRun& run) {
    if (run.reportIndex >= run.reportIds.size()) {
        ++run.saveStep;
        return;
    }
    const qint32 id = run.reportIds[run.reportIndex++];
    LogLine(QStringLiteral("Compressing Documents List for Report ID#: ") + QString::number(id));
    // For report 5 the list is read from the folder "5/" and packed as "documents5.json".
    const QString folder = AddTrailingSlash(dataFolders.documentsFolder) + QString::number(id) + QLatin1Char('/');
    const bool added = AddCachedFile(folder + QStringLiteral("getdocuments.json"),
                                     QStringLiteral("documents") + QString::number(id) + QStringLiteral(".json"));
    MarkLine(added);
    // Paragraphs are packed only beside their documents list; a report whose list could not be
    // added is left out whole.
    if (added) SaveReportParagraphs(folder);
}

// Without a list asked for this export, the cached records are held up to
// the list the program has (the one packed beside them): a record older than
// its entry, an image edited since it was cached, is asked for again, and
// left out when that fails, so that a restore never brings back an old
// picture. A list never read this session judges nothing.
bool CachedImageAgreesWithList(const ExportRun& run, qint32 id) {
    if (reportContent.imageTable.empty() || reportContent.imageTable[0].id == 0) return true;
    const int slot = FindImageSlot(id);
    if (slot < 0) return false;  // deleted since it was cached
    if (CachedImageCurrent(reportContent.imageTable[size_t(slot)])) return true;
    FetchImage(run, slot, id);
    return CachedImageCurrent(reportContent.imageTable[size_t(slot)]);
}

void ListCachedImages(ExportRun& run) {
    // SaveNextImage reads its files from this folder, so this step must run before it.
    imageDownloadState.imagesFolder = dataFolders.cacheFolder + QStringLiteral("images/");
    run.imageIds.clear();
    const QStringList files =
        QDir(imageDownloadState.imagesFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        // Cuts off ".json", so "34.json" gives 34.
        const qint64 id = LeadingNumber(name.chopped(5));
        // After a download in this window, membership in currentImages decides. Without one, each
        // cached image is compared with the list in memory, which may send a request for it.
        if (id == 0 || (run.imagesListed && !run.currentImages.contains(qint32(id)))) continue;
        if (!run.imagesListed && !CachedImageAgreesWithList(run, qint32(id))) {
            LogLine(QStringLiteral("Image ID#: ") + QString::number(id) +
                    QStringLiteral(" changed since it was cached and could not be downloaded: left out"));
            MarkLine(false);
            continue;
        }
        run.imageIds.append(qint32(id));
    }
    // The index last walked the reports; SaveNextImage uses it for imageIds from the start.
    run.reportIndex = 0;
    ++run.saveStep;
}

void SaveNextImage(ExportRun& run) {
    if (run.reportIndex >= run.imageIds.size()) {
        ++run.saveStep;
        return;
    }
    const QString id = QString::number(run.imageIds[run.reportIndex++]);
    LogLine(QStringLiteral("Compressing Image ID#: ") + id);
    MarkLine(AddCachedFile(imageDownloadState.imagesFolder + id + QStringLiteral(".json"),
                           QStringLiteral("image") + id + QStringLiteral(".json")));
}

void FinishArchive(ExportRun& run) {
    // Closing comes first, because its result tells whether the archive was written. A failure
    // leaves the window open with Save enabled for another try; success ends the loop.
    const bool written = CloseZipArchive(kExportArchiveSlot);
    run.saveStep = -1;
    EnableSave(true);
    if (!written) {
        LogResult(QStringLiteral("Unable to write the GDPR file."), false);
        ShowWarningMessage(QStringLiteral("Unable to write the GDPR file."));
        return;
    }
    LogResult(QStringLiteral("Completed exporting GDPR data."), true);
    ShowInfoMessage(QStringLiteral("Completed exporting GDPR data."));
    run.running = false;
}

// Runs one step per call. Step 6 collects the ids that step 7 walks, and step 9 those that step 10
// walks, so these pairs must keep their order. An entry that fails only gets a cross in the log;
// the archive is still finished.
void RunSaveStep(ExportRun& run) {
    switch (run.saveStep) {
    case 0: {
        LogLine(QStringLiteral("Compressing School details"));
        MarkLine(AddDetailsEntry(dataFolders.cacheFolder + QStringLiteral("getdetails.json")));
        run.saveStep = 1;
        return;
    }
    case 1: SaveList(run, "Compressing Teachers", "getusers.json"); return;
    case 2: SaveList(run, "Compressing [Forms]", "getforms.json"); return;
    case 3: SaveList(run, "Compressing Layouts", "getprofiles.json"); return;
    case 4: SaveList(run, "Compressing [Students]", "getstudents.json"); return;
    case 5: SaveList(run, "Compressing Subjects", "getsubjects.json"); return;
    case 6: SaveReports(run); return;
    case 7: SaveNextReport(run); return;
    case 8: SaveList(run, "Compressing Images List", "getimages.json"); return;
    case 9: ListCachedImages(run); return;
    case 10: SaveNextImage(run); return;
    // Step 11, reached when SaveNextImage has run out of ids.
    default: FinishArchive(run); return;
    }
}

// ---- the buttons ----

void StartSave(ExportRun& run) {
    // Step 0 and the idle -1 pass this test, because neither has a download under way.
    if (run.downloadStep > 0) {
        ShowInfoMessage(QStringLiteral("Please wait until data download is complete."));
        return;
    }
    if (run.saveStep != -1) {
        ShowWarningMessage(QStringLiteral("Already creating GDPR data file."));
        return;
    }
    const QString chosen = tk::ChooseSaveFile(QStringLiteral("GDPR Export"),
                                              run.archivePath.isEmpty() ? ProposedArchiveName(run.credentials.user) : run.archivePath,
                                              QStringLiteral("GDPR (*.gdpr)|*.gdpr"));
    if (chosen.isEmpty()) return;
    run.archivePath = GdprArchiveName(chosen);
    // Written beside the name and renamed over it when whole: a cancelled or
    // failed save never leaves a file that looks complete.
    if (!CreateZipArchiveBeside(kExportArchiveSlot, run.archivePath)) {
        ShowWarningMessage(QStringLiteral("Unable to create the GDPR file."));
        return;
    }
    // Save is switched off only once the archive is open, so a cancelled file choice or a failed
    // creation leaves the button usable.
    EnableSave(false);
    run.saveStep = 0;
}

// Returns false when the event ends the loop.
bool HandleExportEvent(ExportRun& run, const tk::Event& event) {
    static constexpr ArchiveWindowControls kControls{kGdprExportWindow, kGdprExportCancelButton,
                                                     kGdprExportHelpButton, kGdprExportSaveButton};
    // The shared handler takes a plain function pointer, which a lambda can become only without
    // captures, so the run travels as the context pointer.
    return HandleArchiveWindowEvent(
        kControls, event, [](void* context) { StartSave(*static_cast<ExportRun*>(context)); }, &run);
}

// Help and Cancel clicked while a request waited.
void TakeWaitRequests(ExportRun& run) {
    // Each bit is cleared before it is acted on, so that one click is carried out once.
    int& requests = progressState.gdprExportRequests;
    if (requests & kGdprHelpRequest) {
        requests &= ~kGdprHelpRequest;
        OpenHelpTopic(QString());
    }
    if (requests & kGdprCancelRequest) {
        requests &= ~kGdprCancelRequest;
        run.running = false;
    }
}

}  // namespace

bool ImageSlotToDownload(int slot) {
    const SlotTable<ImageRecord>& table = reportContent.imageTable;
    // The bounds are tested before the table is indexed, so a slot past the end, such as the one
    // after a full table, is simply answered with false.
    return slot >= 0 && slot < kImageSlots && size_t(slot) < table.size() && table[size_t(slot)].id != 0;
}

QString GdprArchiveName(const QString& chosen) {
    // The ending is compared without regard to case: "school.GDPR" stays as it is, while
    // "school.zip" becomes "school.zip.gdpr".
    if (QFileInfo(chosen).suffix().toLower() == QLatin1String("gdpr")) return chosen;
    return chosen + QStringLiteral(".gdpr");
}

int OpenGdprDataExportWindow(const Credentials& credentials, int owner) {
    const FramedWindow frame{kGdprExportWindow, 662,          400, FramedKind::Settings, kGdprBackupIcon,
                             QStringLiteral("GDPR Data Export")};
    // The controls are built only when the window is created. A later opening finds those of the
    // earlier run, so the log and the progress bar are emptied below.
    if (OpenFramedWindow(frame, owner) == FramedOpening::Created) BuildExportControls();
    // The window underneath is disabled while this one is open and must be enabled again on the
    // way out, so its number is kept here.
    const int shownOver = int(tk::WindowData(kGdprExportWindow));
    tk::ClearItems(kGdprExportLog);
    tk::SetState(kGdprExportProgress, 0);

    ExportRun run;
    run.credentials = credentials;
    // The answer is itself the first download step: 1 starts the download and 0 offers only the
    // cached data.
    run.downloadStep = DownloadPermission();
    EnableSave(false);
    SetWindowDisabled(shownOver, 1);
    ShowFramedWindow(kGdprExportWindow);
    tk::SetKeepAbove(kGdprExportWindow, true);
    // Clears clicks left from an earlier run; otherwise an old Cancel would close the window on
    // its first idle pass.
    progressState.gdprExportRequests = 0;

    while (run.running) {
        const tk::Event event = tk::WaitEvent(10);
        // Waiting events are handled first, one per pass; steps run only when the wait brought
        // none.
        if (event.kind != tk::kEventNone) {
            if (!HandleExportEvent(run, event)) run.running = false;
            continue;
        }
        TakeWaitRequests(run);
        // A Cancel clicked during the last request ends the run here, before another step is
        // started.
        if (!run.running) break;
        if (run.saveStep != -1) RunSaveStep(run);
        // A save that has just succeeded sets running to false, so it is tested again before a
        // download step.
        if (run.running && run.downloadStep != -1) RunDownloadStep(run);
    }

    // A save cut short is dropped whole rather than left looking complete.
    if (ZipArchiveOpen(kExportArchiveSlot)) DiscardZipArchive(kExportArchiveSlot);
    tk::SetKeepAbove(kGdprExportWindow, false);
    tk::HideWindow(kGdprExportWindow);
    SetWindowDisabled(shownOver, 0);
    return 0;
}

}  // namespace qm
