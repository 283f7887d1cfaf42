#pragma once

// What the School details window (12), the Fonts and Colours window (19) and
// the Format and page window (20) put back on Cancel: the school's record as
// it was when each was first opened, one copy each. Each window puts back
// only its own fields. The Statement Banks window (59) keeps its one setting
// in banksEdit.

#include <QString>
#include <QtGlobal>

#include "model/school_details.h"

namespace qm {

struct SettingsCopies {
    SchoolDetails details;
    SchoolDetails fonts;
    SchoolDetails page;
    void reset() { *this = SettingsCopies(); }
};
inline SettingsCopies settingsCopies;

}  // namespace qm

namespace qm {

// The Statement Banks window's edit: open from its command until Ok or
// Cancel, and the school's bank setting as it was when the edit began.
struct BanksEdit {
    qint32 banksEditOpen = 0;
    QString savedBanks;
    void reset() { *this = BanksEdit(); }
};
inline BanksEdit banksEdit;

}  // namespace qm
