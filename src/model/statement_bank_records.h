#pragma once

// The records of the statement bank catalogue, the subject-to-bank map and
// the built-in layouts (statement_banks.cpp, subject_bank_map.cpp).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qm {

// One statement bank of the catalogue.
struct StatementBank {
    QString name;      // display name; banks are matched by it, case ignored
    QString sortName;  // the file name after the bracket rule; the list's order
    QString file;      // file name without ".txt"
    QByteArray text;   // the file's bytes as stored; null until loaded
    qint32 textSize = 0;
    qint32 bankType = 0;    // 0 Years, 1 Levels, 2 Full
    qint32 standalone = 0;  // 1: a plain bank no Levels or Full bank shares its name with
    qint32 builtIn = 0;     // 1: a bank of the program's pack
};
// One subject area of the school's subject-to-bank map.
struct SubjectBankLink {
    QString subject;  // a leading "!" marks an area switched off
    QString bank;     // the setting line's second field
    qint32 state = 0;  // 0 listed, 1 listed with a second field, 2 added for a subject
};
struct PredefinedLayout {
    QString name;  // pack entry name without folder and ".pfl"
    QString text;
};

// The favourites bank, always the first statement bank.
StatementBank FavouritesBankEntry();

}  // namespace qm
