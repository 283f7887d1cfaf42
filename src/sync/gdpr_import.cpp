/*
 * Copies the lists of an account archive into the signed-in account, one step for each call of
 * RunGdprImportStep. A typical list step writes the records that the account lacks or holds
 * differently, downloads the list again, and maps archive ids to the account's ids. Later steps
 * translate their references through those maps, so the order of the steps matters. The run object
 * carries the archive, the maps, the log and the step number from call to call. A failed write is
 * logged and counted, and the import goes on.
 */
#include "sync/gdpr_import.h"

#include <QLatin1Char>

#include "core/core_state.h"
#include "core/json.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "net/net_state.h"
#include "net/session_folders.h"
#include "sync/gdpr_import_reports.h"
#include "sync/import_writes.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "sync/school_details_writes.h"
#include "sync/sync_state.h"

namespace qm {

namespace {

constexpr int kNoBar = 0;
// Each list is asked for again after its writes, even if its stamp says current, because the ids
// of new records are needed for the maps.
constexpr int kForced = 1;

// The Missing line of a list that is not in the archive.
void LogMissing(GdprImportRun& run, GdprEntryKind kind) {
    run.Line(GdprEntryFaultLine(kind, GdprEntryFault::kMissing), -1);
}

// The result points into the list itself, so it must not be used after the list changes; null when
// nothing matches.
template <typename Record, typename Same>
const Record* FirstWhere(const QList<Record>& list, Same same) {
    for (const Record& record : list)
        if (same(record)) return &record;
    return nullptr;
}

// Names are compared by their ImportKey, and the first match wins: two archived records with equal
// keys are mapped to the same account record.
template <typename Record>
const Record* FirstNamed(const QList<Record>& list, const QString& name) {
    const QString key = ImportKey(name);
    return FirstWhere(list, [&key](const Record& r) { return ImportKey(r.name) == key; });
}

// ---- step 0 ----

void FindAdministrator(GdprImportRun& run) {
    run.Line(QStringLiteral("Searching for user called '") + run.archiveName + QStringLiteral("'."));
    if (!run.archive.hasUsers) {
        LogMissing(run, GdprEntryKind::kUsers);
        // Without a user list there is nobody to look for, and the import carries on with the
        // other lists.
        ++run.step;
        return;
    }
    if (run.archive.administrator < 0) {
        run.Mark(false);
        run.Line(QStringLiteral("Unable to find admin user."), -1);
        // The step number stays at 0 here, so the subjects are not reached.
        run.stopped = true;
        return;
    }
    // Step 5 recognises the administrator by login, so it does not depend on the order the users
    // have now.
    SortArchivedUsers(run.archive.users);
    run.Mark(true);
    ++run.step;
}

// ---- step 1 ----

void ImportSubjects(GdprImportRun& run) {
    run.Line(QStringLiteral("Importing subjects:"));
    GdprImportMap& map = run.maps.subjects;
    // Emptied first, as in the other list steps, so no id from an earlier run is left in the map.
    map.Clear();
    if (run.archive.hasSubjects) {
        QList<SubjectRecord>& subjects = run.archive.subjects;
        // A hidden subject's mark is left out on both sides when looking for
        // one to create: the account's subject of that name, hidden or not,
        // is never made a second time.
        const auto unmarked = [](QString name) {
            if (name.startsWith(QLatin1Char('!'))) name.remove(0, 1);
            return ImportKey(name);
        };
        for (SubjectRecord& subject : subjects) {
            // The subject is changed in the archive itself, because the mapping loop below
            // compares the name and bank as they stand after this loop.
            NormaliseArchivedSubject(subject, subject.name, subject.bank);
            const QString name = unmarked(subject.name);
            const QString bank = ImportKey(subject.bank);
            const SubjectRecord* match = FirstWhere(schoolRecords.subjectList, [&](const SubjectRecord& s) {
                // A subject archived without a bank is matched by name alone. It then takes over
                // the bank of its match, since the mapping loop requires equal banks and would not
                // find it otherwise.
                return unmarked(s.name) == name && (bank.isEmpty() || ImportKey(s.bank) == bank);
            });
            if (match) {
                if (subject.bank.isEmpty()) subject.bank = match->bank;
                continue;
            }
            run.Line(QStringLiteral("  Adding: ") + subject.name);
            run.Written(UploadNewSubject(run.credentials, subject.name, ImportedSubjectBankText(subject),
                                          kNoBar));
        }
        DownloadSubjects(run.credentials.user, run.credentials, kNoBar, kForced);
        // Mapped by the name as written, mark and all: a subject the account
        // hides takes none of the archive's sections.
        for (const SubjectRecord& subject : subjects) {
            const QString name = ImportKey(subject.name);
            const QString bank = ImportKey(subject.bank);
            // If the archive has "!Art" and the account "Art", the loop above finds a match and
            // creates nothing, while this comparison keeps the mark and leaves the archived
            // subject unmapped.
            const SubjectRecord* match = FirstWhere(schoolRecords.subjectList, [&](const SubjectRecord& s) {
                return ImportKey(s.name) == name && ImportKey(s.bank) == bank;
            });
            if (match) map.Set(subject.id, match->id);
        }
    } else {
        // The step does not return here as others do: the built-in subjects still have to be
        // mapped for the layouts' section lists.
        LogMissing(run, GdprEntryKind::kSubjects);
    }
    // Built-in subjects are the same on every account.
    for (const SubjectRecord& s : schoolRecords.subjectList)
        if (s.id < 0) map.Set(s.id, s.id);
    run.EndStep();
}

// ---- step 2 ----

QList<ImageRecord> ImagesInUse() {
    // The records are copied, so the list taken before the uploads stays as it was, whatever
    // happens to imageTable afterwards. The first record with id 0 ends the list.
    QList<ImageRecord> images;
    for (const ImageRecord& image : std::as_const(reportContent.imageTable)) {
        if (image.id == 0 || images.size() > kImageSlots) break;
        images.append(image);
    }
    return images;
}

// Both name and checksum must agree: an account image of the same name with other contents does
// not match, and the archived one is added beside it.
const ImageRecord* SameImage(const QList<ImageRecord>& table, const ImageRecord& image) {
    const QString name = ImportKey(image.name);
    return FirstWhere(table, [&](const ImageRecord& i) { return ImportKey(i.name) == name && i.crc == image.crc; });
}

// Works on the archive's own entry, because ImportImages looks it up again by name and checksum
// after the download. If the list says checksum 5 but the image's record says 7, and the account
// holds 7, the entry is set to 7, nothing is sent, and the later lookup finds the account's image.
void AddImage(GdprImportRun& run, ImageRecord& image, const QList<ImageRecord>& before) {
    ImageRecord record;
    const GdprEntryFault fault = ReadGdprImageRecord(run.reader, image.id, record);
    // The list may carry an older checksum than the image's own record: the
    // account may hold the image as the record has it.
    if (fault == GdprEntryFault::kNone) {
        ImageRecord current = image;
        current.crc = record.crc;
        if (SameImage(before, current)) {
            image.crc = record.crc;
            return;
        }
    }
    run.Line(QStringLiteral("  Adding: ") + image.name);
    switch (fault) {
    case GdprEntryFault::kNone: break;
    case GdprEntryFault::kRoot: return;
    case GdprEntryFault::kMissing: run.Line(QStringLiteral("Unable to find image."), -1); return;
    case GdprEntryFault::kMemory: run.Line(QStringLiteral("Unable to allocate memory for image."), -1); return;
    case GdprEntryFault::kUnpack: run.Line(QStringLiteral("Unable to decompress image data."), -1); return;
    default: run.Line(QStringLiteral("Cannot open image JSON data."), -1); return;
    }
    image.crc = record.crc;
    image.offsetx = record.offsetx;
    image.offsety = record.offsety;
    image.resizex = record.resizex;
    image.resizey = record.resizey;
    // There is no picture to send, so the line is marked done here instead of by Written.
    if (record.graphic.isEmpty()) {
        run.Mark(true);
        return;
    }
    // The picture data goes into a temporary copy, so the archive's list does not hold every
    // picture sent until the import ends.
    ImageRecord sent = image;
    sent.graphic = record.graphic;
    run.Written(UploadNewImage(run.credentials, sent, kNoBar));
}

void ImportImages(GdprImportRun& run) {
    run.Line(QStringLiteral("Importing images:"));
    GdprImportMap& map = run.maps.images;
    map.Clear();
    if (!run.archive.hasImages) {
        LogMissing(run, GdprEntryKind::kImages);
        ++run.step;
        return;
    }
    const QList<ImageRecord> before = ImagesInUse();
    for (ImageRecord& image : run.archive.images)
        if (!SameImage(before, image)) AddImage(run, image, before);
    DownloadImages(run.credentials.user, run.credentials, kNoBar, kForced);
    // Taken afresh after the download, since images just uploaded have ids here that the earlier
    // list could not contain.
    const QList<ImageRecord> after = ImagesInUse();
    for (const ImageRecord& image : run.archive.images)
        if (const ImageRecord* match = SameImage(after, image)) map.Set(image.id, match->id);
    run.EndStep();
}

// ---- step 3 ----

void ImportLayouts(GdprImportRun& run) {
    run.Line(QStringLiteral("Importing layouts:"));
    GdprImportMap& map = run.maps.layouts;
    map.Clear();
    if (!run.archive.hasLayouts) {
        LogMissing(run, GdprEntryKind::kLayouts);
        ++run.step;
        return;
    }
    for (ProfileRecord& layout : run.archive.layouts) {
        // Decided before the translation, which takes the flag as an argument to read the section
        // list.
        layout.advanced = DecideImportedAdvanced(layout.advanced, layout.sectionlist);
        // Needs the subject map of step 1. The translated list is kept in the archive's record, so
        // the comparison below sets like against like: both lists then name the account's
        // subjects.
        layout.sectionlist = TranslateImportedSectionList(layout.sectionlist, layout.advanced, run.maps.subjects);
        if (const ProfileRecord* match = FirstNamed(schoolRecords.profileList, layout.name)) {
            // The section list alone decides whether a layout of the same name is written again.
            if (match->sectionlist == layout.sectionlist) continue;
            run.Line(QStringLiteral("  Updating: ") + layout.name);
            ProfileRecord sent = layout;
            // The update is addressed by the account's id; the archived id means nothing to the
            // service.
            sent.id = match->id;
            run.Written(UploadChangedProfile(run.credentials, sent, kNoBar));
        } else {
            run.Line(QStringLiteral("  Adding: ") + layout.name);
            run.Written(UploadNewProfile(run.credentials, layout, kNoBar));
        }
    }
    DownloadProfiles(run.credentials.user, run.credentials, kNoBar, kForced);
    for (const ProfileRecord& layout : run.archive.layouts)
        if (const ProfileRecord* match = FirstNamed(schoolRecords.profileList, layout.name))
            map.Set(layout.id, match->id);
    run.EndStep();
}

// ---- step 4 ----

// The account's id of the form an archived form names as its next: found by
// the name that form has in the archive; 0 for none, -1 while that form is
// not on the account yet.
qint32 NextOnAccount(const QList<FormRecord>& archived, qint32 next) {
    if (next == 0) return 0;
    const FormRecord* named = FirstWhere(archived, [next](const FormRecord& f) { return f.id == next; });
    // An id that no archived form carries counts as having no next form.
    if (!named) return 0;
    const FormRecord* there = FirstNamed(schoolRecords.formList, named->name);
    return there ? there->id : -1;
}

void RelinkForms(GdprImportRun& run) {
    bool written = false;
    for (const FormRecord& form : run.archive.forms) {
        // A form that has no id on the account, for instance because its upload failed, cannot be
        // linked and is passed over.
        if (form.next_id == 0 || run.maps.forms.Look(form.id) == 0) continue;
        const qint32 id = run.maps.forms.Look(form.id);
        const qint32 next = run.maps.forms.Look(form.next_id);
        const FormRecord* there = FirstWhere(schoolRecords.formList, [id](const FormRecord& f) { return f.id == id; });
        if (!there || there->next_id == next) continue;
        // Starts from the account's record and not the archived one, so the link is the only field
        // this pass changes.
        FormRecord f = *there;
        f.next_id = next;
        run.Line(QStringLiteral("  2nd pass update: ") + f.name);
        run.Written(UploadChangedForm(run.credentials, f, kNoBar));
        written = true;
    }
    // The forms were downloaded just before this pass, so they are fetched again only when a link
    // was written.
    if (written) DownloadForms(run.credentials.user, run.credentials, kNoBar, kForced);
}

void ImportForms(GdprImportRun& run) {
    run.Line(QStringLiteral("Importing [forms]:"));
    GdprImportMap& map = run.maps.forms;
    map.Clear();
    if (!run.archive.hasForms) {
        LogMissing(run, GdprEntryKind::kForms);
        ++run.step;
        return;
    }
    const QList<FormRecord>& archived = run.archive.forms;
    for (const FormRecord& form : archived) {
        // References are translated in a copy; the archived form keeps its own ids, which
        // NextOnAccount and the second pass still look up.
        FormRecord f = form;
        f.profile_id = run.maps.layouts.Look(form.profile_id);
        f.profile1_id = run.maps.layouts.Look(form.profile1_id);
        f.profile2_id = run.maps.layouts.Look(form.profile2_id);
        f.image_id = run.maps.images.Look(form.image_id);
        const qint32 next = NextOnAccount(archived, form.next_id);
        if (const FormRecord* match = FirstNamed(schoolRecords.formList, form.name)) {
            // A next form not on the account yet is linked by the second pass.
            f.next_id = next < 0 ? match->next_id : next;
            // All these fields already hold account ids, so an unchanged form is not sent again. A
            // link still waiting for its form was set to the account's own value above and causes
            // no write by itself.
            if (match->profile_id == f.profile_id && match->profile1_id == f.profile1_id &&
                match->profile2_id == f.profile2_id && match->next_id == f.next_id && match->year == f.year &&
                match->image_id == f.image_id && match->matched == f.matched)
                continue;
            run.Line(QStringLiteral("  Updating: ") + f.name);
            f.id = match->id;
            run.Written(UploadChangedForm(run.credentials, f, kNoBar));
        } else {
            // Suppose forms 1 and 2 are both new and 1 names 2 as its next. NextOnAccount gives -1
            // for form 1, so it is sent with 0. After the download the map may hold 1 as 41 and 2
            // as 42, and RelinkForms then writes form 41 with next form 42.
            f.next_id = qMax(next, 0);
            run.Line(QStringLiteral("  Adding: ") + f.name);
            run.Written(UploadNewForm(run.credentials, f, kNoBar));
        }
    }
    DownloadForms(run.credentials.user, run.credentials, kNoBar, kForced);
    for (const FormRecord& form : archived)
        if (const FormRecord* match = FirstNamed(schoolRecords.formList, form.name)) map.Set(form.id, match->id);
    // Runs only after the map is complete, as it looks up both ends of each link there.
    RelinkForms(run);
    run.EndStep();
}

// ---- step 5 ----

void AddTeacher(GdprImportRun& run, const UserRecord& u) {
    run.Line(QStringLiteral("  Adding: ") + u.fullname);
    const auto create = [&run, &u](const QString& login) {
        // The new teacher's password is made here and never shown or kept:
        // the administrator gives each teacher a new one.
        const QString password = GeneratePassword(0);
        // Without a password nothing is sent, and the attempt counts as failed with an empty
        // reason.
        if (password.isEmpty()) return RequestResult::Failed(QString());
        UserRecord sent = u;
        sent.login = login;
        return CreateImportedUser(run.credentials, sent, password, kNoBar);
    };
    // Any failure of the first attempt, such as a login already in use, leads to one more try
    // under a login with three digits added: "asmith" and 7 give "asmith007". Each try makes its
    // own password. Only the last result is logged, so a first refusal that the second try
    // overcomes leaves no trace.
    RequestResult result = create(u.login);
    if (!result) {
        const int suffix = SecureRandomIndex(1000);
        // When no random number could be had, the first failure stands.
        if (suffix >= 0) result = create(u.login + QStringLiteral("%1").arg(suffix, 3, 10, QLatin1Char('0')));
    }
    run.Written(result);
}

// An archived teacher written over the one the account knows as `login`:
// the import never renames, and sends an existing teacher's e-mail address
// empty.
UserRecord Unrenamed(const UserRecord& u, const QString& login) {
    UserRecord sent = u;
    sent.login = login;
    sent.email.clear();
    return sent;
}

// The login is not compared: the import never renames, so a teacher made
// under another login would be written again at every import.
bool SameTeacher(const UserRecord& server, const UserRecord& u) {
    return server.fullname == u.fullname && server.form_id == u.form_id &&
           server.image_id == u.image_id && server.access == u.access && server.pastAccess == u.pastAccess &&
           server.subjects == u.subjects &&
           server.students == u.students && server.censor == u.censor && server.banks == u.banks &&
           server.groups == u.groups && server.spelling == u.spelling && server.favourites == u.favourites;
}

void ImportTeachers(GdprImportRun& run) {
    GdprImportMap& map = run.maps.users;
    map.Clear();
    if (!run.archive.hasUsers) {
        // The Missing line for the users was already logged in step 0.
        ++run.step;
        return;
    }
    for (UserRecord u : run.archive.users) {
        // The loop variable is a copy, so the archived users keep the archive's ids. The lookups
        // need the maps of steps 2 and 4.
        u.form_id = run.maps.forms.Look(u.form_id);
        u.image_id = run.maps.images.Look(u.image_id);
        u.avatar_id = run.maps.images.Look(u.avatar_id);
        // The archive's administrator becomes this account's administrator, written under the
        // account code whatever the login was in the archive, and without first comparing the two.
        if (ImportKey(u.login) == run.archiveName) {
            run.Line(QStringLiteral("  Updating admin: ") + u.fullname);
            run.Written(UpdateImportedUser(run.credentials, run.accountCode, Unrenamed(u, run.accountCode), QString(),
                                            kNoBar));
            continue;
        }
        const QString name = ImportKey(u.fullname);
        const UserRecord* match =
            FirstWhere(schoolRecords.userList, [&name](const UserRecord& s) { return ImportKey(s.fullname) == name; });
        if (!match) {
            AddTeacher(run, u);
            continue;
        }
        if (SameTeacher(*match, u)) continue;
        run.Line(QStringLiteral("  Updating: ") + u.fullname);
        // Written under the login this account knows the teacher by: the
        // archived one may name another teacher here, or nobody.
        run.Written(UpdateImportedUser(run.credentials, match->login, Unrenamed(u, match->login), QString(), kNoBar));
    }
    DownloadUsers(run.credentials.user, run.credentials, kNoBar, kForced);
    // Users are mapped by full name and not by login, because AddTeacher may have created one
    // under a changed login.
    for (const UserRecord& u : run.archive.users) {
        const QString name = ImportKey(u.fullname);
        if (const UserRecord* match = FirstWhere(schoolRecords.userList,
                                                 [&name](const UserRecord& s) { return ImportKey(s.fullname) == name; }))
            map.Set(u.id, match->id);
    }
    // This step logs no heading, and each line it logs is marked by its write. EndStep would have
    // no open line of its own to close.
    ++run.step;
}

// ---- step 6 ----

void ImportReports(GdprImportRun& run) {
    run.Line(QStringLiteral("Importing reports:"));
    GdprImportMap& map = run.maps.reports;
    map.Clear();
    if (!run.archive.hasReports) {
        LogMissing(run, GdprEntryKind::kReports);
        ++run.step;
        return;
    }
    for (const ReportRecord& report : run.archive.reports) {
        if (const ReportRecord* match = FirstNamed(schoolRecords.reportList, report.name)) {
            // A report set that already has this layout number is not written. An update carries
            // the archive's spelling of the name, which can differ from the account's although the
            // keys are equal.
            if (match->layout_id == report.layout_id) continue;
            run.Line(QStringLiteral("  Updating: ") + report.name);
            run.Written(UploadChangedReport(run.credentials, match->id, report.name, report.layout_id, kNoBar));
        } else {
            run.Line(QStringLiteral("  Adding: ") + report.name);
            run.Written(UploadNewReport(run.credentials, report.name, report.layout_id, kNoBar));
        }
    }
    // Step 7 needs the new report ids to translate the report set named in the school details.
    DownloadReports(run.credentials.user, run.credentials, kNoBar, kForced);
    for (const ReportRecord& report : run.archive.reports)
        if (const ReportRecord* match = FirstNamed(schoolRecords.reportList, report.name))
            map.Set(report.id, match->id);
    run.EndStep();
}

// ---- step 7 ----

void ImportDetails(GdprImportRun& run) {
    run.Line(QStringLiteral("Importing details:"));
    if (!run.archive.hasDetails) {
        LogMissing(run, GdprEntryKind::kDetails);
        ++run.step;
        return;
    }
    // The archive carries no AI key: the account keeps its own.
    const QString key = schoolDetails.openaikey;
    // Copied before the archive's details are read over schoolDetails.
    const QString organisation = schoolDetails.openaiorg;
    JsonDocument root;
    JsonError error;
    if (ParseJson(run.archive.details, root, error)) ReadSchoolDetails(root, QString());
    // Key and organisation are restored together, so an organisation is not paired with a key from
    // elsewhere.
    if (schoolDetails.openaikey.isEmpty()) {
        schoolDetails.openaikey = key;
        schoolDetails.openaiorg = organisation;
    }
    // The details just read name a report set, two users and an image by archive ids, which is why
    // this step comes after the images, teachers and reports.
    schoolDetails.report = run.maps.reports.Look(schoolDetails.report);
    schoolDetails.headteacher = run.maps.users.Look(schoolDetails.headteacher);
    schoolDetails.deputyhead = run.maps.users.Look(schoolDetails.deputyhead);
    schoolDetails.image = run.maps.images.Look(schoolDetails.image);
    // The service's data was replaced: every part is sent, whatever it held.
    detailsOnService.reset();
    // The four writes run in the order listed, and a failure does not hold back those after it.
    const RequestResult results[] = {
        UploadSchoolDetails(run.credentials, kNoBar),
        UploadLocalSubjects(run.credentials, schoolDetails.vsubjects, kNoBar),
        UploadGrades(run.credentials, kNoBar),
        UploadBanks(run.credentials, kNoBar),
    };
    // Written is not used here because it marks the last line for a success as well: a good result
    // after a bad one would turn the logged reason into a line marked done. As it is, EndStep
    // marks the heading done when nothing failed.
    for (const RequestResult& result : results) {
        if (result) continue;
        ++run.failedWrites;
        run.Mark(false);
        run.Line(QStringLiteral("  ") + result.reason, -1);
    }
    DownloadDetails(run.credentials.user, run.credentials, kNoBar, kForced);
    run.EndStep();
}

// ---- step 8 ----

bool SamePupil(const StudentRecord& s, const StudentRecord& p) {
    // Decides whether a pupil already matched needs writing. The form, layout and image ids of the
    // archived side must be translated first, or unchanged pupils would look different.
    return s.upn == p.upn && s.forename == p.forename && s.knownas == p.knownas && s.surname == p.surname &&
           SameBirthDate(s.dob, p.dob) && s.gender == p.gender && s.form_id == p.form_id && s.profile_id == p.profile_id &&
           s.year_id == p.year_id && s.image_id == p.image_id && s.email == p.email && s.copies == p.copies;
}

// Identity is settled by ImportedPupilMatches and not by SamePupil, so a pupil whose details
// changed can be updated instead of added again.
const StudentRecord* MatchingPupil(const StudentRecord& pupil) {
    return FirstWhere(schoolRecords.studentList,
                      [&pupil](const StudentRecord& s) { return ImportedPupilMatches(pupil, s); });
}

void ImportPupils(GdprImportRun& run) {
    run.Line(QStringLiteral("Importing [students]:"));
    GdprImportMap& map = run.maps.pupils;
    map.Clear();
    if (!run.archive.hasPupils) {
        LogMissing(run, GdprEntryKind::kPupils);
        ++run.step;
        return;
    }
    SortArchivedPupils(run.archive.pupils);
    for (const StudentRecord& pupil : run.archive.pupils) {
        // The references are translated in a copy, and the archived pupil keeps its own id for the
        // map below.
        StudentRecord p = pupil;
        p.form_id = run.maps.forms.Look(pupil.form_id);
        p.profile_id = run.maps.layouts.Look(pupil.profile_id);
        p.image_id = run.maps.images.Look(pupil.image_id);
        const QString name = StudentListName(&p);  // the forename where no known-as name
        if (const StudentRecord* match = MatchingPupil(p)) {
            if (SamePupil(*match, p)) continue;
            run.Line(QStringLiteral("  Updating: ") + name);
            StudentRecord changed = p;
            // The matched pupil's id replaces the archived one, so that the write goes to the
            // account's record.
            changed.id = match->id;
            run.Written(UploadChangedStudent(run.credentials, changed, kNoBar));
        } else {
            run.Line(QStringLiteral("  Adding: ") + name);
            run.Written(UploadNewStudent(run.credentials, p, kNoBar));
        }
    }
    // Pupils added above have no known id until this download; the map is filled from the fresh
    // list.
    DownloadStudents(run.credentials.user, run.credentials, kNoBar, kForced);
    for (const StudentRecord& pupil : run.archive.pupils)
        if (const StudentRecord* match = MatchingPupil(pupil)) map.Set(pupil.id, match->id);
    run.EndStep();
}

}  // namespace

// A mark of 1 stands for done, -1 for failed or a reason, and 0 for a line still open.
void GdprImportRun::Line(const QString& text, int mark) { log.append({text, mark}); }

// Closes a line that is still open, such as the heading of a step that had nothing to write. If
// the last line already has a mark from Written or a Missing line, that mark is kept.
void GdprImportRun::EndStep() {
    if (!log.isEmpty() && log.last().mark == 0) Mark(true);
    ++step;
}

// Marks the last line of the log, so the caller must log the line about a record just before its
// write, with no other line between them. The reason for a failure follows as a line of its own.
void GdprImportRun::Written(const RequestResult& result) {
    Mark(result.ok);
    if (result) return;
    ++failedWrites;
    Line(QStringLiteral("  ") + result.reason, -1);
}

void GdprImportRun::Mark(bool ok) {
    if (log.isEmpty()) return;
    log.last().mark = ok ? 1 : -1;
    // Keeps the lowest index whose mark was changed: with five lines in the log, marking the last
    // gives 4, but an earlier value of 2 stays.
    firstChanged = qMin(firstChanged, int(log.size()) - 1);
}

void SetArchiveKey(const QString& archiveName) {
    // An empty key clears the buffer, so the key of an archive used before does not remain in it.
    const QByteArray key = KeyTextBytes(archiveName);
    if (key.isEmpty()) archiveKeyBuffer.reset();
    else archiveKeyBuffer.store(key);
}

// Each step function moves run.step on by itself, so the caller calls again until the step is
// kGdprImportDone. The stopped flag is not looked at here: after a failed search for the
// administrator another call would just repeat step 0.
void RunGdprImportStep(GdprImportRun& run) {
    switch (run.step) {
    case 0: FindAdministrator(run); return;
    case 1: ImportSubjects(run); return;
    case 2: ImportImages(run); return;
    case 3: ImportLayouts(run); return;
    case 4: ImportForms(run); return;
    case 5: ImportTeachers(run); return;
    case 6: ImportReports(run); return;
    case 7: ImportDetails(run); return;
    case 8: ImportPupils(run); return;
    case kGdprImportDocuments: ImportGdprDocuments(run); return;
    case kGdprImportParagraphs: ImportGdprParagraphs(run); return;
    // Any other step number, including one past the last step, ends the import.
    default: run.step = kGdprImportDone; return;
    }
}

}  // namespace qm
