/*
 * Keeps StartProgram's exit code across the toolkit's shutdown and returns it.
 */
#include "app/startup.h"
#include "toolkit/application.h"

int main(int argc, char** argv) {
    const int code = qm::StartProgram(argc, argv);
    tk::ShutdownApplication();
    return code;
}
