// Record writes through the stand-in on loopback: what each teacher may
// write, what the forced download shows afterwards, the refusals, and the
// teachers' sign-in after their login or password changed.

#include "download_test_support.h"

#include "core/base64_url.h"
#include "core/crc.h"
#include "model/content_state.h"
#include "model/report_documents.h"
#include "model/school_records.h"
#include "net/request_envelope.h"
#include "net/server_request.h"
#include "net/request_envelope.h"
#include "record_writes.h"
#include "sync/record_writes.h"
#include "support/time_zone_scope.h"
#include "support/record_with.h"

#include <functional>

using namespace qm;
using download_test::DownloadFixture;
using download_test::kAccount;
using download_test::kPassword;

namespace {

// A whole number of days, 16679 x 86400, so a shift by any zone offset on the way out or back
// gives a different number.
constexpr qint64 kBornFirstOfSeptember = 1441065600;  // 2015-09-01 00:00:00 UTC

// A pupil with only the fields a case names set.
StudentRecord SentPupil(const std::function<void(StudentRecord&)>& set) {
    // Fields the setter leaves alone keep the record's defaults and are sent that way by a write
    // of the whole pupil.
    StudentRecord s;
    set(s);
    return s;
}
// The word a row uses for success. RunRows puts it in place of the reason when a write worked, so
// one comparison covers both outcomes.
const QString kOk = QStringLiteral("ok");
const QString kNoPermission = QString::fromLatin1(localhub::kNoPermission);

// Returns the first match, or null when the id is not in the list. The pointer leads into the list
// itself, so look the record up again after a download instead of keeping it.
template <typename Record>
const Record* FindById(const QList<Record>& list, qint32 id) {
    for (const Record& r : list)
        if (r.id == id) return &r;
    return nullptr;
}

// For records just created, whose id the test does not know. The comparison is exact, including
// case, and the first match wins.
template <typename Record>
const Record* FindByName(const QList<Record>& list, const QString& name) {
    for (const Record& r : list)
        if (r.name == name) return &r;
    return nullptr;
}

// Searches the pupils last downloaded. New pupils are found by surname, so each row that adds one
// uses a surname of its own.
const StudentRecord* PupilNamed(const QString& surname) {
    for (const StudentRecord& s : schoolRecords.studentList)
        if (s.surname == surname) return &s;
    return nullptr;
}

// Ignores case, as the sign-in does: "mhughes" finds a teacher stored as "MHughes". A null result
// therefore rules out every spelling of the login.
const UserRecord* TeacherWithLogin(const QString& login) {
    for (const UserRecord& u : schoolRecords.userList)
        if (u.login.compare(login, Qt::CaseInsensitive) == 0) return &u;
    return nullptr;
}

// Returns null both for an id that is not there and for 0, which marks an unused slot and is no
// image.
const ImageRecord* ImageWithId(qint32 id) {
    for (const ImageRecord& slot : reportContent.imageTable) {
        // The first slot with id 0 ends the images in use. Stopping here also keeps a search for 0
        // from returning an empty slot.
        if (slot.id == 0) break;
        if (slot.id == id) return &slot;
    }
    return nullptr;
}

// Runs tables of writes against one school and reads everything back after each write, so that a
// check sees what the service holds and not what the client meant to send.
struct RecordWritesTest : DownloadFixture {
    // Every list again, the stamps ignored, as the administrator sees them.
    void DownloadEverything() {
        // The administrator reads the lists whichever teacher sent the write, so the checks do not
        // depend on what that teacher is allowed to see.
        const QString admin = QStringLiteral("larkspur");
        // The ASSERTs leave only this function. A failed download stops the ones after it, but
        // RunRows still goes on to the row's check, which then looks at older lists.
        ASSERT_EQ(DownloadDetails(kAccount, qm::Credentials{admin, kPassword}, 0, 1), 1);
        ASSERT_GT(DownloadUsers(kAccount, qm::Credentials{admin, kPassword}, 0, 1), 0);
        ASSERT_GT(DownloadForms(kAccount, qm::Credentials{admin, kPassword}, 0, 1), 0);
        ASSERT_GT(DownloadProfiles(kAccount, qm::Credentials{admin, kPassword}, 0, 1), 0);
        ASSERT_GT(DownloadStudents(kAccount, qm::Credentials{admin, kPassword}, 0, 1), 0);
        ASSERT_GT(DownloadSubjects(kAccount, qm::Credentials{admin, kPassword}, 0, 1), 0);
        ASSERT_GT(DownloadReports(kAccount, qm::Credentials{admin, kPassword}, 0, 1), 0);
        // Documents are fetched for report set 41 alone, which is why the rows look them up with
        // DocumentKey(41, ...).
        ASSERT_GT(DownloadDocuments(kAccount, qm::Credentials{admin, kPassword}, 41, {.force = true}), 0);
        ASSERT_GT(DownloadImages(kAccount, qm::Credentials{admin, kPassword}, 0, 1), 0);
    }

    // Each row: a teacher sends one write, the status it gets, and what
    // every list shows afterwards. Rows run in order on one school.
    struct Row {
        const char* what;
        const char* teacher;
        // Receives the row's login and joins it with kPassword, so a teacher named in a row has to
        // have that password.
        std::function<RequestResult(const QString& user)> send;
        QString status;  // "ok" or the refusal
        // May be empty when the status is all there is to check; RunRows tests for that before
        // calling it.
        std::function<void()> shows;
    };

