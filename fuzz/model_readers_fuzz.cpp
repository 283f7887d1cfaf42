// The model's readers of layout and page texts on any input, one target per
// reader (fuzz::kChoice names it): section lists and their fields, custom
// surface scripts, the normal layout, and the paragraph cache's files.

#include "fuzz_support.h"

#include "model/normal_layout.h"
#include "model/paragraph_cache.h"
#include "model/report_documents.h"
#include "model/section_list.h"
#include "model/surface_script.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

using namespace qm;

namespace {

constexpr int kFieldsRead = 12;

// A section list's records, each record's fields and its text.
void SectionList(const QByteArray& bytes) {
    const QString list = fuzz::Utf8Text(bytes);
    for (const QString& record : UsedSectionRecords(list)) {
        fuzz::FuzzCheck(!IsSwitchedOff(record), "a used record is not switched off");
        for (int n = 0; n <= kFieldsRead; ++n) GetNthField(record, n, QStringLiteral(","));
        SectionNumber(GetNthField(record, 1, QStringLiteral(",")));
        DecodeSectionText(record);
    }
    SectionTypeName(SectionNumber(list));
}

// Each line of a script split, its fields read.
void SurfaceScript(const QByteArray& bytes) {
    const QString script = fuzz::Utf8Text(bytes);
    const QStringList lines = SurfaceScriptLines(script);
    fuzz::FuzzCheck(lines.size() >= 1, "a script has a line");
    for (const QString& line : lines) {
        SurfaceScriptLine read;
        if (!ReadSurfaceScriptLine(line, read)) continue;
        IsSurfaceImageCommand(read.command);
        for (int k = 1; k <= kFieldsRead; ++k) SurfaceScriptField(read.arguments, k);
    }
}

void NormalLayout(const QByteArray& bytes) { UsedSectionRecords(ExpandNormalLayout(fuzz::Utf8Text(bytes))); }

// Removed again when the process ends.
QTemporaryDir& CacheFolder() {
    static QTemporaryDir folder;
    return folder;
}

// A cache file's bytes read as a paragraph, which is written and read back.
void ParagraphCache(const QByteArray& bytes) {
    const QString path = CacheFolder().path() + QStringLiteral("/paragraph.txt");
    QFile file(path);
    fuzz::FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be written");
    file.write(bytes);
    file.close();
    ParagraphRecord record;
    if (!ReadParagraphCacheFile(path, record)) return;
    fuzz::FuzzCheck(WriteParagraphCacheFile(path, record), "a paragraph read can be written");
    ParagraphRecord again;
    fuzz::FuzzCheck(ReadParagraphCacheFile(path, again), "a paragraph written reads back");
}

struct Reader {
    const char* name;
    void (*run)(const QByteArray& bytes);
};

constexpr Reader kReaders[] = {
    {"section_list", SectionList},
    {"surface_script", SurfaceScript},
    {"normal_layout", NormalLayout},
    {"paragraph_cache", ParagraphCache},
};

const Reader* chosen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    fuzz::FuzzCheck(CacheFolder().isValid(), "a temporary folder");
    chosen = fuzz::ChosenEntry(kReaders, "the target names a reader");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    chosen->run(fuzz::Bytes(data, size));
    return 0;
}
