/*
 * Fills the window's combos from report files on disk: folders are scanned into a shared list of
 * paths, the list is sorted and shown, and the first file is read into records and forms. The file
 * list, the file reading and the pupil list run in that order, each calling the next. They pass
 * their results on through legacyReports and the selected combo rows, so a row must be set before
 * the next stage reads it. File and pupil rows carry a list index plus one, which ties them to the
 * lists even when filters hide some pupils.
 */
#include "exchange/legacy_reports.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "exchange/legacy_grid_view.h"
#include "exchange/legacy_reports_state.h"
#include "model/user_settings.h"
#include "toolkit/controls.h"
#include "ui/icon_buttons.h"

namespace qm {

namespace {

const QString kNoRow = QStringLiteral("- - -");

// The data 0 of the single row makes ChosenIndex return -1, so the placeholder can be selected
// without being taken for a file.
void SingleEmptyRow(int combo) {
    tk::ClearItems(combo);
    tk::AddItem(combo, kNoRow, 0);
    tk::SetState(combo, 0);
}

// Only the last extension counts, in any case, so "year.6.RP" is accepted. Empty files are left
// out, and so is "demo.rp", while "demo2.rp" stays in.
bool IsReportsFile(const QFileInfo& file) {
    const QString extension = file.suffix().toLower();
    return (extension == u"rp" || extension == u"rf" || extension == u"er") && file.size() > 0 &&
           !file.fileName().toLower().startsWith(QLatin1String("demo."));
}

// Files named "reports" can turn up in several folders and would look alike in the combo, so their
// rows also show the time of the last change.
QString FileRowText(const QString& path) {
    const QFileInfo file(path);
    const QString name = file.completeBaseName();
    if (name.toLower() != u"reports") return name;
    return name + QStringLiteral(" (") + file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
           QLatin1Char(')');
}

// The combo row's data is the list index plus one: 0 is no file or record.
qsizetype ChosenIndex(int combo, qsizetype count) {
    const int row = tk::GetState(combo);
    if (row < 0) return -1;
    const qint64 data = tk::ItemData(combo, row);
    // With three files, data 3 gives index 2, while 0 or 4 gives -1.
    return data >= 1 && data <= count ? qsizetype(data - 1) : -1;
}

LegacyReportsRead ReadFileAt(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    // The mapping lasts only as long as `file`, so the parsing is done before this function
    // returns. An empty file or a failed mapping goes through readAll instead.
    if (const uchar* mapped = size > 0 ? file.map(0, size) : nullptr)
        return ReadLegacyReports(QByteArrayView(mapped, size));
    return ReadLegacyReports(file.readAll());
}

}  // namespace

QString LegacyDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) return AddTrailingSlash(documents);
    return AddTrailingSlash(QDir::homePath()) + QStringLiteral("Documents/");
}

void FindLegacyReportFiles() {
    legacyReports.legacyReportFiles.clear();
    const QString chosen = userSettings.PastReports;
    if (chosen.isEmpty()) {
        const QString documents = LegacyDocumentsFolder();
        for (const char* product : {"Brindlewood", "Quillmark", "Vellumix"})
            ScanLegacyProductFolder(documents + QString::fromLatin1(product));
        // The empty name keeps the list just scanned; a folder name would clear it and scan again.
        FillLegacyFileList(QString());
    } else {
        FillLegacyFileList(chosen);
    }
    ParseLegacyReport();
    if (legacyReports.legacyReportFiles.isEmpty())
        ShowWarningMessage(QStringLiteral("No 'legacy' past reports found.\r\rUse the 'Browse' button to locate them."));
}

