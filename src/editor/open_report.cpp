#include "editor/open_report.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/credentials.h"
#include "core/http_status.h"
#include "core/image_handle.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/editor_area.h"
#include "editor/editor_panes.h"
#include "editor/pupil_list.h"
#include "editor/editor_state.h"
#include "editor/page_drawing.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/pupil_pictures_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_flight.h"
#include "render/page_item_release.h"
#include "render/photo_state.h"
#include "render/photos.h"
#include "render/report_page.h"
#include "sync/image_download.h"
#include "sync/image_in_flight.h"
#include "sync/layout_images.h"
#include "sync/pupil_document.h"
#include "text/field_merge.h"
#include "text/text_state.h"
#include "toolkit/image.h"
#include "toolkit/timers.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_state.h"
#include "ui/timer_dispatch.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

constexpr int kStatusBar = 8;  // the main window's, where requests show their progress

// The row of the current pupil, else the first row (which becomes current);
// -1 when no pupil is listed.
qsizetype CurrentRow() {
    const qsizetype count = qsizetype(schoolRecords.studentRowCount);
    for (qsizetype i = 0; i < count; ++i)
        if (schoolRecords.studentRows[size_t(i)].id == reportPage.currentStudentId) return i;
    if (count <= 0) return -1;
    reportPage.currentStudentId = schoolRecords.studentRows[0].id;
    return 0;
}

ImageHandle FetchImage(const Credentials& credentials, qint32 imageId) {
    return DownloadImage(credentials, imageId, 0, 1);
}

// The photo image is shared with every other caller of LoadPhoto, so the
// open report draws its own copy of it.
ImageHandle PhotoCopy() {
    const QImage photo = tk::ImageCopy(kPhotoImage);
    return photo.isNull() ? ImageHandle() : std::make_shared<QImage>(photo);
}

QList<ImageHandle> FormTeacherSignatures(const Credentials& credentials, qint32 formId) {
    QList<ImageHandle> signatures;
    const auto add = [&](qint32 imageId) {
        if (ImageHandle image = FetchImage(credentials, imageId)) signatures.append(std::move(image));
    };
    const QList<UserRecord>& teachers = schoolRecords.userList;
    for (const UserRecord& teacher : teachers)
        if (teacher.image_id > 0 && teacher.form_id != 0 && teacher.form_id == formId) add(teacher.image_id);

    const QString formKey = (QLatin1Char('*') + GetFormNameById(formId)).trimmed().toLower();
    for (const UserRecord& teacher : teachers) {
        const QString access = teacher.access.trimmed();
        if (access.isEmpty()) continue;
        for (const QString& part : access.split(QLatin1Char(','))) {
            const QString entry = part.trimmed().toLower();
            if (entry != QLatin1String("*") && entry == formKey) {
                add(teacher.image_id);
                break;
            }
        }
    }
    return signatures;
}

// The portrait, else the photo of the pupil's own in the portraits folder.
ImageHandle PortraitOrPhoto(ImageHandle portrait, const QString& upn) {
    if (!portrait && LoadPhoto(upn) != 0) return PhotoCopy();
    return portrait;
}

// Every picture of the page but the pupil's portrait.
void FetchSharedPictures(const Credentials& credentials, const StudentRecord& row,
                         PupilPictures& pictures) {
    FetchImage(credentials, schoolDetails.image);  // loaded before the page is drawn
    pictures.headSignatureImage = FetchImage(credentials, GetUserImageIdById(schoolDetails.headteacher));
    pictures.deputySignatureImage = FetchImage(credentials, GetUserImageIdById(schoolDetails.deputyhead));
    pictures.currentFormPhotoImage = FetchImage(credentials, GetFormImageIdById(row.form_id));
    pictures.teacherSignatureImages = FormTeacherSignatures(credentials, row.form_id);
}

void FetchPictures(const Credentials& credentials, const StudentRecord& row, PupilPictures& pictures) {
    FetchSharedPictures(credentials, row, pictures);
    pictures.currentPortraitImage = PortraitOrPhoto(FetchImage(credentials, row.image_id), row.upn);
}

// ---- portraits asked for beside the document ----

// The teacher waited for a pupil's portrait before the page showed, though
// the page needs only the document: a portrait the computer does not hold
// is asked for beside it and drawn when it lands. A teacher going through
// pupils quickly may leave several out at once.
constexpr int kPortraitsInFlight = 8;
constexpr int kPortraitPollMs = 20;

