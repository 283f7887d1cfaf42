#pragma once

// The "Backup and Recovery" commands for the school's support and for
// teachers coming from the older desktop products: loading a support
// recovery file, packing the local data into one ZIP file, and importing or
// deleting custom statement banks.

#include <QString>

namespace tk {
struct Event;
}

namespace qm {

// Menus 151, 614 and 430-432.
void HandleSupportCommand(const tk::Event& event);

// 151: the recovery file chosen is read into supportRecoveryList.
void LoadSupportRecoveryData();
// 614: every file of the data folder, secrets left out, into a ZIP file.
void CreateSupportBackup();
// 430: the bank files of the statements folder deleted, the local
// favourites kept.
void DeleteCustomStatementBanks();
// 431 and 432: the ".ers" banks of the chosen folder converted into bank
// files named after `product`.
void ImportCustomStatementBanks(const QString& product);

}  // namespace qm
