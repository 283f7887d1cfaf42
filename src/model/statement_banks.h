#pragma once

// The statement-bank catalogue and bank loading. statementBankList holds the
// favourites bank, the built-in banks of the resource pack ("subjects\" +
// file + ".txt") and the teacher's own bank files in the statements folder,
// all named by NameStatementBank; predefinedLayoutList the pack's layouts
// ("layouts\" + name + ".pfl"). A bank's bytes are loaded on first use and
// kept; reading them is text/statement_bank_reader.h.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

#include "core/resource_pack.h"
#include "model/statement_bank_records.h"

class QFile;

namespace qm {

// Where the banks come from. The statements folder ends with "/".
struct BankSources {
    ResourcePack pack;
    QString statementsFolder;
    int hebrewBanksEnabled = 0;  // non-zero admits the pack's "Z " banks
};

struct BankNaming {
    QString name;
    QString sortName;
    qint32 bankType = 0;  // 0 Years, 1 Levels, 2 Full
};

// The naming convention of bank files, for every caller: `file` is the file
// name without ".txt". "_" and "-" become "(" and ")" (the sort name); a
// leading "w " or "z " is dropped; "welsh ", "hebrew ", "fp " and "dm " are
// spelt out, in that order. A built-in name holding "(levels)" or "(full)"
// is cut before its first "(" and typed 1 or 2; own banks stay type 0.
BankNaming NameStatementBank(const QString& file, bool builtIn);

// The favourites bank is the one whose file, lower-cased, is "favourites".
bool IsFavouritesBank(const StatementBank& bank);
// Its index in statementBankList, -1 when there is none.
int FindFavouritesBank();

// An own bank's file name that can only name a file directly inside the
// statements folder: not empty, no "/", "\" or NUL, no "..", no leading ".".
bool IsSafeBankFileName(const QString& file);

// Rebuilds statementBankList (its favourites entry kept, with its text),
// bankNameList and predefinedLayoutList from the pack and the statements
// folder, sorts the banks by sort name and rebuilds the subject-to-bank map.
// The caller then refills the bank combos (ui/bank_combos.h). An unlistable
// folder adds no own banks; nothing is reported.
void BuildCatalogues(const BankSources& sources);

// The own bank file `file` + ".txt" of the statements folder, opened for
// reading; its name is matched without regard to case, an exact match
// first. Null when the name is not safe or no such file opens.
std::unique_ptr<QFile> OpenBankFile(const QString& statementsFolder, const QString& file);

// Unpacked size of the named pack entry; 0 when there is none.
qint64 GetPackEntrySize(const ResourcePack& pack, const QString& name);

// Loads `bank.text`: the own file when it is not empty, else the pack entry.
// For the favourites bank an own file also replaces *favouritesText (read as
// UTF-8). Returns 1 when a block was loaded, else 0 (text stays null).
int LoadStatementBank(StatementBank& bank, const BankSources& sources, QString* favouritesText);

}  // namespace qm
