/*
 * Carries parsed server replies into the documents, paragraphs, status rows and images held in the
 * global reportContent. Field tables map lower-cased member names to record fields; the readers
 * and Apply functions work through them, and the Fill and Merge functions find or add the records
 * these write to. A merged paragraph also updates its status row and may flag that texts of the
 * open pupil arrived. Queued edits are laid over the status rows, so they outlast a refill.
 * Documents need to be filled before a report set's paragraphs, as only documents already present
 * get their load time stamped.
 */
#include "model/report_documents.h"

#include <algorithm>

#include "core/crc.h"
#include "core/field_table.h"
#include "core/json.h"
#include "core/markers.h"
#include "core/reply_helpers.h"
#include "core/server_text.h"
#include "model/content_state.h"
#include "model/image_table_pictures.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_records.h"

namespace qm {

namespace {

template <typename Visit>
void ReportForEachMember(const JsonValue& element, Visit visit) {
    for (const auto& member : element.Members())
        visit(member.first.toLower(), JsonValueText(member.second));
}

// The text of the first member named `name` (lower-cased keys), with whether
// it was there.
QString MemberText(const JsonValue& element, QLatin1String name, bool* present = nullptr) {
    for (const auto& member : element.Members()) {
        if (member.first.toLower() == name) {
            if (present) *present = true;
            return JsonValueText(member.second);
        }
    }
    if (present) *present = false;
    return QString();
}

// The first member of that name decides: if it is not an array the result is nullptr, even when a
// later member of the same name is one. ForEachParagraphElement differs, as it takes every
// matching array.
const JsonValue* ArrayMember(const JsonValue& reply, QLatin1String name) {
    for (const auto& member : reply.Members()) {
        if (member.first.toLower() == name)
            return member.second.type == JsonValue::Array ? &member.second : nullptr;
    }
    return nullptr;
}

template <typename Visit>
void ForEachObjectElement(const JsonValue& reply, QLatin1String name, Visit visit) {
    const JsonValue* items = ArrayMember(reply, name);
    if (!items) return;
    for (const JsonValue& element : items->Items()) {
        if (element.type == JsonValue::Object) visit(element);
    }
}

// The year has no row here, because its member name depends on the reply and ApplyDocumentMembers
// handles it. paragraphsLoadedAt has none either, so merging a document again keeps its load time.
const RecordField<DocumentRecord> kDocumentFields[] = {
    IntegerField<&DocumentRecord::id>("id"),
    IntegerField<&DocumentRecord::state_id>("state_id"),
    IntegerField<&DocumentRecord::student_id>("student_id"),
    IntegerField<&DocumentRecord::form_id>("form_id"),
    IntegerField<&DocumentRecord::report_id>("report_id"),
    IntegerField<&DocumentRecord::profile_id>("profile_id"),
    IntegerField<&DocumentRecord::attended>("attended"),
    IntegerField<&DocumentRecord::late>("late"),
    IntegerField<&DocumentRecord::unauthorised>("unauthorised"),
    IntegerField<&DocumentRecord::total>("total"),
    TextField<&DocumentRecord::created_on>("created_on"),
    TextField<&DocumentRecord::updated_on>("updated_on"),
    TextField<&DocumentRecord::app1>("app1"),
    TextField<&DocumentRecord::app2>("app2"),
    TextField<&DocumentRecord::app3>("app3"),
    TextField<&DocumentRecord::app4>("app4"),
    IntegerField<&DocumentRecord::user_id>("user_id"),
    IntegerField<&DocumentRecord::last_id>("last_id"),
};

// "body" and "scaler" have rules of their own: each fills two fields.
const RecordField<ParagraphRecord> kParagraphFields[] = {
    ServerTextField<&ParagraphRecord::ograde>("grade"),
    ServerTextField<&ParagraphRecord::assesstext, ParagraphRecord>("assesstext"),
    IntegerField<&ParagraphRecord::student_id>("student_id"),
    IntegerField<&ParagraphRecord::user_id>("user_id"),
    IntegerField<&ParagraphRecord::document_id>("document_id"),
    IntegerField<&ParagraphRecord::report_id>("report_id"),
    IntegerField<&ParagraphRecord::subject_id>("subject_id"),
    IntegerField<&ParagraphRecord::state, ParagraphRecord>("state_id"),
    IntegerField<&ParagraphRecord::assessment, ParagraphRecord>("assessment_id"),
    IntegerField<&ParagraphRecord::words, ParagraphRecord>("words"),
    IntegerField<&ParagraphRecord::checksum>("checksum"),
    TextField<&ParagraphRecord::created_on>("created_on"),
    TextField<&ParagraphRecord::updated_on>("updated_on"),
    TextField<&ParagraphRecord::locked>("locked"),
};

// The report set is the caller's: a "report_id" member is not read.
const RecordField<StatusRecord> kStatusFields[] = {
    ServerTextField<&StatusRecord::assesstext, StatusRecord>("assesstext"),
    IntegerField<&StatusRecord::id>("id"),
    IntegerField<&StatusRecord::student_id>("student_id"),
    IntegerField<&StatusRecord::subject_id>("subject_id"),
    IntegerField<&StatusRecord::state, StatusRecord>("state_id"),
    IntegerField<&StatusRecord::assessment, StatusRecord>("assessment_id"),
    IntegerField<&StatusRecord::words, StatusRecord>("words"),
    TextField<&StatusRecord::updated_on>("updated_on"),
};

const RecordField<ImageRecord> kImageFields[] = {
    IntegerField<&ImageRecord::id>("id"),
    TextField<&ImageRecord::name>("name"),
    IntegerField<&ImageRecord::crc>("crc"),
    TextField<&ImageRecord::graphic>("graphic"),
    IntegerField<&ImageRecord::offsetx>("offsetx"),
    IntegerField<&ImageRecord::offsety>("offsety"),
    IntegerField<&ImageRecord::resizex>("resizex"),
    IntegerField<&ImageRecord::resizey>("resizey"),
    IntegerField<&ImageRecord::imagetype_id>("imagetype_id"),
    TextField<&ImageRecord::created_on>("created_on"),
    TextField<&ImageRecord::updated_on>("updated_on"),
    IntegerField<&ImageRecord::user_id>("user_id"),
};

// Every paragraph object of every "paragraphs" array of the reply, in order.
template <typename Visit>
void ForEachParagraphElement(const JsonValue& reply, Visit visit) {
    for (const auto& member : reply.Members()) {
        if (member.first.toLower() != QLatin1String("paragraphs") || member.second.type != JsonValue::Array)
            continue;
        for (const JsonValue& element : member.second.Items())
            if (element.type == JsonValue::Object) visit(element);
    }
}

// The document of one pupil's reply. Its report set and pupil are the texts
// seen last before both were non-empty.
void MergeDocumentObject(const JsonValue& element) {
    QString reportText;
    QString studentText;
    for (const auto& member : element.Members()) {
        const QString key = member.first.toLower();
        if (key == QLatin1String("report_id")) reportText = JsonValueText(member.second);
        else if (key == QLatin1String("student_id")) studentText = JsonValueText(member.second);
        // Stopping once both are known means that a repeated member further on cannot change the
        // key: report_id 7, student_id 12, report_id 8 gives "7_12". While the pupil is still
        // missing, a later report_id replaces the earlier one.
        if (!reportText.isEmpty() && !studentText.isEmpty()) break;
    }
    if (reportText.isEmpty() || studentText.isEmpty()) return;
    const QString key = DocumentKey(RecordInteger(reportText), RecordInteger(studentText));
    ApplyDocumentMembers(reportContent.documentMap[key], element, QLatin1String("year_id"));
}

}  // namespace

// The "_" keeps pairs apart: 1 and 23 give "1_23", 12 and 3 give "12_3", while without it both
// would be "123".
QString DocumentKey(qint32 reportId, qint32 studentId) {
    return QString::number(reportId) + QLatin1Char('_') + QString::number(studentId);
}

std::span<const RecordField<DocumentRecord>> DocumentRecordFields() { return kDocumentFields; }
std::span<const RecordField<ParagraphRecord>> ParagraphRecordFields() { return kParagraphFields; }
std::span<const RecordField<StatusRecord>> StatusRecordFields() { return kStatusFields; }
std::span<const RecordField<ImageRecord>> ImageRecordFields() { return kImageFields; }

void ApplyDocumentMembers(DocumentRecord& record, const JsonValue& element, QLatin1String yearMember) {
    ReportForEachMember(element, [&](const QString& key, const QString& value) {
        if (key == yearMember) record.year = RecordInteger(value);
        else ReadField(record, kDocumentFields, key, value);
    });
}

void DeriveParagraphDisplay(ParagraphRecord& record) {
    // A plain search, not a pattern: a class's download passes every
    // paragraph here, and a pattern would bring in its library's matcher.
    const QLatin1StringView subject("[subject]");
    // Starting from original each time lets the text be derived again after a change of subject,
    // since the placeholder is gone from text once it has been replaced. subject_id has to be set
    // before this runs.
    record.text = record.original;
    if (record.text.contains(subject, Qt::CaseInsensitive))
        record.text.replace(subject, GetMarkedSubjectName(record.subject_id), Qt::CaseInsensitive);
    record.grade = record.ograde;
}

// An element without a "body" keeps the former original, and the text is derived anew from it, so
// a reply that gives just another subject_id still changes the subject name shown.
void ApplyParagraphMembers(ParagraphRecord& record, const JsonValue& element) {
    ReportForEachMember(element, [&](const QString& key, const QString& value) {
        if (key == QLatin1String("body"))
            record.original = StripMarkers(DecodeServerText(value));
        else if (key == QLatin1String("scaler"))
            record.scaler = record.oscaler = RecordInteger(value);
        else
            ReadField(record, kParagraphFields, key, value);
    });
    // Derived once the whole element is in, whatever the member order.
    DeriveParagraphDisplay(record);
}

StatusRecord ReadStatusRecord(const JsonValue& element, qint32 reportId) {
    StatusRecord status = ReadJsonRecord<StatusRecord>(element, kStatusFields);
    status.report_id = reportId;
    return status;
}

ImageRecord ReadImageRecord(const JsonValue& element) {
    return ReadJsonRecord<ImageRecord>(element, kImageFields);
}

// Documents missing from the reply stay in the map, but their forms drop out of formsWithDocuments
// unless a document in the reply has the same form.
bool FillDocumentMap(const JsonValue& reply) {
    if (reply.type != JsonValue::Object) return false;
    reportContent.formsWithDocuments.clear();
    ForEachObjectElement(reply, QLatin1String("documents"), [](const JsonValue& element) {
        const QString reportText = MemberText(element, QLatin1String("report_id"));
        const QString studentText = MemberText(element, QLatin1String("student_id"));
        if (reportText.isEmpty() || studentText.isEmpty()) return;
        const QString key = DocumentKey(RecordInteger(reportText), RecordInteger(studentText));
        DocumentRecord& record = reportContent.documentMap[key];
        ApplyDocumentMembers(record, element);
        // The form is read from the merged record, not from the element, so a document whose
        // element gives no form_id still counts under the form known from earlier.
        if (record.form_id != 0) {
            const QString formKey = QString::number(record.form_id);
            if (!reportContent.formsWithDocuments.contains(formKey))
                reportContent.formsWithDocuments.insert(formKey, record.form_id);
        }
    });
    return true;
}

namespace {

// The first status row of each report set, pupil and subject, looked up once
// per paragraph: a reply then costs its paragraphs plus the status rows, not
// their product. Merging never changes these three fields, so the index stays
// right while a reply is merged.
class StatusRowIndex {
public:
    // Positions are stored, not pointers, so a detach of the list does no harm, but rows must not
    // be inserted, removed or sorted while an index is in use. Build it after the status list is
    // filled and drop it before that list changes.
    StatusRowIndex() {
        const QList<StatusRecord>& list = reportContent.reportStatusList;
        first_.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            const StatusRecord& status = list[i];
            const ParagraphPlace key{status.report_id, status.student_id, status.subject_id};
            // QHash::insert would replace the value, so this check keeps the lowest position: the
            // same row a search from the front finds, as in UpdateStatusFromEdit.
            if (!first_.contains(key)) first_.insert(key, i);
        }
    }
    StatusRecord* Find(const ParagraphRecord& record) const {
        const auto row = first_.constFind(ParagraphPlace{record.report_id, record.student_id, record.subject_id});
        return row == first_.cend() ? nullptr : &reportContent.reportStatusList[*row];
    }

private:
    QHash<ParagraphPlace, qsizetype> first_;
};

ParagraphRecord* MergeParagraph(const JsonValue& element, const StatusRowIndex& statusRows) {
    const QString idText = MemberText(element, QLatin1String("id"));
    if (idText.isEmpty()) return nullptr;
    ParagraphRecord& record = reportContent.paragraphMap[QString::number(RecordInteger(idText))];
    // Kept as a copy because ApplyParagraphMembers writes over record.text. For a new paragraph it
    // is empty, so a first text that is not empty counts as a change.
    const QString before = record.text;
    ApplyParagraphMembers(record, element);
    record.cached = 0;
    // Raised when the displayed text changed and belongs to the open pupil in the current report
    // set. The test against 0 is needed because currentStudentId is 0 by default, which a
    // paragraph without a pupil would match. The flag is not lowered here.
    if (record.text != before && record.student_id == reportPage.currentStudentId &&
        record.report_id == schoolRecords.currentReportId && record.student_id != 0)
        reportContent.openPupilTextsArrived = true;
    if (StatusRecord* status = statusRows.Find(record)) {
        ValuesOf(*status) = ValuesOf(record);
    }
    return &record;
}

}  // namespace

