// The render layer on outside input, one target per road (fuzz::kChoice
// names it): report markup laid out and drawn, a pupil's page built from a
// layout and a paragraph then paginated, laid out and drawn, and pictures
// from files turned upright, fitted into boxes and encoded for upload.
// Fonts and pictures need Qt's picture support: the targets run under
// QGuiApplication on the offscreen platform, in real fonts.

#include "fuzz_support.h"

#include "core/exif_orientation.h"
#include "model/content_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "render/fixed_width_output.h"
#include "render/image_fitting.h"
#include "render/page_item_release_state.h"
#include "render/page_layout.h"
#include "render/pagination.h"
#include "render/photo_state.h"
#include "render/photos.h"
#include "render/report_page.h"
#include "render/report_text.h"
#include "render/school_fonts.h"
#include "render/section_rendering_state.h"
#include "render/text_output.h"
#include "render/upload_encoding.h"
#include "text/text_state.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"
#include "toolkit/image_decode.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace qm;

namespace {

struct LeakCheckPaused {
    LeakCheckPaused() { __lsan_disable(); }
    ~LeakCheckPaused() { __lsan_enable(); }
    LeakCheckPaused(const LeakCheckPaused&) = delete;
    LeakCheckPaused& operator=(const LeakCheckPaused&) = delete;
};

// Qt keeps the font engines these open for the life of the process, in
// structures the leak check cannot always follow once the roads that draw no
// text have run a while; they are set up once, so the check leaves them out.
void LoadFonts() {
    using test::LoadSchoolFonts;
    const LeakCheckPaused paused;
    for (const int slot : {1, 17, 33, 49, 65}) LoadSchoolFonts(slot, QStringLiteral("Arial,10"), test::kSixteenVariants);
    for (const int slot : {81, 82, 85, 88, 108}) LoadSchoolFonts(slot, QStringLiteral("Courier New,10"), test::kOneVariant);
    for (const int slot : {97, 98}) LoadSchoolFonts(slot, QStringLiteral("Arial,16,b"), test::kOneVariant);
}

// The open pupil and a school with two images the markup can name.
void SetUpSchool() {
    openPupil.reset();
    openPupil.currentStudentForename = openPupil.currentStudentKnownAs = QStringLiteral("Maisie");
    openPupil.currentStudentSurname = QStringLiteral("Oak");
    openPupil.currentStudentGender = 1;
    for (const int slot : {0, 1}) {
        ImageRecord& record = reportContent.imageTable[size_t(slot)];
        record.id = 40 + slot;
        record.name = slot == 0 ? QStringLiteral("logo") : QStringLiteral("crest");
        auto picture = std::make_shared<QImage>(12 + slot * 20, 9, QImage::Format_RGB32);
        picture->fill(Qt::darkGreen);
        record.image = std::move(picture);
    }
}

// ---- report markup ----

struct Laid {
    int end = 0;
    std::vector<std::string> placed;
    qint32 stopChar = 0;
    qint32 stopFont = 0;
    qint32 namesAfter = 0;
    qint32 words = 0;
    bool operator==(const Laid&) const = default;
};

// The first byte chooses the section type, the layout mode and, with the
// second, where a continuation resumes; the rest is the text. Laid out from
// an index, the text gives what a copy of its rest gives (fixed widths, so
// that every position compares), and it draws in real fonts, caret and word
// positions included, within the page.
void ReportMarkup(const QByteArray& bytes) {
    const quint8 flags = bytes.size() > 0 ? quint8(bytes.at(0)) : 0;
    const quint8 at = bytes.size() > 1 ? quint8(bytes.at(1)) : 0;
    const QString text = fuzz::Utf8Text(bytes.mid(2));
    const qint32 type = (flags & 1) ? kTitleSection : kContinuationSection;
    const bool singleLine = (flags & 2) != 0;
    const bool draw = (flags & 4) != 0;
    const int right = (flags & 8) ? 60 : 600;
    const qsizetype from = text.isEmpty() ? 0 : qsizetype(at) % text.size();

    test::FixedWidthOutput fixed;
    {
        const ScopedTextOutput inPlace(fixed);
        auto layOut = [&](const QString& laid, qsizetype start) {
            fixed.texts.clear();
            PageItem item;
            item.type = type;
            item.availableHeight = 400;
            item.resumeChar = 7;
            Laid result;
            result.end = RenderReportText(item, laid, 0, 0, right, 1, 0, 0xFFFFFF,
                                          {.draw = draw, .singleLine = singleLine, .from = start});
            result.placed = fixed.Placed();
            result.stopChar = item.stopChar;
            result.stopFont = item.stopFont;
            result.namesAfter = item.namesAfter;
            result.words = item.words;
            return result;
        };
        fuzz::FuzzCheck(layOut(text, from) == layOut(text.mid(from), 0),
                        "laying out from an index is laying out the rest");
    }

    QImage page(320, 480, QImage::Format_RGB32);
    page.fill(Qt::white);
    fuzz::FuzzCheck(tk::StartDrawingImageObject(&page), "a drawing output on a picture");
    PageItem item;
    item.type = (flags & 16) ? kReportTextSection : type;
    item.text = text;
    item.availableHeight = (flags & 32) ? 120 : 0;
    item.caret = qint32(from);
    item.selectionStart = 0;
    item.selectionEnd = qint32(from);
    RenderReportText(item, text, 0, 10, 310, 1, 0x203040, 0xFFFFFF,
                     {.draw = true, .singleLine = singleLine, .record = (flags & 64) != 0});
    tk::StopDrawing();
    fuzz::FuzzCheck(item.stopChar >= 0 && item.stopChar <= text.size(), "a text stops within itself");
}

// ---- page building ----

void ResetPage() {
    pageItemList.TakeAll();
    reportPage.reset();
    pageItemRelease.reset();
    sectionRendering.reset();
    schoolRecords.reset();
    reportContent.paragraphMap.clear();
    reportContent.documentMap.clear();
    schoolDetails.reset();
    workingValues.reset();
    startupState.reset();
}

std::vector<qint32> ItemTypes() {
    std::vector<qint32> types;
    for (const PageItem& item : pageItemList)
        if (item.paginationAdded == 0) types.push_back(item.type);
    return types;
}

// The first byte's bits choose a normal or advanced layout, its orientation
// and whether the pages are drawn; then the section list and the paragraph
// of subject 12, a zero byte between them. The page is built, paginated,
// laid out and drawn; every part lies within its paragraph, and taking
// pagination out leaves the items the page was built with.
void PageBuilding(const QByteArray& bytes) {
    const QList<QByteArray> fields = fuzz::Fields(bytes, 3);
    const quint8 flags = fields[0].isEmpty() ? 0 : quint8(fields[0].at(0));
    ResetPage();
    schoolDetails.report = 5;
    schoolRecords.currentReportId = 5;
    ReportRecord report;
    report.id = 5;
    report.name = QStringLiteral("Summer");
    schoolRecords.reportList = {report};
    SubjectRecord maths;
    maths.id = 12;
    maths.name = QStringLiteral("Maths");
    schoolRecords.subjectList = {maths};
    FormRecord form;
    form.id = 3;
    form.name = QStringLiteral("Ash");
    form.profile_id = 20;
    schoolRecords.formList = {form};
    ProfileRecord profile;
    profile.id = 20;
    profile.advanced = flags & 1;
    profile.orientation = (flags >> 1) & 1;
    profile.sectionlist = fuzz::Utf8Text(fields[1]);
    schoolRecords.profileList = {profile};
    StudentRecord pupil;
    pupil.id = 100;
    pupil.forename = QStringLiteral("Ada");
    pupil.surname = QStringLiteral("Hart");
    pupil.form_id = 3;
    pupil.profile_id = 20;
    schoolRecords.studentList = {pupil};
    ParagraphRecord paragraph;
    paragraph.report_id = 5;
    paragraph.student_id = 100;
    paragraph.subject_id = 12;
    paragraph.text = fuzz::Utf8Text(fields[2]);
    reportContent.paragraphMap.insert(QStringLiteral("100"), paragraph);
    reportPage.currentStudentId = 100;
    reportPage.screenRendering = 0;
    workingValues.renderWidth = 90;

    BuildReportPage();
    const std::vector<qint32> built = ItemTypes();
    PaginatePageItems();
    for (const PageItem& item : pageItemList)
        fuzz::FuzzCheck(item.textFrom >= 0 && item.textFrom <= item.text.size(), "a part lies within its text");
    LayOutReportPages();
    if (flags & 4) DrawPageItemsForOutput();
    RemoveContinuationItems();
    fuzz::FuzzCheck(ItemTypes() == built, "taking pagination out leaves the page as built");
    pageItemList.TakeAll();
}

// ---- pictures ----

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = Folder().path() + u'/' + name;
    QFile file(path);
    fuzz::FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be written");
    file.write(bytes);
    return path;
}

