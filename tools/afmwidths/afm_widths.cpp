#include "afm_widths.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace afmwidths {

namespace {

// WinAnsiEncoding as the PDF reference lists it: the glyph name at each code
// from 32 up; null where the encoding leaves the code empty. Codes below 32
// are left to the layout.
constexpr const char* kWinAnsiFrom32[] = {
    // 32
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    // 48
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    // 64
    "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    // 80
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    // 96
    "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    // 112
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde", nullptr,
    // 128
    "Euro", nullptr, "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", nullptr, "Zcaron", nullptr,
    // 144
    nullptr, "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", nullptr, "zcaron", "Ydieresis",
    // 160
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered",
    "macron",
    // 176
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph",
    "periodcentered", "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter",
    "onehalf", "threequarters", "questiondown",
    // 192
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    // 208
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    // 224
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    // 240
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
};
static_assert(std::size(kWinAnsiFrom32) == 224, "one name (or null) for every code from 32 to 255");

// The width the writer gives the codes WinAnsiEncoding leaves empty.
constexpr int kEmptyCodeWidth = 350;

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// One "C 65 ; WX 667 ; N A ; B ..." line; false when it is not a glyph line
// with a code and a width.
bool ParseGlyphLine(const std::string& line, AfmGlyph& glyph) {
    bool haveCode = false;
    bool haveWidth = false;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ';')) {
        std::istringstream words(Trimmed(field));
        std::string key;
        words >> key;
        if (key == "C")
            haveCode = static_cast<bool>(words >> glyph.code);
        else if (key == "WX" || key == "W0X")
            haveWidth = static_cast<bool>(words >> glyph.width);
        else if (key == "N")
            words >> glyph.name;
    }
    return haveCode && haveWidth;
}

}  // namespace

const std::vector<StandardFont>& VariableWidthFonts() {
    static const std::vector<StandardFont> fonts = {
        {"Helvetica", "NimbusSans-Regular.afm", Layout::WinAnsi, 0},
        {"Helvetica-Bold", "NimbusSans-Bold.afm", Layout::WinAnsi, 0},
        {"Helvetica-Oblique", "NimbusSans-Italic.afm", Layout::WinAnsi, 0},
        {"Helvetica-BoldOblique", "NimbusSans-BoldItalic.afm", Layout::WinAnsi, 0},
        {"Times-Roman", "NimbusRoman-Regular.afm", Layout::WinAnsi, 0},
        {"Times-Bold", "NimbusRoman-Bold.afm", Layout::WinAnsi, 0},
        {"Times-Italic", "NimbusRoman-Italic.afm", Layout::WinAnsi, 0},
        {"Times-BoldItalic", "NimbusRoman-BoldItalic.afm", Layout::WinAnsi, 0},
        // The URW clone puts the apple at 128; the standard Symbol font has it at 240.
        {"Symbol", "StandardSymbolsPS.afm", Layout::BuiltIn, 250, "apple", 240},
        {"ZapfDingbats", "D050000L.afm", Layout::BuiltIn, 0},
    };
    return fonts;
}

bool ReadAfm(const std::string& path, std::vector<AfmGlyph>& glyphs, std::string& error) {
    glyphs.clear();
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    bool inMetrics = false;
    std::string line;
    while (std::getline(file, line)) {
        line = Trimmed(line);
        if (line.rfind("StartCharMetrics", 0) == 0) {
            inMetrics = true;
        } else if (line.rfind("EndCharMetrics", 0) == 0) {
            break;
        } else if (inMetrics) {
            AfmGlyph glyph;
            if (ParseGlyphLine(line, glyph))
                glyphs.push_back(glyph);
        }
    }
    if (glyphs.empty()) {
        error = "no glyph metrics in " + path;
        return false;
    }
    return true;
}

bool LayOutWidths(const StandardFont& font, const std::vector<AfmGlyph>& glyphs,
                  std::array<int, 256>& widths, std::string& error) {
    widths.fill(0);
    if (font.layout == Layout::BuiltIn) {
        for (int c = 0; c < 32; ++c)
            widths[c] = font.controlWidth;
        for (const AfmGlyph& glyph : glyphs) {
            int code = glyph.code;
            if (font.movedGlyph && glyph.name == font.movedGlyph)
                code = font.movedToCode;
            if (code >= 0 && code < 256)
                widths[code] = glyph.width;
        }
        return true;
    }

    std::map<std::string, int> byName;
    for (const AfmGlyph& glyph : glyphs)
        byName.emplace(glyph.name, glyph.width);
    for (int c = 32; c < 256; ++c) {
        const char* name = kWinAnsiFrom32[c - 32];
        if (!name) {
            widths[c] = kEmptyCodeWidth;
            continue;
        }
        const auto found = byName.find(name);
        if (found == byName.end()) {
            error = std::string(font.pdfName) + " has no glyph " + name;
            return false;
        }
        widths[c] = found->second;
    }
    // Control codes take the width of the space.
    for (int c = 0; c < 32; ++c)
        widths[c] = widths[32];
    return true;
}

bool ReadAllWidths(const std::string& folder, std::vector<std::array<int, 256>>& tables,
                   std::string& error) {
    tables.clear();
    for (const StandardFont& font : VariableWidthFonts()) {
        std::vector<AfmGlyph> glyphs;
        std::array<int, 256> widths{};
        if (!ReadAfm(folder + "/" + font.afmFile, glyphs, error) ||
            !LayOutWidths(font, glyphs, widths, error))
            return false;
        tables.push_back(widths);
    }
    return true;
}

std::string WidthsSource(const std::vector<std::array<int, 256>>& tables) {
    std::ostringstream out;
    out << "// Generated by tools/afmwidths from the AFM files of fonts-urw-base35; do not edit.\n"
           "// Entry c of a table is the advance width of byte code c in thousandths of\n"
           "// the text size.\n\n"
           "#include \"pdf/pdf_standard_font_widths.h\"\n\n"
           "namespace qm {\n\n"
           "const PdfStandardFontWidths pdfStandardFontWidths[kPdfVariableWidthFontCount] = {\n";
    const std::vector<StandardFont>& fonts = VariableWidthFonts();
    for (size_t f = 0; f < tables.size() && f < fonts.size(); ++f) {
        out << "    {\"" << fonts[f].pdfName << "\",\n     {{";
        for (int c = 0; c < 256; ++c) {
            if (c % 16 == 0 && c != 0)
                out << "\n       ";
            out << tables[f][c] << (c == 255 ? "" : c % 16 == 15 ? "," : ", ");
        }
        out << "}}},\n";
    }
    out << "};\n\n}  // namespace qm\n";
    return out.str();
}

}  // namespace afmwidths
