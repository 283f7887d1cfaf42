#pragma once

// The statement list (editor/statement_list.cpp): the statements listed,
// the index of their headings and what the list was last filled from.
// User-interface thread only.

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

#include "core/slot_table.h"

namespace qm {

inline constexpr int kStatementHitSlots = 10001;
inline constexpr int kBankHeadingSlots = 101;
inline constexpr int kBankHeadingSlotCount = 21;  // sub-heading slots 0..20 of a heading

// One statement of the statement list.
struct StatementHit {
    quint8 kind = 0;  // 0 a line tagged "S", 1 a line tagged "H"
    QString text;     // after the line's first TAB
    qint32 line = 0;  // counted from 1 over the lines read from its bank
};
// One heading of the statement list's index.
struct BankHeading {
    qint32 tabHeading = 0;  // in record n: the heading shown on tab n
    quint8 kind = 0;        // 0 tagged "T" (Curriculum), 1 tagged "t" (General)
    QString text;           // empty: no heading, and the index ends here
    std::array<QString, kBankHeadingSlotCount> subHeadings{};
    std::array<qint32, kBankHeadingSlotCount> firstHit{};
    std::array<qint32, kBankHeadingSlotCount> hitCount{};
};

struct StatementListTables {
    SlotTable<StatementHit> statementHits = SlotTable<StatementHit>(kStatementHitSlots);
    std::vector<BankHeading> bankHeadings = std::vector<BankHeading>(kBankHeadingSlots);
    void reset() {
        statementHits.Empty(kStatementHitSlots);
        bankHeadings.assign(kBankHeadingSlots, BankHeading());
    }
};
inline StatementListTables statementListTables;

struct StatementListState {
    qint32 statementHitCount = 0;  // valid records of statementHits
    QString listedBank;            // set only when the bank combo is set
    QString listedHeading;         // the heading a heading-only change chose last
    qint32 searchHistoryChanged = 0;  // grows with every change of the history
    bool tooManyHits = false;      // the last reading stopped at the statements' limit
    // The statement the arrows chose while the list has the keys (an index
    // of statementHits, -1 none), and whether the next drawing scrolls to it.
    qint32 keyChoice = -1;
    bool bringChoiceIntoView = false;
    void reset() { *this = StatementListState(); }
};
inline StatementListState statementList;

}  // namespace qm
