/*
 * Puts the legacy reports back to their starting state.
 */
#include "exchange/exchange_state.h"

#include "exchange/legacy_reports_state.h"

namespace qm {

void ResetExchangeState() { legacyReports.reset(); }

}  // namespace qm
