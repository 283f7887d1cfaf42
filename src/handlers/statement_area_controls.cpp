#include "handlers/statement_area_controls.h"

namespace qm {

void HandleGroupBarControl(const tk::Event&) {}
void HandleStatementAreaControl(const tk::Event&) {}

}  // namespace qm
