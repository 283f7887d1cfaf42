#include "app/dictionary_start.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "model/session_state.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/threads.h"

namespace qm {

void DictionaryLoaderMain(void* block) {
    const std::unique_ptr<QByteArray> words(static_cast<QByteArray*>(block));
    LoadDictionaryThread(*words);
}

namespace {

struct LoaderStart {
    ResourcePack pack;
    DictionaryLoaderProc loader;
    QStringList imageFiles;
    quint32 wordListCrc;
};

// Whether the file's trailer names the word list of CRC `crc`.
bool MadeFrom(const unsigned char* file, qsizetype size, quint32 crc) {
    if (size < kDictionaryImageTrailer) return false;
    const unsigned char* trailer = file + size - kDictionaryImageTrailer;
    const quint32 made = quint32(trailer[0]) | quint32(trailer[1]) << 8 | quint32(trailer[2]) << 16 |
                         quint32(trailer[3]) << 24;
    return made == crc && std::memcmp(trailer + 4, kDictionaryImageTag, 4) == 0;
}

// Maps the image for the rest of the run (lookups point into it) and hands
// it over; false, with nothing mapped, when it is missing, cannot be read or
// was made from another word list.
bool LoadImageFile(const QString& name, quint32 wordListCrc) {
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    void* image = MAP_FAILED;
    if (::fstat(fd, &status) == 0 && status.st_size > 0)
        image = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (image == MAP_FAILED) return false;
    // Lookups land anywhere: read no more than the page each one touches.
    ::madvise(image, size_t(status.st_size), MADV_RANDOM);
    const auto* bytes = static_cast<const unsigned char*>(image);
    const auto size = qsizetype(status.st_size);
    if (MadeFrom(bytes, size, wordListCrc) && LoadDictionaryImage(bytes, size - kDictionaryImageTrailer)) return true;
    ::munmap(image, size_t(status.st_size));
    return false;
}

bool LoadFirstImage(const QStringList& files, quint32 wordListCrc) {
    for (const QString& file : files)
        if (LoadImageFile(file, wordListCrc)) return true;
    return false;
}

// The loader's thread: the word list is unpacked here, off the
// user-interface thread, then handed to the loader. One that cannot be
// unpacked leaves spelling off for the run.
void UnpackAndLoad(void* start) {
    const std::unique_ptr<LoaderStart> given(static_cast<LoaderStart*>(start));
    // A loader of the caller's own is handed the word list itself.
    if (given->loader == DictionaryLoaderMain && LoadFirstImage(given->imageFiles, given->wordListCrc)) {
        spellingFlags.loaderAtWork.store(0, std::memory_order_release);
        return;
    }
    QByteArray words = LoadPackEntryOnAnyThread(given->pack, QString::fromLatin1(kDictionaryEntry));
    if (!words.isNull()) given->loader(new QByteArray(std::move(words)));
    spellingFlags.loaderAtWork.store(0, std::memory_order_release);
}

// Waits for lookups only: once dictionaryReady is set the loader's remaining
// work (the phonetic keys) goes on beside the windows. A loader that ends
// without setting it ends the wait too.
bool WaitForLookups(tk::ThreadHandle thread, int waitMs) {
    if (waitMs <= 0) return DictionaryIsReady();
    const qint64 start = tk::MonotonicMs();
    for (;;) {
        if (DictionaryIsReady() || tk::JoinThread(thread, 1)) return true;
        if (tk::MonotonicMs() - start >= waitMs) return DictionaryIsReady();
    }
}

}  // namespace

QStringList DictionaryImageFiles(const QString& programFolder) {
    const QString folder = QDir::cleanPath(programFolder) + QLatin1Char('/');
    const QString name = QString::fromLatin1(kDictionaryImageFile);
    return {folder + name, QDir::cleanPath(folder + QStringLiteral("../share/quillmark/")) + QLatin1Char('/') + name};
}

DictionaryStart StartDictionaryLoader(const ResourcePack& pack, int waitMs, DictionaryLoaderProc loader,
                                      const QString& programFolder) {
    spellingState.reset();
    if (FindPackEntry(pack, QString::fromLatin1(kDictionaryEntry)) == nullptr) return DictionaryStart::Missing;
    spellingState.dictionaryWords.clear();

    // The image is made from the program's own word list: another pack's
    // list is unpacked.
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    const QStringList imageFiles = pack.lasting && !folder.isEmpty() ? DictionaryImageFiles(folder) : QStringList();
    const quint32 wordListCrc = FindPackEntries(pack, {QString::fromLatin1(kDictionaryEntry)}).front().crc;
    // The thread owns its start from here on.
    auto* start = new LoaderStart{pack, loader, imageFiles, wordListCrc};
    spellingFlags.loaderAtWork.store(1, std::memory_order_release);
    const tk::ThreadHandle thread = tk::StartThread(UnpackAndLoad, start, kDictionaryLoaderStack);
    if (thread == 0) {
        spellingFlags.loaderAtWork.store(0, std::memory_order_release);
        delete start;
        return DictionaryStart::NoThread;
    }
    startupResources.dictionaryLoaderThread = thread;
    return WaitForLookups(thread, waitMs) ? DictionaryStart::Ready : DictionaryStart::Loading;
}

void DictionaryIdleWork(const std::function<void()>& markReportTextItemsForRedraw) {
    if (spellingFlags.spellingRedrawPending.exchange(0, std::memory_order_acq_rel) != 0) {
        if (markReportTextItemsForRedraw) markReportTextItemsForRedraw();
    }
    if (DictionaryIsReady() && spellingFlags.userWordsAdded.load(std::memory_order_acquire) == 0) {
        AddDictionaryWords(spellingState.userSpelling);
        spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
    }
}

}  // namespace qm
