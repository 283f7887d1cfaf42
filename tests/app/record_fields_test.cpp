// Every record kind that a field table serves goes out and back in through
// its table, as a JSON object and as a preference group, with values that
// are hard to carry: empty texts, texts beyond ASCII with quotes and
// backslashes, numbers at the limits of 32 bits.

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>
#include <vector>

#include "app/connection_settings.h"
#include "core/field_table.h"
#include "core/json.h"
#include "core/preference_file.h"
#include "model/edit_file_readers.h"
#include "model/edit_queue_file.h"
#include "model/paragraph_cache.h"
#include "model/report_documents.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "net/package_catalogue.h"
#include "sync/paragraph_backups.h"

namespace qm {
namespace {

// Row by row: the largest and the smallest 32-bit number, then 1; an
// awkward text, then the empty one.
template <typename Record>
Record RecordFieldsAwkward(std::span<const RecordField<Record>> fields) {
    // The row number picks the value and is shared by both kinds: row 4 gets the smallest number
    // if it is numeric (4 % 3 = 1) and the awkward text if it is not (4 % 2 = 0). Neighbouring
    // fields of one kind thus mostly differ, so two swapped fields show up.
    const qint64 numbers[] = {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(), 1};
    const QString texts[] = {QStringLiteral("Zoë “Ålesund” \\ \"quoted\" 日本 = 1/2"), QString()};
    Record record;
    for (size_t row = 0; row < fields.size(); ++row) {
        const RecordField<Record>& field = fields[row];
        if (IsIntegerKind(field.kind)) field.setNumber(record, numbers[row % 3], field.kind);
        else field.setText(record, texts[row % 2]);
    }
    return record;
}

// The names of the rows whose value did not come back.
template <typename Record>
std::vector<std::string> RecordFieldsLost(std::span<const RecordField<Record>> fields, const Record& sent, const Record& back,
                                     const char* medium) {
    std::vector<std::string> names;
    for (const RecordField<Record>& field : fields) {
        // Compares with what the record held after being filled, not with the value handed to it,
        // so a field that stores less than 32 bits is not reported for its own narrowing. A null
        // and an empty QString compare equal, so a text may come back as either.
        const bool same = IsIntegerKind(field.kind) ? field.number(sent) == field.number(back)
                                                    : field.text(sent) == field.text(back);
        // The prefix tells which of the two ways lost the field, since both lists are joined
        // later.
        if (!same) names.push_back(std::string(medium) + ":" + field.name);
    }
    return names;
}

// Fills one record and sends it separately through JSON and through a preference file. The result
// names each field that changed on the way and is empty when both trips kept everything.
template <typename Record>
std::vector<std::string> RecordFieldsRoundTrip(std::span<const RecordField<Record>> fields) {
    const Record sent = RecordFieldsAwkward(fields);
    std::vector<std::string> lost;

    JsonDocument document;
    JsonError error;
    // Text that does not parse has no root to read from, so the trip ends here with the parser's
    // message in place of field names, and the preference half is not run.
    if (!ParseJson(WriteJsonFields(sent, fields), document, error)) return {"json: " + error.message.toStdString()};
    // Reads into a fresh record: a field that the writer or the reader skips keeps its default and
    // is found by the comparison, unless its sent value happens to equal that default.
    Record fromJson;
    ReadJsonFields(document.Root(), fromJson, fields);
    for (const std::string& name : RecordFieldsLost(fields, sent, fromJson, "json")) lost.push_back(name);

    PreferenceFile file;
    CreatePreferences(file, QString());
    // Fields are written to the group chosen last, so the group is selected before writing, and
    // again in the second object before reading.
    PreferenceGroup(file, QStringLiteral("1"));
    WritePreferenceFields(file, sent, fields);
    PreferenceFile reread;
    // The second object is built from the bytes of the first, so quoting and encoding are really
    // exercised; handing over the same object would only test memory.
    ParsePreferenceBytes(reread, PreferenceFileBytes(file));
    PreferenceGroup(reread, QStringLiteral("1"));
    Record fromFile;
    ReadPreferenceFields(reread, fromFile, fields);
    for (const std::string& name : RecordFieldsLost(fields, sent, fromFile, "file")) lost.push_back(name);
    return lost;
}

struct RecordFieldsCase {
    const char* kind;
    std::vector<std::string> lost;
};

TEST(RecordFields, EveryTableCarriesAwkwardValuesThroughJsonAndPreferences) {
    // All the trips run while this array is being built, before the first check. A new field table
    // is covered only once it has a row here.
    const RecordFieldsCase cases[] = {
        {"user", RecordFieldsRoundTrip(UserRecordFields())},
        {"form", RecordFieldsRoundTrip(FormRecordFields())},
        {"layout profile", RecordFieldsRoundTrip(ProfileRecordFields())},
        {"pupil", RecordFieldsRoundTrip(StudentRecordFields())},
        {"subject", RecordFieldsRoundTrip(SubjectRecordFields())},
        {"report set", RecordFieldsRoundTrip(ReportRecordFields())},
        {"document", RecordFieldsRoundTrip(DocumentRecordFields())},
        {"paragraph", RecordFieldsRoundTrip(ParagraphRecordFields())},
        {"status row", RecordFieldsRoundTrip(StatusRecordFields())},
        {"image", RecordFieldsRoundTrip(ImageRecordFields())},
        {"paragraph cache file", RecordFieldsRoundTrip(ParagraphCacheFields())},
        {"queued edit", RecordFieldsRoundTrip(QueueFileFields())},
        {"undo entry", RecordFieldsRoundTrip(UndoFileFields())},
        {"paragraph backup", RecordFieldsRoundTrip(ParagraphBackupFields())},
        {"package catalogue entry", RecordFieldsRoundTrip(PackageCatalogueFields())},
        {"connection settings", RecordFieldsRoundTrip(ConnectionSettingsFields())},
    };
    // Comparing with an empty list, rather than asking whether the list is empty, makes a failure
    // print the names of the lost fields. The loop goes on, so one run shows every broken table.
    for (const RecordFieldsCase& c : cases) EXPECT_EQ(c.lost, std::vector<std::string>()) << c.kind;
}

}  // namespace
}  // namespace qm
