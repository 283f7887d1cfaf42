// qm_word_image: writes the spelling dictionary's listed words ready-made to
// a file of their own, which the program maps when its dictionary loads
// (app/dictionary_start.h) instead of carrying it in every executable.
//
//   qm_word_image --words FILE --output FILE
//
// FILE is a word list (UTF-8, one word a line), the one the pack's
// "dictionary.dat" is made from (app/dictionary_start.h tells the layout).

#include "dictionary_builder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>

#include <zlib.h>

namespace {

constexpr qsizetype kPage = 4096;

int Fail(const QString& message) {
    std::fprintf(stderr, "qm_word_image: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString words, output;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--words"))
            words = args[i + 1];
        else if (args[i] == QLatin1String("--output"))
            output = args[i + 1];
        else
            return Fail(QStringLiteral("unknown option ") + args[i]);
    }
    if (words.isEmpty() || output.isEmpty() || args.size() % 2 == 0)
        return Fail(QStringLiteral("usage: qm_word_image --words FILE --output FILE"));

    QFile list(words);
    if (!list.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + words);
    QByteArray data;
    int skipped = 0;
    QString error;
    if (!qm::BuildDictionaryData(list.readAll(), data, skipped, error)) return Fail(error);
    // After the image, the CRC-32 of the word list data it was made from and
    // a tag: the program takes the image only when that matches its packed
    // "dictionary.dat", so an image left from another build is passed over.
    QByteArray image = qm::BuildDictionaryImage(data);
    const auto crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(data.constData()), z_size_t(data.size())));
    for (int i = 0; i < 4; ++i) image.append(char((crc >> (8 * i)) & 0xFF));
    image.append("QMWC", 4);

    // Written a page at a time: the system caches what one write brings as
    // one block and maps a block whole at the first touch, so written at once
    // the program would hold megabytes of the image after its first lookups
    // instead of the pages they read.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly)) return Fail(QStringLiteral("cannot write ") + output);
    for (qsizetype at = 0; at < image.size(); at += kPage) {
        const qsizetype size = std::min(kPage, image.size() - at);
        if (file.write(image.constData() + at, size) != size || !file.flush())
            return Fail(QStringLiteral("cannot write ") + output);
    }
    if (!file.commit()) return Fail(QStringLiteral("cannot write ") + output);
    return 0;
}