    // Sends each row, compares its outcome and downloads all lists before the row's own check.
    // Nothing is reset between rows, so a row builds on what the earlier ones left, and moving or
    // removing one can break those after it.
    void RunRows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.teacher) + ": " + row.what);
            // Trace text and login come from the same field, so a failure names the teacher whose
            // rights were in play.
            const RequestResult result = row.send(QString::fromLatin1(row.teacher));
            EXPECT_EQ(result.ok, row.status == kOk);
            // Checked besides ok because a refusal has to come with the right reason. On a
            // mismatch the test prints the reason the service gave.
            EXPECT_EQ(result ? kOk : result.reason, row.status);
            // Done after refusals too: a write that was refused but carried out all the same would
            // show up in the lists.
            DownloadEverything();
            if (row.shows) row.shows();
        }
    }
};

// The rows lean on each other. Form 13 and layout 22 are changed before they are deleted, pupil 1
// is moved into form 12 before that form is made inactive, and document 101 has been given layout
// 24 by the time deleting that layout is refused.
TEST_F(RecordWritesTest, EveryWriteOfTheAdministratorShowsInTheForcedDownload) {
    ASSERT_EQ(SignIn(QStringLiteral("larkspur")).validated, 1);
    DownloadEverything();
    // A copy, not a pointer, because each row downloads the lists again. It keeps pupil 2 as it
    // was before any write, for the row that changes the year only.
    const StudentRecord second = *FindById(schoolRecords.studentList, 2);
    // Makes sure form 12 has pupils at the start. Otherwise the later check that nobody is left in
    // it could pass without the write doing anything.
    const int pupilsInFour = int(std::count_if(schoolRecords.studentList.cbegin(), schoolRecords.studentList.cend(),
                                               [](const StudentRecord& s) { return s.form_id == 12; }));
    ASSERT_GT(pupilsInFour, 0);
    const QString graphic = EncodeBufferBase64Url(download_test::PngBytes(4, 4, qRgb(200, 0, 0)));
    const qint32 crc = ComputeTextChecksum(graphic);
    // Refers to the list object itself, so after each download the checks that use it see the new
    // contents.
    const auto& students = schoolRecords.studentList;

    RunRows({
        {"new pupil", "larkspur",
         [](const QString& u) {
             return UploadNewStudent(qm::Credentials{u, kPassword},
                                    SentPupil([&](StudentRecord& s) {
                                        s.upn = "N100";
                                        s.knownas = "Addy";
                                        s.forename = "Ada";
                                        s.surname = "Lovelace";
                                        s.dob = kBornFirstOfSeptember;
                                        s.gender = 1;
                                        s.form_id = 11;
                                        s.email = "ada@example.org";
                                        s.copies = 2;
                                    }),
                                    8);
         },
         kOk,
         [] {
             // Found by surname because the service gives the new pupil an id the test does not
             // know.
             const StudentRecord* ada = PupilNamed("Lovelace");
             ASSERT_NE(ada, nullptr);
             EXPECT_EQ(ada->knownas, "Addy");
             EXPECT_EQ(ada->upn, "N100");
             EXPECT_EQ(ada->dob, kBornFirstOfSeptember);
             EXPECT_EQ(ada->form_id, 11);
             EXPECT_EQ(ada->copies, 2);
             EXPECT_EQ(ada->email, "ada@example.org");
         }},
        {"whole pupil changed", "larkspur",
         [](const QString& u) {
             return UploadChangedStudent(qm::Credentials{u, kPassword},
                                        SentPupil([&](StudentRecord& s) {
                                            // The write names pupil 1 by id and replaces the whole
                                            // record. Fields not set here are overwritten as well,
                                            // which the check shows for the date of birth and the
                                            // image: both come back as 0.
                                            s.id = 1;
                                            s.forename = "Oliver";
                                            s.surname = "O'Neil";
                                            s.gender = 2;
                                            s.form_id = 12;
                                            s.profile_id = 24;
                                            s.year_id = 5;
                                            s.copies = 1;
                                        }),
                                        0);
         },
         kOk,
         [] {
             const StudentRecord* p = PupilNamed("O'Neil");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->id, 1);
             EXPECT_EQ(p->dob, 0) << "NULL is no date";
             EXPECT_EQ(p->gender, 2);
             EXPECT_EQ(p->form_id, 12);
             EXPECT_EQ(p->profile_id, 24);
             EXPECT_EQ(p->year_id, 5);
             EXPECT_EQ(p->image_id, 0);
             // The row does not set this field, yet it comes back as 1.
             EXPECT_EQ(p->edited_id, 1);
         }},
        {"year only", "larkspur", [](const QString& u) { return UploadStudentYear(qm::Credentials{u, kPassword}, 2, 7, 0); }, kOk,
         [&] {
             // The year has to change while surname, form and date of birth match the copy taken
             // at the start. A write that sent a whole, mostly empty pupil would fail here.
             const StudentRecord* p = FindById(students, 2);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->year_id, 7);
             EXPECT_EQ(p->surname, second.surname);
             EXPECT_EQ(p->form_id, second.form_id);
             EXPECT_EQ(p->dob, second.dob);
             // The stamp has to move even though a single field changed.
             EXPECT_NE(p->updated_on, second.updated_on);
         }},
        {"layout only", "larkspur", [](const QString& u) { return UploadStudentProfile(qm::Credentials{u, kPassword}, 2, 24, 0); }, kOk,
         [&] {
             EXPECT_EQ(FindById(students, 2)->profile_id, 24);
             // The 7 comes from the row before. That it is still there shows that writing the
             // layout leaves the year alone.
             EXPECT_EQ(FindById(students, 2)->year_id, 7);
         }},
        {"portrait only", "larkspur", [](const QString& u) { return SetStudentImage(qm::Credentials{u, kPassword}, 2, 56, 0); }, kOk,
         [&] { EXPECT_EQ(FindById(students, 2)->image_id, 56); }},
        {"delete pupil", "larkspur", [](const QString& u) { return DeleteStudent(qm::Credentials{u, kPassword}, 3, 0); }, kOk,
         [&] { EXPECT_EQ(FindById(students, 3), nullptr); }},
        {"form inactive", "larkspur", [](const QString& u) { return MarkFormInactive(qm::Credentials{u, kPassword}, 12, 0); }, kOk,
         [&] {
             // Nobody may be left in form 12, neither the pupils counted at the start nor pupil 1,
             // who joined it through an earlier row.
             EXPECT_EQ(std::count_if(students.cbegin(), students.cend(), [](const StudentRecord& s) { return s.form_id == 12; }), 0);
             // The pupil stays on the list and only loses the form: form_id goes from 12 to 0.
             EXPECT_EQ(FindById(students, 1)->form_id, 0);
         }},
        {"document layout", "larkspur", [](const QString& u) { return UploadDocumentProfile(qm::Credentials{u, kPassword}, 101, 41, 24, 0); },
         kOk, [] { EXPECT_EQ(reportContent.documentMap.value(DocumentKey(41, 1)).profile_id, 24); }},
        {"new subject with a language", "larkspur",
         [](const QString& u) { return UploadNewSubject(qm::Credentials{u, kPassword}, "Mrs O'Neil's club", "languages,French,France", 0); },
         kOk,
         [] {
             // The single text "languages,French,France" comes back as three fields: the bank, the
             // language and the country.
             const SubjectRecord* s = FindByName(schoolRecords.subjectList, QStringLiteral("Mrs O'Neil's club"));
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->bank, "languages");
             EXPECT_EQ(s->language, "French");
             EXPECT_EQ(s->country, "France");
         }},
        {"subject renamed", "larkspur",
         [](const QString& u) { return UploadChangedSubject(qm::Credentials{u, kPassword}, 31, "Spanish \"Society\"", "", 0); }, kOk,
         [] { EXPECT_EQ(FindById(schoolRecords.subjectList, 31)->name, "Spanish \"Society\""); }},
        {"subject deleted", "larkspur", [](const QString& u) { return DeleteSubject(qm::Credentials{u, kPassword}, 30, 0); }, kOk,
         [] { EXPECT_EQ(FindById(schoolRecords.subjectList, 30), nullptr); }},
        {"new report set", "larkspur", [](const QString& u) { return UploadNewReport(qm::Credentials{u, kPassword}, "Summer 2025", 0, 8); },
         kOk,
         [] {
             // Again found by name, as the id of a new report set is not known. The layout sent as
             // 0 has to come back as 0.
             const ReportRecord* r = FindByName(schoolRecords.reportList, QStringLiteral("Summer 2025"));
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->layout_id, 0);
         }},
        {"report set hidden", "larkspur",
         [](const QString& u) { return UploadChangedReport(qm::Credentials{u, kPassword}, 40, "!Summer 2024", 0, 0); }, kOk,
         [] { EXPECT_EQ(FindById(schoolRecords.reportList, 40)->name, "!Summer 2024"); }},
        {"report set without documents deleted", "larkspur",
         [](const QString& u) { return DeleteReport(qm::Credentials{u, kPassword}, 42, 0); }, kOk,
         [] { EXPECT_EQ(FindById(schoolRecords.reportList, 42), nullptr); }},
        {"new form", "larkspur",
         [](const QString& u) { return UploadNewForm(qm::Credentials{u, kPassword}, RecordWith<FormRecord>([&](FormRecord& r) {
             // The layouts sent are 20, 20 and 21. Only the third differs, so the check on
             // profile2_id would catch it being swapped with either of the others.
             r.name = "5Q";
             r.profile_id = 20;
             r.profile1_id = 20;
             r.profile2_id = 21;
             r.year = 5;
             r.image_id = 54;
             r.matched = "Five,5q";
         }), 0); }, kOk,
         [] {
             const FormRecord* f = FindByName(schoolRecords.formList, QStringLiteral("5Q"));
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->profile2_id, 21);
             EXPECT_EQ(f->year, 5);
             EXPECT_EQ(f->image_id, 54);
             EXPECT_EQ(f->matched, "Five,5q");
         }},
        {"form changed", "larkspur",
         [](const QString& u) { return UploadChangedForm(qm::Credentials{u, kPassword}, RecordWith<FormRecord>([&](FormRecord& r) {
             // Form 13 is renamed while it still exists; the next row deletes it.
             r.id = 13;
             r.name = "6C";
             r.profile_id = 20;
             r.profile1_id = 20;
             r.profile2_id = 20;
             r.year = 6;
         }), 0); }, kOk,
         [] { EXPECT_EQ(FindById(schoolRecords.formList, 13)->name, "6C"); }},
        {"form without documents deleted", "larkspur", [](const QString& u) { return DeleteForm(qm::Credentials{u, kPassword}, 13, 0); },
         kOk, [] { EXPECT_EQ(FindById(schoolRecords.formList, 13), nullptr); }},
        {"new layout", "larkspur",
         [](const QString& u) { return UploadNewProfile(qm::Credentials{u, kPassword}, RecordWith<ProfileRecord>([&](ProfileRecord& r) {
             // No id is set, so the layout is created, and the check finds it by its name.
             r.name = "Plain";
             r.orientation = 1;
             r.sectionlist = "0:S,-17,,,,0,0,0,0";
             r.advanced = 0;
         }), 0); }, kOk,
         [] {
             const ProfileRecord* p = FindByName(schoolRecords.profileList, QStringLiteral("Plain"));
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->orientation, 1);
             EXPECT_EQ(p->advanced, 0);
             EXPECT_EQ(p->sectionlist, "0:S,-17,,,,0,0,0,0");
         }},
        {"layout renamed", "larkspur",
         [](const QString& u) { return UploadChangedProfile(qm::Credentials{u, kPassword}, RecordWith<ProfileRecord>([&](ProfileRecord& r) {
             // Has to run before the row that deletes layout 22. The record carries every field,
             // not just the new name, because the write sends the whole layout.
             r.id = 22;
             r.name = "!Older";
             r.orientation = 0;
             r.sectionlist = "1:3,1";
             r.advanced = 1;
         }), 0); }, kOk,
         [] { EXPECT_EQ(FindById(schoolRecords.profileList, 22)->name, "!Older"); }},
        {"layout deleted", "larkspur", [](const QString& u) { return DeleteProfile(qm::Credentials{u, kPassword}, 22, 0); }, kOk,
         [] { EXPECT_EQ(FindById(schoolRecords.profileList, 22), nullptr); }},
        {"layout a document uses", "larkspur", [](const QString& u) { return DeleteProfile(qm::Credentials{u, kPassword}, 24, 0); },
         QString::fromLatin1(localhub::kDocumentsUseIt),
         [] { EXPECT_NE(FindById(schoolRecords.profileList, 24), nullptr); }},
        {"teacher's name and form", "larkspur",
         [](const QString& u) { return UploadUserNameAndForm(qm::Credentials{u, kPassword}, "rmorgan", "Mr Rhys Morgan", 11, 0); }, kOk,
         [] {
             EXPECT_EQ(TeacherWithLogin("rmorgan")->fullname, "Mr Rhys Morgan");
             EXPECT_EQ(TeacherWithLogin("rmorgan")->form_id, 11);
         }},
        {"favourites", "larkspur", [](const QString& u) { return UpdateUserFavourites(qm::Credentials{u, kPassword}, "T\tSpelling\r", 0); },
         kOk, [] { EXPECT_EQ(TeacherWithLogin("larkspur")->favourites, "T\tSpelling\r"); }},
        {"own words", "larkspur", [](const QString& u) { return UpdateUserSpelling(qm::Credentials{u, kPassword}, "colour\rneighbour", 0); },
         kOk, [] { EXPECT_EQ(TeacherWithLogin("larkspur")->spelling, "colour\rneighbour"); }},
        {"groups", "larkspur", [](const QString& u) { return UpdateUserGroups(qm::Credentials{u, kPassword}, "Reds,1,2|", 0); }, kOk,
         [] {
             EXPECT_EQ(TeacherWithLogin("larkspur")->groups, "Reds,1,2|");
             // Set two rows earlier and untouched since. Favourites, own words and groups are
             // separate writes, and one must not clear another.
             EXPECT_EQ(TeacherWithLogin("larkspur")->favourites, "T\tSpelling\r");
         }},
        {"teacher deleted", "larkspur", [](const QString& u) { return DeleteUser(qm::Credentials{u, kPassword}, "SBaker", 0); }, kOk,
         [] { EXPECT_EQ(TeacherWithLogin("sbaker"), nullptr); }},
        {"new image", "larkspur",
         [graphic, crc](const QString& u) {
             // The outer lambda holds its own copies of the picture and checksum. The inner one
             // may refer to them because it is used up within the call.
             return UploadNewImage(qm::Credentials{u, kPassword}, RecordWith<ImageRecord>([&](ImageRecord& r) {
                 r.name = "stamp.png";
                 r.crc = crc;
                 r.graphic = graphic;
                 r.offsetx = -4;
                 r.offsety = 5;
                 r.resizex = 120;
                 r.resizey = 60;
                 r.imagetype_id = 2;
             }), 0);
         },
         kOk,
         [] {
             const ImageRecord* image = nullptr;
             // Goes through the whole table and skips unused slots, because the new image can only
             // be recognised by its name. If several had that name, the last would be taken.
             for (const ImageRecord& slot : reportContent.imageTable)
                 if (slot.id != 0 && slot.name == "stamp.png") image = &slot;
             ASSERT_NE(image, nullptr);
             EXPECT_EQ(image->imagetype_id, 2);
             EXPECT_EQ(image->resizex, 120);
             EXPECT_EQ(image->offsetx, -4);
         }},
        {"image changed", "larkspur",
         [graphic, crc](const QString& u) {
             return UploadChangedImage(qm::Credentials{u, kPassword}, RecordWith<ImageRecord>([&](ImageRecord& r) {
                 // Picks image 54 for the change. Sizes, offsets and type all differ from those of
                 // the new image above, so values mixed up between the two rows would be noticed.
                 r.id = 54;
                 r.name = "class-3P.png";
                 r.crc = crc;
                 r.graphic = graphic;
                 r.offsetx = 30;
                 r.offsety = 40;
                 r.resizex = 10;
                 r.resizey = 20;
                 r.imagetype_id = 3;
             }), 0);
         },
         kOk,
         [crc] {
             // Name, checksum and offset are checked together: the write has to replace the
             // picture as well as the details around it.
             ASSERT_NE(ImageWithId(54), nullptr);
             EXPECT_EQ(ImageWithId(54)->name, "class-3P.png");
             EXPECT_EQ(ImageWithId(54)->crc, crc);
             EXPECT_EQ(ImageWithId(54)->offsety, 40);
         }},
        {"image deleted", "larkspur", [](const QString& u) { return DeleteImage(qm::Credentials{u, kPassword}, 58, 0); }, kOk,
         [] { EXPECT_EQ(ImageWithId(58), nullptr); }},
        {"school's own subjects", "larkspur",
         [](const QString& u) { return UploadLocalSubjects(qm::Credentials{u, kPassword}, "17\tEnglish Language\tenglish\r", 0); }, kOk,
         [] { EXPECT_EQ(schoolDetails.vsubjects, "17\tEnglish Language\tenglish\r"); }},
    });
}

