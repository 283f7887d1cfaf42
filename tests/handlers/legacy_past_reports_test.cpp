// The Legacy Past Reports window (55) offscreen over a temporary home
// folder: the files it finds, its filters, the grid on its canvas probed by
// pixel, and what its Copy puts in copiedText and on the clipboard. Events
// go through the program's dispatcher as the main loop hands them on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <vector>

#include "exchange/legacy_past_reports_window.h"
#include "exchange/legacy_reports_state.h"
#include "handlers/event_dispatch.h"
#include "handlers/text_editing_state.h"
#include "model/session_state.h"
#include "text/text_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "support/legacy_reports_writer.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "support/window_keys.h"
#include "toolkit/canvas.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using qm_test::LegacyFileOf;
using qm_test::LegacyPupil;
using qm_test::LegacySubject;

const QString kNoRow = u"- - -"_s;

class LegacyPastReports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toUtf8());
        ASSERT_TRUE(QDir().mkpath(home.path() + u"/user"_s));
        dataFolders.userFolder = home.path() + u"/user/"_s;
        LoadInterfaceFonts();
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 400, 300, u"Quillmark"_s, 0));
        tk::requesterScript.active = true;
        tk::ClearEvents();
    }
    void TearDown() override {
        tk::CloseWindow(kLegacyReportsWindow);
        windowHeaderTable.windowHeaders[size_t(kLegacyReportsWindow)] = WindowHeader();
        tk::CloseWindow(kMainWindow);
        tk::ClearEvents();
        qputenv("HOME", savedHome);
        if (savedConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", savedConfig);
    }

    QString Documents() const { return home.path() + u"/Documents/"_s; }
    // Writes a file under the home folder; a time, when given, is its modification time.
    QString Put(const QString& relative, const QByteArray& bytes, const QDateTime& modified = {}) {
        const QString path = home.path() + u"/"_s + relative;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.flush();
        if (modified.isValid()) {
            EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        return path;
    }
    static void Serve() {
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
            if (e.kind == tk::kEventMenu) {
                HandleMenuEvent(e);
            } else if (e.kind == tk::kEventControl) {
                HandleControlEvent(e);
            }
        }
    }
    static void Open() {
        OpenLegacyPastReportsWindow(kMainWindow);
        Serve();
    }
    static void PostControl(int control, int subtype = tk::kSubChange) {
        tk::Event e;
        e.kind = tk::kEventControl;
        e.window = kLegacyReportsWindow;
        e.control = control;
        e.subtype = subtype;
        tk::QueueEvent(e);
        Serve();
    }
    static void Choose(int combo, int row) {
        tk::SetState(combo, row);
        PostControl(combo);
    }
    static QStringList Rows(int combo) {
        QStringList rows;
        for (int i = 0; i < tk::ItemCount(combo); ++i) rows.append(tk::ItemText(combo, i));
        return rows;
    }
    QStringList Warnings() const { return recorded.Texts(); }

    // The canvas's character metrics as the viewer measures them.
    struct Metrics {
        double charW = 0, lineH = 0;
    };
    static Metrics Measure() {
        Metrics m;
        if (!tk::StartDrawingScratch()) return m;
        tk::SelectFont(108, 10);
        m.charW = tk::TextWidth(u"WWWWWWWWWW"_s) / 10;
        m.lineH = tk::TextHeight();
        tk::StopDrawing();
        return m;
    }
    // Centre of a cell in canvas units at the slider's width, from the top row.
    static QPoint CellCentre(int column, int row) {
        const Metrics m = Measure();
        const double scale = tk::ControlWidth(kLegacyCanvas) / (m.charW * tk::GetState(kLegacyWidthSlider));
        return QPoint(int((column + 0.5) * m.charW * scale), int((row + 0.5) * m.lineH * scale));
    }
    static QRect CellRect(int column, int row) {
        const Metrics m = Measure();
        const double scale = tk::ControlWidth(kLegacyCanvas) / (m.charW * tk::GetState(kLegacyWidthSlider));
        return QRect(int(std::ceil(column * m.charW * scale)), int(std::ceil(row * m.lineH * scale)),
                     int(m.charW * scale) - 1, int(m.lineH * scale) - 1);
    }
    static QImage Canvas() {
        const QImage* store = tk::CanvasBackStore(kLegacyCanvas);
        return store ? store->convertToFormat(QImage::Format_RGB32) : QImage();
    }
    // The darkest pixel of a cell: the ink of its character, white when none.
    static QRgb Ink(const QImage& image, int column, int row) {
        const QRect r = CellRect(column, row);
        QRgb darkest = qRgb(255, 255, 255);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) + qGreen(p) + qBlue(p) < qRed(darkest) + qGreen(darkest) + qBlue(darkest)) darkest = p;
            }
        return darkest;
    }
    // The palette colour nearest to a pixel: white, black, green, blue or red.
    static char Named(QRgb p) {
        const struct {
            char name;
            QRgb colour;
        } palette[] = {{'w', qRgb(255, 255, 255)}, {'k', qRgb(0, 0, 0)}, {'g', qRgb(0, 0xA0, 0)},
                       {'b', qRgb(0x20, 0x30, 0x70)}, {'r', qRgb(0xA0, 0, 0)}};
        char best = '?';
        int bestDistance = 1 << 30;
        for (const auto& c : palette) {
            const int d = std::abs(qRed(p) - qRed(c.colour)) + std::abs(qGreen(p) - qGreen(c.colour)) +
                          std::abs(qBlue(p) - qBlue(c.colour));
            if (d < bestDistance) bestDistance = d, best = c.name;
        }
        return best;
    }
    // One letter per cell of a row, from the ink.
    static std::string InkOfRow(int row, int columns) {
        const QImage image = Canvas();
        std::string inks;
        for (int x = 0; x < columns; ++x) inks += Named(Ink(image, x, row));
        return inks;
    }
    static void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QWidget* widget = tk::detail::ControlWidget(kLegacyCanvas);
        ASSERT_NE(widget, nullptr);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        Serve();
    }
    static void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    static std::vector<std::pair<int, int>> SelectedCells() {
        std::vector<std::pair<int, int>> cells;
        const LegacyGrid& grid = legacyReports.legacyGrid;
        for (int row = 0; row <= kLegacyLastRow; ++row)
            for (int x = 0; x < kLegacyGridColumns; ++x)
                if (grid.at(x, row).selected != 0) cells.emplace_back(x, row);
        return cells;
    }

    QTemporaryDir home;
    QByteArray savedHome, savedConfig;
    test::RecordingSinks recorded;
};

