#pragma once

// The statement list's own globals (editor/statement_list.cpp); the index
// and the statements themselves are globalContainers.bankHeadings and
// statementHits. User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace qm {

struct StatementListState {
    qint32 statementHitCount = 0;  // valid records of statementHits
    QString listedBank;            // set only when the bank combo is set
    QString listedHeading;         // the heading a heading-only change chose last
    qint32 searchHistoryChanged = 0;  // grows with every change of the history
    bool tooManyHits = false;      // the last reading stopped at the statements' limit
    void reset() { *this = StatementListState(); }
};
inline StatementListState statementList;

}  // namespace qm
