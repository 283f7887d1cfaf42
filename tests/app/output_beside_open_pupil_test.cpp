// The outputs of a class compose every pupil's pages beside the open pupil,
// on the stand-in's demo school: the editor's page, what the teacher has
// typed and not saved, the caret and the undo history are as they were
// after Report as PDF, printing, the preview and Text to Word; another
// pupil's pages are that pupil's own; and a pupil with no report gets none
// from being output.

#include "app/output_commands_fixture.h"

#include <QApplication>
#include <QKeyEvent>

#include "editor/editor_state.h"
#include "editor/output_pages.h"
#include "editor/preview_window.h"
#include "handlers/word_output_commands.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/report_documents.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/undo_lists_state.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "render/page_set.h"
#include "sync/pupil_document.h"
#include "app/idle_work.h"
#include "text/text_state.h"
#include "ui/preview_state.h"

namespace output_test {
namespace {

// What the teacher sees of the open pupil and could lose.
struct EditorView {
    std::vector<const PageItem*> items;  // the same items, not rebuilt ones
    QStringList texts;
    std::vector<qint32> carets;
    std::vector<qint32> selections;  // start and end of each item
    std::vector<qint32> canvases;
    qint32 active = 0;
    qint32 openId = 0;
    qint32 openedId = 0;
    qint32 screenRendering = 0;
    int renderWidth = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    QString forename;
    QStringList undoTexts;
    bool operator==(const EditorView&) const = default;

    static EditorView Now() {
        EditorView v;
        for (const PageItem& item : pageItemList) {
            v.items.push_back(&item);
            v.texts.append(item.text);
            v.carets.push_back(item.caret);
            v.selections.push_back(item.selectionStart);
            v.selections.push_back(item.selectionEnd);
            v.canvases.push_back(WidgetOf(item).gadget);
            if (item.active != 0) v.active = qint32(v.items.size());
        }
        v.openId = reportPage.currentStudentId;
        v.openedId = openReport.openedStudentId;
        v.screenRendering = reportPage.screenRendering;
        v.renderWidth = workingValues.renderWidth;
        v.pageWidth = startupState.pageWidth;
        v.pageHeight = startupState.pageHeight;
        v.forename = openPupil.currentStudentForename;
        for (const UndoEntry& entry : undoLists.undoList) v.undoTexts.append(entry.text);
        return v;
    }
};

struct OutputBesideOpenPupil : OutputCommandsTest {
    PageItem* typedInto = nullptr;
    QString typed;

