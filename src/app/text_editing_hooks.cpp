#include "app/text_editing_hooks.h"

#include "app/support_links.h"
#include "editor/raw_edit_window.h"
#include "handlers/dispatch_tables.h"
#include "handlers/text_editing_commands.h"

namespace qm {

void InstallTextEditingHooks() {
    // Undo, Redo and the format commands (202-208, 295-300) keep their own rows;
    // 186 belongs to the past reports window.
    SetMenuRow(kRawEditCommand, kCopyCommand, HandleTextEditingCommand);
    SetMenuRow(kPasteAiCommand, kLastPlaceholderCommand, HandleTextEditingCommand);
    SetMenuRow(kFirstCharacterCommand, kLastCharacterCommand, HandleTextEditingCommand);
    SetMenuRow(kFirstSymbolCommand, kDeleteAllSearchesCommand, HandleTextEditingCommand);
    rawEditHooks.openHelpTopic = OpenHelpTopic;
}

}  // namespace qm
