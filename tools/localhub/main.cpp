// localhub: the local stand-in of the school's online service.

#include "hub.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The signal handler receives only the signal's number, so it reaches the hub through this
// pointer, which stays null until Start has succeeded.
localhub::Hub* running = nullptr;
void OnSignal(int) {
    if (running) running->Stop();
}

void Usage() {
    std::fprintf(stderr,
                 "usage: localhub --db FILE --fixture FILE [--host ADDR] [--primary PORT] [--secondary PORT]\n"
                 "                [--control PORT] [--version TEXT] [--tls-dir DIR [--ai PORT]]\n"
                 "Ports of 0 (the default) pick free ports; the chosen ones are printed on one line.\n"
                 "--tls-dir starts the AI fake over TLS, its certificate made in DIR (ai-cert.pem).\n");
}
}  // namespace

int main(int argc, char** argv) {
    localhub::Options options;
    options.database = "localhub.sqlite";
    // Arguments go in pairs, so a flag without a value, such as a last "--ai", ends with the usage
    // text and exit code 2.
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) { Usage(); return 2; }
        // std::atoi turns port text that is no number into 0, which asks for a free port.
        if (arg == "--db") options.database = value;
        else if (arg == "--fixture") options.fixture = value;
        else if (arg == "--host") options.host = value;
        else if (arg == "--primary") options.primaryPort = std::atoi(value);
        else if (arg == "--secondary") options.secondaryPort = std::atoi(value);
        else if (arg == "--control") options.controlPort = std::atoi(value);
        else if (arg == "--version") options.clientVersion = value;
        else if (arg == "--tls-dir") options.tlsDir = value;
        else if (arg == "--ai") options.aiPort = std::atoi(value);
        else { Usage(); return 2; }
    }
    localhub::Hub hub(options);
    std::string error;
    if (!hub.Start(error)) {
        std::fprintf(stderr, "localhub: %s\n", error.c_str());
        return 1;
    }
    // Set before the handlers are installed, so that a signal finds the hub to stop.
    running = &hub;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("primary=%d secondary=%d control=%d", hub.PrimaryPort(), hub.SecondaryPort(), hub.ControlPort());
    if (hub.AiPort() > 0) std::printf(" ai=%d", hub.AiPort());
    std::printf("\n");
    // Into a pipe stdout is buffered, and Wait blocks next; without the flush a script waiting for
    // the port numbers would not see them.
    std::fflush(stdout);
    hub.Wait();
    return 0;
}
