#pragma once

// What the group bar and the statement area reach above their layer or in
// parts still to come, and the statement a right click on the list chose.
// User-interface thread only.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace qm {

// Tests only.
struct StatementAreaHooks {
    // Replaces DrawStatementList (tests): redraws the list with the
    // statement under (x, y) highlighted and returns its index in
    // statementHits, or a negative value; (0, 0) is no pointer.
    std::function<int(int x, int y)> drawStatementList;
    void reset() { *this = StatementAreaHooks(); }
};
inline StatementAreaHooks statementAreaHooks;

// The statement under the last right click on the statement list, for the
// favourites commands of its popup (420-426); index -1 and no text off the
// statements.
struct StatementListChoice {
    QString clickedStatementText;
    qint32 clickedStatementIndex = -1;
    void reset() { *this = StatementListChoice(); }
};
inline StatementListChoice statementListChoice;

}  // namespace qm
