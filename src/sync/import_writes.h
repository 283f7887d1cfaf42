#pragma once

// The writes with which an archive import re-creates teachers and pupils'
// documents: every field of the record in one request, built and sent as the
// other record writes are (record_writes.h), each returning 1 on "ok", else 0
// with the reason in serverRequestState.lastRequestError.

#include <QString>
#include <QtGlobal>

#include "core/credentials.h"
#include "sync/record_writes.h"

namespace qm {

// `currentLogin` names the teacher; an empty new login or password keeps it.
RecordWrite UpdateImportedUserRequest(const QString& currentLogin, const QString& newLogin,
                                      const QString& teacherPassword, const QString& fullName, qint64 formId,
                                      qint64 imageId, const QString& access, const QString& subjects,
                                      qint64 students, qint64 censor, const QString& banks, const QString& groups,
                                      const QString& spelling, const QString& favourites, const QString& email);
RecordWrite CreateImportedUserRequest(const QString& login, const QString& teacherPassword, const QString& fullName,
                                      qint64 formId, qint64 imageId, const QString& access, const QString& subjects,
                                      qint64 students, qint64 censor, const QString& banks, const QString& groups,
                                      const QString& spelling, const QString& favourites, const QString& email);
// Without a document id the service finds or makes the pupil's document of
// the report set.
RecordWrite UpdateImportedDocumentRequest(qint64 documentId, qint64 reportId, qint64 studentId, qint64 profileId,
                                          qint64 formId, qint64 state, qint64 attended, qint64 unauthorised,
                                          qint64 total, qint64 late, const QString& app1, const QString& app2,
                                          const QString& app3, const QString& app4);
RecordWrite CreateImportedDocumentRequest(qint64 reportId, qint64 studentId, qint64 profileId, qint64 formId,
                                          qint64 state, qint64 attended, qint64 unauthorised, qint64 total,
                                          qint64 late, const QString& app1, const QString& app2, const QString& app3,
                                          const QString& app4);

int UpdateImportedUser(const Credentials& credentials, const QString& currentLogin,
                       const QString& newLogin, const QString& teacherPassword, const QString& fullName,
                       qint64 formId, qint64 imageId, const QString& access, const QString& subjects,
                       qint64 students, qint64 censor, const QString& banks, const QString& groups,
                       const QString& spelling, const QString& favourites, const QString& email, int statusBar);
int CreateImportedUser(const Credentials& credentials, const QString& login,
                       const QString& teacherPassword, const QString& fullName, qint64 formId, qint64 imageId,
                       const QString& access, const QString& subjects, qint64 students, qint64 censor,
                       const QString& banks, const QString& groups, const QString& spelling,
                       const QString& favourites, const QString& email, int statusBar);
int UpdateImportedDocument(const Credentials& credentials, qint64 documentId, qint64 reportId,
                           qint64 studentId, qint64 profileId, qint64 formId, qint64 state, qint64 attended,
                           qint64 unauthorised, qint64 total, qint64 late, const QString& app1,
                           const QString& app2, const QString& app3, const QString& app4, int statusBar);
int CreateImportedDocument(const Credentials& credentials, qint64 reportId, qint64 studentId,
                           qint64 profileId, qint64 formId, qint64 state, qint64 attended, qint64 unauthorised,
                           qint64 total, qint64 late, const QString& app1, const QString& app2,
                           const QString& app3, const QString& app4, int statusBar);

}  // namespace qm