struct LatePortraits {
    RequestFlight flight{kPortraitsInFlight};
    QHash<qint64, qint32> imageOfTag;
    qint64 lastTag = 0;
    // The portrait the open page waits for; 0 when it waits for none. A
    // portrait landing for any other pupil is kept in the image table only.
    qint32 awaitedImage = 0;
    QString awaitedUpn;
};

LatePortraits& Late() {
    static LatePortraits late;
    return late;
}

bool ImageInFlight(qint32 imageId) {
    for (const qint32 image : std::as_const(Late().imageOfTag))
        if (image == imageId) return true;
    return false;
}

void StopPortraitTimer() {
    tk::RemoveTimer(kMainWindow, kPortraitTimer);
    SetTimerWork(kPortraitTimer, nullptr);
}

// The custom surfaces draw the portrait, and so may any text through its
// markup, whose lines it can make taller.
void DrawLandedPortrait() {
    bool inText = false;
    for (const PageItem& item : pageItemList)
        if (item.type != kCustomSurfaceSection && item.text.contains(QLatin1String("[portrait"), Qt::CaseInsensitive))
            inText = true;
    if (inText) {
        ArrangeEditorArea(1);
        MarkPageItemsForRedraw();
        return;
    }
    MarkPageItemsOfTypeForRedraw(kCustomSurfaceSection);
}

// The portrait the open pupil's row names now: an upload may have replaced
// the one asked for.
qint32 OpenPupilImage() {
    for (qsizetype i = 0; i < qsizetype(schoolRecords.studentRowCount); ++i)
        if (schoolRecords.studentRows[size_t(i)].id == openReport.openedStudentId)
            return schoolRecords.studentRows[size_t(i)].image_id;
    return 0;
}

// `pageShown`: the open pupil's page is built already and is drawn again.
void TakePortraits(const std::vector<FlightLanded>& landings, bool pageShown) {
    LatePortraits& late = Late();
    for (const FlightLanded& landed : landings) {
        const qint32 imageId = late.imageOfTag.take(landed.tag);
        const bool awaited = imageId != 0 && imageId == late.awaitedImage && imageId == OpenPupilImage();
        const ImageHandle picture = TakeImageOutcome(imageId, landed.outcome, awaited);
        if (!awaited) continue;
        late.awaitedImage = 0;
        pupilPictures.currentPortraitImage = PortraitOrPhoto(picture, late.awaitedUpn);
        if (pageShown) DrawLandedPortrait();
    }
    if (late.imageOfTag.isEmpty()) StopPortraitTimer();
}

void TakeLandedPortraits(bool pageShown) { TakePortraits(Late().flight.TakeLanded(), pageShown); }

void WaitForAwaitedPortrait() {
    LatePortraits& late = Late();
    while (late.awaitedImage != 0 && ImageInFlight(late.awaitedImage))
        TakePortraits(late.flight.WaitForAny(kStatusBar), false);
    late.awaitedImage = 0;
}

// Asks for the pupil's portrait beside what follows, when it must be asked
// for at all; otherwise sets it at once.
void AskForPortrait(const Credentials& credentials, const StudentRecord& row) {
    LatePortraits& late = Late();
    late.awaitedImage = 0;
    pupilPictures.currentPortraitImage.reset();
    const ImageHandle held = HeldImage(row.image_id);
    if (held || !ImageToBeAsked(row.image_id)) {
        pupilPictures.currentPortraitImage = PortraitOrPhoto(held, row.upn);
        return;
    }
    late.awaitedImage = row.image_id;
    late.awaitedUpn = row.upn;
    if (!ImageInFlight(row.image_id)) {
        const qint64 tag = ++late.lastTag;
        if (!late.flight.HasRoom() || !StartImageRequest(late.flight, tag, credentials, row.image_id)) {
            late.awaitedImage = 0;
            pupilPictures.currentPortraitImage = PortraitOrPhoto(FetchImage(credentials, row.image_id), row.upn);
            return;
        }
        late.imageOfTag.insert(tag, row.image_id);
    }
    SetTimerWork(kPortraitTimer, [] { TakeLandedPortraits(true); });
    // Without the main window nothing would take it later: it is waited for.
    if (!tk::TimerExists(kMainWindow, kPortraitTimer) && !tk::AddTimer(kMainWindow, kPortraitTimer, kPortraitPollMs))
        WaitForAwaitedPortrait();
}

qint32 LayoutProfileOf(const StudentRecord& row) {
    if (row.profile_id != 0 || row.form_id <= 0) return row.profile_id;
    const FormRecord* form = FindFormById(row.form_id);
    return form ? FormProfileForSeason(*form, schoolRecords.currentSeason) : 0;
}

