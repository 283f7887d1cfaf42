#pragma once

// Writes of the school's own record ("updatedetails"): the whole details with
// their settings block, the data-protection dates, the AI actions, the
// grades and the subject-to-bank map. They read the model and never change
// it: a window stores its edits in schoolDetails or vocabularyState first,
// then sends them. Results as the record writes give them; a write that would
// repeat what the service holds is not made.

#include "core/credentials.h"
#include "sync/record_writes.h"

#include <QString>
#include <QtGlobal>
#include "core/request_result.h"

namespace qm {

struct SchoolDetails;
struct GradeEntry;
struct ActionEntry;

// `head` and `deputy` carry headteacher and deputyhead; `vars` comes last.
RecordWrite UploadSchoolDetailsRequest(const SchoolDetails& details);
// Both dates always as dates: 0 is the first second of 1970, never "NULL".
RecordWrite UploadGdprDetailsRequest(qint64 confirmedOn, const QString& confirmedBy, qint64 deleteOn,
                                     const QString& deleteBy);
RecordWrite UploadActionsRequest(const ActionEntry* actions, int slots);
RecordWrite UploadGradesRequest(const GradeEntry* grades, int slots);
RecordWrite UploadBanksRequest(const QString& banks);

// From schoolDetails and vocabularyState. A part the service already holds
// as it stands is not sent again: the result is ok without a request.
RequestResult UploadSchoolDetails(const Credentials& credentials, int statusBar);
RequestResult UploadGdprDetails(const Credentials& credentials, qint64 confirmedOn,
                                const QString& confirmedBy, qint64 deleteOn, const QString& deleteBy, int statusBar);
RequestResult UploadActions(const Credentials& credentials, int statusBar);
RequestResult UploadGrades(const Credentials& credentials, int statusBar);
RequestResult UploadBanks(const Credentials& credentials, int statusBar);

// The school's record just read from the service (or its cached reply) is
// what the service holds: noted for the uploads above.
void NoteDetailsOnService();

}  // namespace qm
