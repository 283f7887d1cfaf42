// The command line on any arguments (zero bytes between them; the first is
// the password the program's own restart would hand over in the environment):
// every list of arguments is read or refused with a message, and the handed
// over password never stays in the environment.

#include "fuzz_support.h"

#include "app/app_state.h"
#include "app/command_line.h"
#include "model/session_state.h"
#include "model/signed_in.h"

#include <cstdlib>
#include <cstring>

using namespace qm;

namespace {

// The variable lives in one block of ours (putenv keeps the block itself), so
// that runs do not pile up the copies setenv would keep of every value.
void HandOverPassword(const QByteArray& password) {
    static char block[4096];
    if (password.isEmpty()) return;
    const QByteArray entry = (QByteArray(kPasswordEnvironmentVariable) + '=' + password).left(sizeof block - 1);
    std::memcpy(block, entry.constData(), size_t(entry.size()) + 1);
    putenv(block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    startupMessages.hook = [](const QString&, const QString&) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QList<QByteArray> fields = fuzz::Bytes(data, size).split('\0');
    HandOverPassword(fields.takeFirst());
    QStringList parameters;
    for (const QByteArray& field : std::as_const(fields)) parameters.append(QString::fromLocal8Bit(field));

    loginDetails.reset();
    signedIn.reset();
    dataFolders.reset();
    ReadCommandLineFrom(parameters);
    fuzz::FuzzCheck(std::getenv(kPasswordEnvironmentVariable) == nullptr, "the handed-over password is taken");
    return 0;
}
