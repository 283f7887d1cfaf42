#pragma once

// What a save's outcome asks the editor above this layer to show, installed
// by the wiring. User-interface thread only.

#include "core/credentials.h"
#include "core/wired.h"

#include <QString>
#include <QtGlobal>

namespace qm {

struct PendingParagraph;

class SaveOutcomeViews {
public:
    virtual ~SaveOutcomeViews() = default;
    // The edits still on the page join the queue before it is sent.
    virtual void QueuePageEdits() = 0;
    // The save list window, when open, shows the queue again.
    virtual void ShowSaveList() = 0;
    // The conflict dialog over the main window: 1 keep yours, 2 keep the
    // other teacher's, 0 decide later.
    virtual int AskAboutConflict(qint32 student, qint32 subject, qint32 otherUser, const QString& yours,
                                 const QString& others) = 0;
    // Keys typed while the save waited that the page would type into the
    // open text of `entry` go into it now, and into the entry (found again by
    // its key): a conflict about it is shown and answered on the text as it
    // stands.
    virtual void TypeWaitingKeysInto(const PendingParagraph& entry) = 0;
    // The conflict is answered; with `replaced` the text they went into took
    // the stored one, and they are typed again once the page is built anew.
    virtual void WaitingKeysAnswered(bool replaced) = 0;
    // The open pupil's page is built again from what the service now holds,
    // and keys of a replaced text typed again at its caret.
    virtual void ReopenOpenPupil(const Credentials& credentials) = 0;
    // The main window's status bar field 2: `position` of `length` entries
    // sent; 0 of 0 clears it.
    virtual void ShowSaveProgress(int position, int length) = 0;
    // The local restore window lists the backups again.
    virtual void ShowLocalBackups() = 0;
};
inline Wired<SaveOutcomeViews> saveOutcomeViews;

}  // namespace qm
