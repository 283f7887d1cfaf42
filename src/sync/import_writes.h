#pragma once

// The writes with which an archive import re-creates teachers and pupils'
// documents: every field of the record in one request, built and sent as the
// other record writes are (record_writes.h), each returning ok on "ok", else
// the reason.

#include <QString>
#include <QtGlobal>

#include "core/credentials.h"
#include "sync/record_writes.h"
#include "core/request_result.h"

namespace qm {

struct UserRecord;
struct DocumentRecord;

// `currentLogin` names the teacher; the record's login is sent as a rename
// when it is neither empty nor that login, the password only when not empty
// (a new teacher's always). Unlike the teachers window's writes these send
// the record's access for the current report set alone, without its past one.
RecordWrite UpdateImportedUserRequest(const QString& currentLogin, const UserRecord& user,
                                      const QString& teacherPassword);
RecordWrite CreateImportedUserRequest(const UserRecord& user, const QString& teacherPassword);
// The update names the document by its id; without one the service finds or
// makes the pupil's document of the report set. The year is never sent.
RecordWrite UpdateImportedDocumentRequest(const DocumentRecord& document);
RecordWrite CreateImportedDocumentRequest(const DocumentRecord& document);

RequestResult UpdateImportedUser(const Credentials& credentials, const QString& currentLogin, const UserRecord& user,
                                 const QString& teacherPassword, int statusBar);
RequestResult CreateImportedUser(const Credentials& credentials, const UserRecord& user, const QString& teacherPassword,
                                 int statusBar);
RequestResult UpdateImportedDocument(const Credentials& credentials, const DocumentRecord& document, int statusBar);
RequestResult CreateImportedDocument(const Credentials& credentials, const DocumentRecord& document, int statusBar);

}  // namespace qm
