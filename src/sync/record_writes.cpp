#include "sync/record_writes.h"

#include "core/credentials.h"
#include "core/date_masks.h"
#include "core/server_text.h"
#include "model/school_records.h"
#include "model/settings_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/server_request.h"

namespace qm {

const QString kNoPictureToUploadText =
    QStringLiteral("The picture could not be prepared for sending, so it was not uploaded.");

QString ServerDateText(qint64 date) { return FormatDateMask(workingValues.serverDateMask, date, DateZone::Utc); }

RequestMembers& RequestMembers::Append(const char* key, const QString& value) {
    if (!text_.isEmpty()) text_ += QLatin1Char(',');
    text_ += QLatin1Char('\'') + QLatin1String(key) + QStringLiteral("':'") + value + QLatin1Char('\'');
    return *this;
}

RequestMembers& RequestMembers::Number(const char* key, qint64 value) { return Append(key, QString::number(value)); }

RequestMembers& RequestMembers::Escaped(const char* key, const QString& text) {
    return Append(key, EscapeJsonValue(text, true));
}

RequestMembers& RequestMembers::TextValue(const char* key, const QString& text) {
    return Append(key, EncodeServerText(text));
}

RequestMembers& RequestMembers::Date(const char* key, qint64 date) { return Append(key, ServerDateText(date)); }

RequestMembers& RequestMembers::DateOrNull(const char* key, qint64 date) {
    return date <= 0 ? Append(key, QStringLiteral("NULL")) : Date(key, date);
}

RequestMembers& RequestMembers::PasswordDigest(const char* key, const QString& password) {
    return Escaped(key, HashPassword(password));
}

RequestMembers& RequestMembers::Unchanged(const char* key, const QString& text) { return Append(key, text); }

int SendRecordWrite(const Credentials& credentials, const RecordWrite& write, int statusBar) {
    return SendServerRequest(credentials, write.command, write.members, statusBar);
}

WireWrite WireRecordWrite(const Credentials& credentials, const RecordWrite& write) {
    return {write.command.toLower(), BuildRequestEnvelope(credentials, write.members)};
}

// URL alphabet without padding; a lone character after whole groups of four
// cannot come from any bytes.
bool IsBase64UrlText(const QString& text) {
    if (text.isEmpty() || text.size() % 4 == 1) return false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

namespace {

RecordWrite Write(const char* command, const RequestMembers& members) {
    return {QLatin1String(command), members.Text()};
}

RecordWrite OldOnly(const char* command, qint64 id) { return Write(command, RequestMembers().Number("old", id)); }

// The pupil's members after "old", in the service's order. gender: 0 he,
// 1 she, 2 they; dob in seconds (UTC), 0 for none.
RequestMembers& StudentFields(RequestMembers& m, const StudentRecord& s) {
    return m.Escaped("upn", s.upn)
        .TextValue("proper", s.knownas)
        .TextValue("forename", s.forename)
        .TextValue("surname", s.surname)
        .DateOrNull("dob", s.dob)
        .Number("gender", s.gender)
        .Number("form", s.form_id)
        .Number("profile", s.profile_id)
        .Number("year", s.year_id)
        .Number("image", s.image_id)
        .TextValue("email", s.email)
        .Number("copies", s.copies);
}

RequestMembers& FormFields(RequestMembers& m, const QString& name, qint64 summerProfile, qint64 springProfile,
                           qint64 winterProfile, qint64 nextFormId, qint64 year, qint64 imageId,
                           const QString& matched) {
    return m.Escaped("name", name)
        .Number("profile", summerProfile)
        .Number("profile1", springProfile)
        .Number("profile2", winterProfile)
        .Number("next", nextFormId)
        .Number("year", year)
        .Number("image", imageId)
        .Escaped("matched", matched);
}

RequestMembers& ProfileFields(RequestMembers& m, const QString& name, const QString& sectionList, qint64 advanced,
                              qint64 orientation) {
    return m.Escaped("name", name)
        .Escaped("sectionlist", sectionList)
        .Number("advanced", advanced)
        .Number("orientation", orientation);
}

RequestMembers& PictureFields(RequestMembers& m, const QString& name, const QString& graphic, qint64 crc,
                              qint64 imageType) {
    return m.Escaped("name", name).Unchanged("graphic", graphic).Number("crc", crc).Number("imagetype", imageType);
}

RequestMembers& ImagePlacement(RequestMembers& m, qint64 resizeX, qint64 resizeY, qint64 offsetX, qint64 offsetY) {
    return m.Number("resizex", resizeX).Number("resizey", resizeY).Number("offsetx", offsetX).Number("offsety", offsetY);
}

// A picture that is not Base64url would break the request or store an image
// nobody can show; it is refused before anything is sent.
int SendPicture(const Credentials& credentials, const QString& graphic, const RecordWrite& write,
                int statusBar) {
    if (!IsBase64UrlText(graphic)) {
        serverRequestState.lastRequestError = kNoPictureToUploadText;
        return 0;
    }
    return SendRecordWrite(credentials, write, statusBar);
}

}  // namespace

// ---- Pupils and their documents

RecordWrite UploadNewStudentRequest(const StudentRecord& student) {
    RequestMembers m;
    return Write("uploadstudent", StudentFields(m, student));
}

RecordWrite UploadChangedStudentRequest(const StudentRecord& student) {
    RequestMembers m;
    m.Number("old", student.id);
    return Write("uploadstudent", StudentFields(m, student));
}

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

RecordWrite MarkFormInactiveRequest(qint64 formId) {
    return Write("markinactive", RequestMembers().Number("form", formId));
}

RecordWrite UploadDocumentProfileRequest(qint64 documentId, qint64 reportId, qint64 profileId) {
    return Write("updatedocument",
                 RequestMembers().Number("doc", documentId).Number("report", reportId).Number("profile", profileId));
}

RecordWrite UploadAttendanceRequest(qint64 documentId, qint64 reportId, qint64 attended, qint64 late,
                                    qint64 unauthorised, qint64 total) {
    return Write("updatedocument", RequestMembers()
                                       .Number("doc", documentId)
                                       .Number("report", reportId)
                                       .Number("attended", attended)
                                       .Number("late", late)
                                       .Number("unauthorised", unauthorised)
                                       .Number("total", total));
}

int UploadNewStudent(const Credentials& credentials, const StudentRecord& student, int statusBar) {
    return SendRecordWrite(credentials, UploadNewStudentRequest(student), statusBar);
}

int UploadChangedStudent(const Credentials& credentials, const StudentRecord& student, int statusBar) {
    return SendRecordWrite(credentials, UploadChangedStudentRequest(student), statusBar);
}

int UploadStudentYear(const Credentials& credentials, qint64 studentId, qint64 year,
                      int statusBar) {
    return SendRecordWrite(credentials, UploadStudentYearRequest(studentId, year), statusBar);
}

int UploadStudentProfile(const Credentials& credentials, qint64 studentId, qint64 profileId,
                         int statusBar) {
    return SendRecordWrite(credentials, UploadStudentProfileRequest(studentId, profileId), statusBar);
}

int SetStudentImage(const Credentials& credentials, qint64 studentId, qint64 imageId,
                    int statusBar) {
    return SendRecordWrite(credentials, SetStudentImageRequest(studentId, imageId), statusBar);
}

int DeleteStudent(const Credentials& credentials, qint64 studentId, int statusBar) {
    return SendRecordWrite(credentials, DeleteStudentRequest(studentId), statusBar);
}

int MarkFormInactive(const Credentials& credentials, qint64 formId, int statusBar) {
    return SendRecordWrite(credentials, MarkFormInactiveRequest(formId), statusBar);
}

int UploadDocumentProfile(const Credentials& credentials, qint64 documentId, qint64 reportId,
                          qint64 profileId, int statusBar) {
    return SendRecordWrite(credentials, UploadDocumentProfileRequest(documentId, reportId, profileId),
                           statusBar);
}

int UploadAttendance(const Credentials& credentials, qint64 documentId, qint64 reportId,
                     qint64 attended, qint64 late, qint64 unauthorised, qint64 total, int statusBar) {
    return SendRecordWrite(credentials,
                           UploadAttendanceRequest(documentId, reportId, attended, late, unauthorised, total),
                           statusBar);
}

// ---- Subjects and report sets

RecordWrite UploadNewSubjectRequest(const QString& name, const QString& bank) {
    return Write("uploadsubject", RequestMembers().Escaped("name", name).Escaped("bank", bank));
}

RecordWrite UploadChangedSubjectRequest(qint64 subjectId, const QString& name, const QString& bank) {
    return Write("uploadsubject",
                 RequestMembers().Number("old", subjectId).Escaped("name", name).Escaped("bank", bank));
}

RecordWrite DeleteSubjectRequest(qint64 subjectId) { return OldOnly("deletesubject", subjectId); }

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

int UploadNewSubject(const Credentials& credentials, const QString& name, const QString& bank,
                     int statusBar) {
    return SendRecordWrite(credentials, UploadNewSubjectRequest(name, bank), statusBar);
}

int UploadChangedSubject(const Credentials& credentials, qint64 subjectId, const QString& name,
                         const QString& bank, int statusBar) {
    return SendRecordWrite(credentials, UploadChangedSubjectRequest(subjectId, name, bank), statusBar);
}

int DeleteSubject(const Credentials& credentials, qint64 subjectId, int statusBar) {
    return SendRecordWrite(credentials, DeleteSubjectRequest(subjectId), statusBar);
}

int UploadNewReport(const Credentials& credentials, const QString& name, qint64 season,
                    int statusBar) {
    return SendRecordWrite(credentials, UploadNewReportRequest(name, season), statusBar);
}

int UploadChangedReport(const Credentials& credentials, qint64 reportId, const QString& name,
                        qint64 season, int statusBar) {
    return SendRecordWrite(credentials, UploadChangedReportRequest(reportId, name, season), statusBar);
}

int DeleteReport(const Credentials& credentials, qint64 reportId, int statusBar) {
    return SendRecordWrite(credentials, DeleteReportRequest(reportId), statusBar);
}

int UploadLocalSubjects(const Credentials& credentials, const QString& subjects, int statusBar) {
    return SendRecordWrite(credentials, UploadLocalSubjectsRequest(subjects), statusBar);
}

// ---- Forms and layout profiles

RecordWrite UploadNewFormRequest(const QString& name, qint64 summerProfile, qint64 springProfile,
                                 qint64 winterProfile, qint64 nextFormId, qint64 year, qint64 imageId,
                                 const QString& matched) {
    RequestMembers m;
    return Write("uploadform",
                 FormFields(m, name, summerProfile, springProfile, winterProfile, nextFormId, year, imageId, matched));
}

RecordWrite UploadChangedFormRequest(qint64 formId, const QString& name, qint64 summerProfile, qint64 springProfile,
                                     qint64 winterProfile, qint64 nextFormId, qint64 year, qint64 imageId,
                                     const QString& matched) {
    RequestMembers m;
    m.Number("old", formId);
    return Write("uploadform",
                 FormFields(m, name, summerProfile, springProfile, winterProfile, nextFormId, year, imageId, matched));
}

RecordWrite DeleteFormRequest(qint64 formId) { return OldOnly("deleteform", formId); }

RecordWrite UploadNewProfileRequest(const QString& name, const QString& sectionList, qint64 advanced,
                                    qint64 orientation) {
    RequestMembers m;
    return Write("uploadprofile", ProfileFields(m, name, sectionList, advanced, orientation));
}

RecordWrite UploadChangedProfileRequest(qint64 profileId, const QString& name, const QString& sectionList,
                                        qint64 advanced, qint64 orientation) {
    RequestMembers m;
    m.Number("old", profileId);
    return Write("uploadprofile", ProfileFields(m, name, sectionList, advanced, orientation));
}

RecordWrite DeleteProfileRequest(qint64 profileId) { return OldOnly("deleteprofile", profileId); }

int UploadNewForm(const Credentials& credentials, const QString& name, qint64 summerProfile,
                  qint64 springProfile, qint64 winterProfile, qint64 nextFormId, qint64 year, qint64 imageId,
                  const QString& matched, int statusBar) {
    return SendRecordWrite(credentials,
                           UploadNewFormRequest(name, summerProfile, springProfile, winterProfile, nextFormId, year,
                                                imageId, matched),
                           statusBar);
}

int UploadChangedForm(const Credentials& credentials, qint64 formId, const QString& name,
                      qint64 summerProfile, qint64 springProfile, qint64 winterProfile, qint64 nextFormId,
                      qint64 year, qint64 imageId, const QString& matched, int statusBar) {
    return SendRecordWrite(credentials,
                           UploadChangedFormRequest(formId, name, summerProfile, springProfile, winterProfile,
                                                    nextFormId, year, imageId, matched),
                           statusBar);
}

int DeleteForm(const Credentials& credentials, qint64 formId, int statusBar) {
    return SendRecordWrite(credentials, DeleteFormRequest(formId), statusBar);
}

int UploadNewProfile(const Credentials& credentials, const QString& name,
                     const QString& sectionList, qint64 advanced, qint64 orientation, int statusBar) {
    return SendRecordWrite(credentials, UploadNewProfileRequest(name, sectionList, advanced, orientation),
                           statusBar);
}

int UploadChangedProfile(const Credentials& credentials, qint64 profileId, const QString& name,
                         const QString& sectionList, qint64 advanced, qint64 orientation, int statusBar) {
    return SendRecordWrite(credentials,
                           UploadChangedProfileRequest(profileId, name, sectionList, advanced, orientation),
                           statusBar);
}

int DeleteProfile(const Credentials& credentials, qint64 profileId, int statusBar) {
    return SendRecordWrite(credentials, DeleteProfileRequest(profileId), statusBar);
}

// ---- Teachers

RecordWrite CreateUserRequest(const QString& login, const QString& teacherPassword, const QString& fullName,
                              qint64 formId, qint64 imageId, const QString& access, const QString& subjects,
                              qint64 students, qint64 censor, const QString& email) {
    return Write("createuser", RequestMembers()
                                   .Escaped("new", login)
                                   .PasswordDigest("pass", teacherPassword)
                                   .TextValue("fullname", fullName)
                                   .Number("form", formId)
                                   .TextValue("email", email)
                                   .Number("image", imageId)
                                   .Escaped("access", access)
                                   .Escaped("subjects", subjects)
                                   .Number("censor", censor)
                                   .Number("students", students));
}

RecordWrite UpdateUserRequest(const QString& currentLogin, const QString& newLogin, const QString& teacherPassword,
                              const QString& fullName, qint64 formId, qint64 imageId, const QString& access,
                              const QString& subjects, qint64 students, qint64 censor, const QString& email) {
    RequestMembers m;
    m.Escaped("new", currentLogin);
    if (!teacherPassword.isEmpty()) m.PasswordDigest("pass", teacherPassword);
    if (!newLogin.isEmpty()) m.Escaped("user", newLogin);
    return Write("updateuser", m.TextValue("email", email)
                                   .TextValue("fullname", fullName)
                                   .Number("form", formId)
                                   .Number("image", imageId)
                                   .Escaped("access", access)
                                   .Escaped("subjects", subjects)
                                   .Number("censor", censor)
                                   .Number("students", students));
}

RecordWrite UploadUserNameAndFormRequest(const QString& login, const QString& fullName, qint64 formId) {
    return Write("updateuser",
                 RequestMembers().Escaped("new", login).TextValue("fullname", fullName).Number("form", formId));
}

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

int CreateUser(const Credentials& credentials, const QString& login,
               const QString& teacherPassword, const QString& fullName, qint64 formId, qint64 imageId,
               const QString& access, const QString& subjects, qint64 students, qint64 censor, const QString& email,
               int statusBar) {
    return SendRecordWrite(credentials,
                           CreateUserRequest(login, teacherPassword, fullName, formId, imageId, access, subjects,
                                             students, censor, email),
                           statusBar);
}

int UpdateUser(const Credentials& credentials, const QString& currentLogin,
               const QString& newLogin, const QString& teacherPassword, const QString& fullName, qint64 formId,
               qint64 imageId, const QString& access, const QString& subjects, qint64 students, qint64 censor,
               const QString& email, int statusBar) {
    return SendRecordWrite(credentials,
                           UpdateUserRequest(currentLogin, newLogin, teacherPassword, fullName, formId, imageId,
                                             access, subjects, students, censor, email),
                           statusBar);
}

int UploadUserNameAndForm(const Credentials& credentials, const QString& login,
                          const QString& fullName, qint64 formId, int statusBar) {
    return SendRecordWrite(credentials, UploadUserNameAndFormRequest(login, fullName, formId), statusBar);
}

int UpdateUserFavourites(const Credentials& credentials, const QString& favourites,
                         int statusBar) {
    return SendRecordWrite(credentials, UpdateUserFavouritesRequest(favourites), statusBar);
}

int UpdateUserSpelling(const Credentials& credentials, const QString& words, int statusBar) {
    return SendRecordWrite(credentials, UpdateUserSpellingRequest(words), statusBar);
}

int UpdateUserGroups(const Credentials& credentials, const QString& groups, int statusBar) {
    return SendRecordWrite(credentials, UpdateUserGroupsRequest(groups), statusBar);
}

int DeleteUser(const Credentials& credentials, const QString& login, int statusBar) {
    return SendRecordWrite(credentials, DeleteUserRequest(login), statusBar);
}

// ---- Images

RecordWrite UploadNewImageRequest(const QString& name, const QString& graphic, qint64 crc, qint64 imageType,
                                  qint64 resizeX, qint64 resizeY, qint64 offsetX, qint64 offsetY) {
    RequestMembers m;
    PictureFields(m, name, graphic, crc, imageType);
    return Write("uploadimage", ImagePlacement(m, resizeX, resizeY, offsetX, offsetY));
}

RecordWrite UploadChangedImageRequest(qint64 imageId, const QString& name, const QString& graphic, qint64 crc,
                                      qint64 imageType, qint64 resizeX, qint64 resizeY, qint64 offsetX,
                                      qint64 offsetY) {
    RequestMembers m;
    m.Number("old", imageId);
    PictureFields(m, name, graphic, crc, imageType);
    return Write("uploadimage", ImagePlacement(m, resizeX, resizeY, offsetX, offsetY));
}

RecordWrite UploadImageFileRequest(const QString& name, const QString& graphic, qint64 crc, qint64 imageType) {
    RequestMembers m;
    return Write("uploadimage", PictureFields(m, name, graphic, crc, imageType));
}

RecordWrite ReplaceImageFileRequest(qint64 imageId, const QString& name, const QString& graphic, qint64 crc,
                                    qint64 imageType) {
    RequestMembers m;
    m.Number("old", imageId);
    return Write("uploadimage", PictureFields(m, name, graphic, crc, imageType));
}

RecordWrite DeleteImageRequest(qint64 imageId) { return OldOnly("deleteimage", imageId); }

int UploadNewImage(const Credentials& credentials, const QString& name, const QString& graphic,
                   qint64 crc, qint64 imageType, qint64 resizeX, qint64 resizeY, qint64 offsetX, qint64 offsetY,
                   int statusBar) {
    return SendPicture(credentials, graphic,
                       UploadNewImageRequest(name, graphic, crc, imageType, resizeX, resizeY, offsetX, offsetY),
                       statusBar);
}

int UploadChangedImage(const Credentials& credentials, qint64 imageId, const QString& name,
                       const QString& graphic, qint64 crc, qint64 imageType, qint64 resizeX, qint64 resizeY,
                       qint64 offsetX, qint64 offsetY, int statusBar) {
    return SendPicture(
        credentials, graphic,
        UploadChangedImageRequest(imageId, name, graphic, crc, imageType, resizeX, resizeY, offsetX, offsetY),
        statusBar);
}

int UploadImageFile(const Credentials& credentials, const QString& name, const QString& graphic,
                    qint64 crc, qint64 imageType, int statusBar) {
    return SendPicture(credentials, graphic, UploadImageFileRequest(name, graphic, crc, imageType), statusBar);
}

int ReplaceImageFile(const Credentials& credentials, qint64 imageId, const QString& name,
                     const QString& graphic, qint64 crc, qint64 imageType, int statusBar) {
    return SendPicture(credentials, graphic, ReplaceImageFileRequest(imageId, name, graphic, crc, imageType),
                       statusBar);
}

int DeleteImage(const Credentials& credentials, qint64 imageId, int statusBar) {
    return SendRecordWrite(credentials, DeleteImageRequest(imageId), statusBar);
}

}  // namespace qm
