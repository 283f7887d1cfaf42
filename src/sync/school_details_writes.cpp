/*
 * Builds the "updatedetails" bodies for the parts of the school's record and sends those that
 * changed. For details, actions, grades and banks, the body built from the model is compared with
 * the one remembered in detailsOnService, and an equal body ends in Ok without a request. The
 * data-protection dates take no part in this and are sent on every call. NoteDetailsOnService sets
 * the remembered bodies after the record has been read.
 */
#include "sync/school_details_writes.h"

#include "core/credentials.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "sync/sync_state.h"

namespace qm {

namespace {

RecordWrite Details(const RequestMembers& members) { return {QStringLiteral("updatedetails"), members.Text()}; }

}  // namespace

RecordWrite UploadSchoolDetailsRequest(const SchoolDetails& d) {
    // SendChangedPart compares the finished text, so the order and form of these members matter:
    // changing either makes an unchanged record look changed to a body built the old way.
    return Details(RequestMembers()
                       .TextValue("name", d.name)
                       .TextValue("address", d.address)
                       .TextValue("telephone", d.telephone)
                       .TextValue("website", d.website)
                       .TextValue("email", d.email)
                       .Number("sessions", d.sessions)
                       .Number("head", d.headteacher)
                       .Number("deputy", d.deputyhead)
                       .Number("image", d.image)
                       .Number("report", d.report)
                       .Number("encrypt", d.encrypt)
                       .Number("encrypt2", d.encrypt2)
                       .TextValue("alert", d.alert)
                       .Escaped("vars", WriteSchoolSettingsVars(d)));
}

RecordWrite UploadGdprDetailsRequest(qint64 confirmedOn, const QString& confirmedBy, qint64 deleteOn,
                                     const QString& deleteBy) {
    return Details(RequestMembers()
                       .Date("gdprdate", confirmedOn)
                       .TextValue("gdprname", confirmedBy)
                       .Date("gdprdelete", deleteOn)
                       .TextValue("gdprdelname", deleteBy));
}

RecordWrite UploadActionsRequest(const ActionEntry* actions, int slots) {
    // The caller must pass at least `slots` entries behind the pointer; ActionsPart takes both
    // from the same container.
    return Details(RequestMembers().TextValue("actions", WriteActionsText(actions, slots)));
}

RecordWrite UploadGradesRequest(const GradeEntry* grades, int slots) {
    return Details(RequestMembers().Escaped("grades", WriteGradesText(grades, slots)));
}

RecordWrite UploadBanksRequest(const QString& banks) { return Details(RequestMembers().TextValue("banks", banks)); }

namespace {

// These four builders serve the uploads and NoteDetailsOnService alike. Building a body
// differently in one of the two places would break the comparison. They read the globals at the
// moment of the call.
RecordWrite DetailsPart() { return UploadSchoolDetailsRequest(schoolDetails); }
RecordWrite ActionsPart() {
    const auto& actions = vocabularyState.aiActions;
    return UploadActionsRequest(actions.data(), int(actions.size()));
}
RecordWrite GradesPart() {
    const auto& grades = vocabularyState.grades;
    return UploadGradesRequest(grades.data(), int(grades.size()));
}
RecordWrite BanksPart() { return UploadBanksRequest(schoolDetails.banks); }

// A part sent only when it differs from what the service holds; once sent,
// it is what the service holds.
RequestResult SendChangedPart(const Credentials& credentials, const RecordWrite& write, QString& held, int statusBar) {
    // An empty held text means unknown, so the part is then sent whatever it contains.
    if (!held.isEmpty() && write.members == held) return RequestResult::Ok();
    const RequestResult sent = SendRecordWrite(credentials, write, statusBar);
    // A failed write may still have reached the service, so the old text is forgotten, not kept.
    // Example: held is A and sending B fails; if the user goes back to A, it is sent again,
    // whereas a kept A would have skipped it.
    held = sent ? write.members : QString();
    return sent;
}

}  // namespace

RequestResult UploadSchoolDetails(const Credentials& credentials, int statusBar) {
    return SendChangedPart(credentials, DetailsPart(), detailsOnService.details, statusBar);
}

RequestResult UploadGdprDetails(const Credentials& credentials, qint64 confirmedOn,
                                const QString& confirmedBy, qint64 deleteOn, const QString& deleteBy, int statusBar) {
    // Nothing is remembered for these dates, so repeating the call repeats the request.
    return SendRecordWrite(credentials, UploadGdprDetailsRequest(confirmedOn, confirmedBy, deleteOn, deleteBy),
                           statusBar);
}

RequestResult UploadActions(const Credentials& credentials, int statusBar) {
    return SendChangedPart(credentials, ActionsPart(), detailsOnService.actions, statusBar);
}

RequestResult UploadGrades(const Credentials& credentials, int statusBar) {
    return SendChangedPart(credentials, GradesPart(), detailsOnService.grades, statusBar);
}

RequestResult UploadBanks(const Credentials& credentials, int statusBar) {
    return SendChangedPart(credentials, BanksPart(), detailsOnService.banks, statusBar);
}

// Call it once the model holds the record as read and before a window stores edits there. Edits
// already in the model would be noted as held, and their upload would be skipped as a repeat.
void NoteDetailsOnService() {
    detailsOnService.details = DetailsPart().members;
    detailsOnService.actions = ActionsPart().members;
    detailsOnService.grades = GradesPart().members;
    detailsOnService.banks = BanksPart().members;
}

}  // namespace qm