// The access table (strict by default) for the administrator, a class
// teacher who may add and edit pupils, an assistant with no pupil rights
// (the school lets everyone edit pupils, nobody add them) and a teacher who
// may add; then the same writes with the table switched off.
TEST_F(RecordWritesTest, TheAccessTableDecidesWhoMayWriteWhat) {
    // Signing in and downloading come first because the counts below are the starting point for
    // every later comparison.
    ASSERT_EQ(SignIn(QStringLiteral("larkspur")).validated, 1);
    DownloadEverything();
    // The expected sizes count from here: unchanged after the refusal of sbaker, then +1 and +2
    // after the pupils added by tokafor and jpatel, still +2 when jpatel may not delete, and +1
    // once the administrator has.
    const int pupils = int(schoolRecords.studentList.size());
    const auto& students = schoolRecords.studentList;
    // Returns a send function for one surname. The pointer is captured by value and leads to a
    // string literal, which outlives the rows.
    const auto newPupil = [](const char* surname) {
        return [surname](const QString& u) {
            return UploadNewStudent(qm::Credentials{u, kPassword},
                                    SentPupil([&](StudentRecord& s) {
                                        s.forename = "New";
                                        s.surname = surname;
                                        s.form_id = 11;
                                        s.copies = 1;
                                    }), 0);
        };
    };
    // Each call changes pupil 4, under a surname of its own for each teacher. With the same
    // surname twice, the second check would pass on the first teacher's write.
    const auto changedPupil = [](const char* surname) {
        return [surname](const QString& u) {
            return UploadChangedStudent(qm::Credentials{u, kPassword},
                                        SentPupil([&](StudentRecord& s) {
                                            s.id = 4;
                                            s.forename = "Four";
                                            s.surname = surname;
                                            s.form_id = 11;
                                            s.copies = 1;
                                        }), 0);
        };
    };
    // Only usable until pupil 4 is deleted further down the table; the lookup returns null after
    // that.
    const auto surnameOfFour = [](const char* surname) {
        return [surname] { EXPECT_EQ(FindById(schoolRecords.studentList, 4)->surname, surname); };
    };
    // The count is captured by value since the parameter is gone by the time the row runs its
    // check.
    const auto pupilCount = [](int count) { return [count] { EXPECT_EQ(schoolRecords.studentList.size(), count); }; };
    // Shared by two rows so that the request is the same and only the teacher differs: jpatel is
    // refused and the administrator is not.
    const auto newForm = [](const QString& u) { return UploadNewForm(qm::Credentials{u, kPassword}, RecordWith<FormRecord>([&](FormRecord& r) {
        r.name = "7Z";
        r.profile_id = 20;
        r.profile1_id = 20;
        r.profile2_id = 20;
        r.year = 7;
    }), 0); };
    const auto formCount = [](int count) { return [count] { EXPECT_EQ(schoolRecords.formList.size(), count); }; };
    // Taken before any row has run. The refused form leaves the count as it is, the
    // administrator's makes it +1, and the one written with the table off makes it +2.
    const int forms = int(schoolRecords.formList.size());

    // Refused rows check the lists as well as the status. The edits of pupil 4 stand before its
    // deletion, and the rows after that use pupil 5.
    RunRows({
        {"add a pupil", "sbaker", newPupil("Refused"), kNoPermission, pupilCount(pupils)},
        {"add a pupil", "tokafor", newPupil("Okafor-added"), kOk, pupilCount(pupils + 1)},
        {"add a pupil", "jpatel", newPupil("Patel-added"), kOk, pupilCount(pupils + 2)},
        {"edit a pupil", "sbaker", changedPupil("Baker-edited"), kOk, surnameOfFour("Baker-edited")},
        {"edit a pupil", "tokafor", changedPupil("Okafor-edited"), kOk, surnameOfFour("Okafor-edited")},
        {"delete a pupil", "jpatel", [](const QString& u) { return DeleteStudent(qm::Credentials{u, kPassword}, 4, 0); }, kNoPermission,
         pupilCount(pupils + 2)},
        {"delete a pupil", "larkspur", [](const QString& u) { return DeleteStudent(qm::Credentials{u, kPassword}, 4, 0); }, kOk,
         pupilCount(pupils + 1)},
        {"a portrait", "sbaker", [](const QString& u) { return SetStudentImage(qm::Credentials{u, kPassword}, 5, 57, 0); }, kOk,
         [&] { EXPECT_EQ(FindById(students, 5)->image_id, 57); }},
        {"attendance", "sbaker", [](const QString& u) { return UploadAttendance(qm::Credentials{u, kPassword}, {.documentId = 101, .reportId = 41, .attended = 9, .late = 8, .unauthorised = 7, .total = 6}, 0); },
         kOk, [] { EXPECT_EQ(reportContent.documentMap.value(DocumentKey(41, 1)).attended, 9); }},
        {"a document's layout", "jpatel",
         [](const QString& u) { return UploadDocumentProfile(qm::Credentials{u, kPassword}, 101, 41, 24, 0); }, kNoPermission,
         [] { EXPECT_EQ(reportContent.documentMap.value(DocumentKey(41, 1)).profile_id, 0); }},
        {"own name", "jpatel", [](const QString& u) { return UploadUserNameAndForm(qm::Credentials{u, kPassword}, "JPatel", "Mrs J Patel", 11, 0); },
         kOk, [] { EXPECT_EQ(TeacherWithLogin("jpatel")->fullname, "Mrs J Patel"); }},
        {"another's name", "jpatel",
         [](const QString& u) { return UploadUserNameAndForm(qm::Credentials{u, kPassword}, "rmorgan", "Mr R", 11, 0); }, kNoPermission,
         [] { EXPECT_NE(TeacherWithLogin("rmorgan")->fullname, "Mr R"); }},
        {"own rights", "jpatel",
         [](const QString& u) { return UpdateUser(qm::Credentials{u, kPassword}, "jpatel", RecordWith<UserRecord>([&](UserRecord& r) {
             r.login = "jpatel";
             r.fullname = "Mrs J Patel";
             r.form_id = 11;
             r.access = "*";
             r.pastAccess = "*";
             // The teacher asks for 7 in a field that holds 3. After the refusal it still has to
             // be 3, so teachers cannot raise their own rights even though they may change their
             // own name.
             r.students = 7;
             r.image_id = 52;
         }), "", 0); },
         kNoPermission, [] { EXPECT_EQ(TeacherWithLogin("jpatel")->students, 3); }},
        {"own favourites", "tokafor", [](const QString& u) { return UpdateUserFavourites(qm::Credentials{u, kPassword}, "L\tPhonics\r", 0); },
         kOk, [] { EXPECT_EQ(TeacherWithLogin("tokafor")->favourites, "L\tPhonics\r"); }},
        {"a new teacher", "jpatel",
         [](const QString& u) { return CreateUser(qm::Credentials{u, kPassword}, RecordWith<UserRecord>([&](UserRecord& r) {
             // The login is used nowhere else in the table, so finding it afterwards could only
             // mean that the refused write went through.
             r.login = "intruder";
             r.fullname = "X";
             r.access = "*";
             r.pastAccess = "*";
             r.students = 7;
         }), "x", 0); },
         kNoPermission, [] { EXPECT_EQ(TeacherWithLogin("intruder"), nullptr); }},
        {"a teacher deleted", "rmorgan", [](const QString& u) { return DeleteUser(qm::Credentials{u, kPassword}, "sbaker", 0); },
         kNoPermission, [] { EXPECT_NE(TeacherWithLogin("sbaker"), nullptr); }},
        {"a form", "jpatel", newForm, kNoPermission, formCount(forms)},
        {"a subject", "tokafor", [](const QString& u) { return UploadNewSubject(qm::Credentials{u, kPassword}, "Chess", "", 0); },
         kNoPermission, [] { EXPECT_EQ(FindByName(schoolRecords.subjectList, QStringLiteral("Chess")), nullptr); }},
        {"an image deleted", "sbaker", [](const QString& u) { return DeleteImage(qm::Credentials{u, kPassword}, 58, 0); }, kNoPermission,
         [] { EXPECT_NE(ImageWithId(58), nullptr); }},
        {"every form inactive", "tokafor", [](const QString& u) { return MarkFormInactive(qm::Credentials{u, kPassword}, 0, 0); },
         kNoPermission, [&] { EXPECT_NE(FindById(students, 5)->form_id, 0); }},
        {"the school's subjects", "jpatel",
         [](const QString& u) { return UploadLocalSubjects(qm::Credentials{u, kPassword}, "17\tEnglish\tenglish\r", 0); }, kNoPermission,
         [] { EXPECT_NE(schoolDetails.vsubjects, "17\tEnglish\tenglish\r"); }},
        {"a form", "larkspur", newForm, kOk, formCount(forms + 1)},
    });

    // From here on the table no longer decides. The school is the same one, with everything the
    // rows above left in it.
    hub->SetStrictAccess(false);
    // jpatel, refused a form above, may now add one. Deleting pupil 40 still fails, with "record
    // not found" instead of "no permission": switching the table off does not open up other
    // schools' records.
    RunRows({
        {"a form, the table off", "jpatel",
         [](const QString& u) { return UploadNewForm(qm::Credentials{u, kPassword}, RecordWith<FormRecord>([&](FormRecord& r) {
             r.name = "8Y";
             r.profile_id = 20;
             r.profile1_id = 20;
             r.profile2_id = 20;
             r.year = 8;
         }), 0); }, kOk,
         formCount(forms + 2)},
        {"another school's pupil, the table off", "jpatel",
         [](const QString& u) { return DeleteStudent(qm::Credentials{u, kPassword}, 40, 0); }, QString::fromLatin1(localhub::kRecordNotFound),
         nullptr},
    });
}

