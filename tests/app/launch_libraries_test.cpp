// The program's launch waits for no library that only some of its work
// needs: libcurl, OpenSSL and libarchive (with libxml2, nettle and the rest
// it brings) are opened at their first use, not named in the executable.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "support/test_paths.h"

namespace {

QStringList NeededLibraries(const QString& executable) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), executable});
    if (!readelf.waitForFinished(30000) || readelf.exitCode() != 0) return {};
    QStringList needed;
    for (const QString& line : QString::fromLocal8Bit(readelf.readAllStandardOutput()).split(u'\n')) {
        if (!line.contains(QLatin1String("(NEEDED)"))) continue;
        const qsizetype open = line.indexOf(u'['), close = line.indexOf(u']');
        if (open >= 0 && close > open) needed << line.mid(open + 1, close - open - 1);
    }
    return needed;
}

TEST(LaunchLibraries, TheProgramNamesNoLibraryItOpensLater) {
    const QString program = qm_test::BinaryPath(u"/Quillmark");
    if (!QFileInfo::exists(program)) GTEST_SKIP() << "the program is not built in this folder";
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty()) GTEST_SKIP() << "no readelf";
    const QStringList needed = NeededLibraries(program);
    ASSERT_FALSE(needed.isEmpty()) << "readelf listed nothing";
    for (const char* later : {"libarchive", "libcurl", "libcrypto", "libssl"}) {
        SCOPED_TRACE(later);
        for (const QString& library : needed) EXPECT_FALSE(library.startsWith(QLatin1String(later))) << library.toStdString();
    }
}

}  // namespace
