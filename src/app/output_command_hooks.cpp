#include "app/output_command_hooks.h"

#include "handlers/dispatch_tables.h"
#include "handlers/output_commands.h"

namespace qm {

// 93 to 96 (Text to Word and the RTF merge) are wired with the Word export.
void InstallOutputCommandHooks() {
    SetMenuRow(kPreviewCommand, kPdfListedCommand, HandleOutputCommand);
    SetMenuRow(kSpareBlankOption, kSeparateJobsOption, HandleOutputOption);
    SetMenuRow(kPageSelectionOption, kPageSelectionOption, HandleOutputOption);
}

}  // namespace qm
