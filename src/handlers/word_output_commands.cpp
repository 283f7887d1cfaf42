#include "handlers/word_output_commands.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/file_writer.h"
#include "core/messages.h"
#include "core/output_file_names.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "handlers/output_frame.h"
#include "handlers/word_output_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/user_settings.h"
#include "render/page_set.h"
#include "text/rtf_export.h"
#include "text/rtf_template_merge.h"
#include "text/text_state.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "toolkit/system.h"
#include "ui/terminology.h"

namespace qm {

namespace {

// The destination folder, or empty when the command ends here.
QString ChooseDestinationFolder()
{
    return ChooseOutputFolder(QStringLiteral("Destination folder"), wordOutput.lastWordFolder);
}

// The RTF files of one run: unique names in the folder, and the ones that
// could not be written, told once after the run.
class RtfFiles {
public:
    explicit RtfFiles(const QString& folder) : folder_(AddTrailingSlash(folder)) {}

    // The path written, or empty when the write failed. A name too long for
    // the file system is cut elsewhere than in `kept` first.
    QString Write(const QString& baseName, const QByteArray& bytes, const QStringList& kept = {})
    {
        const QString extension = QStringLiteral(".rtf");
        QStringList keptChars;
        for (const QString& part : kept) keptChars.append(KeepIdentifierChars(part));
        const QString path =
            folder_ + names_.Take(FitFileName(KeepIdentifierChars(baseName), extension, keptChars)) + extension;
        if (WriteFileAtomically(path, bytes)) {
            ++written_;
            lastWritten_ = path;
            return path;
        }
        failed_.append(path);
        return QString();
    }