// Builds a whole index for one paragraph, so each call walks the status list once; for many
// paragraphs, share one index as FillParagraphMap does.
ParagraphRecord* MergeParagraphElement(const JsonValue& element) {
    return MergeParagraph(element, StatusRowIndex());
}

int FillParagraphMap(const JsonValue& reply, qint32 now) {
    int count = 0;
    QString previousDocument;
    const StatusRowIndex statusRows;
    ForEachParagraphElement(reply, [&](const JsonValue& element) {
        const ParagraphRecord* record = MergeParagraph(element, statusRows);
        if (!record) return;
        ++count;
        const QString documentKey = DocumentKey(record->report_id, record->student_id);
        // Stamping on a change of pupil spares a lookup per paragraph: pupils 12, 12, 13 cost two
        // lookups. Out of order, as in 12, 13, 12, the same time is just written again. The lookup
        // uses find and not [], so that no empty document is added.
        if (documentKey != previousDocument) {
            auto document = reportContent.documentMap.find(documentKey);
            if (document != reportContent.documentMap.end()) document->paragraphsLoadedAt = now;
            previousDocument = documentKey;
        }
    });
    return count;
}

int MergeDocumentReply(const JsonValue& reply) {
    int count = 0;
    const StatusRowIndex statusRows;
    ForEachParagraphElement(reply, [&](const JsonValue& element) {
        if (MergeParagraph(element, statusRows)) ++count;
    });
    for (const auto& member : reply.Members())
        if (member.first.toLower() == QLatin1String("document") && member.second.type == JsonValue::Object)
            MergeDocumentObject(member.second);
    return count;
}

