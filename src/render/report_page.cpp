/*
 * Turns a pupil's layout profile into the items of a page. The list is emptied, the document,
 * pupil and profile are found, the page size is set, and the section records go in order to a
 * builder that puts headers, footers and gaps around them. Texts come from queued edits or from an
 * index of the pupil's paragraphs made beforehand, and layout defaults fill blank ones. The
 * builder remembers the last title's name and lock, so record order matters, and its closing call
 * comes last because it spreads grades over the finished list. Batchscribe mode uses a fixed list
 * instead.
 */
#include "render/report_page.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>

#include "core/clock.h"
#include "core/server_text.h"
#include "core/text_utilities.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/taught_subjects.h"
#include "render/page_context.h"
#include "render/page_item_release.h"
#include "text/field_merge.h"

namespace qm {

namespace {

const QString kBatchscribeHint = QStringLiteral(
    "Write as if you are writing just for [forename] [surname].   For example, use [forename] if you want to "
    "write a forename and [he/she], [his/her], etc when writing with regard to pronouns.");

template <typename Record>
const Record* FindById(const QList<Record>& list, qint32 id) {
    // The result points into the list itself, so it holds only while the list is unchanged.
    for (const Record& record : list)
        if (record.id == id) return &record;
    return nullptr;
}

PageItem& AddItem(PageItemList& list, qint32 type, qint32 border = 0, const QString& text = QString()) {
    PageItem& item = list.Add();
    item.type = type;
    item.border = border;
    item.text = text;
    return item;
}

PageItem& AddFixedItem(PageItemList& list, qint32 type, qint32 height) {
    PageItem& item = AddItem(list, type);
    item.height = height;
    item.maxHeight = height;
    return item;
}

void BuildBatchscribePage(PageItemList& list) {
    AddItem(list, kHeaderSection);
    AddItem(list, kSubjectStartSection, 1);
    AddItem(list, kTitleSection, 1, QStringLiteral("Batchscribe: ") + reportPage.batchscribeSubjectName);
    AddItem(list, kReportTextSection, 1, reportPage.batchscribeText);
    AddItem(list, kSubjectEndSection, 1);
    AddItem(list, kPreTextSection, 0, kBatchscribeHint);
    AddItem(list, kFooterSection);
}

// The pupil's document in the report set shown, nullptr when there is none.
const DocumentRecord* FindDocument(qint32 studentId) {
    const auto found = reportContent.documentMap.constFind(DocumentKey(schoolRecords.currentReportId, studentId));
    return found == reportContent.documentMap.constEnd() ? nullptr : &found.value();
}

qint32 ChooseProfileId(const StudentRecord& pupil, const DocumentRecord* document) {
    qint32 profileId = 0;
    // In the school's current report set the document is not consulted, even if it names a
    // profile. In another set, a document with profile 0 whose form has profile 7 gives 7.
    if (schoolRecords.currentReportId == schoolDetails.report) {
        profileId = pupil.profile_id;
    } else if (document) {
        profileId = document->profile_id;
        if (profileId == 0)
            if (const FormRecord* form = FindFormById(document->form_id)) profileId = form->profile_id;
    }
    // The last resort for both cases, and for a pupil without a document in another report set:
    // the profile of the pupil's form for the current season.
    if (profileId == 0)
        if (const FormRecord* form = FindFormById(pupil.form_id))
            profileId = FormProfileForSeason(*form, schoolRecords.currentSeason);
    return profileId;
}

void SetPageSize(PageContext& page, qint32 orientation) {
    // An unchanged orientation keeps the size as it came, so the caller's page must already have a
    // size that suits its orientation.
    if (orientation == page.orientation) return;
    page.orientation = orientation;
    const bool landscape = orientation != 0;
    page.pageWidth = landscape ? 2970 : 2100;
    page.pageHeight = landscape ? 2100 : 2970;
}

// The paragraph values of one subject: a valid queued edit, else the
// downloaded paragraph (the lowest id when the service sent two).
class ParagraphSource {
public:
    ParagraphSource(qint32 reportId, qint32 studentId) : reportId_(reportId), studentId_(studentId) {
        // One pass here makes each later Fill a hash lookup. The entries point into paragraphMap,
        // so the map must not change while this object is in use.
        for (auto it = reportContent.paragraphMap.cbegin(); it != reportContent.paragraphMap.cend(); ++it) {
            const ParagraphRecord& paragraph = it.value();
            if (paragraph.report_id != reportId || paragraph.student_id != studentId) continue;
            const qint32 id = SectionNumber(it.key());
            const auto known = bySubject_.constFind(paragraph.subject_id);
            // With ids 40 and 25 for one subject, 25 stays whichever is met first, since an entry
            // is replaced only by a lower id.
            if (known == bySubject_.constEnd() || id < known->first) bySubject_.insert(paragraph.subject_id, {id, &paragraph});
        }
    }

