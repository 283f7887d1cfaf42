#pragma once

// The layout the administrator chose last in the pupil overview's menu.
// User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace qm {

struct LayoutChoiceState {
    qint32 chosenProfileId = 0;  // 0: the form's layout for the season
    QString chosenLayoutName;
    void reset() { *this = LayoutChoiceState(); }
};
inline LayoutChoiceState layoutChoice;

}  // namespace qm