// Lays the queue over the rows in its own order, so of two edits for one place the later one wins.
// Each edit searches the list from the front, which costs up to edits times rows. New rows go to
// the end, and FillReportStatusList sorts them in afterwards.
void MergePendingIntoStatus() {
    QList<StatusRecord>& list = reportContent.reportStatusList;
    for (const PendingParagraph& edit : reportContent.pendingParagraphList) {
        auto match = std::find_if(list.begin(), list.end(), [&](const StatusRecord& status) {
            return status.student_id == edit.student && status.subject_id == edit.subject &&
                   status.report_id == edit.report;
        });
        if (match == list.end()) {
            StatusRecord added;
            added.report_id = edit.report;
            added.student_id = edit.student;
            added.subject_id = edit.subject;
            list.append(added);
            // The append may move the list's storage and invalidate match, so it is taken again
            // from the new end.
            match = list.end() - 1;
        }
        // The row takes the edit's id even when that is 0, unlike UpdateStatusFromEdit, which
        // leaves the id of an existing row alone.
        match->id = edit.id;
        ValuesOf(*match) = ValuesOf(edit);
    }
}

void UpdateStatusFromEdit(const PendingParagraph& edit) {
    for (StatusRecord& status : reportContent.reportStatusList) {
        if (status.student_id != edit.student || status.subject_id != edit.subject || status.report_id != edit.report)
            continue;
        ValuesOf(status) = ValuesOf(edit);
        return;
    }
    // The new row lands at the end, outside the student_id order that FillReportStatusList makes;
    // a StatusRowIndex built earlier does not know it.
    StatusRecord added;
    added.id = edit.id;
    added.report_id = edit.report;
    added.subject_id = edit.subject;
    added.student_id = edit.student;
    ValuesOf(added) = ValuesOf(edit);
    reportContent.reportStatusList.append(added);
}

