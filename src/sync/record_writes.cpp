/*
 * Turns changes to pupils, subjects, report sets, forms, profiles, teachers and images into
 * requests to the service. A ...Request function collects quoted members in a RequestMembers, and
 * Write pairs their text with an endpoint name as a RecordWrite. The operation of the same name
 * without "Request" builds that write and passes it to SendRecordWrite, image uploads going
 * through SendPicture first. WireRecordWrite is the other way out: it only wraps a built write for
 * a caller that does its own sending. Members leave in the order they were appended, so the order
 * of calls in a builder is part of the request.
 */
#include "sync/record_writes.h"

#include "core/credentials.h"
#include "core/date_masks.h"
#include "core/server_text.h"
#include "model/report_documents.h"
#include "model/school_records.h"
#include "model/settings_state.h"
#include "net/request_envelope.h"
#include "net/server_request.h"
#include "sync/record_write_fields.h"

namespace qm {

// The extern declaration in the header gives this constant external linkage. Without it a const at
// namespace scope would be local to this file, and other files could not link to it.
const QString kNoPictureToUploadText =
    QStringLiteral("The picture could not be prepared for sending, so it was not uploaded.");

// The mask is read at the moment of the call, so a write built before the mask changes keeps the
// earlier form. UTC keeps the day steady: 86400 is 2 January 1970 here, while a local zone west of
// Greenwich would still give 1 January.
QString ServerDateText(qint64 date) { return FormatDateMask(workingValues.serverDateMask, date, DateZone::Utc); }

// Number("old", 12).Number("year", 7) gives 'old':'12','year':'7'. Key and value go in as they
// are, so the public methods must encode a value before it gets here, and keys must be plain
// literals.
RequestMembers& RequestMembers::Append(const char* key, const QString& value) {
    // An empty text_ means that no member has been written yet. A member with an empty value still
    // leaves its key and quotes behind, so the next one gets its comma.
    if (!text_.isEmpty()) text_ += QLatin1Char(',');
    text_ += QLatin1Char('\'') + QLatin1String(key) + QStringLiteral("':'") + value + QLatin1Char('\'');
    return *this;
}

// Numbers travel in quotes like any other value, and a negative one keeps its sign: -1 becomes
// '-1'.
RequestMembers& RequestMembers::Number(const char* key, qint64 value) { return Append(key, QString::number(value)); }

RequestMembers& RequestMembers::Escaped(const char* key, const QString& text) {
    return Append(key, EscapeJsonValue(text, true));
}

RequestMembers& RequestMembers::TextValue(const char* key, const QString& text) {
    return Append(key, EncodeServerText(text));
}

RequestMembers& RequestMembers::Date(const char* key, qint64 date) { return Append(key, ServerDateText(date)); }

// The missing date is the quoted text 'NULL', not a bare null, because Append quotes every value.
// A dob of 0 gives 'dob':'NULL', and 86400 gives 2 January 1970 in the server's mask.
RequestMembers& RequestMembers::DateOrNull(const char* key, qint64 date) {
    return date <= 0 ? Append(key, QStringLiteral("NULL")) : Date(key, date);
}

// An empty password is hashed and appended like any other, so a caller that means "leave the
// password alone" must not call this at all; UpdateUserRequest tests for that first.
RequestMembers& RequestMembers::PasswordDigest(const char* key, const QString& password) {
    return Escaped(key, HashPassword(password));
}

// Nothing is checked here. For a picture the check is made in SendPicture, so a caller that takes
// an image write to WireRecordWrite has to run IsBase64UrlText on the graphic itself beforehand.
RequestMembers& RequestMembers::Unchanged(const char* key, const QString& text) { return Append(key, text); }

// Every operation in this file that sends ends here. The members are handed on still in
// single-quote form and without an envelope, so a caller must not pass the body of a WireWrite.
RequestResult SendRecordWrite(const Credentials& credentials, const RecordWrite& write, int statusBar) {
    return SendServerRequest(credentials, write.command, write.members, statusBar);
}

// Sends nothing. The credentials are put into the body now, so later changes to them do not reach
// a write already wrapped. The endpoints named in this file are lower case already; toLower
// matters for a RecordWrite filled in elsewhere.
WireWrite WireRecordWrite(const Credentials& credentials, const RecordWrite& write) {
    return {write.command.toLower(), BuildRequestEnvelope(credentials, write.members)};
}

// URL alphabet without padding; a lone character after whole groups of four
// cannot come from any bytes.
bool IsBase64UrlText(const QString& text) {
    // Each character carries 6 bits and a byte needs 8, so length 5 leaves 6 bits over and is
    // refused, while 6 and 7 leave 12 and 18 bits, enough for one or two more bytes. Empty text
    // needs its own test, since 0 % 4 is 0 and the loop would find nothing wrong.
    if (text.isEmpty() || text.size() % 4 == 1) return false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // Plain ranges are used because a test such as QChar::isLetter would also accept accented
        // letters. "+", "/" and "=" of ordinary Base64 fail, and so do quotes and commas, which is
        // why a graphic that passes can be sent without escaping.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

namespace {

// The text is copied into the result, so the write stays valid after the builder's local or
// temporary RequestMembers is gone.
RecordWrite Write(const char* command, const RequestMembers& members) {
    return {QLatin1String(command), members.Text()};
}

// For records known by a number: id 12 gives 'old':'12' and nothing else. Teachers are known by
// their login, so DeleteUserRequest builds its own member.
RecordWrite OldOnly(const char* command, qint64 id) { return Write(command, RequestMembers().Number("old", id)); }

// The pupil's members after "old", in the service's order. gender: 0 he,
// 1 she, 2 they; dob in seconds (UTC), 0 for none. Both have rules of their
// own in the pupil's table.
RequestMembers& StudentFields(RequestMembers& m, const StudentRecord& s) {
    // In a pair the first name is the wire key and the second the table row: "proper" carries the
    // value of the row "knownas". Rows are found by text at run time, so renaming one in the table
    // without changing it here still compiles.
    AppendTableMembers(m, s, StudentRecordFields(), {{"upn"}, {"proper", "knownas"}, {"forename"}, {"surname"}});
    // These two stand between the table members to keep the order of the request, which is why the
    // table is read in two calls.
    m.DateOrNull("dob", s.dob).Number("gender", s.gender);
    return AppendTableMembers(m, s, StudentRecordFields(),
                              {{"form", "form_id"},
                               {"profile", "profile_id"},
                               {"year", "year_id"},
                               {"image", "image_id"},
                               {"email"},
                               {"copies"}});
}

// The form's id is deliberately not in this list, so that new and changed forms can share it;
// UploadChangedFormRequest puts the id in front.
RequestMembers& FormFields(RequestMembers& m, const FormRecord& form) {
    return AppendTableMembers(m, form, FormRecordFields(),
                              {{"name"},
                               {"profile", "profile_id"},
                               {"profile1", "profile1_id"},
                               {"profile2", "profile2_id"},
                               {"next", "next_id"},
                               {"year"},
                               {"image", "image_id"},
                               {"matched"}});
}

// The name and section list have rules of their own in the profile's table.
RequestMembers& ProfileFields(RequestMembers& m, const ProfileRecord& profile) {
    // The section list is escaped rather than sent through TextValue, which would encode its texts
    // a second time.
    m.Escaped("name", profile.name).Escaped("sectionlist", profile.sectionlist);
    return AppendTableMembers(m, profile, ProfileRecordFields(), {{"advanced"}, {"orientation"}});
}

// The graphic goes as it is: only Base64url is ever sent, and escaping would
// walk every character of a large picture for nothing.
RequestMembers& PictureFields(RequestMembers& m, const ImageRecord& image) {
    AppendTableMembers(m, image, ImageRecordFields(), {{"name"}});
    m.Unchanged("graphic", image.graphic);
    // The crc is taken from the record and not computed here, so whoever replaces image.graphic
    // must also set the matching crc before building the request.
    return AppendTableMembers(m, image, ImageRecordFields(), {{"crc"}, {"imagetype", "imagetype_id"}});
}

// Kept apart from PictureFields so that the file forms can leave sizes and offsets out of the
// request altogether.
RequestMembers& ImagePlacement(RequestMembers& m, const ImageRecord& image) {
    return AppendTableMembers(m, image, ImageRecordFields(), {{"resizex"}, {"resizey"}, {"offsetx"}, {"offsety"}});
}

// A picture that is not Base64url would break the request or store an image
// nobody can show; it is refused before anything is sent.
RequestResult SendPicture(const Credentials& credentials, const QString& graphic, const RecordWrite& write,
                          int statusBar) {
    // The test reads `graphic`, not the text inside `write`, so both must come from the same
    // image, as they do in the four callers. A refusal returns at once, without contacting the
    // service or pumping events.
    if (!IsBase64UrlText(graphic)) return RequestResult::Failed(kNoPictureToUploadText);
    return SendRecordWrite(credentials, write, statusBar);
}

}  // namespace

// ---- Pupils and their documents

RecordWrite UploadNewStudentRequest(const StudentRecord& student) {
    // A named object is needed because StudentFields takes a non-const reference, to which a
    // temporary cannot bind.
    RequestMembers m;
    return Write("uploadstudent", StudentFields(m, student));
}

RecordWrite UploadChangedStudentRequest(const StudentRecord& student) {
    RequestMembers m;
    // The only place where student.id enters the request. Without this line the result would be
    // the same as that of UploadNewStudentRequest. It has to come before StudentFields, as "old"
    // leads the members.
    m.Number("old", student.id);
    return Write("uploadstudent", StudentFields(m, student));
}

// Uses the endpoint of the full record but names a single field: pupil 12 and year 7 give
// 'old':'12','year':'7'. The key must be the one StudentFields uses for the same value.
RecordWrite UploadStudentYearRequest(qint64 studentId, qint64 year) {
    return Write("uploadstudent", RequestMembers().Number("old", studentId).Number("year", year));
}

RecordWrite UploadStudentProfileRequest(qint64 studentId, qint64 profileId) {
    return Write("uploadstudent", RequestMembers().Number("old", studentId).Number("profile", profileId));
}

RecordWrite SetStudentImageRequest(qint64 studentId, qint64 imageId) {
    return Write("uploadstudent", RequestMembers().Number("old", studentId).Number("image", imageId));
}

RecordWrite DeleteStudentRequest(qint64 studentId) { return OldOnly("deletestudent", studentId); }

// The form goes under "form", not "old". An id of 0 is passed on and means every pupil that has a
// form, so a caller must not use 0 to say that no form was chosen.
RecordWrite MarkFormInactiveRequest(qint64 formId) {
    return Write("markinactive", RequestMembers().Number("form", formId));
}

// Shares its endpoint with UploadAttendanceRequest; the two differ only in the members that follow
// "doc" and "report".
RecordWrite UploadDocumentProfileRequest(qint64 documentId, qint64 reportId, qint64 profileId) {
    return Write("updatedocument",
                 RequestMembers().Number("doc", documentId).Number("report", reportId).Number("profile", profileId));
}

// All four figures are sent each time, and one left at its default goes out as '0' instead of
// being omitted. The total is sent as given and is not worked out from the others.
RecordWrite UploadAttendanceRequest(const AttendanceUpload& attendance) {
    return Write("updatedocument", RequestMembers()
                                       .Number("doc", attendance.documentId)
                                       .Number("report", attendance.reportId)
                                       .Number("attended", attendance.attended)
                                       .Number("late", attendance.late)
                                       .Number("unauthorised", attendance.unauthorised)
                                       .Number("total", attendance.total));
}

// The request is complete before the wait begins, so events handled during the wait cannot change
// what is sent by editing the record. The other operations follow the same pattern.
RequestResult UploadNewStudent(const Credentials& credentials, const StudentRecord& student, int statusBar) {
    return SendRecordWrite(credentials, UploadNewStudentRequest(student), statusBar);
}

RequestResult UploadChangedStudent(const Credentials& credentials, const StudentRecord& student, int statusBar) {
    return SendRecordWrite(credentials, UploadChangedStudentRequest(student), statusBar);
}

RequestResult UploadStudentYear(const Credentials& credentials, qint64 studentId, qint64 year,
                                int statusBar) {
    return SendRecordWrite(credentials, UploadStudentYearRequest(studentId, year), statusBar);
}

RequestResult UploadStudentProfile(const Credentials& credentials, qint64 studentId, qint64 profileId,
                                   int statusBar) {
    return SendRecordWrite(credentials, UploadStudentProfileRequest(studentId, profileId), statusBar);
}

RequestResult SetStudentImage(const Credentials& credentials, qint64 studentId, qint64 imageId,
                              int statusBar) {
    return SendRecordWrite(credentials, SetStudentImageRequest(studentId, imageId), statusBar);
}

RequestResult DeleteStudent(const Credentials& credentials, qint64 studentId, int statusBar) {
    return SendRecordWrite(credentials, DeleteStudentRequest(studentId), statusBar);
}

RequestResult MarkFormInactive(const Credentials& credentials, qint64 formId, int statusBar) {
    return SendRecordWrite(credentials, MarkFormInactiveRequest(formId), statusBar);
}

RequestResult UploadDocumentProfile(const Credentials& credentials, qint64 documentId, qint64 reportId,
                                    qint64 profileId, int statusBar) {
    return SendRecordWrite(credentials, UploadDocumentProfileRequest(documentId, reportId, profileId),
                           statusBar);
}

RequestResult UploadAttendance(const Credentials& credentials, const AttendanceUpload& attendance, int statusBar) {
    return SendRecordWrite(credentials, UploadAttendanceRequest(attendance), statusBar);
}

// ---- Subjects and report sets

RecordWrite UploadNewSubjectRequest(const QString& name, const QString& bank) {
    return Write("uploadsubject", RequestMembers().Escaped("name", name).Escaped("bank", bank));
}

// Name and bank are both sent whichever of them changed, so the caller must pass the current value
// of the other. An empty bank still goes out as a member.
RecordWrite UploadChangedSubjectRequest(qint64 subjectId, const QString& name, const QString& bank) {
    return Write("uploadsubject",
                 RequestMembers().Number("old", subjectId).Escaped("name", name).Escaped("bank", bank));
}

RecordWrite DeleteSubjectRequest(qint64 subjectId) { return OldOnly("deletesubject", subjectId); }

// The season travels under the key "layout": Spring, 1, becomes 'layout':'1'.
RecordWrite UploadNewReportRequest(const QString& name, qint64 season) {
    return Write("uploadreport", RequestMembers().Escaped("name", name).Number("layout", season));
}

RecordWrite UploadChangedReportRequest(qint64 reportId, const QString& name, qint64 season) {
    return Write("uploadreport",
                 RequestMembers().Number("old", reportId).Escaped("name", name).Number("layout", season));
}

RecordWrite DeleteReportRequest(qint64 reportId) { return OldOnly("deletereport", reportId); }

RecordWrite UploadLocalSubjectsRequest(const QString& subjects) {
    return Write("updatedetails", RequestMembers().TextValue("vsubjects", subjects));
}

RequestResult UploadNewSubject(const Credentials& credentials, const QString& name, const QString& bank,
                               int statusBar) {
    return SendRecordWrite(credentials, UploadNewSubjectRequest(name, bank), statusBar);
}

RequestResult UploadChangedSubject(const Credentials& credentials, qint64 subjectId, const QString& name,
                                   const QString& bank, int statusBar) {
    return SendRecordWrite(credentials, UploadChangedSubjectRequest(subjectId, name, bank), statusBar);
}

RequestResult DeleteSubject(const Credentials& credentials, qint64 subjectId, int statusBar) {
    return SendRecordWrite(credentials, DeleteSubjectRequest(subjectId), statusBar);
}

RequestResult UploadNewReport(const Credentials& credentials, const QString& name, qint64 season,
                              int statusBar) {
    return SendRecordWrite(credentials, UploadNewReportRequest(name, season), statusBar);
}

RequestResult UploadChangedReport(const Credentials& credentials, qint64 reportId, const QString& name,
                                  qint64 season, int statusBar) {
    return SendRecordWrite(credentials, UploadChangedReportRequest(reportId, name, season), statusBar);
}

RequestResult DeleteReport(const Credentials& credentials, qint64 reportId, int statusBar) {
    return SendRecordWrite(credentials, DeleteReportRequest(reportId), statusBar);
}

RequestResult UploadLocalSubjects(const Credentials& credentials, const QString& subjects, int statusBar) {
    return SendRecordWrite(credentials, UploadLocalSubjectsRequest(subjects), statusBar);
}

// ---- Forms and layout profiles

RecordWrite UploadNewFormRequest(const FormRecord& form) {
    RequestMembers m;
    return Write("uploadform", FormFields(m, form));
}

RecordWrite UploadChangedFormRequest(const FormRecord& form) {
    RequestMembers m;
    m.Number("old", form.id);
    return Write("uploadform", FormFields(m, form));
}

RecordWrite DeleteFormRequest(qint64 formId) { return OldOnly("deleteform", formId); }

RecordWrite UploadNewProfileRequest(const ProfileRecord& profile) {
    RequestMembers m;
    return Write("uploadprofile", ProfileFields(m, profile));
}

RecordWrite UploadChangedProfileRequest(const ProfileRecord& profile) {
    RequestMembers m;
    // Must precede ProfileFields, which appends to the same object and does not send the id
    // itself.
    m.Number("old", profile.id);
    return Write("uploadprofile", ProfileFields(m, profile));
}

RecordWrite DeleteProfileRequest(qint64 profileId) { return OldOnly("deleteprofile", profileId); }

RequestResult UploadNewForm(const Credentials& credentials, const FormRecord& form, int statusBar) {
    return SendRecordWrite(credentials, UploadNewFormRequest(form), statusBar);
}

RequestResult UploadChangedForm(const Credentials& credentials, const FormRecord& form, int statusBar) {
    return SendRecordWrite(credentials, UploadChangedFormRequest(form), statusBar);
}

RequestResult DeleteForm(const Credentials& credentials, qint64 formId, int statusBar) {
    return SendRecordWrite(credentials, DeleteFormRequest(formId), statusBar);
}

RequestResult UploadNewProfile(const Credentials& credentials, const ProfileRecord& profile, int statusBar) {
    return SendRecordWrite(credentials, UploadNewProfileRequest(profile), statusBar);
}

RequestResult UploadChangedProfile(const Credentials& credentials, const ProfileRecord& profile, int statusBar) {
    return SendRecordWrite(credentials, UploadChangedProfileRequest(profile), statusBar);
}

RequestResult DeleteProfile(const Credentials& credentials, qint64 profileId, int statusBar) {
    return SendRecordWrite(credentials, DeleteProfileRequest(profileId), statusBar);
}

// ---- Teachers

RecordWrite CreateUserRequest(const UserRecord& user, const QString& teacherPassword) {
    RequestMembers m;
    // The digest is sent even when teacherPassword is empty, unlike in UpdateUserRequest, so a
    // caller that requires a password has to check for one first.
    m.Escaped("new", user.login).PasswordDigest("pass", teacherPassword);
    AppendTableMembers(m, user, UserRecordFields(),
                       {{"fullname"}, {"form", "form_id"}, {"email"}, {"image", "image_id"}});
    // Access is joined from two parts of the record, so it is appended by hand between two runs of
    // table members, which keeps its place in the order.
    m.Escaped("access", JoinedUserAccess(user));
    return Write("createuser",
                 AppendTableMembers(m, user, UserRecordFields(), {{"subjects"}, {"censor"}, {"students"}}));
}

RecordWrite UpdateUserRequest(const QString& currentLogin, const UserRecord& user, const QString& teacherPassword) {
    RequestMembers m;
    // Despite its key, "new" carries the login the service already knows, and a rename goes under
    // "user". Changing "asmith" to "ajones" sends 'new':'asmith' and later 'user':'ajones';
    // swapping them would address the wrong teacher.
    m.Escaped("new", currentLogin);
    // Without this test an empty password would be sent as the digest of an empty text instead of
    // leaving the password out of the request.
    if (!teacherPassword.isEmpty()) m.PasswordDigest("pass", teacherPassword);
    // The comparison is case-sensitive, so "ASmith" against "asmith" counts as a rename and is
    // sent.
    if (!user.login.isEmpty() && user.login != currentLogin) m.Escaped("user", user.login);
    AppendTableMembers(m, user, UserRecordFields(),
                       {{"email"}, {"fullname"}, {"form", "form_id"}, {"image", "image_id"}});
    m.Escaped("access", JoinedUserAccess(user));
    return Write("updateuser",
                 AppendTableMembers(m, user, UserRecordFields(), {{"subjects"}, {"censor"}, {"students"}}));
}

// There is no UserRecord here to read through the table, so the encoding of the full name is
// chosen by hand. The login under "new" says which teacher is meant, as in UpdateUserRequest.
RecordWrite UploadUserNameAndFormRequest(const QString& login, const QString& fullName, qint64 formId) {
    return Write("updateuser",
                 RequestMembers().Escaped("new", login).TextValue("fullname", fullName).Number("form", formId));
}

// With no "new" member, the teacher changed is the one whose credentials accompany the request, so
// the same write sent with other credentials changes another teacher. The spelling and groups
// requests work the same way.
RecordWrite UpdateUserFavouritesRequest(const QString& favourites) {
    return Write("updateuser", RequestMembers().TextValue("favourites", favourites));
}

RecordWrite UpdateUserSpellingRequest(const QString& words) {
    return Write("updateuser", RequestMembers().TextValue("spelling", words));
}

RecordWrite UpdateUserGroupsRequest(const QString& groups) {
    return Write("updateuser", RequestMembers().TextValue("groups", groups));
}

RecordWrite DeleteUserRequest(const QString& login) {
    return Write("deleteuser", RequestMembers().Escaped("old", login));
}

RequestResult CreateUser(const Credentials& credentials, const UserRecord& user, const QString& teacherPassword, int statusBar) {
    return SendRecordWrite(credentials, CreateUserRequest(user, teacherPassword), statusBar);
}

RequestResult UpdateUser(const Credentials& credentials, const QString& currentLogin, const UserRecord& user,
                         const QString& teacherPassword, int statusBar) {
    return SendRecordWrite(credentials, UpdateUserRequest(currentLogin, user, teacherPassword), statusBar);
}

RequestResult UploadUserNameAndForm(const Credentials& credentials, const QString& login,
                                    const QString& fullName, qint64 formId, int statusBar) {
    return SendRecordWrite(credentials, UploadUserNameAndFormRequest(login, fullName, formId), statusBar);
}

RequestResult UpdateUserFavourites(const Credentials& credentials, const QString& favourites,
                                   int statusBar) {
    return SendRecordWrite(credentials, UpdateUserFavouritesRequest(favourites), statusBar);
}

RequestResult UpdateUserSpelling(const Credentials& credentials, const QString& words, int statusBar) {
    return SendRecordWrite(credentials, UpdateUserSpellingRequest(words), statusBar);
}

RequestResult UpdateUserGroups(const Credentials& credentials, const QString& groups, int statusBar) {
    return SendRecordWrite(credentials, UpdateUserGroupsRequest(groups), statusBar);
}

RequestResult DeleteUser(const Credentials& credentials, const QString& login, int statusBar) {
    return SendRecordWrite(credentials, DeleteUserRequest(login), statusBar);
}

// ---- Images

RecordWrite UploadNewImageRequest(const ImageRecord& image) {
    RequestMembers m;
    // The returned reference can be ignored because the members are added to m itself;
    // ImagePlacement then continues after them.
    PictureFields(m, image);
    return Write("uploadimage", ImagePlacement(m, image));
}

RecordWrite UploadChangedImageRequest(const ImageRecord& image) {
    RequestMembers m;
    m.Number("old", image.id);
    PictureFields(m, image);
    return Write("uploadimage", ImagePlacement(m, image));
}

// The record's sizes and offsets are left out even when they are set; use UploadNewImageRequest to
// send them too.
RecordWrite UploadImageFileRequest(const ImageRecord& image) {
    RequestMembers m;
    return Write("uploadimage", PictureFields(m, image));
}

RecordWrite ReplaceImageFileRequest(const ImageRecord& image) {
    RequestMembers m;
    m.Number("old", image.id);
    return Write("uploadimage", PictureFields(m, image));
}

RecordWrite DeleteImageRequest(qint64 imageId) { return OldOnly("deleteimage", imageId); }

// The write is built before SendPicture looks at the graphic, as it is one of the arguments.
// Building sends nothing, so a refused picture still goes nowhere.
RequestResult UploadNewImage(const Credentials& credentials, const ImageRecord& image, int statusBar) {
    return SendPicture(credentials, image.graphic, UploadNewImageRequest(image), statusBar);
}

RequestResult UploadChangedImage(const Credentials& credentials, const ImageRecord& image, int statusBar) {
    return SendPicture(credentials, image.graphic, UploadChangedImageRequest(image), statusBar);
}

RequestResult UploadImageFile(const Credentials& credentials, const ImageRecord& image, int statusBar) {
    return SendPicture(credentials, image.graphic, UploadImageFileRequest(image), statusBar);
}

RequestResult ReplaceImageFile(const Credentials& credentials, const ImageRecord& image, int statusBar) {
    return SendPicture(credentials, image.graphic, ReplaceImageFileRequest(image), statusBar);
}

// Goes straight to SendRecordWrite, since a deletion has no graphic and SendPicture would refuse
// an empty one.
RequestResult DeleteImage(const Credentials& credentials, qint64 imageId, int statusBar) {
    return SendRecordWrite(credentials, DeleteImageRequest(imageId), statusBar);
}

}  // namespace qm
