// Plays the program in the update tests: records how it was started in
// "<its path>.ran" (one line per argument, then the restart password from
// the environment, then "end"), and nothing else.

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string report = std::string(argv[0]) + ".ran";
    std::FILE* out = std::fopen(report.c_str(), "w");
    if (out == nullptr) return 1;
    for (int i = 1; i < argc; ++i) std::fprintf(out, "arg %s\n", argv[i]);
    const char* password = std::getenv("QUILLMARK_SIGNIN_PASSWORD");
    std::fprintf(out, "password %s\n", password != nullptr ? password : "<none>");
    std::fprintf(out, "end\n");
    std::fclose(out);
    return 0;
}