const LegacyPupil kAnn{u"Ann"_s, u"Able"_s, u"5B"_s, {{u"Maths"_s, u"Adds well."_s}, {u"Art"_s, u"Paints."_s},
                                                       {u"PE"_s, u"Runs."_s}, {u"Music"_s, u"Sings."_s}}};

TEST_F(LegacyPastReports, FindsTheProductFoldersFilesOnly) {
    const QByteArray file = LegacyFileOf({kAnn});
    const QDateTime first(QDate(2019, 7, 18), QTime(15, 4));
    const QDateTime second(QDate(2021, 12, 1), QTime(9, 30));
    Put(u"Documents/Brindlewood/a.rp"_s, file);
    Put(u"Documents/Brindlewood/past reports/reports.rp"_s, file, first);
    Put(u"Documents/Brindlewood/admin/history.er"_s, file);
    Put(u"Documents/Brindlewood/admin/deeper/hidden.rp"_s, file);
    Put(u"Documents/Brindlewood/other/elsewhere.rf"_s, file);
    Put(u"Documents/Quillmark/reports.RP"_s, file, second);
    Put(u"Documents/Vellumix/demo.rp"_s, file);
    Put(u"Documents/Vellumix/Demo.RF"_s, file);
    Put(u"Documents/Vellumix/empty.rp"_s, QByteArray());
    Put(u"Documents/Vellumix/notes.txt"_s, file);
    Put(u"Documents/Unrelated/z.rp"_s, file);
    Open();
    EXPECT_EQ(Rows(kLegacyFileCombo), QStringList({u"a"_s, u"history"_s, u"reports (2019-07-18 15:04)"_s,
                                                    u"reports (2021-12-01 09:30)"_s}));
    EXPECT_EQ(legacyReports.legacyReportFiles.at(1), Documents() + u"Brindlewood/admin/history.er"_s);
    EXPECT_EQ(Rows(kLegacyPupilCombo), QStringList{u"Ann Able"_s});
    EXPECT_TRUE(Warnings().isEmpty());
}

