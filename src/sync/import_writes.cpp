#include "sync/import_writes.h"
#include "core/credentials.h"

namespace qm {

namespace {

RequestMembers& UserFields(RequestMembers& m, const QString& fullName, qint64 formId, qint64 imageId,
                           const QString& access, const QString& subjects, qint64 students, qint64 censor) {
    return m.TextValue("fullname", fullName)
        .Number("form", formId)
        .Number("image", imageId)
        .Escaped("access", access)
        .Escaped("subjects", subjects)
        .Number("censor", censor)
        .Number("students", students);
}

RequestMembers& DocumentFields(RequestMembers& m, qint64 reportId, qint64 studentId, qint64 profileId,
                               qint64 formId, qint64 state, qint64 attended, qint64 unauthorised, qint64 total,
                               qint64 late, const QString& app1, const QString& app2, const QString& app3,
                               const QString& app4) {
    return m.Number("report", reportId)
        .Number("student", studentId)
        .Number("profile", profileId)
        .Number("form", formId)
        .Number("state", state)
        .Number("attended", attended)
        .Number("unauthorised", unauthorised)
        .Number("total", total)
        .Number("late", late)
        .Escaped("app1", app1)
        .Escaped("app2", app2)
        .Escaped("app3", app3)
        .Escaped("app4", app4);
}

}  // namespace

RecordWrite UpdateImportedUserRequest(const QString& currentLogin, const QString& newLogin,
                                      const QString& teacherPassword, const QString& fullName, qint64 formId,
                                      qint64 imageId, const QString& access, const QString& subjects,
                                      qint64 students, qint64 censor, const QString& banks, const QString& groups,
                                      const QString& spelling, const QString& favourites, const QString& email) {
    RequestMembers m;
    m.Escaped("new", currentLogin);
    if (!teacherPassword.isEmpty()) m.PasswordDigest("pass", teacherPassword);
    if (!newLogin.isEmpty()) m.Escaped("user", newLogin);
    m.TextValue("email", email);
    UserFields(m, fullName, formId, imageId, access, subjects, students, censor)
        .TextValue("favourites", favourites)
        .TextValue("spelling", spelling)
        .TextValue("banks", banks)
        .TextValue("groups", groups);
    return {QStringLiteral("updateuser"), m.Text()};
}

RecordWrite CreateImportedUserRequest(const QString& login, const QString& teacherPassword, const QString& fullName,
                                      qint64 formId, qint64 imageId, const QString& access, const QString& subjects,
                                      qint64 students, qint64 censor, const QString& banks, const QString& groups,
                                      const QString& spelling, const QString& favourites, const QString& email) {
    RequestMembers m;
    m.Escaped("new", login).PasswordDigest("pass", teacherPassword);
    UserFields(m, fullName, formId, imageId, access, subjects, students, censor)
        .TextValue("email", email)
        .TextValue("favourites", favourites)
        .TextValue("spelling", spelling)
        .TextValue("banks", banks)
        .TextValue("groups", groups);
    return {QStringLiteral("createuser"), m.Text()};
}

RecordWrite UpdateImportedDocumentRequest(qint64 documentId, qint64 reportId, qint64 studentId, qint64 profileId,
                                          qint64 formId, qint64 state, qint64 attended, qint64 unauthorised,
                                          qint64 total, qint64 late, const QString& app1, const QString& app2,
                                          const QString& app3, const QString& app4) {
    RequestMembers m;
    m.Number("doc", documentId);
    DocumentFields(m, reportId, studentId, profileId, formId, state, attended, unauthorised, total, late, app1, app2,
                   app3, app4);
    return {QStringLiteral("updatedocument"), m.Text()};
}

RecordWrite CreateImportedDocumentRequest(qint64 reportId, qint64 studentId, qint64 profileId, qint64 formId,
                                          qint64 state, qint64 attended, qint64 unauthorised, qint64 total,
                                          qint64 late, const QString& app1, const QString& app2, const QString& app3,
                                          const QString& app4) {
    RequestMembers m;
    DocumentFields(m, reportId, studentId, profileId, formId, state, attended, unauthorised, total, late, app1, app2,
                   app3, app4);
    return {QStringLiteral("updatedocument"), m.Text()};
}

int UpdateImportedUser(const Credentials& credentials, const QString& currentLogin,
                       const QString& newLogin, const QString& teacherPassword, const QString& fullName,
                       qint64 formId, qint64 imageId, const QString& access, const QString& subjects,
                       qint64 students, qint64 censor, const QString& banks, const QString& groups,
                       const QString& spelling, const QString& favourites, const QString& email, int statusBar) {
    return SendRecordWrite(credentials,
                           UpdateImportedUserRequest(currentLogin, newLogin, teacherPassword, fullName, formId,
                                                     imageId, access, subjects, students, censor, banks, groups,
                                                     spelling, favourites, email),
                           statusBar);
}

int CreateImportedUser(const Credentials& credentials, const QString& login,
                       const QString& teacherPassword, const QString& fullName, qint64 formId, qint64 imageId,
                       const QString& access, const QString& subjects, qint64 students, qint64 censor,
                       const QString& banks, const QString& groups, const QString& spelling,
                       const QString& favourites, const QString& email, int statusBar) {
    return SendRecordWrite(credentials,
                           CreateImportedUserRequest(login, teacherPassword, fullName, formId, imageId, access,
                                                     subjects, students, censor, banks, groups, spelling,
                                                     favourites, email),
                           statusBar);
}

int UpdateImportedDocument(const Credentials& credentials, qint64 documentId, qint64 reportId,
                           qint64 studentId, qint64 profileId, qint64 formId, qint64 state, qint64 attended,
                           qint64 unauthorised, qint64 total, qint64 late, const QString& app1,
                           const QString& app2, const QString& app3, const QString& app4, int statusBar) {
    return SendRecordWrite(credentials,
                           UpdateImportedDocumentRequest(documentId, reportId, studentId, profileId, formId, state,
                                                         attended, unauthorised, total, late, app1, app2, app3,
                                                         app4),
                           statusBar);
}

int CreateImportedDocument(const Credentials& credentials, qint64 reportId, qint64 studentId,
                           qint64 profileId, qint64 formId, qint64 state, qint64 attended, qint64 unauthorised,
                           qint64 total, qint64 late, const QString& app1, const QString& app2,
                           const QString& app3, const QString& app4, int statusBar) {
    return SendRecordWrite(credentials,
                           CreateImportedDocumentRequest(reportId, studentId, profileId, formId, state, attended,
                                                         unauthorised, total, late, app1, app2, app3, app4),
                           statusBar);
}

}  // namespace qm
