// One line-breaking for the screen and for paper: a page of paragraphs in a
// school's report fonts is drawn by the editor (with its marks on the
// pupil's words), the Preview window, the PDF at the lowest and highest
// quality and the printer, and every output ends every line at the same
// word, draws the styled words in the fonts of their style and draws "[s]"
// struck through.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/resource_pack.h"
#include "editor/editor_area.h"
#include "editor/editor_window_fixture.h"
#include "editor/page_drawing.h"
#include "editor/preview_window.h"
#include "editor/printing_state.h"
#include "editor/pupil_printing.h"
#include "model/font_sizes_state.h"
#include "model/page_items_state.h"
#include "model/page_range.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "pdf/pdf_test_support.h"
#include "render/page_set.h"
#include "render/pagination.h"
#include "render/report_pdf.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"
#include "render/text_output.h"
#include "support/test_paths.h"
#include "support/upward_stand_ins.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/print.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/preview_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr qint32 kLineSchoolSet = 3;
constexpr int kReportFontRun = 1;  // the report text's run of 16 style variants

// What the report text renderer draws through the thread's text output, on
// to the toolkit: the words of each line, the font slot of each word, and
// the boxes it fills.
class LineRecorder final : public TextOutput {
public:
    struct Word {
        QString text;
        int slot;
    };
    QStringList lines;
    std::vector<Word> words;
    int strokes = 0;  // boxes in the text's colour over a word's middle

    void Clear() {
        lines.clear();
        words.clear();
        strokes = 0;
        lastY = -1e9;
        lastX = 1e9;
    }
    bool SelectFont(int slot, double size) override {
        font = slot;
        return tk::SelectFont(slot, size);
    }
    double TextWidth(const QString& text) override { return tk::TextWidth(text); }
    double TextHeight() override { return tk::TextHeight(); }
    void DrawText(double x, double y, const QString& text, quint32 colour) override {
        if (y != lastY || x < lastX) lines.append(QString());
        lines.last() += text;
        lastY = y;
        lastX = x;
        words.push_back({text, font});
        tk::DrawText(x, y, text, colour);
    }
    void FillBox(double x, double y, double width, double height, quint32 colour, int alpha) override {
        if (colour == kTextColour && y > lastY && height < tk::TextHeight() / 4) ++strokes;
        tk::FillBox(x, y, width, height, colour, alpha);
    }

    static constexpr quint32 kTextColour = 0x000000;

private:
    int font = -1;
    double lastY = -1e9;
    double lastX = 1e9;
};

// Paragraphs whose line ends fall between styled words, in each style.
const QString kParagraphs[] = {
    u"Harry reads fluently and with expression, and his written work is [i]careful and italic still[/i] "
    u"[b]bold in its ideas[/b] and varied in its vocabulary; he plans before he writes and checks his "
    u"spelling with growing independence."_s,
    u"[b]Mathematics:[/b] [He/She] is [u]confident with number[/u] and [i]explains [b]methods[/b] "
    u"clearly[/i], though [s]fractions still cause some difficulty[/s] and need more practice at home, "
    u"especially when comparing fractions with different denominators."_s,
    u"Science\tInvestigations were planned with care.\nNext term: [s]old target[/s] measure accurately, "
    u"record results in tables and explain what the results show, using scientific words."_s,
    u"A very long word such as antidisestablishmentarianismantidisestablishmentarianismantidisestablish "
    u"is broken where it must be, [b][i]and the words after it follow on the next lines[/i][/b] as usual."_s,
};

class LineBreaks : public test::EditorWindowTest {
protected:
    LineRecorder recorder;
    PdfDocument doc;
    QTemporaryDir dir;
    qm_test::StandInDrawing drawing;

    void SetUp() override {
        EditorWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        sectionRendering.reset();  // the real renderer
        printingState.reset();
        // As the start-up wires it.
        drawing.previewPage = [] { ShowPreviewPage(tk::GetState(kPreviewPageScroll)); };
        drawing.Install();
        schoolDetails.report = schoolRecords.currentReportId = kLineSchoolSet;
        openPupil.currentStudentKnownAs = u"Harry"_s;
        LoadInterfaceFonts();
        for (const auto& [number, entry] : {std::pair{54, "icons\\cancel.png"}, std::pair{64, "icons\\help.png"},
                                            std::pair{139, "icons\\print.png"}})
            ASSERT_EQ(tk::DecodeImage(LoadPackEntry(ProgramPack(), QString::fromLatin1(entry)), number), number);
    }
    void TearDown() override {
        tk::CloseWindow(kPreviewWindow);
        previewImages.previewPageImages.clear();
        tk::AbortPrintJob();
        tk::FreeAllFonts();
        EditorWindowTest::TearDown();
    }

    static void MakePage(const QStringList& more = {}) {
        ClearPageItems(0);
        pageItemList.Add().type = kHeaderSection;
        for (const QString& text : QStringList(std::begin(kParagraphs), std::end(kParagraphs)) + more) {
            for (const qint32 type : {kSubjectStartSection, kReportTextSection, kSubjectEndSection}) {
                PageItem& item = pageItemList.Add();
                item.type = type;
                item.border = 1;
                if (type == kReportTextSection) item.text = text;
            }
        }
        pageItemList.Add().type = kFooterSection;
        ArrangeEditorArea(1);
    }

