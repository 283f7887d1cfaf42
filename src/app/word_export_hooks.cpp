/*
 * Registers HandleWordOutputMenu with the dispatcher for the Text to Word and merge menu commands.
 */
#include "app/word_export_hooks.h"

#include "handlers/dispatch_tables.h"
#include "handlers/word_output_commands.h"

namespace qm {

void InstallWordExportHooks() { SetMenuRow(kTextToWordSelectedMenu, kMergeRtfAllMenu, HandleWordOutputMenu); }

}  // namespace qm
