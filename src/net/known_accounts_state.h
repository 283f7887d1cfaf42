#pragma once

// The school accounts used on this computer ("licenses.txt";
// known_accounts.cpp reads and writes it). User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// A school account used on this computer.
struct KnownAccount {
    QString account;      // the group name as stored
    qint32 LastUsed = 0;  // seconds since 1970; 0 when the key is missing
};

struct KnownAccounts {
    QList<KnownAccount> knownAccountList;
    void reset() { *this = KnownAccounts(); }
};
inline KnownAccounts knownAccounts;

}  // namespace qm