    QStringList Editor() {
        recorder.Clear();
        MarkPageItemsForRedraw();
        DrawAllPageItems();
        test::GrabControl(kReportPageArea, u"line_breaks_editor.png"_s);
        return recorder.lines;
    }
    QStringList Preview() {
        recorder.Clear();
        OpenPreviewWindow(0, kMainWindow);
        const QStringList lines = recorder.lines;
        EXPECT_EQ(previewImages.previewPageImages.size(), 1);
        tk::detail::WindowWidget(kPreviewWindow)->grab().save(qm_test::BinaryPath(u"/line_breaks_preview.png"));
        ClearPreviewPages();
        tk::CloseWindow(kPreviewWindow);
        tk::EnableWindowCounted(kMainWindow);
        return lines;
    }
    QStringList Printed() {
        recorder.Clear();
        EXPECT_TRUE(tk::UsePdfPrinter(dir.filePath(u"printed.pdf"_s)));
        EXPECT_TRUE(tk::StartPrintJob(u"Pupil"_s));
        PrintPupilPages(ComposeOpenPageSet([](int) { return int(tk::PrinterPageWidth()); }), 0);
        tk::EndPrintJob();
        return recorder.lines;
    }
    // The PDF command's drawing at a quality's width, and the strips saved.
    QStringList Pdf(int renderWidth) {
        recorder.Clear();
        const PageSet pages = ComposeOpenPageSet([renderWidth](int) { return renderWidth; });
        EXPECT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
        WriteReportPdf(doc, pages.Pages(), 1, pages.SelectedPages(), 1, QString(), 0);
        PdfSaveWrapper(doc, dir.filePath(u"report.pdf"_s));
        return recorder.lines;
    }
};

// Paragraphs whose first line ends just where the letters of a word the
// editor marks ("he") fit and its question mark does not, for the report
// font loaded: a mark on screen must not move the line's end.
QStringList MarkedWordsAtLineEnds() {
    PageItem probe;
    probe.type = kReportTextSection;
    probe.border = 1;
    int left = 0, right = 0;
    SectionContentEdges(probe, startupState.pageWidth, left, right);
    if (!tk::StartDrawingScratch()) return {};
    tk::SelectFont(kReportFontRun, 1.333 * fontSizeTable.fontSizes[kReportFontRun]);
    const double i = tk::TextWidth(u"i"_s);
    const double letters = tk::TextWidth(u" he"_s);
    const double word = tk::TextWidth(u" he?"_s);
    tk::StopDrawing();
    QStringList lines;
    for (int k = int((right - left - word) / i) - 1; k <= int((right - left - letters) / i) + 1; ++k)
        lines << QString(k, u'i') + u" he? Then the next line follows it."_s;
    return {lines.join(u'\n')};
}

TEST_F(LineBreaks, EveryOutputEndsEveryLineWhereTheEditorDoes) {
    // The demo school's report font, and others schools choose.
    const char* const fonts[] = {"Arial,10", "Times New Roman,12", "Arial,11,i", "Courier New,9"};
    for (const char* font : fonts) {
        SCOPED_TRACE(font);
        LoadFontSpec(kReportFontRun, QString::fromLatin1(font), kAllVariants, 1);
        ASSERT_TRUE(tk::FontLoaded(kReportFontRun));
        MakePage(MarkedWordsAtLineEnds());
        ScopedTextOutput recording(recorder);

        const QStringList editor = Editor();
        ASSERT_GT(editor.size(), 3 * qsizetype(std::size(kParagraphs))) << "every paragraph wraps";
        EXPECT_EQ(Preview(), editor) << "the preview";
        EXPECT_EQ(Printed(), editor) << "print";
        const int page = startupState.pageWidth;
        // The lowest and the highest quality.
        for (const int width : {page / 2, 3 * page}) EXPECT_EQ(Pdf(width), editor) << width;
        EXPECT_EQ(reportPage.screenRendering, 1);
    }
}

// Each styled word is drawn in its style's font of the school's run, which
// really is bold or italic; and "[s]" is struck through on every output.
TEST_F(LineBreaks, StyledWordsAreDrawnInTheirFontsAndStruckThroughOnEveryOutput) {
    LoadFontSpec(kReportFontRun, u"Arial,10"_s, kAllVariants, 1);
    MakePage();
    ScopedTextOutput recording(recorder);
    const struct {
        const char* word;
        int style;  // of the slot it is drawn in
        bool bold, italic, underline;
    } styled[] = {
        {"careful", 2, false, true, false},
        {"bold", 1, true, false, false},
        {"confident", 4, false, false, true},
        {"methods", 3, true, true, false},
        {"fractions", 8, false, false, false},  // the strike is drawn, not in the font
        {"usual.", 0, false, false, false},
    };
    Editor();
    for (const auto& s : styled) {
        SCOPED_TRACE(s.word);
        const auto found = std::find_if(recorder.words.begin(), recorder.words.end(),
                                        [&](const LineRecorder::Word& w) { return w.text == QString::fromUtf8(s.word); });
        ASSERT_NE(found, recorder.words.end());
        EXPECT_EQ(found->slot, kReportFontRun + s.style);
        const QFont drawn = tk::SlotFont(found->slot);
        EXPECT_EQ(drawn.bold(), s.bold);
        EXPECT_EQ(drawn.italic(), s.italic);
        EXPECT_EQ(drawn.underline(), s.underline);
        EXPECT_EQ(tk::FontSlotFamily(found->slot), u"Liberation Sans"_s);
    }

    // "fractions still cause some difficulty" and "old target".
    constexpr int kStruckWords = 7;
    const struct {
        const char* output;
        std::function<void()> draw;
    } outputs[] = {
        {"editor", [&] { Editor(); }},
        {"preview", [&] { Preview(); }},
        {"print", [&] { Printed(); }},
        {"PDF", [&] { Pdf(startupState.pageWidth); }},
    };
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.output);
        o.draw();
        EXPECT_EQ(recorder.strokes, kStruckWords);
    }
}

}  // namespace
}  // namespace qm
