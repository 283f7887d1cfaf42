#pragma once

// The containers of the windows, editor, output and exchange code, and the
// warnings about data left out of them.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/global_containers.h"
#include "model/page_items.h"

namespace qm {

// ---- warnings about data left out (global_containers.cpp) ----
struct DataWarnings {
    bool studentRowsCut = false;  // each told once per run
    bool imageTableCut = false;
    void reset() { *this = DataWarnings(); }
};
inline DataWarnings dataWarnings;

// ---- containers of the windows, editor, output and exchange (global_containers.cpp) ----
struct GlobalContainers {
    std::vector<ImageHandle> smallIconCache = std::vector<ImageHandle>(kSmallIconSlots);
    std::vector<quint8> iconMask = std::vector<quint8>(kIconMaskSize * kIconMaskSize);
    std::vector<double> fontSizes = std::vector<double>(kFontSlots);
    QHash<QString, qint64> tidyUsedIds;
    PageItemList pageItemList;
    std::vector<PageItem> editorPaneItems = std::vector<PageItem>(kEditorPanes);
    QList<WordPosition> wordPositionList;
    QList<PackageRecord> packageList;
    QList<ToolbarItem> mainToolbarItems;
    QList<ToolbarItem> editorToolbarItems;
    QList<ToolbarItem> studentToolbarItems;
    std::vector<WindowHeader> windowHeaders = std::vector<WindowHeader>(kWindowHeaderSlots);
    QList<KnownAccount> knownAccountList;
    QList<ReferralRecord> referralList;
    std::vector<GradeMenuItem> gradeMenuItems = std::vector<GradeMenuItem>(kGradeMenuSlots);
    qint32 gradeMenuItemCount = 0;  // items the last AddGradeMenus added
    QList<PredefinedLayout> predefinedLayoutList;
    QList<RecoveryEntry> recoveryEntries;
    QList<StatementBank> statementBankList = {FavouritesBankEntry()};
    QStringList bankNameList;
    QList<SubjectBankLink> subjectBankLinks;
    QHash<QString, qint64> failedImageIds;
    std::vector<ImageHandle> stateIcons = std::vector<ImageHandle>(kStateIconSlots);
    QList<qint32> printQueue;
    QList<qint32> spellCheckQueue;
    QList<VersionRevision> versionRevisions;
    QList<VersionChange> versionChanges;
    std::vector<StatementHit> statementHits = std::vector<StatementHit>(kStatementHitSlots);
    std::vector<BankHeading> bankHeadings = std::vector<BankHeading>(kBankHeadingSlots);
    QList<UndoEntry> undoList;
    QList<UndoEntry> redoList;
    QList<LocalBackupEntry> localBackupList;
    QStringList backupFileNames;
    QList<ImageHandle> previewPageImages;
    QList<ImageHandle> emailPageImages;
    std::vector<LegacyCell> legacyGrid = std::vector<LegacyCell>(kLegacyGridColumns * kLegacyGridRows);
    QStringList legacyReportFiles;
    QStringList legacyFormNames;
    QList<LegacyStudent> legacyStudents;
    std::array<qint64, kAutoSaveChoices> autoSaveMinutes = {0, 15, 30, 60, 90, 120};
    qint64 inactivityDeadline = 0;  // ms on the elapsed-time clock
    void reset() { *this = GlobalContainers(); }
};
inline GlobalContainers globalContainers;

// ---- the report page being edited or printed (render/report_page.cpp) ----
struct ReportPageState {
    qint32 currentStudentId = 0;  // the pupil whose report is open
    qint32 batchscribeMode = 0;   // 1 while the Batchscribe page is shown
    QString batchscribeText;
    QString batchscribeSubjectName;
    qint32 lastPageOrientation = 0;  // of the layout built last; the page starts upright
    qint32 screenRendering = 1;      // 0 while output is being prepared
    // Items out of pageItemList whose drawing thread still runs; freed by the
    // user-interface thread once their `busy` is 0.
    std::vector<std::unique_ptr<PageItem>> releaseLater;
    void reset() { *this = ReportPageState(); }
};
inline ReportPageState reportPage;


}  // namespace qm