bool IsUploadText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' ||
               u == u'_';
    });
}

// A pupil's photo from the portraits folder: a JPEG is turned upright by its
// orientation (a quarter turn swaps the sides), then it is fitted into the
// portrait box and encoded for upload.
void Photo(const QByteArray& bytes) {
    photoState.reset();
    tk::FreeImage(kPhotoImage);
    WriteFile(QStringLiteral("upn1.jpg"), bytes);
    if (LoadPhoto(QStringLiteral("UPN1")) != 1) return;
    const QImage decoded = tk::DecodeImageBytes(bytes);
    const QImage* photo = tk::ImageObject(kPhotoImage);
    fuzz::FuzzCheck(photo != nullptr && !decoded.isNull(), "a loaded photo decodes");
    const int orientation = ReadExifOrientation(bytes.constData(), bytes.size());
    const bool quarter = orientation >= 5 && orientation <= 8;
    fuzz::FuzzCheck(photo->width() == (quarter ? decoded.height() : decoded.width()) &&
                        photo->height() == (quarter ? decoded.width() : decoded.height()),
                    "a photo is turned by its orientation");
    fuzz::FuzzCheck(FitImageIntoBox(photo, kPortraitBoxImage, 60, 80, kBackdropBox, 3, true) == kPortraitBoxImage,
                    "a portrait box is made");
    fuzz::FuzzCheck(IsUploadText(EncodeImageForUpload(kPhotoImage)), "an upload is Base64url");
}

