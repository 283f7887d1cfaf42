#include "app/editor_hooks.h"

#include "app/main_window_calls.h"
#include "app/subject_list_hooks.h"
#include "editor/editor_area.h"
#include "editor/editor_panes.h"
#include "editor/group_buttons.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/pupil_list.h"
#include "editor/state.h"
#include "render/report_page.h"
#include "sync/state.h"

namespace qm {

void InstallEditorHooks() {
    MainWindowCalls& calls = mainWindowCalls;
    calls.arrangeEditorArea = [](int force) { ArrangeEditorArea(force); };
    calls.refreshStudentList = [](const QString& login, const QString& password) {
        RefreshStudentList(login, password);
    };
    calls.goToSubjectText = [](const QString& subject) { GoToSubjectText(subject); };
    calls.refreshGroupButtons = [](int selected, int flag) { RefreshGroupButtons(selected, flag); };
    calls.disableToolbarButtons = [](int disable) { DisableToolbarButtons(disable); };
    calls.buildReportPage = [] { BuildReportPage(); };
    calls.markReportTextItemsForRedraw = MarkReportTextItemsForRedraw;
    calls.markPageItemsForRedraw = MarkPageItemsForRedraw;
    calls.drawPageItems = [] { DrawPageItems(); };

    // A download while a report is open brings its page up to date.
    downloadHooks.refreshPageItemTexts = [] { RefreshPageItemTexts(); };
    downloadHooks.refreshGroupButtons = [] { RefreshGroupButtons(-1, 1); };

    // The pupil list has the grids rebuilt through the call table.
    pupilListHooks.buildStatusGrid = [](qint32 student) { CallIfSet(mainWindowCalls.buildStatusGrid, student); };
    pupilListHooks.buildAssessmentGrid = [](qint32 student) {
        CallIfSet(mainWindowCalls.buildAssessmentGrid, student);
    };

    // The queue of unsent edits is reached through the call table until the
    // editor has its own.
    editorHooks.queueChangedParagraphs = [] { CallIfSet(mainWindowCalls.queueChangedParagraphs); };
}

}  // namespace qm
