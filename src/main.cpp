#include "toolkit/application.h"

int main(int argc, char** argv) {
    tk::InitApplication(argc, argv);
    return tk::RunShellWindow("Quillmark");
}
