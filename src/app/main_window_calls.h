#pragma once

// The procedures of later parts of the program that the main window's
// construction, its loop, its first commands and its timers call. Until a
// part lands its entry is empty and the call does nothing (Beep excepted: an
// empty entry sounds the platform bell); the part sets its entry, and tests
// record the calls through them.

#include "app/idle_work.h"
#include "app/toolbar_buttons.h"
#include "ui/toolbars.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

namespace tk {
struct Event;
}

namespace qm {

struct MainWindowCalls {
    // Event dispatch: menu commands other than 111, 200, 3 and 149, control
    // events and drop events, with the event globals filled. Until control
    // events have their handler, the main loop serves the splitters only.
    std::function<void(const tk::Event&)> handleMenuEvent;
    std::function<void(const tk::Event&)> handleControlEvent;
    std::function<void(const tk::Event&)> handleDropEvent;
    // The idle work before its last two steps (the seven-day limit, the sleep).
    std::function<void()> idleWork = [] { RunIdleSteps(); };
    // The shutdown that follows the main loop.
    std::function<void()> leaveMainWindow;

    // Windows of other parts.
    std::function<void(const QString& login, const QString& password, int owner)> openTeacherSetupWindow;
    std::function<void(int show, int owner)> showSlate;
    std::function<void(int force)> resizeCustomSurfaceEditor;
    std::function<void(int force)> resizeGridLayoutEditor;
    std::function<void(qint32 student)> buildStatusGrid;
    std::function<void(qint32 student)> buildAssessmentGrid;
    std::function<void()> parseLegacyReport;
    std::function<void()> refreshCustomSurfacePreview;
    std::function<void()> showTutorialStep;  // the next step: ShowTutorialStep(-1, 1)

    // The report editor.
    std::function<void(qint32 reportId, int control)> fillReportCombos;
    std::function<void(qint32 formId, int control)> fillFormCombos;
    std::function<void(const QString& login, const QString& password)> refreshStudentList;
    std::function<void(int force)> arrangeEditorArea;
    std::function<void(const QString& subject)> goToSubjectText;
    // ListStatements("", 0, "", 1, 0): the matches of the search field.
    std::function<void()> listSearchResults;
    std::function<void(int selected, int flag)> refreshGroupButtons;
    std::function<void()> queueChangedParagraphs;
    std::function<void(int disable)> disableToolbarButtons;
    std::function<void()> buildReportPage;
    std::function<void()> markReportTextItemsForRedraw;
    std::function<void()> markPageItemsForRedraw;
    // PreviewGridSection(1, -1, -1), then RefreshGridPreview.
    std::function<void()> refreshGridPreview;
    // SaveParagraphs(login, password, noMessage) with the auto-save's 0.
    std::function<void(const QString& login, const QString& password, int noMessage)> saveParagraphs;
    // SetStatementSelect(mode, store): the mode in effect; empty keeps `mode`.
    std::function<int(int mode, int store)> setStatementSelect;
    std::function<void()> drawPageItems;
    std::function<void()> beep;

    // The toolbars (toolbar_buttons.cpp, ui/toolbars.cpp).
    std::function<void()> buildMainToolbar = [] { BuildMainToolbar(); };
    std::function<void()> buildEditorToolbar = [] { BuildEditorToolbar(); };
    std::function<void()> buildStudentToolbar = [] { BuildStudentToolbar(); };
    std::function<void()> drawMainToolbar = [] { DrawMainToolbar(-1, 0); };
    std::function<void(int image)> setUpdateButtonImage = [](int image) {
        UpdateMainToolbarButton(QStringLiteral("Update"), image, -1);
    };

    void reset() { *this = MainWindowCalls(); }
};
inline MainWindowCalls mainWindowCalls;

// Runs an entry when it is set.
template <typename... Args, typename... Given>
void CallIfSet(const std::function<void(Args...)>& entry, Given&&... given) {
    if (entry) entry(std::forward<Given>(given)...);
}

}  // namespace qm
