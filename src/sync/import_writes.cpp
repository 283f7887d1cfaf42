/*
 * Turns a whole teacher or document record into one write request and sends it. Each Request
 * function collects members in a RequestMembers and returns the command with the finished text,
 * without sending anything; the matching function without that suffix passes the result to
 * SendRecordWrite. Updates and creations share the field helpers, so they differ only in how the
 * record is named and in the login, password and email members.
 */
#include "sync/import_writes.h"
#include "core/credentials.h"
#include "model/report_documents.h"
#include "model/school_records.h"
#include "sync/record_write_fields.h"

namespace qm {

namespace {

// Appends to the caller's `m` and hands it back, so calls can be chained. Access stands apart from
// the table members because it is joined from the record by JoinedUserAccess.
RequestMembers& UserFields(RequestMembers& m, const UserRecord& user) {
    AppendTableMembers(m, user, UserRecordFields(), {{"fullname"}, {"form", "form_id"}, {"image", "image_id"}});
    // Both parts: the current year alone would open every past form to the teacher.
    m.Escaped("access", JoinedUserAccess(user));
    return AppendTableMembers(m, user, UserRecordFields(), {{"subjects"}, {"censor"}, {"students"}});
}

// Separate from UserFields because a creation puts email between the two groups, while an update
// puts it before both.
RequestMembers& SettingsFields(RequestMembers& m, const UserRecord& user) {
    return AppendTableMembers(m, user, UserRecordFields(), {{"favourites"}, {"spelling"}, {"banks"}, {"groups"}});
}

// Shared by update and creation, so a member added here is sent by both.
RequestMembers& DocumentFields(RequestMembers& m, const DocumentRecord& document) {
    return AppendTableMembers(m, document, DocumentRecordFields(),
                              {{"report", "report_id"},
                               {"student", "student_id"},
                               {"profile", "profile_id"},
                               {"form", "form_id"},
                               {"state", "state_id"},
                               {"attended"},
                               {"unauthorised"},
                               {"total"},
                               {"late"},
                               {"app1"},
                               {"app2"},
                               {"app3"},
                               {"app4"}});
}

}  // namespace

// The login that names the teacher goes in "new" even for an update; a changed one travels in
// "user". With `currentLogin` asmith and a record login ajones, "new" is asmith and "user" is
// ajones. If the record's login is empty or also asmith, "user" is left out.
RecordWrite UpdateImportedUserRequest(const QString& currentLogin, const UserRecord& user,
                                      const QString& teacherPassword) {
    RequestMembers m;
    m.Escaped("new", currentLogin);
    // An empty password leaves "pass" out altogether instead of sending a digest of empty text.
    if (!teacherPassword.isEmpty()) m.PasswordDigest("pass", teacherPassword);
    if (!user.login.isEmpty() && user.login != currentLogin) m.Escaped("user", user.login);
    AppendTableMembers(m, user, UserRecordFields(), {{"email"}});
    UserFields(m, user);
    // SettingsFields appends its members before Text() is taken, so the text also holds everything
    // added above.
    return {QStringLiteral("updateuser"), SettingsFields(m, user).Text()};
}

RecordWrite CreateImportedUserRequest(const UserRecord& user, const QString& teacherPassword) {
    RequestMembers m;
    // Unlike the update, "pass" is appended whatever the password holds, so the caller must supply
    // one. There is no earlier login, hence no "user" member.
    m.Escaped("new", user.login).PasswordDigest("pass", teacherPassword);
    UserFields(m, user);
    AppendTableMembers(m, user, UserRecordFields(), {{"email"}});
    return {QStringLiteral("createuser"), SettingsFields(m, user).Text()};
}

// The id is sent unchecked, so the caller must pass a document that already has one from the
// service.
RecordWrite UpdateImportedDocumentRequest(const DocumentRecord& document) {
    RequestMembers m;
    m.Number("doc", document.id);
    return {QStringLiteral("updatedocument"), DocumentFields(m, document).Text()};
}

RecordWrite CreateImportedDocumentRequest(const DocumentRecord& document) {
    RequestMembers m;
    // No "doc" member is added. That absence is the only difference from an update, since command
    // and fields are the same.
    return {QStringLiteral("updatedocument"), DocumentFields(m, document).Text()};
}

RequestResult UpdateImportedUser(const Credentials& credentials, const QString& currentLogin, const UserRecord& user,
                                 const QString& teacherPassword, int statusBar) {
    return SendRecordWrite(credentials, UpdateImportedUserRequest(currentLogin, user, teacherPassword), statusBar);
}

RequestResult CreateImportedUser(const Credentials& credentials, const UserRecord& user, const QString& teacherPassword,
                                 int statusBar) {
    return SendRecordWrite(credentials, CreateImportedUserRequest(user, teacherPassword), statusBar);
}

RequestResult UpdateImportedDocument(const Credentials& credentials, const DocumentRecord& document, int statusBar) {
    return SendRecordWrite(credentials, UpdateImportedDocumentRequest(document), statusBar);
}

RequestResult CreateImportedDocument(const Credentials& credentials, const DocumentRecord& document, int statusBar) {
    return SendRecordWrite(credentials, CreateImportedDocumentRequest(document), statusBar);
}

}  // namespace qm
