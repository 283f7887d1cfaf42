#pragma once

// Lays the glyph widths of the standard fonts' AFM metric files out as the
// 256-entry tables the PDF writer measures text with, and writes those tables
// as C++ source. Used once by the afmwidths tool, and by a test that checks
// the tables in the source against the metric files.

#include <array>
#include <string>
#include <vector>

namespace afmwidths {

// Where fonts-urw-base35 installs its metric files.
inline constexpr const char* kDefaultAfmFolder = "/usr/share/fonts/type1/urw-base35";

struct AfmGlyph {
    int code = -1;  // in the font's built-in encoding; -1 = not encoded
    int width = 0;
    std::string name;
};

enum class Layout {
    WinAnsi,  // by the glyph WinAnsiEncoding puts at each code
    BuiltIn,  // by the font's own encoding
};

struct StandardFont {
    const char* pdfName;  // e.g. "Helvetica-Bold"
    const char* afmFile;  // metric file of a font with the same widths
    Layout layout;
    int controlWidth;  // entries 0-31 of a built-in layout (WinAnsi ones take the space's width)
    // A glyph the metric file encodes elsewhere than the standard font does,
    // and its code in the standard font's encoding; null = none.
    const char* movedGlyph = nullptr;
    int movedToCode = 0;
};

// The ten standard fonts whose widths differ from glyph to glyph, in the
// order the generated table lists them.
const std::vector<StandardFont>& VariableWidthFonts();

// Reads the "C code ; WX width ; N name ;" lines of an AFM file. False with
// `error` set when the file cannot be read or holds no glyph.
bool ReadAfm(const std::string& path, std::vector<AfmGlyph>& glyphs, std::string& error);

// The 256 widths of `font` from its metrics. False with `error` set when a
// glyph the layout needs is missing.
bool LayOutWidths(const StandardFont& font, const std::vector<AfmGlyph>& glyphs,
                  std::array<int, 256>& widths, std::string& error);

// Reads and lays out every font of VariableWidthFonts from `folder`.
bool ReadAllWidths(const std::string& folder, std::vector<std::array<int, 256>>& tables,
                   std::string& error);

// The C++ source of the writer's width tables.
std::string WidthsSource(const std::vector<std::array<int, 256>>& tables);

}  // namespace afmwidths
