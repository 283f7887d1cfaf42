// The download pattern against the stand-in on loopback: which lists are
// asked for, which come from the caches, and what a failure leaves behind.

#include "download_test_support.h"

#include "core/http_status.h"
#include "core/preference_file.h"
#include "model/school_details.h"
#include "model/statement_bank_records.h"
#include "model/statement_banks_state.h"
#include "model/signed_in.h"
#include "support/upward_stand_ins.h"

#include <QFile>

using namespace qm;
using download_test::DownloadFixture;
using download_test::kAccount;
using download_test::kPassword;

namespace {

// Teachers are listed by their full name, so they need a helper of their own beside NamesOf. The
// list order is kept, because the sort checks depend on it.
QStringList Names(const QList<UserRecord>& users) {
    QStringList out;
    for (const UserRecord& u : users) out << u.fullname;
    return out;
}

// Serves the lists whose records have a name member, and likewise keeps their order.
template <typename List>
QStringList NamesOf(const List& list) {
    QStringList out;
    for (const auto& record : list) out << record.name;
    return out;
}

// Position i in the result is position i in the pupil list, so an index found here can be used
// there.
QList<qint32> StudentIds() {
    QList<qint32> out;
    for (const StudentRecord& s : schoolRecords.studentList) out << s.id;
    return out;
}

// The parts of the model a sign-in fills, as one comparable text.
QString ModelSnapshot() {
    QStringList parts;
    parts << schoolDetails.name << QString::number(schoolDetails.report);
    parts << Names(schoolRecords.userList).join(',') << NamesOf(schoolRecords.formList).join(',')
          << NamesOf(schoolRecords.profileList).join(',') << NamesOf(schoolRecords.subjectList).join(',')
          << NamesOf(schoolRecords.reportList).join(',');
    // Pupil 7, Ann Lee, with document 101 gives "7:Ann Lee/101". Forename and surname are filled
    // in by one call, so a percent sign in the forename cannot be taken for the place of the
    // surname.
    for (const StudentRecord& s : schoolRecords.studentList)
        parts << QStringLiteral("%1:%2 %3/%4").arg(s.id).arg(s.forename, s.surname).arg(s.documentId);
    // Sorted, so that two snapshots of the same documents agree whatever order the map hands out
    // its keys.
    QStringList documents = reportContent.documentMap.keys();
    documents.sort();
    parts << documents.join(',');
    for (const ImageRecord& image : reportContent.imageTable) {
        // The first id of 0 ends the used slots; what lies behind it is not part of the model.
        if (image.id == 0) break;
        parts << image.name;
    }
    parts << signedIn.userAccess << signedIn.userPastAccess << teacherGroups.groupNames;
    return parts.join('|');
}

// Fails only where a name is strictly less than the one before it. Equal neighbours such as
// "apple" and "Apple" pass, and so do lists with no entry or one.
bool IsSortedWithoutCase(const QStringList& names) {
    for (qsizetype i = 1; i < names.size(); ++i)
        if (LessWithoutCase(names[i], names[i - 1])) return false;
    return true;
}

}  // namespace