// What the service refuses whoever asks, and what it cannot read.
TEST_F(RecordWritesTest, RefusalsLeaveTheListsAsTheyWere) {
    // Everything here is sent as the administrator, so none of the refusals can be put down to
    // missing rights.
    ASSERT_EQ(SignIn(QStringLiteral("larkspur")).validated, 1);
    DownloadEverything();
    const int reports = int(schoolRecords.reportList.size());
    const int forms = int(schoolRecords.formList.size());
    // Shared by the two refused report set deletions, since both have to leave the number of sets
    // as it was.
    const auto reportCount = [reports] { EXPECT_EQ(schoolRecords.reportList.size(), reports); };
    const auto text = [](const char* status) { return QString::fromLatin1(status); };

    // The expected reasons differ on purpose: a record of another school and a deleted pupil are
    // both simply not found, while the administrator, the current report set and official subjects
    // each have a reason of their own.
    RunRows({
        {"the administrator deleted", "larkspur", [](const QString& u) { return DeleteUser(qm::Credentials{u, kPassword}, "Larkspur", 0); },
         text(localhub::kDeleteAdministrator), [] { EXPECT_NE(TeacherWithLogin("larkspur"), nullptr); }},
        {"the current report set deleted", "larkspur", [](const QString& u) { return DeleteReport(qm::Credentials{u, kPassword}, 41, 0); },
         text(localhub::kDeleteCurrentReport), reportCount},
        {"a report set with documents deleted", "larkspur",
         [](const QString& u) { return DeleteReport(qm::Credentials{u, kPassword}, 40, 0); }, text(localhub::kDocumentsUseIt), reportCount},
        {"a form with documents deleted", "larkspur", [](const QString& u) { return DeleteForm(qm::Credentials{u, kPassword}, 11, 0); },
         text(localhub::kDocumentsUseIt), [forms] { EXPECT_EQ(schoolRecords.formList.size(), forms); }},
        {"an official subject deleted", "larkspur", [](const QString& u) { return DeleteSubject(qm::Credentials{u, kPassword}, -17, 0); },
         text(localhub::kDeleteOfficialSubject), nullptr},
        {"another school's form", "larkspur",
         [](const QString& u) { return UploadChangedForm(qm::Credentials{u, kPassword}, RecordWith<FormRecord>([&](FormRecord& r) {
             // Form 15 is outside this school. The name "Mine" must not turn up afterwards, which
             // also rules out that the write made a new form in place of changing that one.
             r.id = 15;
             r.name = "Mine";
             r.profile_id = 20;
             r.profile1_id = 20;
             r.profile2_id = 20;
             r.year = 3;
         }), 0); },
         text(localhub::kRecordNotFound), [] { EXPECT_EQ(FindByName(schoolRecords.formList, QStringLiteral("Mine")), nullptr); }},
        {"another school's teacher", "larkspur", [](const QString& u) { return DeleteUser(qm::Credentials{u, kPassword}, "hawthorn", 0); },
         text(localhub::kRecordNotFound), nullptr},
        {"a deleted pupil", "larkspur", [](const QString& u) { return UploadStudentYear(qm::Credentials{u, kPassword}, 26, 4, 0); },
         text(localhub::kRecordNotFound), nullptr},
        {"a login another school has", "larkspur",
         [](const QString& u) { return CreateUser(qm::Credentials{u, kPassword}, RecordWith<UserRecord>([&](UserRecord& r) {
             // The login belongs to a teacher of another school and is written in capitals here.
             // It counts as taken all the same, so logins are unique across schools and regardless
             // of case.
             r.login = "HAWTHORN";
             r.fullname = "X";
             r.access = "";
             r.pastAccess = "*";
         }), "x", 0); },
         text(localhub::kLoginTaken), [] { EXPECT_EQ(TeacherWithLogin("hawthorn"), nullptr); }},
        {"renamed to a taken login", "larkspur",
         [](const QString& u) { return UpdateUser(qm::Credentials{u, kPassword}, "jpatel", RecordWith<UserRecord>([&](UserRecord& r) {
             // The target login belongs to another teacher of the same school. The check looks for
             // jpatel, who has to keep the old login when the rename fails.
             r.login = "rmorgan";
             r.fullname = "J";
             r.form_id = 11;
             r.access = "";
             r.pastAccess = "*";
             r.students = 3;
         }), "", 0); },
         text(localhub::kLoginTaken), [] { EXPECT_NE(TeacherWithLogin("jpatel"), nullptr); }},
        {"a number that is no integer", "larkspur",
         [](const QString& u) {
             // Sent as raw members because the typed writes take the id as an integer and could
             // not carry this one: the value is a one followed by the letter O. The bad date in
             // the next row is sent the same way.
             return SendServerRequest(qm::Credentials{u, kPassword}, "uploadform", "'old':'1O','name':'x','year':'3'", 0);
         },
         text(localhub::kInvalidRequest), nullptr},
        {"a date that is no date", "larkspur",
         [](const QString& u) { return SendServerRequest(qm::Credentials{u, kPassword}, "uploadstudent", "'old':'2','dob':'01/09/2015'", 0); },
         text(localhub::kInvalidRequest), nullptr},
    });

    // A reply that does not say whether it worked is a failure.
    localhub::Fault fault;
    // Added only after the table has run, so the rows above get ordinary replies.
    fault.endpoint = "uploadreport";
    fault.mode = "nostatus";
    hub->AddFault(fault);
    const RequestResult noStatus = UploadNewReport(qm::Credentials{"larkspur", kPassword}, "Autumn 2025", 2, 0);
    EXPECT_FALSE(noStatus.ok);
    // The reason is the client's own text, as the reply holds no status to take one from.
    EXPECT_EQ(noStatus.reason, kNoStatusText);
    // Besides failing, the result is marked as unclear, so a caller need not take it for a plain
    // refusal.
    EXPECT_TRUE(noStatus.unclear);
}

