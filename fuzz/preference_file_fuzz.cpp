// The preference-file reader on any bytes: every file reads as lines, what the
// program writes of them reads back as the same lines, and reads and writes
// by group and key work on whatever was read.

#include "fuzz_support.h"

#include "core/preference_file.h"

#include <algorithm>

using namespace qm;

QM_FUZZ_START_LOGIC_LAYERS

namespace {

constexpr qsizetype kGroupsWalked = 16;
constexpr qsizetype kKeysWalked = 64;

bool SameLines(const PreferenceFile& a, const PreferenceFile& b) {
    return std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(),
                      [](const PreferenceLine& x, const PreferenceLine& y) {
                          return x.kind == y.kind && x.name == y.name && x.value == y.value;
                      });
}

void ReadGroup(PreferenceFile& file, const QString& group) {
    PreferenceGroup(file, group);
    const QStringList keys = PreferenceKeys(file);
    for (const QString& key : keys.mid(0, kKeysWalked)) {
        fuzz::FuzzCheck(PreferenceKeyExists(file, key), "a listed key exists");
        ReadPreferenceString(file, key);
        ReadPreferenceInteger(file, key);
        ReadPreferenceDouble(file, key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PreferenceFile file;
    ParsePreferenceBytes(file, fuzz::Bytes(data, size));

    for (const bool separated : {false, true}) {
        file.groupSeparator = separated;
        PreferenceFile again;
        ParsePreferenceBytes(again, PreferenceFileBytes(file));
        fuzz::FuzzCheck(SameLines(file, again), "written lines read back the same");
    }

    ReadGroup(file, QString());
    const QStringList groups = PreferenceGroups(file);
    for (const QString& group : groups.mid(0, kGroupsWalked)) {
        fuzz::FuzzCheck(PreferenceGroupExists(file, group), "a listed group exists");
        ReadGroup(file, group);
    }

    // A write into the last group read is read back; removing it takes it away.
    const QString key = QStringLiteral("FuzzKey");
    WritePreferenceString(file, key, QStringLiteral("value"));
    fuzz::FuzzCheck(ReadPreferenceString(file, key) == QLatin1String("value"), "a written key reads back");
    RemovePreferenceKey(file, key);
    if (!groups.isEmpty()) RemovePreferenceGroup(file, groups.first());
    return 0;
}
