#pragma once

// What the Batchscribe page last gave the group text: kept between runs,
// because a page without its text item leaves the previous values in force.
// User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace qm {

struct GroupTextValues {
    QString groupText;
    qint32 state = 0;
    qint32 assessment = 0;
    QString assesstext;
    qint32 words = 0;
    void reset() { *this = GroupTextValues(); }
};
inline GroupTextValues groupTextValues;

}  // namespace qm