// New teachers sign in with the password they were given; a renamed one
// under the new login only; a changed password replaces the old one. The
// request log never shows either.
TEST_F(RecordWritesTest, TeachersSignInAsTheirLastWriteLeftThem) {
    // Makes one teacher and renames another, tries old and new logins with old and new passwords,
    // then changes the first teacher's password once more.
    const QString admin = QStringLiteral("larkspur");
    const RequestResult created = CreateUser(qm::Credentials{admin, kPassword},
                                             RecordWith<UserRecord>([&](UserRecord& r) {
                                                 // Stored in mixed case on purpose; the sign-ins
                                                 // below try it both as written and in small letters.
                                                 r.login = "MHughes";
                                                 r.fullname = "Mr Max Hughes";
                                                 r.form_id = 12;
                                                 r.access = "4M";
                                                 r.pastAccess = "*";
                                                 r.students = 3;
                                             }),
                                             "Heather 7", 0);
    ASSERT_TRUE(created.ok) << created.reason.toStdString();
    // Changes login and password in one write. The record is sent whole, so name, form and rights
    // are given again along with the new login.
    const RequestResult renamed = UpdateUser(qm::Credentials{admin, kPassword}, "tokafor",
                                             RecordWith<UserRecord>([&](UserRecord& r) {
                                                 r.login = "t.okafor";
                                                 r.fullname = "Mrs T Okafor";
                                                 r.form_id = 10;
                                                 r.access = "RO";
                                                 r.pastAccess = "*";
                                                 r.students = 1;
                                             }),
                                             "Poppy 9", 0);
    ASSERT_TRUE(renamed.ok) << renamed.reason.toStdString();

    // The new teacher gets in under either spelling of the login. The renamed one gets in only as
    // t.okafor with "Poppy 9": the old login fails with the new password and with "Bluebell2024",
    // and the new login fails with "Bluebell2024".
    const struct {
        const char* login;
        const char* password;
        int validated;
    } rows[] = {
        {"mhughes", "Heather 7", 1}, {"MHughes", "Heather 7", 1},   {"mhughes", "Bluebell2024", 0},
        {"t.okafor", "Poppy 9", 1},  {"t.okafor", "Bluebell2024", 0}, {"tokafor", "Poppy 9", 0},
        {"tokafor", "Bluebell2024", 0},
    };
    for (const auto& row : rows) {
        // Puts both login and password in the trace, since the same login appears in several rows.
        SCOPED_TRACE(std::string(row.login) + " / " + row.password);
        Restart();
        EXPECT_EQ(ValidateLogin(kAccount, qm::Credentials{row.login, row.password}, 0).ok, row.validated);
    }
    // The renamed teacher keeps their record.
    ASSERT_GT(DownloadUsers(kAccount, qm::Credentials{admin, kPassword}, 0, 1), 0);
    ASSERT_NE(TeacherWithLogin("t.okafor"), nullptr);
    // The id shows that the rename changed the existing teacher; a newly made record under the new
    // login would have another one.
    EXPECT_EQ(TeacherWithLogin("t.okafor")->id, 5);
    EXPECT_EQ(TeacherWithLogin("tokafor"), nullptr);

    Restart();
    // The known login and the one in the record are the same, so this write changes the password
    // and renames nobody.
    ASSERT_EQ(UpdateUser(qm::Credentials{admin, kPassword}, "mhughes",
                         RecordWith<UserRecord>([&](UserRecord& r) {
                             r.login = "mhughes";
                             r.fullname = "Mr Max Hughes";
                             r.form_id = 12;
                             r.access = "4M";
                             r.pastAccess = "*";
                             r.students = 3;
                         }),
                         "Heather 8", 0).ok, 1);
    // "Heather" is part of both the first and the second password, so one search covers the two in
    // plain form. The hash of the second is looked for separately, because the plain text would
    // not reveal it.
    for (const auto& entry : hub->Log()) {
        EXPECT_EQ(entry.body.find("Heather"), std::string::npos);
        EXPECT_EQ(entry.body.find(HashPassword("Heather 8").toStdString()), std::string::npos) << entry.body;
    }
    // The old password has to stop working as well as the new one start; checking only the new one
    // would miss a service that accepts both.
    EXPECT_EQ(ValidateLogin(kAccount, qm::Credentials{"mhughes", "Heather 7"}, 0).ok, 0);
    EXPECT_EQ(ValidateLogin(kAccount, qm::Credentials{"mhughes", "Heather 8"}, 0).ok, 1);
}