    // False when the pupil's stored paragraphs could not be fetched and this
    // computer keeps no copy of the item's: its text is unknown, not empty.
    bool Fill(PageItem& item) const {
        item.loaded.text.clear();
        item.loaded.grade.clear();
        item.scaler = 0;
        item.loaded.scaler = 0;
        item.loaded.state = 1;
        if (const PendingParagraph* queued = FindQueuedEdit(studentId_, item.subjectId, reportId_)) {
            TakeQueuedEdit(item, *queued);
        } else if (const auto found = bySubject_.constFind(item.subjectId); found != bySubject_.constEnd()) {
            const ParagraphRecord& paragraph = *found->second;
            ValuesOf(item) = ValuesOf(paragraph);
            item.paragraphId = found->first;
        } else {
            // Nothing is held for this subject, which means empty unless this pupil's fetch
            // failed. Pupil 0 is tested separately so that it cannot match an unfetchedStudentId
            // of 0.
            if (studentId_ == 0 || reportPage.unfetchedStudentId != studentId_) return true;
            // If the subjects are known, one the service does not list is really empty and gives
            // true. One it lists gives false, as does every subject when they are not known.
            return reportPage.unfetchedKnowsSubjects && !ServiceListsSubject(item.subjectId);
        }
        TakeAsLoaded(item, item.text);
        return true;
    }

private:
    bool ServiceListsSubject(qint32 subjectId) const {
        for (const StatusRecord& status : std::as_const(reportContent.reportStatusList))
            if (status.report_id == reportId_ && status.student_id == studentId_ && status.subject_id == subjectId)
                return true;
        return false;
    }

    qint32 reportId_;
    qint32 studentId_;
    QHash<qint32, std::pair<qint32, const ParagraphRecord*>> bySubject_;
};

const QString kUnfetchedNotice = QStringLiteral(
    "This text could not be loaded from the service, so it cannot be edited now. Open the pupil again to try once more.");

// Walks the section records, adding the furniture a page needs around them.
class PageBuilder {
public:
    PageBuilder(PageContext&&, bool, const ParagraphSource&) = delete;  // would outlive the page it reads
    PageBuilder(const PageContext& page, bool applyReadOnly, const ParagraphSource& paragraphs)
        : page_(page), list_(page.items), applyReadOnly_(applyReadOnly), paragraphs_(paragraphs) {}

    // Two flags carry the page state from record to record: headerOpen_ says a page has begun,
    // footerPending_ that a footer has just ended one and a gap may be due. The records Title,
    // Header, Title become Header, Title, Footer, Page Gap, Header, Title, and Close adds the last
    // Footer. The added items bypass FillItem, so the flags are set here for them.
    void AddSection(const QString& record) {
        const QStringList fields = record.split(u',');
        const qint32 type = SectionNumber(fields.front());
        if (!headerOpen_ && type != kHeaderSection && type != kPageGapSection) {
            if (footerPending_ && type != kFooterSection) AddPageGap();
            footerPending_ = false;
            AddFixedItem(list_, kHeaderSection, schoolDetails.top);
            headerOpen_ = true;
        }
        if (type == kHeaderSection && headerOpen_) {
            AddFixedItem(list_, kFooterSection, schoolDetails.bottom);
            footerPending_ = true;
        }
        if (type != kFooterSection) {
            // A Page Gap record in the layout takes the place of the automatic gap, so for it the
            // flag is only cleared.
            if (footerPending_ && type != kPageGapSection) AddPageGap();
            footerPending_ = false;
        }
        FillItem(AddItem(list_, type), fields);
    }

