/*
 * Asks the user which of two versions of a subject text to keep, and holds the caller until there
 * is an answer. RunConflictDialog builds the window when it does not exist, otherwise reuses the
 * hidden one, fills in the names and both texts, and disables the parent window while
 * WaitForChoice runs its own event loop. The choice is only returned; storing the chosen text is
 * left to the caller. Two things carry over between calls: the parent in conflictDialog, and the
 * button wording in use, kept as control data on the kConflictUseOthers button.
 */
#include "editor/conflict_dialog.h"

#include "core/icon_numbers.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "text/field_merge.h"
#include "text/placeholders.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/terminology.h"
#include "ui/timer_dispatch.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace qm {
namespace {

// The layout is two columns of 466 starting at 4 and 474, which leaves a margin of 4 on the right:
// 474 + 466 = 940. The button bar starts at 300 - 33 = 267, below the texts, which end at 118 +
// 141 = 259.
constexpr int kConflictWidth = 944;
constexpr int kConflictHeight = 300;
constexpr int kConflictButtonBarHeight = 33;

// The two texts' buttons name what each keeps: when the stored text is the
// teacher's own, "other teacher's" would send them looking for someone else.
void CreateUseButtons(bool ownStoredText) {
    // The bar is read back from the header table, so BuildConflictWindow must have stored it there
    // first. A bar of 0 means there is none, and -1 then places the buttons on the window itself.
    const int bar = windowHeaderTable.windowHeaders[size_t(kConflictWindow)].buttonBar;
    const auto inBar = [bar](int x, int width) {
        return tk::Place{kConflictWindow, x, 4, width, 25, bar != 0 ? bar : -1};
    };
    // Both buttons are made again under the same control numbers, so the old ones go first.
    // Control data set on them has to be set again by the caller.
    tk::FreeControl(kConflictUseYours);
    tk::FreeControl(kConflictUseOthers);
    CreateIconButton(kConflictUseYours, inBar(98, 372),
                     ownStoredText ? QStringLiteral("Use the text written here") : QStringLiteral("Use your text"),
                     {.icon = kUpIcon});
    CreateIconButton(kConflictUseOthers, inBar(474, 278),
                     ownStoredText ? QStringLiteral("Use your saved text") : QStringLiteral("Use other teacher's text"),
                     {.icon = kUpIcon});
}

void BuildConflictWindow(int parent) {
    const int w = kConflictWindow;
    tk::OpenWindow(w, kConflictWidth, kConflictHeight, programIdentity.programTitle,
                   tk::kWindowCloseBox | tk::kWindowCentredOnOwner, tk::WindowExists(parent) ? parent : -1);
    SetThemedWindowBackground(w);
    WindowHeader& header = windowHeaderTable.windowHeaders[size_t(w)];
    header.icon = kSaveIcon;
    header.title = QStringLiteral("Subject updated whilst you were editing.  Decide which version to keep?");
    const int bar = tk::AddDynamicCanvas(tk::Place{w, 0, kConflictHeight - kConflictButtonBarHeight, kConflictWidth, kConflictButtonBarHeight});
    // Stored before CreateUseButtons, which looks the bar up here, and before DrawWindowHeader at
    // the end.
    header.buttonBar = bar;
    const auto inBar = [&](int x, int width) { return tk::Place{w, x, 4, width, 25, bar != 0 ? bar : -1}; };
    CreateIconButton(kConflictHelp, inBar(4, 90), QStringLiteral("Help"));
    CreateUseButtons(false);
    CreateIconButton(kConflictDecideLater, inBar(756, 184), QStringLiteral("Decide later"), {.icon = kCancelIcon});
    tk::AddLabel(kConflictPupilLabel, tk::Place{w, 4, 64, 466, 25}, QString());
    tk::AddLabel(kConflictSubjectLabel, tk::Place{w, 474, 64, 466, 25}, QString());
    tk::AddLabel(kConflictYouWroteLabel, tk::Place{w, 4, 93, 560, 25}, QStringLiteral("You wrote:"));
    tk::AddLabel(kConflictOtherWroteLabel, tk::Place{w, 474, 93, 560, 25}, QString());
    for (int editor : {kConflictYourText, kConflictOtherText}) {
        tk::AddTextEditor(editor, tk::Place{w, editor == kConflictYourText ? 4 : 474, 118, 466, 141}, QString(),
                          tk::kWordWrap);
        // The texts are shown with their placeholders filled in, so they are for reading and
        // comparing only; an edit here would reach nobody, as just the choice is returned.
        tk::SetReadOnly(editor, true);
    }
    DrawWindowHeader(w);
}

// The pointer leads into schoolRecords.studentList and holds only as long as that list is not
// changed. Null for a pupil who is not in it.
const StudentRecord* ConflictPupil(qint32 studentId) {
    for (const StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.id == studentId) return &pupil;
    return nullptr;
}

QString ConflictPupilName(qint32 studentId) {
    const StudentRecord* pupil = ConflictPupil(studentId);
    return pupil ? KnownAsOrForename(*pupil) + u' ' + pupil->surname : GetStudentNameById(studentId);
}

// Both texts read as the page would show them for the conflict's pupil, who
// need not be the open one; the open pupil's values are put back after.
QString InConflictPupilsWords(const QString& text, qint32 studentId) {
    const StudentRecord* pupil = ConflictPupil(studentId);
    if (pupil == nullptr) return text;
    // A full copy, because SetOpenPupilValues overwrites the shared openPupil. It must be put back
    // after the expansion and before returning, or the open page would go on with the conflict
    // pupil's values.
    const OpenPupilValues open = openPupil;
    SetOpenPupilValues(*pupil, open.pageDate);
    QString words = ExpandPlaceholders(text, true);
    openPupil = open;
    return words;
}

int WaitForChoice() {
    tk::KeysSetAside typedBefore(kConflictWindow);
    for (;;) {
        const tk::Event event = tk::WaitEvent(1000);
        // An event that typedBefore keeps is not acted on here, so keys typed before the window
        // came up cannot answer the question.
        if (typedBefore.keep(event)) continue;
        switch (event.kind) {
        case tk::kEventClose:
            // Closing the window counts as "Decide later", so neither text is given up by it.
            // Close events of other windows are ignored while the question is open.
            if (event.window == kConflictWindow) return kConflictLater;
            break;
        case tk::kEventControl:
            if (event.subtype != tk::kSubClick) break;
            if (event.control == kConflictUseYours) return kConflictKeepYours;
            if (event.control == kConflictUseOthers) return kConflictKeepOthers;
            if (event.control == kConflictDecideLater) return kConflictLater;
            // Help does not answer the question: the loop goes on waiting afterwards.
            if (event.control == kConflictHelp) OpenHelpTopic(QString());
            break;
        case tk::kEventMove:
        case tk::kEventRestore:
            if (event.window == kConflictWindow) tk::ActivateWindow(kConflictWindow);
            break;
        case tk::kEventTimer:
            // Page items go on being drawn while the teacher decides.
            OnTimer(event.timer);
            break;
        default:
            break;
        }
    }
}

}  // namespace