DocumentRecord* FindDocument(qint32 studentId) {
    const auto found = reportContent.documentMap.find(DocumentKey(schoolRecords.currentReportId, studentId));
    return found == reportContent.documentMap.end() ? nullptr : &found.value();
}

// Asks the service for the pupil's document and paragraphs: once per run
// for a document the map held, until one arrives for any other.
void RequestDocument(const Credentials& credentials, const StudentRecord& row, qint32 profile) {
    const bool schoolSet = schoolRecords.currentReportId == schoolDetails.report;
    DocumentRecord* held = FindDocument(row.id);
    if (held) {
        openDocument.currentDocumentId = held->id;
        held->paragraphsLoadedAt = qint32(NowSeconds());
    }
    const CountedResult download = [&] {
        const ScopedTransferProgress progress(QStringLiteral("Loading document from the Internet."), 1, 1);
        return DownloadDocument(credentials, 0, schoolSet ? openDocument.currentDocumentId : -1, row.id,
                                row.form_id, schoolRecords.currentReportId, profile, row.year_id, kStatusBar);
    }();

    // Without its stored text the page cannot be edited; the next opening asks again.
    const bool fetched = download.result.reason.isEmpty();
    reportPage.unfetchedStudentId = fetched ? 0 : row.id;
    reportPage.unfetchedKnowsSubjects = false;  // nothing known: every text missing here is unknown
    reportPage.unseenOfflineStudentId = 0;
    if (!fetched)
        if (DocumentRecord* again = FindDocument(row.id)) again->paragraphsLoadedAt = 0;

    DocumentRecord* arrived = held ? nullptr : FindDocument(row.id);
    if (arrived) {
        openDocument.currentDocumentId = arrived->id;
        arrived->paragraphsLoadedAt = qint32(NowSeconds());
        UpdateStudentDocumentIds();
    } else if (!fetched && schoolSet && !openReport.fetchFailureShown.contains(row.id)) {
        openReport.fetchFailureShown.insert(row.id);
        DescribeHttpStatus(download.result.reason);
    }

    RefreshStudentList(Credentials{});
    for (qsizetype i = 0; i < qsizetype(schoolRecords.studentRowCount); ++i)
        if (schoolRecords.studentRows[size_t(i)].id == row.id)
            openDocument.currentDocumentId = schoolRecords.studentRows[size_t(i)].documentId;
}

// Whether this computer knows any of the pupil's texts in the report set
// shown: a kept paragraph or an edit of the teacher's own.
bool KeepsPupilTexts(qint32 studentId) {
    const qint32 report = schoolRecords.currentReportId;
    for (const ParagraphRecord& paragraph : std::as_const(reportContent.paragraphMap))
        if (paragraph.report_id == report && paragraph.student_id == studentId) return true;
    for (const PendingParagraph& edit : std::as_const(reportContent.pendingParagraphList))
        if (edit.invalid == 0 && edit.report == report && edit.student == studentId) return true;
    return false;
}

// Whether the report set's statuses name any paragraph of the pupil.
bool ListsPupilTexts(const DocumentRecord& document) {
    for (const StatusRecord& status : std::as_const(reportContent.reportStatusList))
        if (status.report_id == document.report_id && status.student_id == document.student_id) return true;
    return false;
}

// Whether the service holds paragraphs of the pupil, as the document's state
// and the report set's statuses tell.
bool ServiceHoldsPupilTexts(const DocumentRecord& document) {
    return document.state_id != 0 || ListsPupilTexts(document);
}

// Offline nothing is asked, but the paragraphs this computer keeps for the
// report set are read, so that the page shows them and typing on it does not
// replace them unseen. For a pupil whose stored texts were never fetched on
// this computer the teacher is told once and the row keeps the service's
// state; the texts the status list names are unknown and take no typing.
// Without that list the page stays open: a save compares with the service.
void ReadCachedDocument(const Credentials& credentials, const StudentRecord& row, qint32 profile) {
    if (DocumentRecord* held = FindDocument(row.id)) held->paragraphsLoadedAt = qint32(NowSeconds());
    DownloadDocument(credentials, 0, openDocument.currentDocumentId, row.id, row.form_id,
                     schoolRecords.currentReportId, profile, row.year_id, kStatusBar);
    DocumentRecord* document = FindDocument(row.id);
    const bool unseen = document != nullptr && ServiceHoldsPupilTexts(*document) && !KeepsPupilTexts(row.id);
    const bool listed = unseen && ListsPupilTexts(*document);
    reportPage.unseenOfflineStudentId = unseen ? row.id : 0;
    reportPage.unfetchedStudentId = listed ? row.id : 0;
    reportPage.unfetchedKnowsSubjects = listed;
    if (!unseen) return;
    document->paragraphsLoadedAt = 0;
    if (openReport.fetchFailureShown.contains(row.id)) return;
    openReport.fetchFailureShown.insert(row.id);
    ShowWarningMessage(Headlined(
        QStringLiteral("Working offline"),
        QStringLiteral("The report of ") + GetStudentNameById(row.id) +
            (listed ? QStringLiteral(" has never been loaded on this computer, so its texts cannot be shown or "
                                     "changed offline. Sign in online to work on it.")
                    : QStringLiteral(" has never been loaded on this computer, so its texts on the service are not "
                                     "shown offline. What you type is compared with them when you next save "
                                     "online."))));
}