TEST_F(LegacyPastReports, NoFilesWarnsAndShowsEmptyRows) {
    Put(u"Documents/Quillmark/demo.rp"_s, LegacyFileOf({kAnn}));
    Open();
    EXPECT_EQ(Warnings(), QStringList{u"No 'legacy' past reports found.\r\rUse the 'Browse' button to locate them."_s});
    for (int combo : {kLegacyFileCombo, kLegacyPupilCombo, kLegacyFormCombo}) EXPECT_EQ(Rows(combo), QStringList{kNoRow});
    EXPECT_EQ(Canvas().pixel(CellCentre(0, 0)), qRgb(255, 255, 255));
}

TEST_F(LegacyPastReports, BrowseAndSearchStoreTheFolder) {
    Put(u"Documents/Quillmark/auto.rp"_s, LegacyFileOf({kAnn}));
    Put(u"school/old/chosen.rp"_s, LegacyFileOf({kAnn}));
    Put(u"school/old/past reports/later.rf"_s, LegacyFileOf({kAnn}));
    Put(u"school/old/admin/more/deep.rp"_s, LegacyFileOf({kAnn}));
    const QString chosen = home.path() + u"/school/old"_s;
    const auto stored = [&] {
        QFile file(dataFolders.userFolder + u"personal.txt"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    Open();
    EXPECT_EQ(Rows(kLegacyFileCombo), QStringList{u"auto"_s});

    tk::requesterScript.answers = {u"  "_s + chosen + u"  "_s};
    PostControl(kLegacyBrowseButton, tk::kSubClick);
    ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
    EXPECT_EQ(tk::requesterScript.calls[0].title, u"Find your past reports folder."_s);
    EXPECT_EQ(Rows(kLegacyFileCombo), QStringList({u"chosen"_s, u"later"_s}));
    EXPECT_EQ(userSettings.PastReports, chosen);
    EXPECT_TRUE(stored().contains(chosen)) << stored().toStdString();

    tk::requesterScript.answers = {u""_s};  // cancelled
    PostControl(kLegacyBrowseButton, tk::kSubClick);
    EXPECT_EQ(tk::requesterScript.calls.back().start, chosen);
    EXPECT_EQ(userSettings.PastReports, chosen);
    EXPECT_EQ(Rows(kLegacyFileCombo), QStringList({u"chosen"_s, u"later"_s}));

    PostControl(kLegacySearchButton, tk::kSubClick);
    EXPECT_EQ(userSettings.PastReports, QString());
    EXPECT_FALSE(stored().contains(chosen));
    EXPECT_EQ(Rows(kLegacyFileCombo), QStringList{u"auto"_s});
}

TEST_F(LegacyPastReports, ReadingErrorsWarnUnderOneHeadline) {
    struct Case {
        QByteArray file;
        QString text;
        QStringList pupils;
    };
    const QByteArray one = qm_test::LegacyRecord(kAnn);
    const Case cases[] = {
        {LegacyFileOf({kAnn}, {.magic = "er1"}), u"Unable to read encrypted files."_s, {kNoRow}},
        {LegacyFileOf({kAnn}, {.magic = "ER0"}), u"Unknown file header, not a reports file."_s, {kNoRow}},
        {LegacyFileOf({kAnn}, {.headerLength = 50000}), u"Header missing or too big to read."_s, {kNoRow}},
        {qm_test::LegacyFile({one, QByteArray()}, {.count = 3}), u"Student data missing or too big to read."_s,
         {u"Ann Able"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Put(u"Documents/Vellumix/bad.rp"_s, c.file);
        recorded.messages.clear();
        if (tk::ControlExists(kLegacyFileCombo)) PostControl(kLegacySearchButton, tk::kSubClick);
        else Open();
        EXPECT_EQ(Warnings(), QStringList{u"Cannot open past reports.\x1b"_s + c.text});
        EXPECT_EQ(Rows(kLegacyPupilCombo), c.pupils);
    }
}

TEST_F(LegacyPastReports, AFileGoneSinceTheListingEmptiesTheListsWithoutAMessage) {
    Put(u"Documents/Quillmark/a.rp"_s, LegacyFileOf({kAnn}));
    const QString gone = Put(u"Documents/Quillmark/b.rp"_s, LegacyFileOf({kAnn}));
    Open();
    ASSERT_EQ(Rows(kLegacyFileCombo), QStringList({u"a"_s, u"b"_s}));
    ASSERT_TRUE(QFile::remove(gone));
    Choose(kLegacyFileCombo, 1);
    EXPECT_TRUE(Warnings().isEmpty());
    EXPECT_EQ(Rows(kLegacyFormCombo), QStringList{kNoRow});
    EXPECT_EQ(Rows(kLegacyPupilCombo), QStringList{kNoRow});
    EXPECT_EQ(legacyReports.legacyReportText, QString());
    // The "- - -" pupil row leaves the grid as it is.
    Choose(kLegacyPupilCombo, 0);
    EXPECT_EQ(legacyReports.parsedText, QString());
}

TEST_F(LegacyPastReports, FiltersByFormAndNumberOfSubjects) {
    const auto pupil = [](const char* name, const char* form, int subjects) {
        LegacyPupil p{QString::fromLatin1(name), u"X"_s, QString::fromLatin1(form), {}};
        for (int i = 0; i < subjects; ++i) p.subjects.append({u"S"_s + QString::number(i), u"Text."_s});
        return p;
    };
    Put(u"Documents/Quillmark/year.rp"_s,
        LegacyFileOf({pupil("Ann", "5B", 4), pupil("Ben", "5b ", 4), pupil("Cy", "6A", 3), pupil("Di", "6A", 5)}));
    Open();
    EXPECT_EQ(tk::GetState(kLegacyMinimumCombo), 4);
    EXPECT_EQ(Rows(kLegacyMinimumCombo).size(), 10);
    EXPECT_EQ(Rows(kLegacyMinimumCombo).at(4), u"4+ subjects"_s);
    const QStringList forms = Rows(kLegacyFormCombo);
    ASSERT_EQ(forms.size(), 3);
    EXPECT_TRUE(forms[0].startsWith(u"All "_s) && !forms[0].contains(u'[')) << forms[0].toStdString();
    EXPECT_EQ(forms.mid(1), QStringList({u"5B"_s, u"6A"_s}));
    EXPECT_EQ(Rows(kLegacyPupilCombo), QStringList({u"Ann X"_s, u"Ben X"_s, u"Di X"_s}));

    Choose(kLegacyFormCombo, 2);
    EXPECT_EQ(Rows(kLegacyPupilCombo), QStringList{u"Di X"_s});
    Choose(kLegacyMinimumCombo, 3);
    EXPECT_EQ(tk::GetState(kLegacyFormCombo), 0) << "the minimum re-reads the file";
    EXPECT_EQ(Rows(kLegacyPupilCombo), QStringList({u"Ann X"_s, u"Ben X"_s, u"Cy X"_s, u"Di X"_s}));
    Choose(kLegacyFormCombo, 1);
    EXPECT_EQ(tk::GetState(kLegacyMinimumCombo), 3);
    EXPECT_EQ(Rows(kLegacyPupilCombo), QStringList({u"Ann X"_s, u"Ben X"_s}));
    Choose(kLegacyMinimumCombo, 5);
    EXPECT_EQ(Rows(kLegacyPupilCombo), QStringList{u"Di X"_s});
    Choose(kLegacyMinimumCombo, 9);
    EXPECT_EQ(Rows(kLegacyPupilCombo), QStringList{kNoRow});
    EXPECT_EQ(legacyReports.legacyReportText, QString());
}

// Ann: a heading with a styled stretch, then a placeholder run, plain text
// and a styled word. Ben: a line longer than any width.
const LegacyPupil kShown{u"Ann"_s, u"Able"_s, u"5B"_s,
                         {{u"Ma\x14th\x1as"_s, u"\x1b" u"AAnn\x07 is \x14kind\x1a.\rNew line."_s},
                          {u"Art"_s, u"Bold."_s}, {u"PE"_s, u"Fast."_s}, {u"Music"_s, u"Loud."_s}}};
const LegacyPupil kLong{u"Ben"_s, u"Best"_s, u"5B"_s,
                        {{u"Maths"_s, QString(200, u'x')}, {u"Art"_s, u"a"_s}, {u"PE"_s, u"b"_s},
                         {u"Music"_s, u"c"_s}}};

TEST_F(LegacyPastReports, TheGridShowsHeadingsRunsAndStyles) {
    Put(u"Documents/Quillmark/year.rp"_s, LegacyFileOf({kShown, kLong}));
    Open();
    ASSERT_EQ(Rows(kLegacyPupilCombo).size(), 2);
    QWidget* window = tk::detail::ControlWidget(kLegacyCanvas)->window();
    window->grab().save(qm_test::BinaryPath(u"/legacy_past_reports.png"_s));
    // k black, g green, b dark blue, r dark red, w nothing drawn.
    EXPECT_EQ(InkOfRow(0, 7), "kkrrkww");
    EXPECT_EQ(InkOfRow(1, 3), "www");
    EXPECT_EQ(InkOfRow(2, 15), "gggwbbwrrrrbwww");
    EXPECT_EQ(InkOfRow(3, 10), "bbbwbbbbbw");
}

TEST_F(LegacyPastReports, TheSliderRelaysTheTextAtHalfTheTypeSize) {
    Put(u"Documents/Quillmark/year.rp"_s, LegacyFileOf({kLong}));
    Open();
    const auto lowestInk = [] {
        const QImage image = Canvas();
        for (int y = image.height() - 1; y >= 0; --y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return y;
        return -1;
    };
    // Rows: Maths, empty, 80 + 80 + 40 x, empty, Art ... at 80.
    EXPECT_EQ(InkOfRow(4, 80), std::string(40, 'b') + std::string(40, 'w'));
    const int at80 = lowestInk();
    tk::SetState(kLegacyScrollBar, 3);
    tk::SetState(kLegacyWidthSlider, 160);
    PostControl(kLegacyWidthSlider);
    EXPECT_EQ(tk::GetState(kLegacyScrollBar), 0) << "back to the top";
    EXPECT_EQ(InkOfRow(2, 160), std::string(160, 'b'));
    EXPECT_EQ(InkOfRow(3, 160), std::string(40, 'b') + std::string(120, 'w'));
    const int at160 = lowestInk();
    // 15 rows at 80 against 14 at 160 in half the height each.
    EXPECT_NEAR(double(at160) / at80, 14.0 / 15 / 2, 0.05);
}

TEST_F(LegacyPastReports, TheWheelAndTheScrollBarMoveTheFirstRowShown) {
    // Row r from 2 on holds r - 1 characters, so the ink tells which row is on top.
    QString lines;
    for (int n = 1; n <= 40; ++n) lines += QString(n, u'x') + u"\r"_s;
    LegacyPupil steps{u"Ann"_s, u"Able"_s, u"5B"_s, {{u"M"_s, lines}}};
    for (const char* subject : {"A", "B", "C"}) steps.subjects.append({QString::fromLatin1(subject), u"y"_s});
    Put(u"Documents/Quillmark/year.rp"_s, LegacyFileOf({steps}));
    Open();
    QWidget* canvas = tk::detail::ControlWidget(kLegacyCanvas);
    const auto wheel = [canvas](int notches) {
        QWheelEvent event(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
        Serve();
    };
    wheel(-3);
    EXPECT_EQ(tk::GetState(kLegacyScrollBar), 3);
    EXPECT_EQ(InkOfRow(0, 4), "bbww");
    wheel(5);
    EXPECT_EQ(tk::GetState(kLegacyScrollBar), 0) << "kept within the range";
    EXPECT_EQ(InkOfRow(0, 2), "kw");

    auto* bar = qobject_cast<QScrollBar*>(tk::detail::ControlWidget(kLegacyScrollBar));
    ASSERT_NE(bar, nullptr);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const int top = tk::GetState(kLegacyScrollBar);
    ASSERT_GT(top, 1);
    EXPECT_EQ(InkOfRow(0, top + 1), std::string(size_t(top - 1), 'b') + "ww") << "redrawn by the bar's own callback";
    Serve();
    EXPECT_EQ(tk::GetState(kLegacyScrollBar), top);
}

TEST_F(LegacyPastReports, ClickingAndDraggingSelectInReadingOrder) {
    Put(u"Documents/Quillmark/year.rp"_s, LegacyFileOf({kShown, kLong}));
    Open();
    Mouse(QEvent::MouseButtonPress, CellCentre(4, 2), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, CellCentre(4, 2), Qt::NoButton);
    EXPECT_EQ(SelectedCells(), (std::vector<std::pair<int, int>>{{4, 2}}));
    const QImage image = Canvas();
    const QRect box = CellRect(4, 2);
    EXPECT_EQ(Named(image.pixel(box.topLeft() + QPoint(1, 1))), 'b') << "a box behind the selected character";
    Mouse(QEvent::MouseMove, CellCentre(9, 3), Qt::NoButton);
    EXPECT_EQ(SelectedCells().size(), 1u) << "moving without the button changes nothing";

    Drag(CellCentre(6, 3), CellCentre(2, 2));
    const auto upwards = SelectedCells();
    Drag(CellCentre(2, 2), CellCentre(6, 3));
    EXPECT_EQ(SelectedCells(), upwards);
    ASSERT_EQ(upwards.size(), size_t(80 - 2 + 7));
    EXPECT_EQ(upwards.front(), std::make_pair(2, 2));
    EXPECT_EQ(upwards.back(), std::make_pair(6, 3));
    tk::detail::ControlWidget(kLegacyCanvas)->grab().save(qm_test::BinaryPath(u"/legacy_past_reports_drag.png"_s));

    // The same pupil again keeps the selection; another clears it.
    tk::SetState(kLegacyScrollBar, 2);
    Choose(kLegacyPupilCombo, 0);
    EXPECT_EQ(SelectedCells(), upwards);
    EXPECT_EQ(tk::GetState(kLegacyScrollBar), 0);
    Choose(kLegacyPupilCombo, 1);
    EXPECT_TRUE(SelectedCells().empty());
}

TEST_F(LegacyPastReports, CopyPutsPlaceholdersInCopiedTextAndThePupilOnTheClipboard) {
    Put(u"Documents/Quillmark/year.rp"_s, LegacyFileOf({kShown}));
    openPupil.currentStudentForename = u"Tom"_s;
    openPupil.currentStudentSurname = u"Lee"_s;
    openPupil.currentStudentKnownAs = u"Tom"_s;
    openPupil.currentStudentGender = 0;
    Open();
    textEditing.copiedText = u"earlier"_s;
    tk::SetClipboardText(u"earlier"_s);
    PostControl(kLegacyCopyButton, tk::kSubClick);
    EXPECT_EQ(textEditing.copiedText, QString()) << "nothing selected";
    EXPECT_EQ(tk::ClipboardText(), QString());

    Drag(CellCentre(0, 2), CellCentre(8, 3));
    PostControl(kLegacyCopyButton, tk::kSubClick);
    EXPECT_EQ(textEditing.copiedText, u"[He/She] is kind.\nNew line."_s);
    EXPECT_EQ(tk::ClipboardText(), u"Tom is kind.\nNew line."_s);

    Drag(CellCentre(4, 2), CellCentre(5, 2));
    QWidget* canvas = tk::detail::ControlWidget(kLegacyCanvas);
    QMouseEvent right(QEvent::MouseButtonRelease, QPointF(CellCentre(5, 2)), canvas->mapToGlobal(QPointF(CellCentre(5, 2))),
                      Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &right);
    Serve();
    EXPECT_EQ(tk::PopupShowCount(kLegacyReportsPopup), 1);
    const auto entries = tk::PopupEntries(kLegacyReportsPopup);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].number, 186);
    EXPECT_EQ(entries[0].text, u"Copy"_s);
    tk::PostEvent(kLegacyReportsWindow, 186);
    Serve();
    EXPECT_EQ(textEditing.copiedText, u"is"_s);
    EXPECT_EQ(tk::ClipboardText(), u"is"_s);
}

TEST_F(LegacyPastReports, ReopeningOnlyReparses) {
    Put(u"Documents/Quillmark/year.rp"_s, LegacyFileOf({kShown, kLong}));
    Open();
    Choose(kLegacyPupilCombo, 1);
    Put(u"Documents/Quillmark/second.rp"_s, LegacyFileOf({kAnn}));
    tk::SetState(kLegacyScrollBar, 4);
    tk::HideWindow(kLegacyReportsWindow);
    Open();
    EXPECT_EQ(Rows(kLegacyFileCombo), QStringList{u"year"_s}) << "the lists are not searched again";
    EXPECT_EQ(tk::GetState(kLegacyPupilCombo), 1);
    EXPECT_EQ(tk::GetState(kLegacyScrollBar), 0);
    EXPECT_TRUE(tk::WindowVisible(kLegacyReportsWindow));
}

// The report view is clicked to select text, after which Tab and Shift+Tab
// still move the focus on and Escape still closes the window, as in every
// dialog: the view uses no key.
TEST_F(LegacyPastReports, AClickedReportViewLeavesTabAndEscapeToItsWindow) {
    Open();
    QWidget* canvas = tk::detail::ControlWidget(kLegacyCanvas);
    ASSERT_NE(canvas, nullptr);
    // The view is for the pointer: a click on it leaves the keys with the
    // window's control that had them.
    const auto clickView = [&] {
        const int before = tk::FocusedControl(kLegacyReportsWindow);
        QTest::mouseClick(canvas->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          canvas->mapTo(canvas->window(), QPoint(40, 40)));
        Serve();
        ASSERT_EQ(tk::FocusedControl(kLegacyReportsWindow), before);
    };
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        clickView();
        test::PressKeyInActiveWindow(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_NE(tk::FocusedControl(kLegacyReportsWindow), kLegacyCanvas);
        EXPECT_GE(tk::FocusedControl(kLegacyReportsWindow), 0) << "the focus stays in the window";
    }

    clickView();
    tk::ClearEvents();
    test::PressKeyInActiveWindow(Qt::Key_Escape);
    bool closeAsked = false;
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
        closeAsked = closeAsked || (e.kind == tk::kEventClose && e.window == kLegacyReportsWindow);
    EXPECT_TRUE(closeAsked) << "Escape asks the window to close, as its close box does";
}

}  // namespace
}  // namespace qm