int FillReportStatusList(const JsonValue& reply, qint32 reportId) {
    if (reply.type != JsonValue::Object) return -1;
    QList<StatusRecord>& list = reportContent.reportStatusList;
    list.clear();
    ForEachObjectElement(reply, QLatin1String("stats"), [&](const JsonValue& element) {
        if (!element.Members().empty()) list.append(ReadStatusRecord(element, reportId));
    });
    // Counted before the edits come in: five rows read and two queued edits for places without a
    // row return 5, while the list holds seven.
    const int read = int(list.size());
    MergePendingIntoStatus();
    // The sort is stable, so a pupil's rows stay in the order of the reply with added edits last,
    // and the first row of a place remains the one that searches from the front find.
    std::stable_sort(list.begin(), list.end(), [](const StatusRecord& a, const StatusRecord& b) {
        return a.student_id < b.student_id;
    });
    return read;
}

// Images are taken in reply order and sorted afterwards, so when there are too many, the ones left
// out are the last of the reply, not the last by name. With 8003 usable images the final two are
// dropped.
bool FillImageTable(const JsonValue& reply) {
    if (reply.type != JsonValue::Object) return false;
    SlotTable<ImageRecord>& table = reportContent.imageTable;
    table.resize(kImageSlots);
    // Used slots form an unbroken run from the front, so the first id of 0 ends the clearing; the
    // slots behind it are already empty.
    for (ImageRecord& slot : table) {
        if (slot.id == 0) break;
        slot = ImageRecord();  // frees the picture
    }
    ForgetTablePictureUse();
    int filled = 0;
    bool cut = false;
    ForEachObjectElement(reply, QLatin1String("images"), [&](const JsonValue& element) {
        ImageRecord image = ReadImageRecord(element);
        if (image.id == 0) return;
        if (filled == kImageSlots) {
            cut = true;
            return;
        }
        table[size_t(filled++)] = std::move(image);
    });
    // The sort covers just the filled part: empty slots have blank names and would otherwise move
    // to the front, where their id of 0 ends the table at once.
    if (filled > 1) {
        std::stable_sort(table.begin(), table.begin() + filled,
                         [](const ImageRecord& a, const ImageRecord& b) {
                             return LessWithoutCase(a.name, b.name);
                         });
    }
    if (cut && !dataWarnings.imageTableCut) {
        dataWarnings.imageTableCut = true;
        ShowDataWarning(QStringLiteral(
            "Only the first 8001 images of the school can be used.\r\rThe school holds more images "
            "than the program can keep; delete the images that are no longer needed."));
    }
    return true;
}

