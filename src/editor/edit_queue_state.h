#pragma once

// What the save list and local restore windows need from the layers above
// (the app sets them; an empty entry does nothing), and the backup files
// behind the rows of the local restore tree. User-interface thread only.

#include <QString>
#include <QStringList>

#include <functional>

namespace qm {

struct EditQueueHooks {
    // SaveParagraphs(login, password, noMessage)
    std::function<void(const QString& login, const QString& password, int noMessage)> saveParagraphs;
    std::function<void(const QString& topic)> openHelpTopic;  // OpenHelpTopic
    void reset() { *this = EditQueueHooks(); }
};
inline EditQueueHooks editQueueHooks;

struct LocalRestoreState {
    // One per backup file row of tree 745: report set folder, "|", pupil
    // folder, "|", subject part, "|", full path. A row's item data is its
    // index here plus one (0 = a row without a file).
    QStringList localRestorePaths;
    void reset() { *this = LocalRestoreState(); }
};
inline LocalRestoreState localRestore;

}  // namespace qm
