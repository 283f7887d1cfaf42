#pragma once

// Writes of the school's records to the service: one small request per kind
// of change, each sending every field of the record again (the partial ones
// name what they change). They hold nothing and never touch the model: a
// caller downloads the affected list again, with the stamp ignored, after a
// success.
//
// Every request is built as a RecordWrite (endpoint and members) so that its
// body can be read before it is sent, and sent by the operation of the same
// name: user name and password (as typed) first, the record's values, the
// progress status bar last (8 for the connection window, 0 for none). Each
// returns ok when the service said "ok", else the reason. User-interface
// thread; each pumps events while it waits.

#include <QString>
#include <QtGlobal>
#include "core/credentials.h"
#include "core/request_result.h"

namespace qm {

struct StudentRecord;
struct UserRecord;
struct FormRecord;
struct ProfileRecord;
struct ImageRecord;

// The server date of `date` (seconds, UTC) in the working server date mask.
// 0 gives the first second of 1970; use DateOrNull where none is meant.
QString ServerDateText(qint64 date);

// Writes a request's members in single-quote form, in the order asked, each
// value in one encoding: 'key':'value' joined by commas without blanks.
class RequestMembers {
public:
    RequestMembers& Number(const char* key, qint64 value);
    // EscapeJsonValue with "=" kept: an apostrophe survives the quote swap,
    // and nothing typed can close the value.
    RequestMembers& Escaped(const char* key, const QString& text);
    RequestMembers& TextValue(const char* key, const QString& text);  // EncodeServerText
    RequestMembers& Date(const char* key, qint64 date);
    // "NULL" for 0 and below: a missing date never travels as one in 1969.
    RequestMembers& DateOrNull(const char* key, qint64 date);
    // The password's digest, escaped; the password itself never travels.
    RequestMembers& PasswordDigest(const char* key, const QString& password);
    // As given: only for values already made of safe characters.
    RequestMembers& Unchanged(const char* key, const QString& text);

