#pragma once

// The school's subject-to-bank map (subjectBankLinks), the subject names
// under which favourites are filed, and what the two bank combos list: the
// subject editor's (805) and the main window's (43). ui/bank_combos.h puts
// the lists into the controls.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "model/statement_bank_records.h"

namespace qm {

// Rebuilds subjectBankLinks: one link per non-blank CR-ended line of the
// school's bank setting ("area|second field"; text after the last CR is not
// read), then a state-2 link for the bank of each visible subject that no
// link names (as written or after "!"), sorted by subject without case.
void BuildSubjectBankMap();

// The heading a subject's favourites are filed under: prefixes and endings
// such as "Foundation - " and " Development" dropped, a few areas renamed
// ("Mathematical" -> "Mathmatics").
QString NormaliseSubjectName(const QString& name);

// A bank combo's items: item 0 is "- - -" with data 0; each bank item's data
// is its statementBankList index + 1. `selected` is the last item whose name,
// trimmed and lower-cased, equals the wanted text so treated, else 0.
struct BankComboItems {
    QStringList names;
    QList<qint64> data;
    int selected = 0;
};

// The subject editor's combo: for each name of bankNameList, the first bank
// of that name.
BankComboItems SubjectBankComboItems(const QString& wanted);
// The main window's combo: for each link of subjectBankLinks, the first bank
// of the link's name and of type `renderBankType`, else the first bank of
// that name, else nothing; then each of the teacher's own banks whose name
// is not listed yet, in catalogue order.
BankComboItems StatementBankComboItems(const QString& wanted, qint64 renderBankType);

// The bank an item's data stands for; null for "- - -" or a stale value.
const StatementBank* BankFromComboData(qint64 data);

}  // namespace qm
