#include "handlers/output_frame.h"

#include <atomic>

#include "core/core_state.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/output_pages.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_records.h"
#include "model/signed_in.h"
#include "render/page_set.h"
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

PageSet PupilPages(qint32 id, const RenderWidthRule& renderWidth) {
    return renderWidth ? ComposePupilPages(signedIn.credentials, id, renderWidth)
                           : BuildPupilPages(signedIn.credentials, id);
}

// As the pages will have it, before they are composed.
QString RecordDisplayName(qint32 id) {
    for (const StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.id == id) return FormatDisplayName(pupil.forename, pupil.surname);
    return QString();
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
    progressState.printCancelled.store(0);
    outputFrame.firstOfSequence = 1;
}

QString OutputDisplayName(const PageSet& pages) {
    return FormatDisplayName(pages.pupil.currentStudentForename, pages.pupil.currentStudentSurname);
}

int RunOutputLoop(const std::function<int(int pageWidth)>& renderWidth,
                  const std::function<void(int index, const PageSet& pages)>& perPupil) {
    const std::vector<qint32> ids = outputFrame.outputStudentIds;  // the work may not change what is output
    int done = 0;
    for (qint32 id : ids) {
        if (progressState.printCancelled.load() != 0) break;
        const QString name = RecordDisplayName(id);
        if (outputFrame.firstOfSequence != 0) {
            ShowPrintProgress(name, int(ids.size()), 1);
            outputFrame.firstOfSequence = 0;
        } else {
            ShowPrintProgress(name, 0, 0);
        }
        // Composed after the progress shows, so that a Cancel clicked while
        // the pages are drawn is not cleared by a new count.
        const PageSet pages = PupilPages(id, renderWidth);
        if (perPupil) perPupil(done, pages);
        ++done;
        PumpEventsUntil(kAfterPupilPumpMs, &kPendingOnly);
    }
    return done;
}

void EndOutput() { ShowPrintProgress(QString(), 0, 0); }

}  // namespace qm
