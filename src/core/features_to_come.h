#pragma once

// The features whose procedures are not built yet: the one list. Where the
// program would start one, it calls ReachFeatureToCome instead, which does
// nothing a teacher sees; the call is kept on a list that tests read. A
// feature that lands takes its line out of the enum and calls its procedure.

#include <QString>
#include <QStringList>

namespace qm {

enum class FeatureToCome {
    Count
};

// The feature's name as the list prints it ("Slate").
QString FeatureToComeName(FeatureToCome feature);

// Notes that the program reached `feature`, with what it would have been
// given ("1 20"); nothing else happens.
void ReachFeatureToCome(FeatureToCome feature, const QString& given = QString());

// "Name given" for each reach since the last reset, oldest first (the latest
// thousand).
const QStringList& ReachedFeaturesToCome();
// What each reach of `feature` was given, oldest first.
QStringList ReachesOf(FeatureToCome feature);
void ResetReachedFeaturesToCome();

}  // namespace qm