    // After the run: the files that could not be written, else where the
    // files went. Told even when a file is opened next: whether a program
    // takes it is not known here, and without one the teacher would be left
    // with no word of the file.
    void Tell(const QString& command) const
    {
        const QString where = written_ == 0 ? QString()
                              : written_ == 1
                                  ? QStringLiteral("The Word document was saved as:\r") + lastWritten_
                                  : QString::number(written_) + QStringLiteral(" Word documents were saved in:\r") +
                                        folder_;
        if (!failed_.isEmpty()) {
            QString text = QStringLiteral("These files could not be saved:\r\r") + failed_.join(u'\r');
            if (!where.isEmpty()) text += QStringLiteral("\r\r") + where;
            ShowWarningMessage(QStringLiteral("Unable to save file.") + QChar(kHeadlineSeparator) + text);
        } else if (!where.isEmpty()) {
            ShowInfoMessage(command + QChar(kHeadlineSeparator) + where);
        }
    }

private:
    QString folder_;
    OutputFileNames names_;
    QStringList failed_;
    int written_ = 0;
    QString lastWritten_;
};

// UPN, display name and report set name of the pupil's pages.
QString PupilFileBase(const PageSet& pages)
{
    return pages.pupil.currentStudentUpn + QStringLiteral(" - ") + OutputDisplayName(pages) + QStringLiteral(" - ") +
           pages.pupil.currentReportName;
}

// The parts of PupilFileBase that keep a pupil's file apart from the others.
QStringList PupilFileKept(const PageSet& pages) { return {pages.pupil.currentStudentUpn, pages.pupil.currentReportName}; }

bool RefuseOrChoose(bool allListed, const QString& batchscribeText, const QString& noPupilsText)
{
    if (RefuseOutputInBatchscribe(batchscribeText)) return false;
    if (RefuseOutputWithoutPupils(noPupilsText)) return false;
    ChooseOutputPupils(allListed);
    return true;
}

void OpenIfWritten(const QString& path)
{
    if (!path.isEmpty()) tk::OpenWithSystem(path);
}

enum class TemplateRead { Ok, TooLarge, Unreadable };

// The template's bytes as they are: RTF is 7-bit with raw bytes of its own
// code page, never UTF-8.
TemplateRead ReadTemplate(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return TemplateRead::Unreadable;
    if (file.size() > kMaxRtfTemplateBytes) return TemplateRead::TooLarge;
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return TemplateRead::Unreadable;
    return TemplateRead::Ok;
}

}  // namespace

void TextToWord(bool allListed)
{
    if (!RefuseOrChoose(allListed, QStringLiteral("You cannot print to Word whilst in Batchscribe."),
                        QStringLiteral("No [student]s available to print to Word!")))
        return;
    bool single = false;
    if (outputFrame.outputStudentIds.size() > 1) {
        const int answer = AskYesNoCancel(ApplyTerminology(
            Headlined(QStringLiteral("Single Word document?"),
                      QStringLiteral("Do you want to create a single Word document containing all the [student]s?"))));
        if (answer == kAnswerCancel) return;
        single = answer == kAnswerYes;
    }
    PrepareOutput();
    const QString folder = ChooseDestinationFolder();
    if (folder.isEmpty()) return;

    const QString reportName = GetReportNameById(schoolRecords.currentReportId);
    RtfFiles files(folder);
    QStringList parts;
    QString lastPath;
    const int done = RunOutputLoop(nullptr, [&](int, const PageSet& pages) {
        const QString part = RtfExportPupilPage(pages.items, pages.pupil);
        if (single) {
            parts.append(part);
            return;
        }
        lastPath = files.Write(PupilFileBase(pages), RtfExportDocument(reportName, {part}), PupilFileKept(pages));
    });
    EndOutput();
    if (single) lastPath = files.Write(reportName, RtfExportDocument(reportName, parts), {reportName});
    const bool open = (single ? userSettings.OpenPDF != 0 : done == 1) && !lastPath.isEmpty();
    files.Tell(QStringLiteral("Text to Word"));
    if (open) OpenIfWritten(lastPath);
}

void MergeWithRtfDocument(bool allListed)
{
    if (!RefuseOrChoose(allListed, QStringLiteral("You cannot merge with RTF whilst in Batchscribe."),
                        QStringLiteral("No [student]s available to merge with RTF document!")))
        return;
    const QString source = tk::ChooseOpenFile(QStringLiteral("Source RTF document"),
                                              QStringLiteral("RTF document|*.rtf"), wordOutput.lastRtfSource)
                               .trimmed();
    if (source.isEmpty() || QFileInfo(source).size() == 0) return;
    wordOutput.lastRtfSource = source;
    PrepareOutput();
    const QString folder = ChooseDestinationFolder();
    if (folder.isEmpty()) return;

    QByteArray templateBytes;
    switch (ReadTemplate(source, &templateBytes)) {
    case TemplateRead::TooLarge:
        ShowWarningMessage(
            Headlined(QStringLiteral("Not enough memory."),
                      QStringLiteral("You don't have enough memory to load the original RTF document.")));
        return;
    case TemplateRead::Unreadable:
        ShowWarningMessage(Headlined(QStringLiteral("Unable to read file."),
                                     QStringLiteral("The original RTF document cannot be read.")));
        return;
    case TemplateRead::Ok: break;
    }

    RtfFiles files(folder);
    QString lastPath;
    const int done = RunOutputLoop(nullptr, [&](int, const PageSet& pages) {
        lastPath =
            files.Write(PupilFileBase(pages), MergeRtfTemplateBytes(templateBytes, RtfSectionsOf(pages.items), pages.pupil),
                        PupilFileKept(pages));
    });
    EndOutput();
    templateBytes = QByteArray();
    const bool open = done == 1 && !lastPath.isEmpty();
    files.Tell(QStringLiteral("Merge with RTF document"));
    if (open) OpenIfWritten(lastPath);
}

void HandleWordOutputMenu(const tk::Event& event)
{
    switch (event.menu) {
    case kTextToWordSelectedMenu: TextToWord(false); break;
    case kTextToWordAllMenu: TextToWord(true); break;
    case kMergeRtfSelectedMenu: MergeWithRtfDocument(false); break;
    case kMergeRtfAllMenu: MergeWithRtfDocument(true); break;
    default: break;
    }
}

}  // namespace qm