// Who the page is built for: the editor arranges its canvases on it and
// scrolls to the last subject; an output lays it out itself.
enum class PageFor { Editor, Output };

qint32 OpenCurrentPupil(const Credentials& credentials, int reopen, PageFor pageFor) {
    const qsizetype index = CurrentRow();
    if (index < 0) {
        Late().awaitedImage = 0;
        ClearPageItems();
        reportPage.currentStudentId = 0;
        openReport.openedStudentId = -1;
        return -1;
    }
    if (openReport.openedStudentId == reportPage.currentStudentId && reopen == 0) return -1;
    openReport.openedStudentId = reportPage.currentStudentId;
    // A copy: the pupil list may be rebuilt while the document is requested.
    const StudentRecord row = schoolRecords.studentRows[size_t(index)];

    FetchSharedPictures(credentials, row, pupilPictures);
    AskForPortrait(credentials, row);

    openDocument.currentDocumentId = 0;
    qint32 loadedAt = 0;
    if (const DocumentRecord* document = FindDocument(row.id)) {
        openDocument.currentDocumentId = document->id;
        loadedAt = document->paragraphsLoadedAt;
    }
    const qint32 profile = LayoutProfileOf(row);
    ScanLayoutImages(credentials, profile, kStatusBar);
    if (loadedAt == 0) {
        if (startupState.loginMode == 0) RequestDocument(credentials, row, profile);
        else ReadCachedDocument(credentials, row, profile);
    }

    // A portrait that came with the document is drawn with the page; an
    // output cannot go without it.
    if (pageFor == PageFor::Output) WaitForAwaitedPortrait();
    else TakeLandedPortraits(false);

    // BuildReportPage also sets the open pupil's merge values (openPupil).
    BuildReportPage();
    if (pageFor == PageFor::Output) return row.id;
    // The page was built from the texts as they now stand.
    reportContent.openPupilTextsArrived = false;
    ArrangeEditorArea(1);
    GoToSubjectText(editorChoices.lastSubject);
    return row.id;
}

// The teacher's own unsent edit of the subject, which wins over the stored
// paragraph as it does when the page is built.
const PendingParagraph* QueuedEdit(const PageItem& item) {
    return FindQueuedEdit(reportPage.currentStudentId, item.subjectId, schoolRecords.currentReportId);
}

template <typename Value>
void TakeValue(PageItem& item, Value& field, const Value& value) {
    if (field != value) item.drawn = 0;
    field = value;
}

void RefreshHeading(PageItem& item) {
    QString name = GetSubjectNameById(item.subjectId, 1);
    const qsizetype sub = name.indexOf(u'>');
    if (sub >= 0) name = name.mid(sub + 1);
    TakeValue(item, item.text, ResolveSubjectAlias(name));
}

void RefreshSubjectValues(PageItem& item) {
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (subject.id != item.subjectId) continue;
        TakeValue(item, item.bank, subject.bank);
        TakeValue(item, item.language, subject.language);
        TakeValue(item, item.country, subject.country);
        return;
    }
}

void RefreshParagraph(PageItem& item) {
    RefreshSubjectValues(item);
    item.loaded.text.clear();
    item.loaded.grade.clear();
    item.loaded.assesstext.clear();
    item.loaded.state = 1;
    item.loaded.assessment = 0;
    if (item.type == kReportTextSection) item.loaded.scaler = 0;

    if (const PendingParagraph* queued = QueuedEdit(item)) {
        TakeQueuedEdit(item, *queued);
        TakeAsLoaded(item, item.text);
        return;
    }
    const auto found = reportContent.paragraphMap.constFind(QString::number(item.paragraphId));
    if (found == reportContent.paragraphMap.constEnd()) return;
    const ParagraphRecord& paragraph = found.value();
    // A new word count alone needs no redraw.
    ParagraphValues shown = ValuesOf(paragraph);
    shown.words = item.words;
    TakeValue(item, ValuesOf(item), shown);
    item.words = paragraph.words;
    TakeAsLoaded(item, item.text);
}

}  // namespace