    // The first report text the teacher may edit, clicked into and typed
    // into with real keys on its canvas, and left unsaved.
    void TypeIntoOpenPupil(const QString& letters) {
        typedInto = nullptr;
        for (PageItem& item : pageItemList)
            if (item.type == kReportTextSection && item.readOnly == 0 && WidgetOf(item).gadget != 0) {
                typedInto = &item;
                break;
            }
        ASSERT_NE(typedInto, nullptr);
        ClickAt(WidgetOf(*typedInto).gadget, 40);
        Type(letters);
        typed = typedInto->text;
        ASSERT_TRUE(typed.contains(letters)) << typed.toStdString();
    }
    void Type(const QString& letters) {
        const int canvas = WidgetOf(*typedInto).gadget;
        for (const QChar letter : letters) {
            const int key = Qt::Key_A + (letter.toLower().unicode() - u'a');
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(Widget(canvas), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(Widget(canvas), &release);
            Settle();
        }
    }

    // The open pupil, with typing of its own on the page.
    void OpenAndType() {
        OpenRow(1);
        TypeIntoOpenPupil(QStringLiteral("zqx"));
    }

    // Each output command as the teacher gives it, its questions and
    // requesters answered.
    void ReportAsPdfOfAll() {
        recorded.answers = {kAnswerYes, kAnswerNo};
        Answer({out.path()});
        Command(kPdfListedCommand);
    }
    void PrintAll() {
        printingState.choosePrinter = [this] { return tk::UsePdfPrinter(outFolder + QStringLiteral("printed.pdf")); };
        Command(kPrintListedCommand);
    }
    void Preview() {
        userSettings.PDFPreview = 0;
        Command(kPreviewCommand);
        EXPECT_FALSE(previewImages.previewPageImages.isEmpty());
        const QPoint at(5, 5);
        SendMouse(kPreviewExitButton, QEvent::MouseButtonPress, at, Qt::NoModifier);
        SendMouse(kPreviewExitButton, QEvent::MouseButtonRelease, at, Qt::NoModifier);
        Settle();
        EXPECT_FALSE(tk::WindowVisible(kPreviewWindow));
    }
    void PreviewAsPdf() {
        userSettings.PDFPreview = 1;
        Command(kPreviewCommand);
    }
    void TextToWordOfAll() {
        recorded.answers = {kAnswerNo};
        Answer({out.path()});
        Command(kTextToWordAllMenu);
    }
};

TEST_F(OutputBesideOpenPupil, TheOpenPupilsPageTypingCaretAndUndoAreAsTheyWere) {
    const struct {
        const char* name;
        void (OutputBesideOpenPupil::*run)();
        const char* written;  // a file the command writes; "" none
    } cases[] = {
        {"Report as PDF of every listed pupil", &OutputBesideOpenPupil::ReportAsPdfOfAll, "*.pdf"},
        {"printing every listed pupil", &OutputBesideOpenPupil::PrintAll, "printed.pdf"},
        {"the preview", &OutputBesideOpenPupil::Preview, ""},
        {"Preview as PDF", &OutputBesideOpenPupil::PreviewAsPdf, ""},
        {"Text to Word of every listed pupil", &OutputBesideOpenPupil::TextToWordOfAll, "*.rtf"},
    };
    OpenAndType();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(outFolder).entryList(QDir::Files)) QFile::remove(outFolder + name);
        const EditorView before = EditorView::Now();
        (this->*c.run)();
        const EditorView after = EditorView::Now();
        EXPECT_TRUE(after == before);
        EXPECT_EQ(after.texts, before.texts);
        EXPECT_EQ(after.carets, before.carets);
        EXPECT_EQ(after.undoTexts, before.undoTexts);
        EXPECT_EQ(typedInto->text, typed) << "the typing is still on the page";
        if (*c.written != 0) {
            EXPECT_FALSE(QDir(outFolder).entryList({QString::fromLatin1(c.written)}, QDir::Files).isEmpty());
        }
    }
    // The teacher goes on typing where the caret was.
    const qint32 caret = typedInto->caret;
    Type(QStringLiteral("k"));
    EXPECT_EQ(typedInto->caret, caret + 1);
    EXPECT_EQ(typedInto->text, QString(typed).insert(caret, u'k'));
}

// Another teacher changes the open pupil's text on the service and a
// download brings it in (an export's or an output's): before anything is
// output the page
// takes it and the teacher is told, so the page and every output show the
// same text; with no output the main loop's next pass does the same.
TEST_F(OutputBesideOpenPupil, AServiceTextNewerThanThePageGoesOntoItBeforeAnyOutput) {
    const struct {
        const char* name;
        void (OutputBesideOpenPupil::*run)();  // nullptr: the main loop's idle work
        const char* written;
    } cases[] = {
        {"Report as PDF of every listed pupil", &OutputBesideOpenPupil::ReportAsPdfOfAll, "*.pdf"},
        {"Text to Word of every listed pupil", &OutputBesideOpenPupil::TextToWordOfAll, "*.rtf"},
        {"no output: the main loop", nullptr, ""},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(outFolder).entryList(QDir::Files)) QFile::remove(outFolder + name);
        OpenRow(1);
        const PageItem* shown = nullptr;
        for (const PageItem& item : pageItemList)
            if (item.type == kReportTextSection && item.paragraphId > 0 && !item.text.isEmpty()) {
                shown = &item;
                break;
            }
        ASSERT_NE(shown, nullptr);
        const qint32 subject = shown->subjectId;
        const QString newer = QStringLiteral("Kiln glazes shine in round %1.").arg(++round);
        std::string error;
        ASSERT_TRUE(hub->MutateRecord("larkspur", "paragraphs", shown->paragraphId, "body", newer.toStdString(), false,
                                      error))
            << error;
        // The pupil's document fetched again, as an export or an output
        // fetches it: the newer text is in the program, the page not yet.
        const DocumentRecord& document =
            reportContent.documentMap[DocumentKey(schoolRecords.currentReportId, reportPage.currentStudentId)];
        ASSERT_NE(document.id, 0);
        ASSERT_TRUE(DownloadDocument(signedIn.credentials, 0, document.id, document.student_id, document.form_id,
                                     document.report_id, document.profile_id, document.year, 0)
                        .result);
        ASSERT_TRUE(reportContent.openPupilTextsArrived);
        recorded.messages.clear();
        if (c.run != nullptr) (this->*c.run)();
        else RunIdleWork();
        Settle();

        QString onPage;
        for (const PageItem& item : pageItemList)
            if (item.type == kReportTextSection && item.subjectId == subject) onPage = item.text;
        EXPECT_EQ(onPage, newer) << "the page keeps the old text";
        EXPECT_TRUE(Messages().join(u'|').contains(QStringLiteral("was changed on the service")))
            << Messages().join(u'|').toStdString();
        if (*c.written == 0) continue;
        const QStringList files = QDir(outFolder).entryList({QString::fromLatin1(c.written)}, QDir::Files);
        ASSERT_FALSE(files.isEmpty());
        // A PDF's pages are pictures; a Word file's words are its text.
        if (!files[0].endsWith(u".rtf")) continue;
        bool found = false;
        for (const QString& file : files)
            if (QFile f(outFolder + file); f.open(QIODevice::ReadOnly)) found = found || f.readAll().contains(newer.toUtf8());
        EXPECT_TRUE(found) << "no output shows the service's text";
    }
}

