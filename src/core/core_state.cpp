// Puts every global of this folder back to its start value.
#include "core/core_state.h"

#include "core/clock.h"
#include "core/file_writer.h"
#include "core/offline_verifier.h"
#include "core/program_end.h"
#include "core/sinks.h"

namespace qm {

void ResetCoreState() {
    fileWriterFault.reset();
    fileSyncWatch.reset();
    sinks.reset();
    eventPump.reset();
    programClock.reset();
    schoolKeyBuffer.reset();
    archiveKeyBuffer.reset();
    serverCipherIv.reset();
    packLastFound.reset();
    progressState.reset();
    openArchives.reset();
    offlineVerifierSettings.reset();
    programEnd.reset();
}

}  // namespace qm