// A date of birth stays on its day from the field to the service and back,
// whatever the computer's zone.
TEST_F(RecordWritesTest, ADateOfBirthComesBackOnTheSameDay) {
    ASSERT_EQ(SignIn(QStringLiteral("larkspur")).validated, 1);
    // Both zones are ahead of UTC on that day: midnight UTC is 01:00 in London and 12:00 in
    // Auckland. A date taken as local midnight would come back 3600 or 43200 seconds too small and
    // fall on 31 August.
    const char* const zones[] = {"Europe/London", "Pacific/Auckland"};
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        // Lives for one turn of the loop, so the download, the write and the second download all
        // run in the same zone.
        const test::TimeZoneScope scope(zone);
        // The record is returned by value from a lambda called on the spot, because the download
        // further down replaces the list it came from.
        const StudentRecord before = [] {
            DownloadStudents(kAccount, qm::Credentials{"larkspur", kPassword}, 0, 1);
            return *FindById(schoolRecords.studentList, 6);
        }();
        // Starts from the complete record, as the write sends every field and would blank those
        // left unset. Only the date differs from what the service already holds.
        StudentRecord reborn = before;
        // The constant is 64 bits wide and the field takes 32. The value, 1441065600, is below the
        // limit of 2147483647, so nothing is lost.
        reborn.dob = qint32(kBornFirstOfSeptember);
        ASSERT_EQ(UploadChangedStudent(qm::Credentials{"larkspur", kPassword}, reborn, 0).ok,
                  1);
        // Reads the pupil back from the service before comparing; without it the check would look
        // at the list from before the write.
        ASSERT_GT(DownloadStudents(kAccount, qm::Credentials{"larkspur", kPassword}, 0, 1), 0);
        EXPECT_EQ(FindById(schoolRecords.studentList, 6)->dob, kBornFirstOfSeptember);
    }
}

}  // namespace
