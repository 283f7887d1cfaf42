// qm_packer: builds the resource pack from a manifest.
//
//   qm_packer --manifest FILE --resources DIR --output FILE
//             [--tango DIR] [--build-date "YYYY-MM-DD HH:MM:SS"] [--depfile FILE]
//
// Manifest: one entry a line, "#" starts a comment line.
//   NAME METHOD SOURCE
// NAME is the entry name ("\" between folder and file), in double quotes when
// it holds blanks; METHOD is stored, zip or lzma; SOURCE is the rest of the
// line: a file under --resources, "builddate" (u32 seconds since 1970 of the
// build's wall-clock time), "tango:PATH[:hue=DEGREES]" (a 32x32 icon of the
// installed Tango theme), "draw:KIND:ARGS" (drawn here, see icon_painter.h),
// "wordlist:FILE" (the spelling dictionary made from a word list),
// "wordimage:FILE" (its listed words ready-made, to be read in place: stored
// only, padded to start at a 16-byte boundary of the pack) or
// "names:FILE" (the first-name list made from its text; dictionary_builder.h)
// or "FOLDER/*SUFFIX": one entry per file of the folder whose name ends in
// SUFFIX, in name order, the "*" of NAME standing for the rest of the file's
// name. Entries are written in manifest order, so the last line ends up
// nearest the pack end.

#include "dictionary_builder.h"
#include "icon_painter.h"
#include "pack_writer.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

namespace qm {

namespace {

struct Options {
    QString manifest;
    QString resources;
    QString output;
    QString tango = QStringLiteral("/usr/share/icons/Tango");
    QString buildDate;
    QString depfile;
};

struct ManifestLine {
    int number = 0;
    QString name;
    QString method;
    QString source;
};

void Fail(const QString& message) {
    std::fprintf(stderr, "qm_packer: %s\n", qPrintable(message));
}

bool ParseArguments(const QStringList& args, Options& options) {
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == QLatin1String("--manifest"))
            options.manifest = value;
        else if (key == QLatin1String("--resources"))
            options.resources = value;
        else if (key == QLatin1String("--output"))
            options.output = value;
        else if (key == QLatin1String("--tango"))
            options.tango = value;
        else if (key == QLatin1String("--build-date"))
            options.buildDate = value;
        else if (key == QLatin1String("--depfile"))
            options.depfile = value;
        else
            return false;
    }
    return args.size() % 2 == 1 && !options.manifest.isEmpty() && !options.resources.isEmpty() &&
           !options.output.isEmpty();
}

// Splits "NAME METHOD SOURCE"; NAME may be quoted.
bool ParseManifestLine(const QString& text, ManifestLine& line) {
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && text[at].isSpace())
            ++at;
    };
    const auto word = [&] {
        const qsizetype from = at;
        while (at < text.size() && !text[at].isSpace())
            ++at;
        return text.mid(from, at - from);
    };
    skipBlanks();
    if (at < text.size() && text[at] == QLatin1Char('"')) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), at + 1);
        if (close < 0)
            return false;
        line.name = text.mid(at + 1, close - at - 1);
        at = close + 1;
    } else {
        line.name = word();
    }
    skipBlanks();
    line.method = word();
    skipBlanks();
    line.source = text.mid(at).trimmed();
    return !line.name.isEmpty() && !line.method.isEmpty() && !line.source.isEmpty();
}

bool ReadManifest(const QString& path, QList<ManifestLine>& lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("cannot read ") + path);
        return false;
    }
    const QStringList texts = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < texts.size(); ++i) {
        const QString text = texts[i].trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        ManifestLine line;
        line.number = i + 1;
        if (!ParseManifestLine(text, line)) {
            Fail(QStringLiteral("%1:%2: expected NAME METHOD SOURCE").arg(path).arg(line.number));
            return false;
        }
        lines.append(line);
    }
    return true;
}

// The reader matches names without regard to case or slash direction, so two
// entries that differ only so would hide one another.
bool CheckDistinctNames(const QString& path, const QList<ManifestLine>& lines) {
    QSet<QString> seen;
    for (const ManifestLine& line : lines) {
        const QString key = line.name.toLower().replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (seen.contains(key)) {
            Fail(QStringLiteral("%1:%2: duplicate entry %3").arg(path).arg(line.number).arg(line.name));
            return false;
        }
        seen.insert(key);
    }
    return true;
}

