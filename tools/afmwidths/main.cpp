// Writes src/pdf/pdf_standard_font_widths.cpp from the AFM files of the
// standard fonts' metric-compatible URW clones:
//   qm_afmwidths [afm folder] > src/pdf/pdf_standard_font_widths.cpp

#include "afm_widths.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : afmwidths::kDefaultAfmFolder;
    std::vector<std::array<int, 256>> tables;
    std::string error;
    if (!afmwidths::ReadAllWidths(folder, tables, error)) {
        std::cerr << "afmwidths: " << error << "\n";
        return 1;
    }
    std::cout << afmwidths::WidthsSource(tables);
    return 0;
}