    void Close() {
        PageItemList& list = list_;
        if (!list.IsEmpty() && !footerPending_) AddFixedItem(list, kFooterSection, schoolDetails.bottom);
        // A later Report Text of the same subject wins.
        QHash<qint32, QString> grades;
        // Two passes, because a title stands before the report text whose grade it takes. The
        // grade goes to items of any type with the same subjectId, and replaces a grade they
        // already had.
        for (const PageItem& item : list)
            if (item.type == kReportTextSection) grades.insert(item.subjectId, item.grade);
        for (PageItem& item : list)
            if (const auto grade = grades.constFind(item.subjectId); grade != grades.constEnd()) item.grade = *grade;
    }

private:
    // Fields count from 1, the type code being field 1: in "a,b,c" field 3 is "c". A field past
    // the end of a short record reads as empty, since value() does not fail on a bad index.
    static QString Field(const QStringList& fields, qsizetype n) { return fields.value(n - 1); }
    static qint32 Number(const QStringList& fields, qsizetype n) { return SectionNumber(Field(fields, n)); }
    // Decoded only after the record is split, so a comma that decoding brings out stays part of
    // the text.
    static QString Text(const QStringList& fields, qsizetype n) { return DecodeServerText(Field(fields, n)); }

    void AddPageGap() { AddFixedItem(list_, kPageGapSection, workingValues.pageGapHeight); }

    void FillItem(PageItem& item, const QStringList& fields) {
        switch (item.type) {
        case kHeaderSection:
            item.height = item.maxHeight = schoolDetails.top;
            headerOpen_ = true;
            footerPending_ = false;
            break;
        case kFooterSection:
            item.height = item.maxHeight = schoolDetails.bottom;
            footerPending_ = true;
            headerOpen_ = false;
            break;
        case kSubjectStartSection:
        case kBlankLineSection:
        case kSubjectEndSection:
            item.border = Number(fields, 2);
            break;
        case kTitleSection:
        case kSubHeadingSection:
            FillHeading(item, fields);
            break;
        case kPreTextSection:
        case kPostTextSection:
            item.border = Number(fields, 2);
            item.text = Text(fields, 3);
            item.subjectId = Number(fields, 4);
            ApplyReadOnly(item);
            break;
        case kPageGapSection:
            item.height = item.maxHeight = workingValues.pageGapHeight;
            break;
        case kCustomSurfaceSection:
            item.border = Number(fields, 2);
            item.height = Number(fields, 3);
            item.text = Text(fields, 4);
            break;
        case kReportTextSection:
            FillSubjectItem(item, fields);
            item.height = item.minHeight = Number(fields, 4);
            item.maxHeight = Number(fields, 5);
            item.minWords = Number(fields, 7);
            item.maxWords = Number(fields, 8);
            // Must follow FillSubjectItem, because the paragraph is looked up by item.subjectId.
            FillParagraph(item, Text(fields, 6));
            break;
        case kGridSection:
            FillSubjectItem(item, fields);
            item.height = item.minHeight = item.maxHeight = Number(fields, 4);
            item.gridDefinition = Text(fields, 5);
            FillParagraph(item, Text(fields, 6));
            break;
        default:  // a type the program does not know keeps only its code
            break;
        }
    }

    void FillHeading(PageItem& item, const QStringList& fields) {
        item.border = Number(fields, 2);
        item.subjectId = Number(fields, 3);
        QString name = GetSubjectNameById(item.subjectId, 1);
        if (item.type == kTitleSection) {
            // Kept whole, before the part up to ">" is cut off, for the report texts and grids
            // that follow. The name and the lock last until the next title; a subheading changes
            // neither.
            headingText_ = name;
            subjectLocked_ = !IsTaughtSubject(name);
        }
        // "Science>Physics" is shown as "Physics". Only the first ">" cuts, so "A>B>C" leaves
        // "B>C", and the alias is looked up for the shortened name.
        const qsizetype sub = name.indexOf(u'>');
        if (sub >= 0) name = name.mid(sub + 1);
        item.text = ResolveSubjectAlias(name);
    }