qint32 OpenStudentDocument(const Credentials& credentials, int reopen) {
    const qint32 opened = OpenCurrentPupil(credentials, reopen, PageFor::Editor);
    mainWindowDrawing->DrawStatements();
    UpdateStudentDocumentIds();
    DrawStudentOverviewGrid();
    return opened;
}

qint32 OpenStudentDocumentForOutput(const Credentials& credentials) {
    const qint32 opened = OpenCurrentPupil(credentials, 1, PageFor::Output);
    UpdateStudentDocumentIds();
    return opened;
}

int PortraitsInFlight() { return Late().flight.InFlight(); }

void LandPortraitsInFlight() {
    while (Late().flight.InFlight() > 0) TakePortraits(Late().flight.WaitForAny(kStatusBar), true);
}

int RefreshPageItemTexts() {
    // Typing not yet queued would otherwise be replaced by the stored text.
    if (reportPage.batchscribeMode == 0) QueueChangedParagraphs();
    for (PageItem& item : pageItemList) {
        if (item.type == kTitleSection || item.type == kSubHeadingSection) RefreshHeading(item);
        else if (item.type == kReportTextSection || item.type == kGridSection) RefreshParagraph(item);
    }
    return 0;
}

void RefreshOpenPupilValues() {
    if (pageItemList.IsEmpty() || openReport.openedStudentId != reportPage.currentStudentId) return;
    const qsizetype index = CurrentRow();
    if (index < 0) return;
    SetOpenPupilValues(schoolRecords.studentRows[size_t(index)], openPupil.pageDate);
    MarkPageItemsForRedraw();
}

bool TakeServiceTextsOntoPage() {
    if (!reportContent.openPupilTextsArrived) return false;
    // Batchscribe's page shows the group's text: the pupil's own waits.
    if (reportPage.batchscribeMode != 0) return false;
    reportContent.openPupilTextsArrived = false;
    if (pageItemList.IsEmpty() || openReport.openedStudentId != reportPage.currentStudentId) return false;
    // Typing not yet sent is queued first and stays: only what the page
    // shows of the service's stored texts changes.
    QueueChangedParagraphs();
    std::vector<QString> before;
    for (const PageItem& item : pageItemList) before.push_back(item.text);
    RefreshPageItemTexts();
    QStringList changed;
    size_t index = 0;
    for (const PageItem& item : pageItemList) {
        const bool paragraph = item.type == kReportTextSection || item.type == kGridSection;
        if (paragraph && item.text != before[index]) {
            const QString subject = GetSubjectNameById(item.subjectId, 1);
            if (!changed.contains(subject)) changed.append(subject);
        }
        ++index;
    }
    if (changed.isEmpty()) return false;
    ArrangeEditorArea(1);
    ShowInfoMessage(Headlined(
        QStringLiteral("Newer text from the service"),
        QStringLiteral("The report of ") + GetStudentNameById(reportPage.currentStudentId) +
            QStringLiteral(" was changed on the service, by another teacher or on another computer, since it was "
                           "opened here. The page now shows the service's text of: ") +
            changed.join(QStringLiteral(", ")) + u'.'));
    return true;
}

PupilPictures FetchPupilForOutput(const Credentials& credentials, qint32 studentId) {
    std::optional<StudentRecord> row;
    for (qsizetype i = 0; i < qsizetype(schoolRecords.studentRowCount); ++i)
        if (schoolRecords.studentRows[size_t(i)].id == studentId) row = schoolRecords.studentRows[size_t(i)];
    if (!row) return PupilPictures();
    // Fetching may handle events, a portrait landing for the open pupil among them.
    PupilPictures fetched;
    FetchPictures(credentials, *row, fetched);

    const qint32 profile = LayoutProfileOf(*row);
    ScanLayoutImages(credentials, profile, kStatusBar);
    const DocumentRecord* held = FindDocument(row->id);
    if (held && held->paragraphsLoadedAt != 0) return fetched;
    // -1: a pupil with no report yet keeps none; printing is not writing.
    const CountedResult download = DownloadDocument(credentials, 0, held ? held->id : -1, row->id, row->form_id,
                                                    schoolRecords.currentReportId, profile, row->year_id, kStatusBar);
    if (download.result.reason.isEmpty() && startupState.loginMode == 0)
        if (DocumentRecord* document = FindDocument(row->id)) document->paragraphsLoadedAt = qint32(NowSeconds());
    return fetched;
}

}  // namespace qm
