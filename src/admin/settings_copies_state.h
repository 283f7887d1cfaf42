#pragma once

// What the School details window (12), the Fonts and Colours window (19), the
// Format and page window (20) and the Statement Banks window (59) put back on
// Cancel: the values of the moment they were first opened.

#include <QString>
#include <QtGlobal>

#include <array>

#include "model/school_details.h"

namespace qm {

struct FontsCopy {
    std::array<QString, kSchoolFontSlots> specs;
    qint32 boxw = 0, boxc = 0, boxb = 0, borderw = 0, borderd = 0, borderc = 0, border0 = 0, border1 = 0, bullet = 0;
};

struct PageSettingsCopy {
    qint32 translate = 0, dumb = 0;
    qint32 top = 0, bottom = 0, left = 0, right = 0, header = 0, footer = 0, boxm = 0;
    QString oheader, eheader, ofooter, efooter, fheader, ffooter;
};

struct SchoolDetailsCopy {
    QString name, address, telephone, website, email;
    qint32 headteacher = 0, deputyhead = 0, sessions = 0, encrypt = 0, encrypt2 = 0, image = 0, report = 0;
    QString alert, lportraitsosx;
};

struct SettingsCopies {
    SchoolDetailsCopy details;
    FontsCopy fonts;
    PageSettingsCopy page;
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
