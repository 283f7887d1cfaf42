// The fills of the school's records from a downloaded reply, one target per
// fill (fuzz::kChoice names it): any reply fills its list, or, when it is not
// a JSON object, is refused with the list left as it was.

#include "fuzz_support.h"

#include "core/core_state.h"
#include "core/json.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/vocabulary_tables.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace qm;

namespace {

// What each list holds before the fill, so that a refused reply shows whether
// it was left alone.
constexpr qint32 kKeptId = 424242;

void CheckRefusal(bool filled, const JsonValue& reply, bool kept) {
    fuzz::FuzzCheck(filled == (reply.type == JsonValue::Object), "an object fills, anything else is refused");
    if (!filled) fuzz::FuzzCheck(kept, "a refused reply leaves the list as it was");
}

template <typename Record>
void FillRecordList(QList<Record>& list, const std::function<bool(const JsonValue&)>& fill, const JsonValue& reply) {
    Record kept;
    kept.id = kKeptId;
    list = {kept};
    const bool filled = fill(reply);
    CheckRefusal(filled, reply, list.size() == 1 && list.first().id == kKeptId);
}

void FillUsers(const JsonValue& reply) { FillRecordList(schoolRecords.userList, FillUserList, reply); }
void FillForms(const JsonValue& reply) { FillRecordList(schoolRecords.formList, FillFormList, reply); }
void FillProfiles(const JsonValue& reply) { FillRecordList(schoolRecords.profileList, FillProfileList, reply); }
void FillReportSets(const JsonValue& reply) { FillRecordList(schoolRecords.reportList, FillReportList, reply); }

void FillSubjects(const JsonValue& reply) {
    FillRecordList(schoolRecords.subjectList, [](const JsonValue& r) { return FillSubjectList(r, nullptr); }, reply);
}

// The pupils, then the rows the pupil list shows of them.
void FillPupils(const JsonValue& reply) {
    FillRecordList(schoolRecords.studentList, FillStudentList, reply);
    SortStudentList();
    StudentRowContext context;
    context.currentReportId = 7;
    const qint64 rows = FillStudentRows([](const StudentRecord&) { return true; }, context);
    fuzz::FuzzCheck(rows >= 0 && rows <= kStudentRowLimit, "rows stay within the table");
}

void FillDocuments(const JsonValue& reply) {
    QHash<QString, DocumentRecord>& map = reportContent.documentMap;
    map.clear();
    map.insert(DocumentKey(kKeptId, kKeptId), DocumentRecord());
    const bool filled = FillDocumentMap(reply);
    CheckRefusal(filled, reply, map.size() == 1);
    MergeDocumentReply(reply);
}

// Paragraphs update the status row of their pupil and subject, so one is there.
void FillParagraphs(const JsonValue& reply) {
    reportContent.paragraphMap.clear();
    StatusRecord status;
    status.report_id = 7;
    status.student_id = 12;
    status.subject_id = 3;
    reportContent.reportStatusList = {status};
    FillParagraphMap(reply, 1'700'000'000);
    MergeDocumentReply(reply);
}

// The queue of unsent edits is merged in, so one edit waits there.
void FillStatus(const JsonValue& reply) {
    QList<StatusRecord>& list = reportContent.reportStatusList;
    StatusRecord kept;
    kept.id = kKeptId;
    list = {kept};
    PendingParagraph edit;
    edit.report = 7;
    edit.student = 12;
    edit.subject = 3;
    reportContent.pendingParagraphList = {edit};
    const int read = FillReportStatusList(reply, 7);
    CheckRefusal(read >= 0, reply, list.size() == 1 && list.first().id == kKeptId);
    fuzz::FuzzCheck(std::is_sorted(list.begin(), list.end(),
                                   [](const StatusRecord& a, const StatusRecord& b) { return a.student_id < b.student_id; }),
                    "status rows are sorted by pupil");
}

void FillImages(const JsonValue& reply) {
    SlotTable<ImageRecord>& table = reportContent.imageTable;
    for (ImageRecord& slot : table) {
        if (slot.id == 0) break;
        slot = ImageRecord();
    }
    table[0].id = kKeptId;
    const bool filled = FillImageTable(reply);
    CheckRefusal(filled, reply, table[0].id == kKeptId);
    for (const ImageRecord& image : table) {
        if (image.id == 0) break;
        fuzz::FuzzCheck(FindImageSlot(image.id) >= 0, "a listed image is found");
    }
}

// Read as a download's details and as an archive's.
void FillSchoolDetails(const JsonValue& reply) {
    for (const QString& cacheFile : {QStringLiteral("details.json"), QString()}) {
        schoolDetails.reset();
        schoolDetails.name = QStringLiteral("kept");
        const int read = ReadSchoolDetails(reply, cacheFile);
        CheckRefusal(read == 1, reply, schoolDetails.name == QLatin1String("kept"));
    }
}

struct Fill {
    const char* name;
    void (*run)(const JsonValue& reply);
};

constexpr Fill kFills[] = {
    {"users", FillUsers},           {"forms", FillForms},           {"profiles", FillProfiles},
    {"pupils", FillPupils},         {"subjects", FillSubjects},     {"report_sets", FillReportSets},
    {"documents", FillDocuments},   {"paragraphs", FillParagraphs}, {"status", FillStatus},
    {"images", FillImages},         {"school_details", FillSchoolDetails},
};

const Fill* chosenFill = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    FillVocabularyTables();
    chosenFill = fuzz::ChosenEntry(kFills, "the target names a fill");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JsonDocument reply;
    JsonError error;
    if (!ParseJson(fuzz::Bytes(data, size), reply, error)) return 0;
    chosenFill->run(reply.Root());
    return 0;
}
