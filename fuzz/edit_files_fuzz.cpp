// The readers of the editor's files in the teacher's folder ("undo.txt",
// "redo.txt", "istack.txt") on any file: each list is replaced by the file's
// entries, or, for an empty file, left as it was.

#include "fuzz_support.h"

#include "model/content_state.h"
#include "model/edit_file_readers.h"
#include "model/session_state.h"
#include "model/undo_lists_state.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qm;

namespace {

constexpr qint32 kKeptTime = 424242;

// Removed again when the process ends.
QTemporaryDir& TeacherFolder() {
    static QTemporaryDir folder;
    return folder;
}

}  // namespace

// One file written per input, read under all three names.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    fuzz::FuzzCheck(TeacherFolder().isValid(), "a temporary folder");
    dataFolders.userFolder = TeacherFolder().path() + QLatin1Char('/');
    for (const char* name : {"redo.txt", "istack.txt"})
        QFile::link(dataFolders.userFolder + QLatin1String("undo.txt"), dataFolders.userFolder + QLatin1String(name));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QFile file(dataFolders.userFolder + QLatin1String("undo.txt"));
    fuzz::FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be written");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    UndoEntry keptUndo;
    keptUndo.time = kKeptTime;
    PendingParagraph keptEdit;
    keptEdit.date = kKeptTime;
    undoLists.undoList = {keptUndo};
    undoLists.redoList = {keptUndo};
    reportContent.pendingParagraphList = {keptEdit};
    StatusRecord status;
    status.report_id = 7;
    status.student_id = 12;
    status.subject_id = 3;
    reportContent.reportStatusList = {status};

    LoadUndoFile();
    LoadRedoFile();
    LoadIstackFile();
    if (size == 0) {
        fuzz::FuzzCheck(undoLists.undoList.size() == 1 && undoLists.undoList.first().time == kKeptTime &&
                            undoLists.redoList.size() == 1 &&
                            reportContent.pendingParagraphList.size() == 1 &&
                            reportContent.pendingParagraphList.first().date == kKeptTime,
                        "an empty file leaves the lists as they were");
    }
    return 0;
}
