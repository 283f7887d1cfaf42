#include "handlers/output_frame.h"

#include <atomic>

#include "core/core_state.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/editor_area.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/printing_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "render/pagination.h"
#include "text/text_state.h"
#include "toolkit/requesters.h"
#include "ui/progress_windows.h"
#include "ui/terminology.h"

namespace qm {

namespace {

constexpr int kAfterPupilPumpMs = 70;

// Already set: the pump after a pupil handles what has arrived (a click on
// Cancel among it) and goes on at once, rather than sitting out a quiet time
// between pupils.
const std::atomic<int> kPendingOnly{1};

qint32 OpenForOutput() {
    return OpenStudentDocumentForOutput(signedIn.credentials.user, signedIn.credentials.password);
}

qint32 OpenForEditor() {
    return OpenStudentDocument(signedIn.credentials.user, signedIn.credentials.password, 1);
}

}  // namespace

bool RefuseOutputInBatchscribe(const QString& text) {
    if (reportPage.batchscribeMode == 0) return false;
    ShowWarningMessage(QStringLiteral("Batchscribe restriction:") + QChar(kHeadlineSeparator) + ApplyTerminology(text));
    return true;
}

bool RefuseOutputWithoutPupils(const QString& text) {
    if (schoolRecords.studentRowCount > 0) return false;
    ShowWarningMessage(ApplyTerminology(text));
    return true;
}

void ChooseOutputPupils(bool allListed) {
    std::vector<qint32>& ids = outputFrame.outputStudentIds;
    ids.clear();
    for (const StudentRecord& row : ListedStudentRows())
        if (allListed || row.selected != 0 || row.id == reportPage.currentStudentId) ids.push_back(row.id);
}

QString ChooseOutputFolder(const QString& title, QString& lastFolder) {
    const QString folder = tk::ChooseFolder(title, lastFolder);
    if (folder.isEmpty()) return QString();
    if (folder == QLatin1String("\\") || folder == QLatin1String("/")) {
        ShowWarningMessage(QStringLiteral("Invalid location!") + QChar(kHeadlineSeparator) +
                           QStringLiteral("You should choose a valid location to save the file(s)."));
        return QString();
    }
    lastFolder = folder;
    return folder;
}

void PrepareOutput() {
    QueueChangedParagraphs();
    outputFrame.savedStudentId = reportPage.currentStudentId;
    progressState.printCancelled.store(0);
    outputFrame.firstOfSequence = 1;
}

QString OutputDisplayName() {
    return FormatDisplayName(openPupil.currentStudentForename, openPupil.currentStudentSurname);
}

int RunOutputLoop(const std::function<void(int index, qint32 pupilId)>& perPupil) {
    const std::vector<qint32> ids = outputFrame.outputStudentIds;  // the work may not change what is output
    int done = 0;
    for (qint32 id : ids) {
        if (progressState.printCancelled.load() != 0) break;
        reportPage.currentStudentId = id;
        reportPage.screenRendering = 0;
        OpenForOutput();
        const QString name = OutputDisplayName();
        if (outputFrame.firstOfSequence != 0) {
            ShowPrintProgress(name, int(ids.size()), 1);
            outputFrame.firstOfSequence = 0;
        } else {
            ShowPrintProgress(name, 0, 0);
        }
        if (perPupil) perPupil(done, id);
        // A driver that put the editor back keeps no say over the loop's drawing.
        reportPage.screenRendering = 0;
        ++done;
        PumpEventsUntil(kAfterPupilPumpMs, &kPendingOnly);
    }
    return done;
}

void FinishOutput(const std::function<void()>& endWork, bool removeContinuation) {
    ShowPrintProgress(QString(), 0, 0);
    if (endWork) endWork();
    if (removeContinuation && printingState.autoPageBreaks == 0) RemoveContinuationItems();
    ArrangeEditorArea(1);
    reportPage.currentStudentId = outputFrame.savedStudentId;
    reportPage.screenRendering = 1;
    OpenForEditor();
    // Reopening lays the page out whole: the breaks the teacher chose to see
    // are put back.
    if (printingState.autoPageBreaks != 0) {
        PaginatePageItems();
        ArrangeEditorArea(1);
    }
    MarkPageItemsForRedraw();
}

}  // namespace qm