// A picture dropped on the image dialog: loaded with its alpha, shown on the
// trim canvas of each kind and fitted into a box; captured for upload at its
// own size (the other kinds' canvases take far longer to encode, with
// nothing more of ours to reach).
void DroppedPicture(const QByteArray& bytes) {
    const QString path = WriteFile(QStringLiteral("dropped.png"), bytes);
    if (LoadImageWithAlpha(kTrimImage, path) != kTrimImage) return;
    const QImage* picture = tk::ImageObject(kTrimImage);
    fuzz::FuzzCheck(picture != nullptr, "a loaded picture exists");
    for (int kind = 3; kind >= 0; --kind) {
        const QSize canvasSize = TrimCanvasSize(kind, picture->size());
        const double zoom = TrimZoomFor(kind, canvasSize, picture->size());
        QImage canvas(canvasSize, QImage::Format_RGB32);
        DrawTrimCanvasInto(canvas, picture, zoom, kind == 2);
        if (kind != 0) continue;
        FitImageIntoBox(picture, kSignatureBoxImage, 50, 20, kSignatureLineBox, 0, false);
        fuzz::FuzzCheck(IsUploadText(CaptureTrimPicture(kTrimImage, kind, canvasSize, zoom)), "an upload is Base64url");
        fuzz::FuzzCheck(!tk::ImageExists(kTrimImage), "a capture frees the picture");
    }
}

struct Road {
    const char* name;
    void (*run)(const QByteArray& bytes);
};

constexpr Road kRoads[] = {
    {"markup", ReportMarkup},
    {"page", PageBuilding},
    {"photo", Photo},
    {"picture", DroppedPicture},
};

const Road* chosen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    fuzz::StartLogicLayers();
    fuzz::FuzzCheck(Folder().isValid(), "a temporary folder");
    // Small pictures take the road of large ones, and encode quickly.
    tk::SetMaxDecodedPixels(64 * 64);
    LoadFonts();
    SetUpSchool();
    schoolDetails.reset();
    schoolDetails.lportraitsosx = Folder().path();
    chosen = fuzz::ChosenEntry(kRoads, "the target names a road");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    chosen->run(fuzz::Bytes(data, size));
    return 0;
}