void FillLegacyFileList(const QString& folder) {
    for (int combo : {kLegacyFileCombo, kLegacyPupilCombo, kLegacyFormCombo}) tk::ClearItems(combo);
    if (!folder.isEmpty()) {
        legacyReports.legacyReportFiles.clear();
        ScanLegacyProductFolder(folder);
    }
    legacyReports.legacyReportRecords.clear();
    QStringList& files = legacyReports.legacyReportFiles;
    if (files.isEmpty()) {
        for (int combo : {kLegacyFileCombo, kLegacyPupilCombo, kLegacyFormCombo}) SingleEmptyRow(combo);
        legacyReports.legacyReportText.clear();
        return;
    }
    // Sorting has to come before the rows are added, because each row's data is a position in this
    // list.
    std::sort(files.begin(), files.end());
    for (qsizetype i = 0; i < files.size(); ++i) tk::AddItem(kLegacyFileCombo, FileRowText(files.at(i)), i + 1);
    tk::SetState(kLegacyFileCombo, 0);
    ReadLegacyReportsFile();
}

void ScanLegacyProductFolder(const QString& folder) {
    const QString base = AddTrailingSlash(folder);
    ScanLegacyReportFolder(folder);
    ScanLegacyReportFolder(base + QStringLiteral("past reports"));
    ScanLegacyReportFolder(base + QStringLiteral("admin"));
}

void ScanLegacyReportFolder(const QString& folder) {
    const QDir dir(folder);
    // An empty name must be stopped here, since QDir would take it for the current directory.
    if (folder.isEmpty() || !dir.exists()) return;
    const QString base = AddTrailingSlash(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& entry : entries)
        if (IsReportsFile(entry)) legacyReports.legacyReportFiles.append(base + entry.fileName());
}

void ReadLegacyReportsFile() {
    const qsizetype index = ChosenIndex(kLegacyFileCombo, legacyReports.legacyReportFiles.size());
    if (index < 0) return;
    legacyReports.legacyReportRecords.clear();
    legacyReports.legacyForms.clear();
    tk::ClearItems(kLegacyFormCombo);
    LegacyReportsRead read = ReadFileAt(legacyReports.legacyReportFiles.at(index));
    legacyReports.legacyReportRecords = std::move(read.records);
    legacyReports.legacyForms = std::move(read.forms);
    if (legacyReports.legacyForms.isEmpty()) {
        tk::AddItem(kLegacyFormCombo, kNoRow, 0);
    } else {
        AddTermListItem(kLegacyFormCombo, QStringLiteral("All [forms]"));
        for (const QString& form : std::as_const(legacyReports.legacyForms)) tk::AddItem(kLegacyFormCombo, form);
    }
    // Row 0 means no form filter, both for "All [forms]" and for the placeholder, so pupils are
    // still listed when the file names no forms. FillLegacyStudentList reads this row and must run
    // after it is set.
    tk::SetState(kLegacyFormCombo, 0);
    FillLegacyStudentList();
    if (read.error != 0)
        ShowWarningMessage(QStringLiteral("Cannot open past reports.") + QChar(kHeadlineSeparator) +
                           LegacyReadErrorText(read.error));
}

void FillLegacyStudentList() {
    tk::ClearItems(kLegacyPupilCombo);
    // The row number is itself the minimum: row 3 keeps pupils with three or more subjects, and no
    // selection (-1) counts as 0.
    const int minimum = std::max(0, tk::GetState(kLegacyMinimumCombo));
    const int formRow = tk::GetState(kLegacyFormCombo);
    const QString filter = formRow > 0 ? tk::ItemText(kLegacyFormCombo, formRow).toLower() : QString();
    const QList<LegacyReportRecord>& records = legacyReports.legacyReportRecords;
    bool listed = false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const LegacyReportRecord& record = records.at(i);
        if (record.subjectCount < minimum) continue;
        if (formRow > 0 && record.form.trimmed().toLower() != filter) continue;
        // The data refers to the unfiltered records: if only the first and third pass, their rows
        // carry 1 and 3.
        tk::AddItem(kLegacyPupilCombo, record.name, i + 1);
        if (!listed) legacyReports.legacyReportText = record.text;
        listed = true;
    }
    if (!listed) {
        tk::AddItem(kLegacyPupilCombo, kNoRow, 0);
        legacyReports.legacyReportText.clear();
    }
    tk::SetState(kLegacyPupilCombo, 0);
}

}  // namespace qm
