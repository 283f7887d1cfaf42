#pragma once

// What the fuzz targets share: the start-up of the logic layers, sinks that
// take every message without showing it, and ways to read the fuzzer's bytes
// as the program's inputs. A target that finds a broken promise calls
// FuzzCheck, which aborts, so libFuzzer keeps the input.

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core_state.h"
#include "core/sinks.h"

namespace qm::fuzz {

// What a target built from a shared source fuzzes (a fill, a group of text
// functions, a part of the spelling code): the source is compiled once and
// each target links a one-line definition of its own.
extern const char kChoice[];

// Every message is taken as shown (Ok), every question as closed (Cancel),
// and a wait returns at once: nothing may block a run.
inline void InstallSilentSinks() {
    sinks.reset();
    sinks.show = [](const Notice&) { return int(kAnswerOk); };
    sinks.ask = [](const Notice&) { return int(kAnswerCancel); };
    sinks.progress = [](const QString&, int, int) {};
    sinks.requestStarted = [] {};
    sinks.requestTick = [](int, int) {};
    struct NoPump final : EventPump {
        void Pump(int, const std::atomic<int>*) override {}
    };
    static NoPump noPump;
    eventPump.install(&noPump);
}

// The logic layers run under QCoreApplication, as in the program and the
// tests, unless the target started another; the fuzzer's own arguments are kept away from Qt. The school's and
// the archive's keys are set, so that enciphered values are deciphered.
inline void StartLogicLayers() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // A target that draws has started its QGuiApplication already.
    if (QCoreApplication::instance() == nullptr) static QCoreApplication application(argc, argv);
    InstallSilentSinks();
    schoolKeyBuffer.store("0123456789abcdef0123456789abcdef");
    archiveKeyBuffer.store("fedcba9876543210fedcba9876543210");
}

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString Utf8Text(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

// The input cut at its first `count` - 1 zero bytes into `count` fields (the
// last keeps the rest, zero bytes and all); missing fields are empty. Zero
// separates them because no field a program receives this way (command-line
// arguments, keys, names) can hold one.
inline QList<QByteArray> Fields(const QByteArray& bytes, int count) {
    QList<QByteArray> fields;
    qsizetype from = 0;
    while (fields.size() < count - 1) {
        const qsizetype zero = bytes.indexOf('\0', from);
        if (zero < 0) break;
        fields.append(bytes.mid(from, zero - from));
        from = zero + 1;
    }
    fields.append(bytes.mid(from));
    while (fields.size() < count) fields.append(QByteArray());
    return fields;
}

// A promise of the code under test did not hold for this input.
inline void FuzzCheck(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// The entry of a target table whose name is the one this target was built
// for; aborts when none is, since a misspelt name would fuzz nothing.
template <class Entry, std::size_t N>
const Entry* ChosenEntry(const Entry (&table)[N], const char* promise) {
    for (const Entry& entry : table)
        if (std::strcmp(entry.name, kChoice) == 0) return &entry;
    FuzzCheck(false, promise);
    return nullptr;
}

}  // namespace qm::fuzz

// Every target's start-up: the logic layers and silent sinks.
#define QM_FUZZ_START_LOGIC_LAYERS                                  \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {            \
        qm::fuzz::StartLogicLayers();                               \
        return 0;                                                   \
    }
