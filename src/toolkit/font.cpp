#include "toolkit/font.h"
#include "toolkit/base_state.h"

#include <QFont>
#include <QFontDatabase>
#include <QSet>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <thread>

namespace tk {

namespace {

// A stand-in for a font name the program uses: the first available candidate
// wins; extraStyle adds FontStyle bits (an upright family standing in for an
// italic design).
struct FontCandidate {
    const char* family;
    int extraStyle;
};

struct FontAlias {
    const char* name;
    std::array<FontCandidate, 2> candidates;
};

// Names from macOS and Windows mapped onto the families that the Debian
// packages in scripts/deps.sh install (DejaVu, Liberation, URW base 35).
constexpr FontAlias kFontAliases[] = {
    {"Lucida Grande", {{{"DejaVu Sans", 0}, {nullptr, 0}}}},
    {"Menlo", {{{"DejaVu Sans Mono", 0}, {nullptr, 0}}}},
    {"Arial", {{{"Liberation Sans", 0}, {nullptr, 0}}}},
    {"Helvetica", {{{"Liberation Sans", 0}, {nullptr, 0}}}},
    {"Courier New", {{{"Liberation Mono", 0}, {nullptr, 0}}}},
    {"Courier", {{{"Liberation Mono", 0}, {nullptr, 0}}}},
    {"Times New Roman", {{{"Liberation Serif", 0}, {nullptr, 0}}}},
    {"Times", {{{"Liberation Serif", 0}, {nullptr, 0}}}},
    // Z003 exists only as an italic; asking for it upright lets Qt's
    // matcher wander off to another family.
    {"Lucida Handwriting", {{{"Z003", kFontItalic}, {"DejaVu Serif", kFontItalic}}}},
    {"Brush Script MT Italic", {{{"Z003", kFontItalic}, {"DejaVu Serif", kFontItalic}}}},
};

struct FontSlot {
    bool loaded = false;
    QString family;
    double size = 0;
    int style = 0;
};

struct FontState {
    std::mutex mutex;
    std::array<FontSlot, kFontSlots> slots;
    bool familiesCached = false;
    QSet<QString> families;  // lower case
    // While it runs it fills `families` alone; whoever wants them joins it.
    std::thread familyReader;
    // Loads fontconfig's own files; the family reader takes it over and
    // waits for it, so that the configuration is read once.
    std::thread configLoader;
    std::function<bool(const QString&)> availableForTest;
    ~FontState() { JoinReader(); }
    void JoinReader() {
        if (configLoader.joinable()) configLoader.join();
        if (!familyReader.joinable()) return;
        familyReader.join();
        familiesCached = true;
    }
};

FontState& FontModuleState() {
    static FontState state;
    return state;
}

const FontAlias* FindAlias(const QString& name) {
    const QString trimmed = name.trimmed();
    for (const FontAlias& alias : kFontAliases) {
        if (trimmed.compare(QLatin1String(alias.name), Qt::CaseInsensitive) == 0) return &alias;
    }
    return nullptr;
}

QFont MakeFont(const QString& family, double pointSize, int style) {
    QFont font(family);
    font.setPointSizeF(pointSize > 0 ? pointSize : 10.0);
    font.setBold((style & kFontBold) != 0);
    font.setItalic((style & kFontItalic) != 0);
    font.setUnderline((style & kFontUnderline) != 0);
    font.setStrikeOut((style & kFontStrikeOut) != 0);
    // Identical metrics at every scale and on every output: no hinting,
    // kerning always on.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// Qt names a family installed by several foundries "Family [foundry]".
QString WithoutFoundry(const QString& family) {
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return (bracket > 0 && family.endsWith(QLatin1Char(']'))) ? family.left(bracket) : family;
}

// Costs the first reading of the font configuration: tens of milliseconds.
// Qt lists three names of its own that it matches to another family; they
// are no family of the machine.
void ReadFamilies(QSet<QString>& families) {
    static const QLatin1String kQtStandIns[] = {QLatin1String("sans serif"), QLatin1String("serif"),
                                                QLatin1String("monospace")};
    for (const QString& installed : QFontDatabase::families()) {
        const QString family = WithoutFoundry(installed).toLower();
        if (std::find(std::begin(kQtStandIns), std::end(kQtStandIns), family) == std::end(kQtStandIns))
            families.insert(family);
    }
}

// The real check behind the seam; caller holds the mutex.
bool FamilyInstalled(FontState& state, const QString& family) {
    if (state.availableForTest) return state.availableForTest(family);
    state.JoinReader();
    if (!state.familiesCached) {
        ReadFamilies(state.families);
        state.familiesCached = true;
    }
    // The list alone answers: Qt matches every other family it lists to
    // itself, and matching a font would load a face, a millisecond of the
    // launch for each family asked.
    return state.families.contains(family.toLower());
}

// The family and extra style that name stands for, or an empty family when
// nothing available stands for it. Caller holds the mutex.
FontCandidate Resolve(FontState& state, const QString& name, QString* family) {
    const QString trimmed = name.trimmed();
    if (const FontAlias* alias = FindAlias(trimmed)) {
        for (const FontCandidate& candidate : alias->candidates) {
            if (candidate.family == nullptr) break;
            const QString stand = QLatin1String(candidate.family);
            if (FamilyInstalled(state, stand)) {
                *family = stand;
                return candidate;
            }
        }
        family->clear();
        return {nullptr, 0};
    }
    if (!trimmed.isEmpty() && FamilyInstalled(state, trimmed)) {
        *family = trimmed;
        return {nullptr, 0};
    }
    family->clear();
    return {nullptr, 0};
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kFontSlots; }

}  // namespace

QString ResolveFontAlias(const QString& name) {
    const FontAlias* alias = FindAlias(name);
    return alias ? QLatin1String(alias->candidates[0].family) : name.trimmed();
}

bool FontFamilyAvailable(const QString& name) {
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    QString family;
    Resolve(state, name, &family);
    return !family.isEmpty();
}

void SetFontAvailabilityForTest(std::function<bool(const QString&)> available) {
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    state.availableForTest = std::move(available);
}

bool LoadFont(int slot, const QString& name, int pointSize, int style) {
    if (!ValidSlot(slot)) return false;
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    FontSlot& target = state.slots[size_t(slot)];
    target = FontSlot();
    QString family;
    const FontCandidate candidate = Resolve(state, name, &family);
    if (family.isEmpty()) return false;
    target.loaded = true;
    target.family = family;
    target.size = pointSize > 0 ? pointSize : 10;
    target.style = style | candidate.extraStyle;
    return true;
}

bool FontLoaded(int slot) {
    if (!ValidSlot(slot)) return false;
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    return state.slots[size_t(slot)].loaded;
}

void FreeFont(int slot) {
    if (!ValidSlot(slot)) return;
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    state.slots[size_t(slot)] = FontSlot();
}

double FontSlotSize(int slot) {
    if (!ValidSlot(slot)) return 0;
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    return state.slots[size_t(slot)].size;
}

QString FontSlotFamily(int slot) {
    if (!ValidSlot(slot)) return {};
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    return state.slots[size_t(slot)].family;
}

QFont SlotFont(int slot, double pointSize) {
    FontSlot copy;
    if (ValidSlot(slot)) {
        FontState& state = FontModuleState();
        std::lock_guard lock(state.mutex);
        copy = state.slots[size_t(slot)];
    }
    if (!copy.loaded) return MakeFont(QString(), pointSize > 0 ? pointSize : 10, 0);
    return MakeFont(copy.family, pointSize > 0 ? pointSize : copy.size, copy.style);
}

void StartLoadingFontConfiguration() {
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    if (state.familiesCached || state.familyReader.joinable() || state.configLoader.joinable()) return;
    state.configLoader = std::thread([] { FcInit(); });
}

void StartReadingFontFamilies() {
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    if (state.familiesCached || state.familyReader.joinable()) return;
    state.familyReader = std::thread([&state, config = std::move(state.configLoader)]() mutable {
        if (config.joinable()) config.join();
        ReadFamilies(state.families);
    });
}

void FinishReadingFontFamilies() {
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    state.JoinReader();
}

void FreeAllFonts() {
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    state.JoinReader();
    state.slots = {};
    state.familiesCached = false;
    state.families.clear();
}

}  // namespace tk

namespace tk::detail {

// The loaded slots stay (see toolkit_state.h); only the test seam goes.
void ResetFontState() {
    FontState& state = FontModuleState();
    std::lock_guard lock(state.mutex);
    state.availableForTest = nullptr;
}

}  // namespace tk::detail