int RunConflictDialog(qint32 studentId, qint32 subjectId, qint32 otherUserId, const QString& yourText,
                      const QString& otherText, qint32 /*unused*/, int parent) {
    // A parent of 0 stands for the one used last time.
    if (parent == 0) parent = conflictDialog.parent;
    if (tk::WindowExists(kConflictWindow)) {
        if (parent != conflictDialog.parent) SetParentWindow(kConflictWindow, parent);
    } else {
        BuildConflictWindow(parent);
    }
    // Set only after the comparison above, which needs the previous parent to tell whether the
    // window must be moved to a new one.
    conflictDialog.parent = parent;

    // The terminology is applied to the label alone, before the name is added, so that a pupil's
    // name is not run through it.
    tk::SetText(kConflictPupilLabel, ApplyTerminology(QStringLiteral("[Student]: ")) + ConflictPupilName(studentId));
    tk::SetText(kConflictSubjectLabel, QStringLiteral("Subject: ") + GetMarkedSubjectName(subjectId));
    // The service may name the teacher: their own text from another save or
    // computer, which must not look like another teacher's.
    const bool own = otherUserId != 0 && otherUserId == signedIn.currentUserId;
    // The data is 1 while the buttons carry the wording for an own text. After a conflict with
    // another teacher it is 0, so an own text rebuilds them and stores 1; a second own text in a
    // row finds 1 and leaves them alone.
    if (tk::ControlData(kConflictUseOthers) != (own ? 1 : 0)) {
        CreateUseButtons(own);
        tk::SetControlData(kConflictUseOthers, own ? 1 : 0);
    }
    tk::SetText(kConflictOtherWroteLabel, own ? QStringLiteral("Your own text, from another save or computer:")
                                              : GetUserFullNameById(otherUserId, 0) + QStringLiteral(" wrote:"));
    tk::SetText(kConflictYourText, InConflictPupilsWords(yourText, studentId));
    tk::SetText(kConflictOtherText, InConflictPupilsWords(otherText, studentId));

    // The parent stays disabled until the choice is made, so the text in dispute cannot be edited
    // there meanwhile. Each step here is undone below, and the parent is enabled again before it
    // is activated.
    SetWindowDisabled(parent, 1);
    tk::ShowWindow(kConflictWindow);
    tk::SetKeepAbove(kConflictWindow, true);
    const int choice = WaitForChoice();
    tk::SetKeepAbove(kConflictWindow, false);
    tk::HideWindow(kConflictWindow);
    SetWindowDisabled(parent, 0);
    // The keys go back to the window the teacher was typing in.
    tk::ActivateWindow(parent);
    return choice;
}

}  // namespace qm