// A "*" may also stand in a generated source's arguments ("draw:letters:#555753:***").
bool IsFolderLine(const ManifestLine& line) {
    static const char* const kGenerated[] = {"builddate", "tango:", "draw:", "wordlist:", "names:"};
    for (const char* prefix : kGenerated)
        if (line.source.startsWith(QLatin1String(prefix)))
            return false;
    return line.source.contains(QLatin1Char('*'));
}

// A folder line as the lines of its files. The folder itself is a dependency:
// a file dropped into it changes the pack.
bool ExpandFolderLine(const QString& resources, const ManifestLine& line, QList<ManifestLine>& out,
                      QStringList& dependencies, QString& error) {
    const qsizetype slash = line.source.lastIndexOf(QLatin1Char('/'));
    const QString folder = line.source.left(qMax<qsizetype>(slash, 0));
    const QString pattern = line.source.mid(slash + 1);
    if (!pattern.startsWith(QLatin1Char('*')) || pattern.count(QLatin1Char('*')) != 1 ||
        folder.contains(QLatin1Char('*')) || line.name.count(QLatin1Char('*')) != 1) {
        error = QStringLiteral("a folder source is FOLDER/*SUFFIX and its name holds one \"*\"");
        return false;
    }
    const QString suffix = pattern.mid(1);
    const QDir dir(QDir(resources).filePath(folder));
    dependencies.append(dir.path());
    const QStringList files = dir.entryList(QStringList{pattern}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        error = QStringLiteral("no file matches ") + line.source;
        return false;
    }
    for (const QString& file : files) {
        ManifestLine entry = line;
        entry.name = QString(line.name).replace(QLatin1Char('*'), file.chopped(suffix.size()));
        entry.source = folder.isEmpty() ? file : folder + QLatin1Char('/') + file;
        out.append(entry);
    }
    return true;
}

QByteArray EncodeImage(const QImage& image, const QString& entryName) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = entryName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
                      entryName.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
    const bool ok = jpeg ? image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 90)
                         : image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return ok ? bytes : QByteArray();
}

bool ReadFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

// Wall-clock time of the build as seconds since 1970, the clock read as if it
// were UTC; "now" when no date is given.
quint32 BuildDateSeconds(const QString& text, bool& ok) {
    QDateTime local = QDateTime::currentDateTime();
    if (!text.isEmpty())
        local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ok = local.isValid();
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    return quint32(wall.toSecsSinceEpoch());
}

struct SourceReader {
    const Options& options;
    QStringList dependencies;

    bool Read(const ManifestLine& line, QByteArray& content, QString& error) {
        const QString& source = line.source;
        if (source == QLatin1String("builddate"))
            return BuildDate(content, error);
        if (source.startsWith(QLatin1String("tango:")))
            return Tango(line, source.mid(6), content, error);
        if (source.startsWith(QLatin1String("draw:"))) {
            const QImage image = DrawResource(source.mid(5).split(QLatin1Char(':')), error);
            if (image.isNull())
                return false;
            content = EncodeImage(image, line.name);
            error = QStringLiteral("cannot encode image");
            return !content.isEmpty();
        }
        if (source.startsWith(QLatin1String("wordlist:")))
            return WordList(source.mid(9), content, error);
        if (source.startsWith(QLatin1String("wordimage:")))
            return WordImage(source.mid(10), content, error);
        if (source.startsWith(QLatin1String("names:")))
            return Names(source.mid(6), content, error);
        const QString path = QDir(options.resources).filePath(source);
        dependencies.append(path);
        error = QStringLiteral("cannot read ") + path;
        return ReadFile(path, content);
    }

    // A source file read as the input of a generator; relative to --resources.
    bool ReadSource(const QString& file, QByteArray& bytes, QString& error) {
        const QString path = QDir(options.resources).filePath(file);
        dependencies.append(path);
        error = QStringLiteral("cannot read ") + path;
        return ReadFile(path, bytes);
    }

    bool WordList(const QString& file, QByteArray& content, QString& error) {
        QByteArray words;
        int skipped = 0;
        return ReadSource(file, words, error) && BuildDictionaryData(words, content, skipped, error);
    }

    bool WordImage(const QString& file, QByteArray& content, QString& error) {
        QByteArray words;
        if (!WordList(file, words, error)) return false;
        content = BuildDictionaryImage(words);
        return true;
    }

    bool Names(const QString& file, QByteArray& content, QString& error) {
        QByteArray text;
        return ReadSource(file, text, error) && BuildNamesData(text, content, error);
    }

