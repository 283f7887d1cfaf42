/*
 * Shows the paragraph backups on disk as a tree and puts a chosen one into the open page.
 * FillLocalBackupTree walks the report set and pupil folders, and each file row carries a number
 * that leads to its entry in localRestore.localRestorePaths. RestoreLocalBackup follows that
 * number back to the file, checks that it belongs to the open set and pupil, reads it and asks
 * before replacing anything. Rows and entries must therefore be cleared and refilled together.
 */
#include "editor/local_restore_window.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "core/text_utilities.h"
#include "editor/edit_queue_state.h"
#include "editor/text_restores.h"
#include "model/data_lookups.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/theme.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "sync/paragraph_backups.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"

namespace qm {

namespace {

struct TreeColours {
    quint32 folder;
    quint32 subject;
};

TreeColours LocalColours() {
    return {Themed(ThemeColour::Green), Themed(ThemeColour::Navy)};
}

// Runs once per created window; later openings reuse these controls and just refill the tree.
void BuildLocalRestoreControls() {
    const int w = kLocalRestoreWindow;
    CreateIconButton(kLocalRestoreHelpButton, StripButtonPlace(w, 0), QStringLiteral("Help"));
    CreateIconButton(kRestoreButton, StripButtonPlace(w, 1), QStringLiteral("Restore"), {.icon = kRefreshIcon});
    tk::AddTree(kBackupTree, ContentPlace(w, 511));
    SetFramedContent(w, kBackupTree);
}

qint32 FolderNumber(const QString& name) { return qint32(LeadingInteger(name)); }

// Falls back on the folder's own name when no report set has its number, so such backups still
// appear in the tree.
QString ReportLabel(const QString& folder) {
    const qint32 id = FolderNumber(folder);
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList))
        if (report.id == id) return report.name;
    return folder;
}

// The UPN in brackets tells pupils of the same name apart; it is left out when empty.
QString PupilLabel(const QString& folder) {
    const qint32 id = FolderNumber(folder);
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) {
        if (pupil.id != id) continue;
        QString label = FormatDisplayName(KnownAsOrForename(pupil), pupil.surname);
        if (!pupil.upn.isEmpty()) label += QStringLiteral(" (") + pupil.upn + QLatin1Char(')');
        return label;
    }
    return folder;
}

// The bank is added when it says more than the name, ignoring case: "Maths" with bank "maths"
// stays "Maths", with bank "Lower" it becomes "Maths (Lower)".
QString SubjectLabel(const QString& part) {
    const qint32 id = FolderNumber(part);
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (subject.id != id) continue;
        if (subject.bank.isEmpty() || subject.bank.compare(subject.name, Qt::CaseInsensitive) == 0)
            return subject.name;
        return subject.name + QStringLiteral(" (") + subject.bank + QLatin1Char(')');
    }
    return part;
}

