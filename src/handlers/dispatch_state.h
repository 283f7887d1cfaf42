#pragma once

// What the dispatcher reaches above its layer or in parts still to come: set
// by the app at start-up, empty (doing nothing) until then.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace qm {

struct DispatchHooks {
    // AddImagesOnline(login, password, paths, purpose, pupil): the files
    // dropped on an image control uploaded (it refuses in Batchscribe and for
    // a past report set with its own warnings).
    std::function<void(const QString& paths, int purpose, qint32 student)> addImagesOnline;

    void reset() { *this = DispatchHooks(); }
};
inline DispatchHooks dispatchHooks;

}  // namespace qm