    const QString& Text() const { return text_; }

private:
    RequestMembers& Append(const char* key, const QString& value);
    QString text_;
};

struct RecordWrite {
    QString command;  // the endpoint
    QString members;  // single-quote form, before the quote swap
};

// Sends a built write: the password is sent as its digest.
RequestResult SendRecordWrite(const Credentials& credentials, const RecordWrite& write, int statusBar);

// A built write as it goes on the wire, for a caller that keeps several in
// flight (net/request_flight.h) and reads each outcome with ReadWriteVerdict.
struct WireWrite {
    QString command;  // lower case
    QString body;     // the envelope with the credentials
};
WireWrite WireRecordWrite(const Credentials& credentials, const RecordWrite& write);

// The reason of an image write whose graphic is not Base64url (the empty one
// included): such a picture is never sent.
extern const QString kNoPictureToUploadText;
bool IsBase64UrlText(const QString& text);

// A document's attendance as sent: the document, its report set and the
// four figures.
struct AttendanceUpload {
    qint64 documentId = 0;
    qint64 reportId = 0;
    qint64 attended = 0;
    qint64 late = 0;
    qint64 unauthorised = 0;
    qint64 total = 0;
};

// ---- Pupils and their documents. gender: 0 he, 1 she, 2 they; dob in
// seconds (UTC), 0 for none.
RecordWrite UploadNewStudentRequest(const StudentRecord& student);
// student.id is the pupil changed.
RecordWrite UploadChangedStudentRequest(const StudentRecord& student);
RecordWrite UploadStudentYearRequest(qint64 studentId, qint64 year);
RecordWrite UploadStudentProfileRequest(qint64 studentId, qint64 profileId);
RecordWrite SetStudentImageRequest(qint64 studentId, qint64 imageId);
RecordWrite DeleteStudentRequest(qint64 studentId);
RecordWrite MarkFormInactiveRequest(qint64 formId);
RecordWrite UploadDocumentProfileRequest(qint64 documentId, qint64 reportId, qint64 profileId);
RecordWrite UploadAttendanceRequest(const AttendanceUpload& attendance);

RequestResult UploadNewStudent(const Credentials& credentials, const StudentRecord& student, int statusBar);
RequestResult UploadChangedStudent(const Credentials& credentials, const StudentRecord& student, int statusBar);
RequestResult UploadStudentYear(const Credentials& credentials, qint64 studentId, qint64 year,
                                int statusBar);
RequestResult UploadStudentProfile(const Credentials& credentials, qint64 studentId, qint64 profileId,
                                   int statusBar);
RequestResult SetStudentImage(const Credentials& credentials, qint64 studentId, qint64 imageId,
                              int statusBar);
RequestResult DeleteStudent(const Credentials& credentials, qint64 studentId, int statusBar);
// formId 0: every pupil that has a form.
RequestResult MarkFormInactive(const Credentials& credentials, qint64 formId, int statusBar);
RequestResult UploadDocumentProfile(const Credentials& credentials, qint64 documentId, qint64 reportId,
                                    qint64 profileId, int statusBar);
RequestResult UploadAttendance(const Credentials& credentials, const AttendanceUpload& attendance, int statusBar);

// ---- Subjects and report sets. bank: the lower-case bank name, or
// "languages,<language>,<country>", or empty. season: 0 Summer, 1 Spring,
// 2 Winter; a leading "!" in a report set's name hides it.
RecordWrite UploadNewSubjectRequest(const QString& name, const QString& bank);
RecordWrite UploadChangedSubjectRequest(qint64 subjectId, const QString& name, const QString& bank);
RecordWrite DeleteSubjectRequest(qint64 subjectId);
RecordWrite UploadNewReportRequest(const QString& name, qint64 season);
RecordWrite UploadChangedReportRequest(qint64 reportId, const QString& name, qint64 season);
RecordWrite DeleteReportRequest(qint64 reportId);
// The school's own subject list ("updatedetails" with `vsubjects`).
RecordWrite UploadLocalSubjectsRequest(const QString& subjects);

RequestResult UploadNewSubject(const Credentials& credentials, const QString& name, const QString& bank,
                               int statusBar);
RequestResult UploadChangedSubject(const Credentials& credentials, qint64 subjectId, const QString& name,
                                   const QString& bank, int statusBar);
RequestResult DeleteSubject(const Credentials& credentials, qint64 subjectId, int statusBar);
RequestResult UploadNewReport(const Credentials& credentials, const QString& name, qint64 season,
                              int statusBar);
RequestResult UploadChangedReport(const Credentials& credentials, qint64 reportId, const QString& name,
                                  qint64 season, int statusBar);
RequestResult DeleteReport(const Credentials& credentials, qint64 reportId, int statusBar);
RequestResult UploadLocalSubjects(const Credentials& credentials, const QString& subjects, int statusBar);

// ---- Forms and layout profiles. A changed record names itself by its id;
// a new one's id is not sent. The section list travels as the profile holds
// it (its texts are server text values already).
RecordWrite UploadNewFormRequest(const FormRecord& form);
RecordWrite UploadChangedFormRequest(const FormRecord& form);
RecordWrite DeleteFormRequest(qint64 formId);
RecordWrite UploadNewProfileRequest(const ProfileRecord& profile);
RecordWrite UploadChangedProfileRequest(const ProfileRecord& profile);
RecordWrite DeleteProfileRequest(qint64 profileId);

RequestResult UploadNewForm(const Credentials& credentials, const FormRecord& form, int statusBar);
RequestResult UploadChangedForm(const Credentials& credentials, const FormRecord& form, int statusBar);
RequestResult DeleteForm(const Credentials& credentials, qint64 formId, int statusBar);
RequestResult UploadNewProfile(const Credentials& credentials, const ProfileRecord& profile, int statusBar);
RequestResult UploadChangedProfile(const Credentials& credentials, const ProfileRecord& profile, int statusBar);
RequestResult DeleteProfile(const Credentials& credentials, qint64 profileId, int statusBar);

// ---- Teachers. The service's access is the record's two access parts
// joined by "|". UpdateUser's currentLogin is the login the service knows:
// the record's login is sent as a rename when it is neither empty nor that
// login. The teacher's password (as typed) is sent only when not empty. The
// three settings without a login change the signed-in teacher.
RecordWrite CreateUserRequest(const UserRecord& user, const QString& teacherPassword);
RecordWrite UpdateUserRequest(const QString& currentLogin, const UserRecord& user, const QString& teacherPassword);
RecordWrite UploadUserNameAndFormRequest(const QString& login, const QString& fullName, qint64 formId);
RecordWrite UpdateUserFavouritesRequest(const QString& favourites);
RecordWrite UpdateUserSpellingRequest(const QString& words);
RecordWrite UpdateUserGroupsRequest(const QString& groups);
RecordWrite DeleteUserRequest(const QString& login);

RequestResult CreateUser(const Credentials& credentials, const UserRecord& user, const QString& teacherPassword,
                         int statusBar);
RequestResult UpdateUser(const Credentials& credentials, const QString& currentLogin, const UserRecord& user,
                         const QString& teacherPassword, int statusBar);
RequestResult UploadUserNameAndForm(const Credentials& credentials, const QString& login,
                                    const QString& fullName, qint64 formId, int statusBar);
RequestResult UpdateUserFavourites(const Credentials& credentials, const QString& favourites,
                                   int statusBar);
RequestResult UpdateUserSpelling(const Credentials& credentials, const QString& words, int statusBar);
RequestResult UpdateUserGroups(const Credentials& credentials, const QString& groups, int statusBar);
RequestResult DeleteUser(const Credentials& credentials, const QString& login, int statusBar);

// ---- Images. graphic: Base64url of a PNG or JPEG file; crc its
// ComputeTextChecksum; imagetype_id 0 none, 1 logo, 2 signature, 3
// portrait. A graphic that is not Base64url is not sent
// (kNoPictureToUploadText). A changed image or a replaced file names itself
// by its id. The file forms send the picture and its kind only: a
// replacement keeps the image's sizes and offsets.
RecordWrite UploadNewImageRequest(const ImageRecord& image);
RecordWrite UploadChangedImageRequest(const ImageRecord& image);
RecordWrite UploadImageFileRequest(const ImageRecord& image);
RecordWrite ReplaceImageFileRequest(const ImageRecord& image);
RecordWrite DeleteImageRequest(qint64 imageId);

RequestResult UploadNewImage(const Credentials& credentials, const ImageRecord& image, int statusBar);
RequestResult UploadChangedImage(const Credentials& credentials, const ImageRecord& image, int statusBar);
RequestResult UploadImageFile(const Credentials& credentials, const ImageRecord& image, int statusBar);
RequestResult ReplaceImageFile(const Credentials& credentials, const ImageRecord& image, int statusBar);
RequestResult DeleteImage(const Credentials& credentials, qint64 imageId, int statusBar);

}  // namespace qm