// Without NoDotAndDotDot the walk would also enter the folder itself and its parent.
QStringList SubFolders(const QString& path) {
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Counts the rows it adds, because colouring needs a row's index. The count starts at 0, so a
// filler must start on an empty tree and every row must go through AddRow.
class TreeFiller {
public:
    void AddRow(int level, const QString& text, quint32 colour, qint64 data = 0, bool coloured = true) {
        tk::AddTreeItem(kBackupTree, level, text, data);
        // Coloured before the count moves on, while rows_ is still the index of the row just
        // added.
        if (coloured) tk::SetRowColour(kBackupTree, rows_, colour);
        ++rows_;
    }

    // Sorts the files as "name|time (size)" texts, which brings the versions of a subject
    // together: "12.000" and "12.001" come before "5.000", as text order puts 12 ahead of 5. A
    // subject heading is added wherever the part before the first dot changes.
    void AddPupilFiles(const QString& reportFolder, const QString& pupilFolder, const QString& path) {
        QStringList texts;
        const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
        for (const QFileInfo& file : files)
            texts.append(file.fileName() + QLatin1Char('|') + FormatRelativeTime(file.lastModified().toSecsSinceEpoch()) +
                         QStringLiteral(" (") + FormatByteSize(double(file.size())) + QLatin1Char(')'));
        std::sort(texts.begin(), texts.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QString previousSubject;
        // Needed because a name starting with a dot has an empty subject, equal to the initial
        // previousSubject, and would otherwise get no heading.
        bool first = true;
        for (const QString& text : std::as_const(texts)) {
            const qsizetype bar = text.indexOf(QLatin1Char('|'));
            const QString name = text.left(bar);
            const QString subject = name.section(QLatin1Char('.'), 0, 0);
            if (first || subject != previousSubject)
                AddRow(2, SubjectLabel(subject), LocalColours().subject);
            first = false;
            previousSubject = subject;
            QStringList& paths = localRestore.localRestorePaths;
            // The entry holds set folder, pupil folder, subject and full path. The path comes last
            // so that it can be put together again if it contains a bar itself.
            paths.append(reportFolder + QLatin1Char('|') + pupilFolder + QLatin1Char('|') + subject +
                         QLatin1Char('|') + path + name);
            // The row's data is the entry's position counted from 1: the first file gets 1 and its
            // entry is at index 0. Headings keep the default 0, which marks them as not
            // restorable.
            AddRow(3, text.mid(bar + 1), 0, paths.size(), false);
        }
    }

private:
    int rows_ = 0;
};

// Considers text and grid sections alone, so a title of the same subject is passed over. Null when
// the page has neither for the subject.
PageItem* FirstParagraphItem(qint32 subject) {
    for (PageItem& item : pageItemList)
        if (item.subjectId == subject && (item.type == kReportTextSection || item.type == kGridSection)) return &item;
    return nullptr;
}

// The backup named by the selected row; empty after a refusal.
QString SelectedBackupEntry() {
    const int row = tk::GetState(kBackupTree);
    if (row < 0) {
        ShowWarningMessage(QStringLiteral("You must first select an item to restore."));
        return QString();
    }
    const qint64 data = tk::ItemData(kBackupTree, row);
    // Catches the set, pupil and subject headings, whose data is 0, and any number beyond the
    // list.
    if (data <= 0 || data > localRestore.localRestorePaths.size()) {
        ShowWarningMessage(QStringLiteral("Select an actual date to restore."));
        return QString();
    }
    const QString entry = localRestore.localRestorePaths.at(data - 1);
    const QStringList fields = entry.split(QLatin1Char('|'));
    // The tree shows backups of all sets and pupils, but the page can take those of the open set
    // and pupil alone. Folder names are compared as numbers, like the labels.
    if (FolderNumber(fields.value(0)) != schoolRecords.currentReportId) {
        ShowWarningMessage(QStringLiteral("You can only restore from the main report period (not from past reports)."));
        return QString();
    }
    if (FolderNumber(fields.value(1)) != reportPage.currentStudentId) {
        ShowWarningMessage(QStringLiteral("You can only restore from the current [student]."));
        return QString();
    }
    return entry;
}

}  // namespace

// Refills the tree on each call, also when the window is already open, so backups made since the
// last opening appear.
int OpenLocalRestoreWindow(int owner) {
    const FramedWindow frame{kLocalRestoreWindow, 350, 600, FramedKind::List, kBackupIcon,
                             QStringLiteral("Local restore information")};
    if (OpenFramedWindow(frame, owner) == FramedOpening::Created) BuildLocalRestoreControls();
    FillLocalBackupTree();
    ShowFramedWindow(kLocalRestoreWindow);
    return 0;
}

void FillLocalBackupTree() {
    // May be called while the window is closed; the entries are then left as they are.
    if (!tk::ControlExists(kBackupTree)) return;
    localRestore.localRestorePaths.clear();
    tk::ClearItems(kBackupTree);
    const QString root = sessionFolders.backupFolder;
    // An empty root would make QDir list the current directory.
    if (!root.isEmpty()) {
        TreeFiller filler;
        const quint32 folderColour = LocalColours().folder;
        for (const QString& reportFolder : SubFolders(root)) {
            filler.AddRow(0, ReportLabel(reportFolder), folderColour);
            // Joined without a separator, so the backup folder's path must end in a slash.
            const QString reportPath = root + reportFolder + QLatin1Char('/');
            for (const QString& pupilFolder : SubFolders(reportPath)) {
                filler.AddRow(1, PupilLabel(pupilFolder), folderColour);
                filler.AddPupilFiles(reportFolder, pupilFolder, reportPath + pupilFolder + QLatin1Char('/'));
            }
        }
    }
    tk::ExpandAll(kBackupTree);
}

// Refuses step by step and changes the page in the last line alone. The file is read before the
// question, so the teacher is not asked about a backup that cannot be loaded.
void RestoreLocalBackup() {
    const QString entry = SelectedBackupEntry();
    if (entry.isEmpty()) return;
    const QStringList fields = entry.split(QLatin1Char('|'));
    PendingParagraph backup;
    // Joins everything from the fourth field on: "3|45|12|/a|b/12.000" splits into five fields,
    // and the path comes back as "/a|b/12.000".
    if (!ReadParagraphBackup(fields.mid(3).join(QLatin1Char('|')), backup)) {
        ShowWarningMessage(QStringLiteral("Unable to load backup.  File corrupted?"));
        return;
    }
    const qint32 subject = FolderNumber(fields.value(2));
    PageItem* item = FirstParagraphItem(subject);
    // Ends without a message when the subject has no text or grid on the page, or when its item is
    // read-only.
    if (item == nullptr || item->readOnly != 0) return;
    const bool isText = item->type == kReportTextSection;
    // An answer of 0 means the teacher declined; the item's type decides the wording and nothing
    // else.
    if (ConfirmLoss(isText ? QStringLiteral("restore the text") : QStringLiteral("restore the grid")) == 0) return;
    PutRestoredBackup(*item, backup, subject);
}

bool HandleLocalRestoreControl(const tk::Event& event) {
    switch (event.control) {
    case kBackupTree:
        if (event.subtype == tk::kSubDoubleClick) RestoreLocalBackup();
        // Other events of the tree, such as a selection, also count as handled and do nothing.
        return true;
    case kRestoreButton:
        RestoreLocalBackup();
        return true;
    case kLocalRestoreHelpButton:
        OpenHelpTopic(QString());
        return true;
    default: return false;
    }
}

}  // namespace qm
