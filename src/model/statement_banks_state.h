#pragma once

// The statement bank catalogue, the names offered for subjects, the school's
// subject-to-bank map and the built-in layouts. User-interface thread only.

#include <QList>
#include <QStringList>

#include "model/statement_bank_records.h"

namespace qm {

struct BankLists {
    QList<StatementBank> statementBankList = {FavouritesBankEntry()};
    QStringList bankNameList;
    QList<SubjectBankLink> subjectBankLinks;
    QList<PredefinedLayout> predefinedLayoutList;
    void reset() { *this = BankLists(); }
};
inline BankLists bankLists;

}  // namespace qm