// The pages of another pupil, composed while the first is open, are the
// other pupil's: names merged for them, their texts, and the page they
// would open with in the editor; the editor's page is left as it was.
TEST_F(OutputBesideOpenPupil, AnotherPupilsPagesAreItsOwn) {
    OpenAndType();
    const std::vector<qint32> ids = ListedIds();
    ASSERT_GE(ids.size(), 3u);
    const qint32 other = ids[2];
    ASSERT_NE(other, reportPage.currentStudentId);
    const EditorView before = EditorView::Now();

    const PageSet pages = ComposePupilPages(signedIn.credentials, other, [](int pageWidth) { return pageWidth / 4; });
    EXPECT_TRUE(EditorView::Now() == before);

    // The other pupil opened in the editor shows the same texts.
    ASSERT_FALSE(pages.IsEmpty());
    EXPECT_EQ(pages.pupilId, other);
    QStringList composed;
    for (const PageItem& item : pages.items) {
        if (item.paginationAdded == 0 && item.type == kReportTextSection) composed.append(item.text);
        if (item.type != kPageGapSection && item.suppressed == 0 && item.height > 0) {
            ASSERT_TRUE(item.image) << "type " << item.type;
            EXPECT_EQ(item.image->width(), pages.pageWidth / 4);
        }
    }
    EXPECT_FALSE(composed.join(QString()).contains(QStringLiteral("zqx"))) << "the open pupil's typing stays its own";
    const QString name = OutputDisplayName(pages);
    EXPECT_GE(pages.lastPage, 0);

    reportPage.currentStudentId = other;
    OpenStudentDocument(signedIn.credentials, 1);
    QStringList opened;
    for (const PageItem& item : pageItemList)
        if (item.paginationAdded == 0 && item.type == kReportTextSection) opened.append(item.text);
    EXPECT_EQ(composed, opened);
    EXPECT_EQ(name, FormatDisplayName(openPupil.currentStudentForename, openPupil.currentStudentSurname));
}

// A pupil whose row says "no report" has no document on the service; being
// output must not make one, which would turn the row to "not started".
TEST_F(OutputBesideOpenPupil, APupilWithNoReportGetsNoneFromBeingOutput) {
    OpenRow(0);
    const qint32 set = schoolRecords.currentReportId;
    std::vector<qint32> without;
    for (const StudentRecord& row : ListedStudentRows())
        if (row.documentId == 0 && !reportContent.documentMap.contains(DocumentKey(set, row.id)))
            without.push_back(row.id);
    ASSERT_FALSE(without.empty()) << "the demo school lists pupils with no report";

    for (void (OutputBesideOpenPupil::*run)() :
         {&OutputBesideOpenPupil::TextToWordOfAll, &OutputBesideOpenPupil::ReportAsPdfOfAll}) {
        (this->*run)();
        for (const qint32 id : without) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(reportContent.documentMap.contains(DocumentKey(set, id)));
            for (const StudentRecord& row : ListedStudentRows()) {
                if (row.id == id) {
                    EXPECT_EQ(row.documentState, 0) << "the row still says no report";
                }
            }
            // Asked only to look it up, the service says it holds none.
            DownloadDocument(signedIn.credentials, 1, -1, id, 0, set, 0, 0, 0);
            EXPECT_FALSE(reportContent.documentMap.contains(DocumentKey(set, id)));
        }
    }
}

}  // namespace
}  // namespace output_test