    void FillSubjectItem(PageItem& item, const QStringList& fields) {
        item.state = 1;
        item.border = Number(fields, 2);
        item.subjectId = Number(fields, 3);
        if (const SubjectRecord* subject = FindById(schoolRecords.subjectList, item.subjectId)) {
            item.bank = subject->bank;
            item.language = subject->language;
            item.country = subject->country;
        }
    }

    void FillParagraph(PageItem& item, const QString& defaultText) {
        const bool known = paragraphs_.Fill(item);
        item.defaultText = defaultText;
        // Returns early so that ApplyReadOnly cannot set readOnly back to 0 for a taught subject.
        // The lock holds even in the user's own form, and the notice appears only on screen; other
        // output gets an empty text.
        if (!known) {
            // Typing here would be set against the stored text when saved.
            item.text = item.defaultFill = page_.screenRendering != 0 ? kUnfetchedNotice : QString();
            item.readOnly = 1;
            item.unknownText = 1;
            item.headingText = headingText_;
            item.caret = qint32(item.text.size());
            return;
        }
        // Text of spaces alone counts as blank. The default goes in after Fill has handed the
        // stored text to TakeAsLoaded, so it is not passed on as loaded text; defaultFill records
        // what was put in.
        if (TrimSpaces(item.text).isEmpty()) {
            item.text = defaultText;
            item.defaultFill = defaultText;
        }
        ApplyReadOnly(item);
        item.headingText = headingText_;
        item.caret = qint32(item.text.size());
    }

    void ApplyReadOnly(PageItem& item) const {
        // For the user's own form the flag is off and readOnly stays untouched. Otherwise the last
        // title decides, also for pre-texts and post-texts that carry a subject of their own.
        if (applyReadOnly_) item.readOnly = subjectLocked_ ? 1 : 0;
    }

    const PageContext& page_;
    PageItemList& list_;
    bool applyReadOnly_;
    const ParagraphSource& paragraphs_;
    bool headerOpen_ = false;
    bool footerPending_ = false;
    bool subjectLocked_ = false;
    QString headingText_;
};

}  // namespace

int BuildReportPage() {
    PageContext page = EditorPage();
    return BuildReportPage(page);
}

int BuildReportPage(PageContext& page) {
    // Emptied before any test, so each early return leaves an empty list and not the previous
    // pupil's items.
    ClearPageItems(page.items);
    if (page.batchscribeMode != 0) {
        BuildBatchscribePage(page.items);
        return 0;
    }
    const qint32 reportId = schoolRecords.currentReportId;
    if (reportId == 0) return 0;

    const DocumentRecord* document = FindDocument(page.pupilId);
    const StudentRecord* pupil = FindById(schoolRecords.studentList, document ? document->student_id : page.pupilId);
    if (pupil == nullptr) return 0;
    SetPupilValues(page.pupil, *pupil, NowSeconds());

    const ProfileRecord* profile = FindById(schoolRecords.profileList, ChooseProfileId(*pupil, document));
    if (profile == nullptr) return 0;
    SetPageSize(page, profile->orientation);

    // A document belonging to the signed-in user's form lifts the lock on subjects the user does
    // not teach. Without a document this is false and the locks apply.
    const bool ownForm = document && document->form_id == signedIn.userFormId;
    // A named local, because the builder keeps only a reference to it and reads it in each
    // AddSection that fills a paragraph.
    const ParagraphSource paragraphs(reportId, page.pupilId);
    PageBuilder builder(page, !ownForm, paragraphs);
    for (const QString& record : UsedSectionRecords(AdvancedSectionList(*profile))) builder.AddSection(record);
    builder.Close();
    return 0;
}

}  // namespace qm