TEST_F(DownloadFixture, SignInFillsEveryListInOrderAndSorted) {
    const auto counts = SignIn();
    // Without a valid sign-in the counts below mean nothing, so the test stops here and prints the
    // refusal.
    ASSERT_EQ(counts.validated, 1) << counts.refusal.toStdString();
    EXPECT_EQ(Commands(), (std::vector<std::string>{"validate", "getdetails", "getusers", "getforms", "getprofiles",
                                                    "getstudents", "getsubjects", "getreports", "getdocuments",
                                                    "getimages"}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();

    EXPECT_EQ(counts.details, 1);
    EXPECT_EQ(schoolDetails.name, "Larkspur Primary School");
    // 19 characters is the length on which stamps are compared.
    EXPECT_EQ(listStamps.studentsStamp.size(), 19);

    EXPECT_EQ(counts.users, 5);
    EXPECT_TRUE(IsSortedWithoutCase(Names(schoolRecords.userList)));
    EXPECT_EQ(counts.forms, 4);
    EXPECT_TRUE(IsSortedWithoutCase(NamesOf(schoolRecords.formList)));
    EXPECT_EQ(counts.profiles, 4);
    EXPECT_TRUE(IsSortedWithoutCase(NamesOf(schoolRecords.profileList)));

    // Pupils come in the order of their sort keys (the name, by default); the
    // deleted one is not served.
    EXPECT_EQ(counts.students, 30);
    QStringList sortKeys;
    for (const StudentRecord& s : schoolRecords.studentList) sortKeys << s.sortKey;
    EXPECT_TRUE(IsSortedWithoutCase(sortKeys));
    // An empty key at the top of the list would pass the order check, so it is ruled out
    // separately.
    EXPECT_FALSE(sortKeys.contains(QString()));
    // At least one pupil must have no UPN and one must have the known-as name. A blank optional
    // field may not cost a pupil the place in the list.
    bool withoutUpn = false;
    bool knownAs = false;
    for (const StudentRecord& s : schoolRecords.studentList) {
        withoutUpn = withoutUpn || s.upn.isEmpty();
        knownAs = knownAs || s.knownas == "Lottie";
    }
    EXPECT_TRUE(withoutUpn);
    EXPECT_TRUE(knownAs);

    // The school's subjects among the built-in ones, one name order.
    EXPECT_EQ(counts.subjects, 3);
    EXPECT_TRUE(IsSortedWithoutCase(NamesOf(schoolRecords.subjectList)));
    // The count covers the school's own three subjects, while the list also holds the built-in
    // ones and is therefore longer.
    EXPECT_GT(schoolRecords.subjectList.size(), 3);
    EXPECT_TRUE(NamesOf(schoolRecords.subjectList).contains("Spanish Club"));

    EXPECT_EQ(counts.reports, 3);
    // Report sets are not in name order: Summer 2024 stands before Spring 2025, so the exact
    // sequence is compared.
    EXPECT_EQ(NamesOf(schoolRecords.reportList), (QStringList{"Summer 2024", "Spring 2025", "!Winter 2023"}));
    EXPECT_EQ(schoolRecords.currentReportId, 41);
    EXPECT_EQ(counts.documents, 13);
    // The pupils learnt their documents of the shown report set.
    const QList<qint32> ids = StudentIds();
    // The list is ordered by sort key, so the pupil with the lowest id can stand anywhere and the
    // position has to be searched for.
    const qsizetype firstServed = std::min_element(ids.begin(), ids.end()) - ids.begin();
    EXPECT_EQ(schoolRecords.studentList[firstServed].documentId, 101);

    EXPECT_EQ(counts.images, 9);
    QStringList imageNames;
    // Only the first counts.images slots are read; going through the whole table would bring
    // unused slots into the order check.
    for (int i = 0; i < counts.images; ++i) imageNames << reportContent.imageTable[size_t(i)].name;
    EXPECT_TRUE(IsSortedWithoutCase(imageNames));

    // The signed-in teacher's own record.
    EXPECT_EQ(signedIn.userFormId, 11);
    EXPECT_EQ(signedIn.userAccess, "");
    EXPECT_EQ(signedIn.userPastAccess, "*");
    EXPECT_EQ(teacherGroups.groupNames, "Phonics,1,3,7|");
    EXPECT_TRUE(teacherLists.favouritesText.contains("reads with expression"));
    // The copy taken at sign-in and the live text agree as long as nothing has been edited.
    EXPECT_EQ(teacherLists.favouritesAtSignIn, teacherLists.favouritesText);
}

TEST_F(DownloadFixture, UnchangedStampsSendNothingButValidateAndReadEveryCache) {
    ASSERT_EQ(SignIn().validated, 1);
    // Taken before the restart, as the state the second sign-in has to reproduce.
    const QString first = ModelSnapshot();

    Restart();
    const auto counts = SignIn();
    ASSERT_EQ(counts.validated, 1);
    // With no list command sent, the counts and the snapshot below cannot come from a new reply.
    EXPECT_EQ(Commands(), std::vector<std::string>{"validate"});
    EXPECT_EQ(counts.users, 5);
    EXPECT_EQ(counts.students, 30);
    EXPECT_EQ(counts.documents, 13);
    EXPECT_EQ(ModelSnapshot(), first);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(DownloadFixture, AnotherTeachersPupilEditFetchesOnlyThePupils) {
    ASSERT_EQ(SignIn().validated, 1);
    Mutate("students", 5, "surname", "Reyes-Rahman");

    Restart();
    ASSERT_EQ(SignIn().validated, 1);
    // The details carry the moved stamp, so they come first, then only the pupils.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"validate", "getdetails", "getstudents"}));
    // Without this flag the loop would pass even if pupil 5 were missing from the list.
    bool seen = false;
    for (const StudentRecord& s : schoolRecords.studentList) {
        if (s.id != 5) continue;
        seen = true;
        EXPECT_EQ(s.surname, "Reyes-Rahman");
    }
    EXPECT_TRUE(seen);

    // A third sign-in shows that the new stamp was stored along with the list; otherwise
    // getstudents would be sent again.
    Restart();
    ASSERT_EQ(SignIn().validated, 1);
    EXPECT_EQ(Commands(), std::vector<std::string>{"validate"});
}

TEST_F(DownloadFixture, ForceFetchesEvenWhenNothingChanged) {
    ASSERT_EQ(SignIn().validated, 1);
    using Downloader = int (*)(const QString&, const qm::Credentials&, int, int);
    // These eight downloads share one signature and fit in a table. The documents need a report
    // set and take their options differently, so they are checked after the loop.
    const struct {
        const char* command;
        Downloader download;
    } rows[] = {
        {"getdetails", DownloadDetails},   {"getusers", DownloadUsers},       {"getforms", DownloadForms},
        {"getprofiles", DownloadProfiles}, {"getstudents", DownloadStudents}, {"getsubjects", DownloadSubjects},
        {"getreports", DownloadReports},   {"getimages", DownloadImages},
    };
    for (const auto& row : rows) {
        // Cleared once for each row, not between the two calls: the count is 0 after the unforced
        // call and must be exactly 1 after the forced one.
        hub->ClearLog();
        // Without force the call still returns a positive count, although it sends no request: the
        // list comes from the cache.
        EXPECT_GT(row.download(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 0), 0) << row.command;
        EXPECT_EQ(CountOf(row.command), 0u) << row.command << " without force";
        EXPECT_GT(row.download(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0) << row.command;
        EXPECT_EQ(CountOf(row.command), 1u) << row.command << " with force";
    }
    hub->ClearLog();
    EXPECT_EQ(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, 41, {.force = true}), 13);
    EXPECT_EQ(CountOf("getdocuments"), 1u);
}

TEST_F(DownloadFixture, OfflineSignInFillsTheSameModelFromTheCaches) {
    ASSERT_EQ(SignIn().validated, 1);
    const QString online = ModelSnapshot();

    Restart();
    // The second argument is the login mode, and 1 means offline.
    const auto counts = SignIn("jpatel", 1);
    ASSERT_EQ(counts.validated, 1) << counts.refusal.toStdString();
    // The loop allows for no command at all as well as for validate; anything else would be a list
    // fetched while offline.
    for (const std::string& command : Commands()) EXPECT_EQ(command, "validate");
    EXPECT_EQ(ModelSnapshot(), online);

    // Offline, a moved stamp still reads the cache: nothing else can be had.
    Mutate("forms", 11, "name", "3P (Mr Patel)");
    Restart();
    ASSERT_EQ(SignIn("jpatel", 1).validated, 1);
    // The snapshot holds the form names, so the renamed form would show here if it had been
    // fetched.
    EXPECT_EQ(ModelSnapshot(), online);
}

TEST_F(DownloadFixture, OfflineWithoutACacheSaysSoAndKeepsTheList) {
    // There is no sign-in in this test, so it sets the offline mode and the cache folder itself.
    startupState.loginMode = 1;
    SetAccountCacheFolder(kAccount);
    // One teacher and one form are put in by hand, so that a failed download has something it
    // could wrongly clear.
    UserRecord kept;
    kept.id = 77;
    kept.fullname = "Kept Teacher";
    schoolRecords.userList = {kept};
    FormRecord form;
    form.name = "Kept form";
    schoolRecords.formList = {form};

    EXPECT_EQ(DownloadUsers(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 0), 0);
    // This call asks with force, but force does not lead to a request when offline: it ends in the
    // same message, and the log stays empty.
    EXPECT_EQ(DownloadForms(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
    EXPECT_EQ(Messages(), (QStringList{"Cannot open JSON data.", "Cannot open JSON data."}));
    ASSERT_EQ(schoolRecords.userList.size(), 1);
    EXPECT_EQ(schoolRecords.userList.first().fullname, "Kept Teacher");
    EXPECT_EQ(schoolRecords.formList.first().name, "Kept form");
    EXPECT_TRUE(hub->Log().empty());
}

TEST_F(DownloadFixture, FailuresShowTheirMessageAndLeaveListStampAndCache) {
    ASSERT_EQ(SignIn().validated, 1);
    const QStringList formsBefore = NamesOf(schoolRecords.formList);
    const QByteArray cacheBefore = [this] {
        QFile f(CachePath("getforms"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A cache file that could not be opened would read as empty and make the later comparison
    // worthless.
    ASSERT_FALSE(cacheBefore.isEmpty());
    // The service moved the forms' stamp; the failed fetch must not record it.
    Mutate("forms", 12, "name", "4M (Mrs Morgan)");
    // Brings the moved stamp into listStamps, while the stored stamp is still the older one. From
    // here on DownloadForms sends a request without being forced.
    ASSERT_EQ(DownloadDetails(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 1);

    const struct {
        const char* name;
        const char* mode;
        int count;
        const char* text;
        int status;
        QString shown;  // what the warning must contain; empty: nothing shown
    } rows[] = {
        {"HTTP 404", "http", -1, "gone", 404, HttpStatusBody("404")},
        {"no usable reply", "html", -1, "", 0, QString()},
        {"not JSON", "truncated", -1, "", 0, "Cannot open JSON data.\r\r"},
        {"refused", "statustext", -1, "Report set is locked by the office.", 0, "Report set is locked by the office."},
        {"not an object", "array", -1, "", 0, "Problem with the JSON file returned by Quillhub."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Faults and messages are both reset, so a row sees only its own failure.
        hub->ClearFaults();
        recorded.messages.clear();
        AddFault("getforms", row.mode, row.count, row.text, row.status);
        EXPECT_EQ(DownloadForms(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 0), 0);
        EXPECT_EQ(NamesOf(schoolRecords.formList), formsBefore);
        if (row.shown.isEmpty()) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
        } else {
            ASSERT_EQ(Messages().size(), 1);
            // Only a part is compared, since the warning may hold more than the row's text, such
            // as the place of a parse error.
            EXPECT_TRUE(Messages().first().contains(row.shown)) << Messages().first().toStdString();
        }
        QFile f(CachePath("getforms"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The cache must be the same byte for byte; a half-written or bad reply would otherwise
        // turn up at the next start.
        EXPECT_EQ(f.readAll(), cacheBefore);
        // 1 means that the stored stamp still differs from the service's, so the next call tries
        // again. Storing the stamp after a failure would leave the old list in use with nothing to
        // show that it is out of date.
        EXPECT_EQ(HasSyncStampChanged(0, "forms", listStamps.formsStamp), 1);
    }
    // The parse error names where the reply broke.
    hub->ClearFaults();
    recorded.messages.clear();
    AddFault("getforms", "truncated", 1);
    DownloadForms(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 0);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().contains(" at line ")) << Messages().first().toStdString();

    // Once the service answers again the new list comes in and its stamp is kept.
    hub->ClearFaults();
    // No force is needed: the stamp was never recorded during the failures, so the list still
    // counts as changed.
    EXPECT_EQ(DownloadForms(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 0), 4);
    EXPECT_TRUE(NamesOf(schoolRecords.formList).contains("4M (Mrs Morgan)"));
    // 0 means that the stored stamp has caught up with the service's.
    EXPECT_EQ(HasSyncStampChanged(0, "forms", listStamps.formsStamp), 0);
}

TEST_F(DownloadFixture, StampsAreComparedOnTheirFirstNineteenCharactersOnBothSides) {
    ASSERT_EQ(SignIn().validated, 1);
    const QString stamp = listStamps.formsStamp;
    ASSERT_EQ(stamp.size(), 19);
    const struct {
        const char* name;
        // Extra text after the 19th character is cut off, so a stamp followed by " ; Spring 2025"
        // equals the bare one. Outer blanks must go before the cut: two leading blanks would
        // otherwise push the last two characters out of the comparison.
        QString stored;
        // The later-second row changes index 18, the last character compared: a 9 becomes 8 and
        // anything else becomes 9, so the two sides are certain to differ.
        QString server;
        bool requested;
    } rows[] = {
        {"same stamp", stamp, stamp, false},
        {"stored with a report name", stamp + " ; Spring 2025", stamp, false},
        {"case and blanks", "  " + stamp.toUpper() + " ", " " + stamp + "\t", false},
        {"longer on both sides", stamp + ".250", stamp + ".999", false},
        {"server longer only", stamp, stamp + "1", false},
        {"a later second", stamp, QString(stamp).replace(18, 1, stamp[18] == '9' ? "8" : "9"), true},
        {"nothing stored", QString(), stamp, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row, because a row that fetches the list also stores a new stamp.
        ASSERT_TRUE(WritePreferenceKey(LocalFilePath(), "Sync", "forms", row.stored));
        listStamps.formsStamp = row.server;
        hub->ClearLog();
        // Cache and service both give four forms, so only the log can tell which of them was used.
        EXPECT_EQ(DownloadForms(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 0), 4);
        EXPECT_EQ(CountOf("getforms"), row.requested ? 1u : 0u);
    }
}

TEST_F(DownloadFixture, TeacherRecordFeedsOnlyTheSignedInTeachersGlobals) {
    // User 2 is the teacher who signs in and user 3 is someone else; only the first of these edits
    // may reach the globals.
    Mutate("users", 2, "spelling", "Larkspur\rPhonics");
    Mutate("users", 3, "groups", "Someone else's group|");
    int groupRefreshes = 0;
    int userCombos = 0;
    qm_test::StandInDownloadViews views;
    // The callback refers to both counters, so they are declared before the views and outlive
    // them. Each comparison adds 1 when it matches and 0 otherwise.
    views.showAgain = [&](DownloadedList list) {
        groupRefreshes += list == DownloadedList::TeacherGroups;
        userCombos += list == DownloadedList::Users;
    };
    // Has to come before the sign-in, or the refreshes would go uncounted.
    views.Install();
    // With this as the only entry, the favourites bank is sure to be at index 0 below.
    bankLists.statementBankList = {FavouritesBankEntry()};

    ASSERT_EQ(SignIn().validated, 1);
    // Once each: a refresh for every teacher in the list would give five.
    EXPECT_EQ(groupRefreshes, 1);
    EXPECT_EQ(userCombos, 1);
    EXPECT_TRUE(teacherLists.favouritesText.startsWith("T\tEnglish"));
    // The favourites bank lists what the service keeps.
    EXPECT_EQ(bankLists.statementBankList[0].text, teacherLists.favouritesText.toUtf8());
    // The size counts UTF-8 bytes, not characters; an accented letter such as é counts as two.
    EXPECT_EQ(bankLists.statementBankList[0].textSize, teacherLists.favouritesText.toUtf8().size());
    // The groups are still the signed-in teacher's own, so the edit to user 3 was passed over.
    EXPECT_EQ(teacherGroups.groupNames, "Phonics,1,3,7|");
    // The dictionary is not loaded here: the words wait for it.
    EXPECT_EQ(spellingState.userSpelling, "Larkspur\rPhonics");
    EXPECT_EQ(teacherLists.spellingAtSignIn, "Larkspur\rPhonics");
}

// Each failed download of a sign-in shows one warning at once, in the order
// of the downloads, and the others carry on.
TEST_F(DownloadFixture, FailedDownloadsOfASignInWarnInTheirOrder) {
    AddFault("getusers", "http", -1, "busy", 503);
    AddFault("getforms", "statustext", -1, "Account suspended.");
    const download_test::SignInCounts counts = SignIn();
    EXPECT_EQ(counts.users, 0);
    EXPECT_EQ(counts.forms, 0);
    // Pupils are fetched after teachers and forms, so a count here shows that two failures did not
    // stop the sign-in.
    EXPECT_GT(counts.students, 0);
    const QChar esc(kHeadlineSeparator);
    // An HTTP error is shown as a headline, the separator and the text for its status, whereas a
    // refusal is shown in the service's own words.
    const QString unavailable = QStringLiteral("Network system message:") + esc + HttpStatusBody("503");
    EXPECT_EQ(recorded.Texts(), (QStringList{unavailable, "Account suspended."}));
    for (const auto& message : recorded.messages) {
        EXPECT_EQ(message.kind, test::Recorded::Shown);
        EXPECT_EQ(message.notice.style, kMessageWarning);
    }
}

TEST_F(DownloadFixture, DetailsRefusedKeepTheSchoolAndStillRefreshFontColours) {
    ASSERT_EQ(SignIn().validated, 1);
    schoolDetails.fonts[kReportFont].colour = 12345;  // stale, recomputed after every call
    AddFault("getdetails", "statustext", 1, "Account suspended.");
    // Forced, so that the request is sent and meets the fault although the stamps have not
    // changed.
    EXPECT_EQ(DownloadDetails(kAccount, qm::Credentials{"jpatel", kPassword}, 0, 1), 0);
    EXPECT_EQ(Messages(), QStringList{"Account suspended."});
    EXPECT_EQ(schoolDetails.name, "Larkspur Primary School");
    // Any value other than the stale one will do; the test asks only whether the colour was worked
    // out again after a refusal.
    EXPECT_NE(schoolDetails.fonts[kReportFont].colour, 12345);
}
