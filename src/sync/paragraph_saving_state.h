#pragma once

// What paragraph saving needs from the windows above it (the app sets them;
// an empty entry does nothing, an empty conflict dialog answers "Decide
// later"). User-interface thread only.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace qm {

struct ParagraphSavingHooks {
    // QueueChangedParagraphs: the edits still on the page join the queue.
    std::function<void()> queueChangedParagraphs;
    // FillSaveList: the save list window shows the queue again.
    std::function<void()> fillSaveList;
    // RunConflictDialog over the main window: 1 keep yours, 2 keep the other
    // teacher's, 0 decide later.
    std::function<int(qint32 student, qint32 subject, qint32 otherUser, const QString& yours, const QString& others)>
        runConflictDialog;
    // OpenStudentDocument with the flag that rebuilds the open pupil's page.
    std::function<void(const QString& login, const QString& password)> reopenOpenPupil;
    // The main window's status bar field 2: `position` of `length` entries sent; 0 of 0 clears it.
    std::function<void(int position, int length)> showSaveProgress;
    void reset() { *this = ParagraphSavingHooks(); }
};
inline ParagraphSavingHooks paragraphSavingHooks;

}  // namespace qm
