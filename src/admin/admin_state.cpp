// Puts every global of this folder back to its start value.
#include "admin/admin_state.h"

#include "admin/image_dialog_state.h"
#include "admin/record_dialogs_state.h"
#include "admin/settings_copies_state.h"
#include "admin/teacher_dialogs_state.h"
#include "admin/unclear_adds.h"

namespace qm {

void ResetAdminState() {
    imageDialogState.reset();
    recordDialogs.reset();
    settingsCopies.reset();
    teacherDialogs.reset();
    banksEdit.reset();
    unclearAdds.reset();
}

}  // namespace qm