    bool BuildDate(QByteArray& content, QString& error) {
        bool ok = false;
        const quint32 seconds = BuildDateSeconds(options.buildDate, ok);
        content.clear();
        for (int i = 0; i < 4; ++i)
            content.append(char((seconds >> (8 * i)) & 0xFF));
        error = QStringLiteral("bad --build-date ") + options.buildDate;
        return ok;
    }

    bool Tango(const ManifestLine& line, const QString& spec, QByteArray& content, QString& error) {
        QStringList parts = spec.split(QLatin1Char(':'));
        const QString path = QDir(options.tango).filePath(QStringLiteral("32x32/") + parts[0] +
                                                          QStringLiteral(".png"));
        dependencies.append(path);
        if (!ReadFile(path, content)) {
            error = QStringLiteral("cannot read ") + path;
            return false;
        }
        if (parts.size() == 1)
            return true;
        bool ok = parts.size() == 2 && parts[1].startsWith(QLatin1String("hue="));
        const int degrees = ok ? parts[1].mid(4).toInt(&ok) : 0;
        const QImage image = QImage::fromData(content);
        if (!ok || image.isNull()) {
            error = QStringLiteral("bad tango source ") + spec;
            return false;
        }
        content = EncodeImage(ShiftHue(image, degrees), line.name);
        error = QStringLiteral("cannot encode image");
        return !content.isEmpty();
    }
};

QString DepfileEscape(QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path.replace(QLatin1Char('$'), QLatin1String("$$"));
    path.replace(QLatin1Char('#'), QLatin1String("\\#"));
    path.replace(QLatin1Char(' '), QLatin1String("\\ "));
    return path;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

int Run(const QStringList& args) {
    Options options;
    if (!ParseArguments(args, options)) {
        Fail(QStringLiteral("usage: qm_packer --manifest FILE --resources DIR --output FILE "
                            "[--tango DIR] [--build-date \"YYYY-MM-DD HH:MM:SS\"] [--depfile FILE]"));
        return 2;
    }
    QList<ManifestLine> manifest;
    if (!ReadManifest(options.manifest, manifest))
        return 1;
    SourceReader reader{options, {}};
    QList<ManifestLine> lines;
    for (const ManifestLine& line : manifest) {
        QString error;
        if (!IsFolderLine(line))
            lines.append(line);
        else if (!ExpandFolderLine(options.resources, line, lines, reader.dependencies, error)) {
            Fail(QStringLiteral("%1:%2: %3").arg(options.manifest).arg(line.number).arg(error));
            return 1;
        }
    }
    if (!CheckDistinctNames(options.manifest, lines))
        return 1;
    QByteArray pack = EmptyPackEntry();
    for (const ManifestLine& line : lines) {
        PackMethod method;
        QByteArray content;
        QString error;
        if (!ParsePackMethod(line.method, method))
            error = QStringLiteral("unknown method ") + line.method;
        else if (reader.Read(line, content, error))
            error.clear();
        if (error.isEmpty() && line.source.startsWith(QLatin1String("wordimage:"))) {
            if (method != PackMethod::Stored)
                error = QStringLiteral("a word image is read in place: stored only");
            else
                content.prepend(QByteArray(ImagePadding(pack.size()), '\0'));
        }
        if (error.isEmpty() && AppendPackEntry(pack, line.name, content, method, error))
            continue;
        Fail(QStringLiteral("%1:%2: %3").arg(options.manifest).arg(line.number).arg(error));
        return 1;
    }
    if (!WriteFileAtomically(options.output, pack)) {
        Fail(QStringLiteral("cannot write ") + options.output);
        return 1;
    }
    if (!options.depfile.isEmpty()) {
        QString text = DepfileEscape(options.output) + QLatin1Char(':');
        for (const QString& dependency : reader.dependencies)
            text += QStringLiteral(" \\\n  ") + DepfileEscape(dependency);
        text += QLatin1Char('\n');
        if (!WriteFileAtomically(options.depfile, text.toUtf8())) {
            Fail(QStringLiteral("cannot write ") + options.depfile);
            return 1;
        }
    }
    return 0;
}

}  // namespace

}  // namespace qm

namespace {

// Build machines often run without a session's runtime folder, which the
// platform start-up reports on every run; the packer never uses it.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "qm_packer: %s%s\n", type == QtDebugMsg || type == QtInfoMsg ? "" : "warning: ",
                 qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing text needs the font database, which needs a platform; the packer
    // never shows anything.
    qInstallMessageHandler(QuietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return qm::Run(QCoreApplication::arguments());
}
