#pragma once

// Report content: pupils' documents, paragraph texts, the status summary of
// the open report set and the school's images, with the rules that fill them
// from replies. The containers are globals in app/app_state.h (reportContent).

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <span>

#include "model/paragraph_values.h"

class QImage;

namespace qm {

// Where a paragraph stands: its report set, pupil and subject; a hash key.
struct ParagraphPlace {
    qint32 report = 0;
    qint32 student = 0;
    qint32 subject = 0;
    friend bool operator==(const ParagraphPlace&, const ParagraphPlace&) = default;
};

inline size_t qHash(const ParagraphPlace& place, size_t seed = 0) {
    return qHashMulti(seed, place.report, place.student, place.subject);
}

struct JsonValue;
template <typename Record>
struct RecordField;

inline constexpr int kImageSlots = 8001;

struct DocumentRecord {
    qint32 paragraphsLoadedAt = 0;  // seconds since 1970, 0 = never
    qint32 id = 0;
    qint32 state_id = 0;
    qint32 student_id = 0;
    qint32 form_id = 0;
    qint32 report_id = 0;
    qint32 profile_id = 0;
    qint32 year = 0;
    qint32 attended = 0;
    qint32 late = 0;
    qint32 unauthorised = 0;
    qint32 total = 0;
    QString created_on;
    QString updated_on;
    QString app1;
    QString app2;
    QString app3;
    QString app4;
    qint32 user_id = 0;
    qint32 last_id = 0;
};

// The values are shown and edited: their text is the original with
// "[subject]" filled in (the service's "body"), their state and assessment
// its "state_id" and "assessment_id".
struct ParagraphRecord : ParagraphValues {
    qint32 student_id = 0;
    qint32 user_id = 0;
    qint32 document_id = 0;
    qint32 report_id = 0;
    qint32 subject_id = 0;
    QString original;  // as the server holds it
    QString ograde;    // as the server holds it
    qint32 checksum = 0;
    QString created_on;
    QString updated_on;
    QString locked;
    qint32 cached = 0;  // 1 = the local cache file holds this content
    qint32 oscaler = 0;
};

// Of its values, the grids read the state, assessment and words; rows read
// from the service hold no text, grade or scaler.
struct StatusRecord : ParagraphValues {
    qint32 id = 0;  // paragraph id
    qint32 report_id = 0;
    qint32 student_id = 0;
    qint32 subject_id = 0;
    QString updated_on;
};

// One queued paragraph edit not yet confirmed by the server: the values
// edited, and the server's text, grade and scaler they replace.
struct PendingParagraph : ParagraphValues {
    qint32 id = 0;  // paragraph id, 0 while the server has none
    QString original;
    QString ograde;
    qint32 checksum = 0;
    qint32 user = 0;
    qint32 document = 0;
    qint32 report = 0;
    qint32 student = 0;
    qint32 subject = 0;
    qint32 date = 0;
    qint32 status = 0;  // 0 Not saved, 1 Error, 2 Saved
    QString updated;
    qint32 invalid = 0;
    qint32 retry = 0;
    qint32 oscaler = 0;
    // Checksums of the texts this entry sent, the last one newest: a conflict
    // whose stored text carries one of them is the teacher's own text.
    QList<qint32> sentchecks;
    qint32 key = 0;  // names this entry for the run (never stored); 0 until given one
};

struct ImageRecord {
    qint32 id = 0;  // 0: empty slot, ends the table
    QString name;
    qint32 crc = 0;  // signed CRC-32 of graphic
    QString graphic;  // the image file, Base64url
    qint32 offsetx = 0;
    qint32 offsety = 0;
    qint32 resizex = 0;
    qint32 resizey = 0;
    qint32 imagetype_id = 0;  // 0 none, 1 Logo, 2 Signature, 3 Portrait
    QString created_on;
    QString updated_on;
    qint32 user_id = 0;
    std::shared_ptr<QImage> image;  // decoded on first use
};

// ---- keys ----
QString DocumentKey(qint32 reportId, qint32 studentId);  // "7_12"

// ---- element readers ----
// The members each reader takes by its table; the rules of the others are
// described with the readers.
std::span<const RecordField<DocumentRecord>> DocumentRecordFields();
std::span<const RecordField<ParagraphRecord>> ParagraphRecordFields();
std::span<const RecordField<StatusRecord>> StatusRecordFields();
std::span<const RecordField<ImageRecord>> ImageRecordFields();
// The members of `element` written over `record`, in document order;
// members not given keep the record's values. The year comes as "year" in
// the report set's documents and as "year_id" in one pupil's document.
void ApplyDocumentMembers(DocumentRecord& record, const JsonValue& element,
                          QLatin1String yearMember = QLatin1String("year"));
// Writes the members, then derives original/body/grade from what the whole
// element gave, so that member order never changes the result.
void ApplyParagraphMembers(ParagraphRecord& record, const JsonValue& element);
StatusRecord ReadStatusRecord(const JsonValue& element, qint32 reportId);
ImageRecord ReadImageRecord(const JsonValue& element);
// body = original with every "[subject]", in any case, replaced by the marked
// subject name; grade = ograde.
void DeriveParagraphDisplay(ParagraphRecord& record);

// ---- fills from parsed replies; false and nothing changed for a non-object ----
// Find-or-add per element keyed report_id "_" student_id; form ids seen go to
// formsWithDocuments, which is emptied first. documentMap itself is not emptied.
bool FillDocumentMap(const JsonValue& reply);
// One element of a "paragraphs" array: find-or-add by the decimal form of its
// first "id" (skipped, nullptr, when that is empty), its members applied,
// marked as not yet in the local cache, and its state copied into the first
// matching status record (none is added).
ParagraphRecord* MergeParagraphElement(const JsonValue& element);
// The "paragraphs" of a report set's reply; also stamps each pupil's document
// with `now` when the pupil changes from the previous element. Returns the
// number of paragraphs taken, 0 for a non-object.
int FillParagraphMap(const JsonValue& reply, qint32 now);
// One pupil's document reply: its "paragraphs" (not stamped) and its
// "document", which is added or updated only when it names both its report
// set and its pupil. Returns the number of paragraphs taken.
int MergeDocumentReply(const JsonValue& reply);
// Rebuilds reportStatusList for `reportId` from the reply's "stats", merges
// the queue of unsent edits and sorts by student_id. Returns the number of
// status rows read (the merged edits not counted); -1 and the list left as it
// was for a root that is not an object.
int FillReportStatusList(const JsonValue& reply, qint32 reportId);
void MergePendingIntoStatus();
// The first status row of the edit's report set, pupil and subject takes its
// state, words and assessment; without one a row is added with its id.
void UpdateStatusFromEdit(const PendingParagraph& edit);
// Clears the table (freeing pictures) and refills it, at most kImageSlots,
// sorted by name. Elements without an id are skipped: an id of 0 would end
// the table early. More images than slots: the user is told once.
bool FillImageTable(const JsonValue& reply);

// ---- images ----
// Slot of an image id, -1 for 0 or an id not in the table. Walks to the first
// empty slot: linear in the number of images.
int FindImageSlot(qint32 id);
// Takes the image of `slot` out of the table, the images after it moving up
// one slot: the table stays unbroken up to its first empty slot, which every
// reader stops at. Linear in the number of images.
void RemoveImageSlot(int slot);
QString ImageKindName(qint32 imagetypeId);  // "- - -" outside 0..3

}  // namespace qm