int FindImageSlot(qint32 id) {
    if (id == 0) return -1;
    const SlotTable<ImageRecord>& table = reportContent.imageTable;
    for (size_t slot = 0; slot < table.size(); ++slot) {
        if (table[slot].id == 0) break;
        if (table[slot].id == id) return int(slot);
    }
    return -1;
}

void RemoveImageSlot(int slot) {
    SlotTable<ImageRecord>& table = reportContent.imageTable;
    if (slot < 0 || size_t(slot) >= table.size() || table[size_t(slot)].id == 0) return;
    // end becomes the first empty slot after the run. With images in slots 0 to 3 and slot 1
    // removed, end is 4, slots 2 and 3 move to 1 and 2, and slot 3 is emptied. For the last image
    // nothing moves and its own slot is emptied. Slot numbers obtained earlier from FindImageSlot
    // may no longer fit.
    size_t end = size_t(slot) + 1;
    while (end < table.size() && table[end].id != 0) ++end;
    std::move(table.begin() + slot + 1, table.begin() + qsizetype(end), table.begin() + slot);
    table[end - 1] = ImageRecord();
    // The kept pictures moved with their records; only the order of use is lost.
    ForgetTablePictureUse();
}

QString ImageKindName(qint32 imagetypeId) {
    const QStringList& kinds = reportContent.imageKinds;
    // The bound is the length of imageKinds, so a shorter or empty list yields the dashes for the
    // ids it does not reach.
    if (imagetypeId < 0 || imagetypeId >= kinds.size()) return QStringLiteral("- - -");
    return kinds[imagetypeId];
}

}  // namespace qm
