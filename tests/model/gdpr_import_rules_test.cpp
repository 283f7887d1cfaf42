// The import's rules on small records: the id maps, subject names and banks,
// section lists of both forms given the account's subject ids, pupils matched
// with and without a UPN, and how a damaged entry is told from an empty one.

#include <gtest/gtest.h>

#include <QByteArray>

#include "model/gdpr_archive_entries.h"
#include "model/gdpr_import_rules.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Looking up an unknown id stores it with the value 0, so Look changes the map and Holds(99) turns
// from false to true.
TEST(GdprImportRules, AnUnknownIdMapsToNoneAndIsRemembered) {
    GdprImportMap map;
    map.Set(12, 40);
    map.Set(-17, -17);
    EXPECT_EQ(map.Look(12), 40);
    EXPECT_EQ(map.Look(-17), -17);
    EXPECT_FALSE(map.Holds(99));
    EXPECT_EQ(map.Look(99), 0);
    EXPECT_TRUE(map.Holds(99));
    // The fallback of -1 tells a stored 0 from an id that is absent.
    EXPECT_EQ(map.Ids().value(99, -1), 0);
}

// Short names are matched as a whole, whatever their case and dots: "p.e" becomes Physical
// Education but "Pet care" stays. Other old names need not match whole, as "Humanities and more"
// becomes Humanities. Some renamed subjects also lose their bank, while "pe" keeps its own. A bank
// is trimmed, but the blanks in front of "  Maths" stay in the name.
TEST(GdprImportRules, SubjectsTakeTodaysNamesAndBanks) {
    struct Case {
        const char* name;
        const char* bank;
        const char* wantName;
        const char* wantBank;
        const char* wantLanguage;
        const char* wantCountry;
        const char* sent;  // the bank text an added subject sends
    };
    const Case cases[] = {
        {"P.E.", "", "Physical Education", "", "English", "United Kingdom", ""},
        {"p.e", "pe", "Physical Education", "pe", "English", "United Kingdom", "pe"},
        {"R.E.", "", "Religious Education", "", "English", "United Kingdom", ""},
        {"D.T", "", "Design Technology", "", "English", "United Kingdom", ""},
        {"; grid Maths", "", "Grid Maths", "", "English", "United Kingdom", ""},
        {";grid Maths", "", "Grid Maths", "", "English", "United Kingdom", ""},
        {"; GRID Maths", "", "Grid Maths", "", "English", "United Kingdom", ""},
        {"Pet care", "", "Pet care", "", "English", "United Kingdom", ""},
        {"RE Year 5", "Religious Education KS2", "RE Year 5", "Religious Education", "English", "United Kingdom",
         "Religious Education"},
        {"French", "languages,,", "French", "languages", "English", "United Kingdom",
         "languages,English,United Kingdom"},
        {"Welsh", "Languages,Welsh,Wales", "Welsh", "Languages", "Welsh", "Wales", "Languages,Welsh,Wales"},
        {"Acknowledgement slip", "english", "Acknowledgement/Return Slip", "", "English", "United Kingdom", ""},
        {"Artwork", "art", "Art and Design", "", "English", "United Kingdom", ""},
        {"Humanities and more", "history", "Humanities", "", "English", "United Kingdom", ""},
        {"  Maths", " numeracy ", "  Maths", "numeracy", "English", "United Kingdom", "numeracy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubjectRecord subject;
        NormaliseArchivedSubject(subject, QString::fromUtf8(c.name), QString::fromUtf8(c.bank));
        EXPECT_EQ(subject.name, QString::fromUtf8(c.wantName));
        EXPECT_EQ(subject.bank, QString::fromUtf8(c.wantBank));
        EXPECT_EQ(subject.language, QString::fromUtf8(c.wantLanguage));
        EXPECT_EQ(subject.country, QString::fromUtf8(c.wantCountry));
        // The languages bank is sent with its language and country, and the others as the bare
        // bank name. "languages,," therefore goes out as "languages,English,United Kingdom", the
        // two empty fields having taken their defaults.
        EXPECT_EQ(ImportedSubjectBankText(subject), QString::fromUtf8(c.sent));
    }
}

// Each record type has its own field count and its own place for the subject id. In the normal
// form the id is the second field: S keeps nine fields, G five, < and > three. In the advanced
// form it is the third field for types 0, 5, 6 and 12 and the fourth for 9 and 10. Thus
// "6,a,301,4,5,6,7,8,9" becomes "6,a,7,4,5,6,7,8", cut to eight fields. Type 3 keeps its 301
// because the number there is not translated.
TEST(GdprImportRules, SectionListsGetTheAccountsSubjectIds) {
    GdprImportMap subjects;
    subjects.Set(301, 7);
    subjects.Set(302, 8);
    // The negative id stands for itself, so a list that uses it comes out as it went in.
    subjects.Set(-17, -17);
    struct Case {
        const char* what;
        int advanced;
        const char* list;
        const char* want;
    };
    const Case cases[] = {
        {"normal S, extra fields dropped", 0, "1S,301,a,b,c,d,e,f,g,EXTRA:B", "1S,7,a,b,c,d,e,f,g:B"},
        {"normal S padded to nine fields", 0, "2s,302", "2S,8,,,,,,,"},
        {"normal < and >", 0, "0<,301,x,y:>,-17,z", "0<,7,x:>,-17,z"},
        {"normal G", 0, "1G,302,1,2,3,4", "1G,8,1,2,3"},
        {"switched off kept, unknown subject 0", 0, "1 *S,999,,,,0,0,0,60 :B", "1*S,0,,,,0,0,0,60:B"},
        {"other records unchanged, trailing colons gone", 0, "1F,300,1:P,4::", "1F,300,1:P,4"},
        {"an equal list", 0, "1S,-17,,,,0,0,0,120:B:S,-17,,,,0,0,0,80", "1S,-17,,,,0,0,0,120:B:S,-17,,,,0,0,0,80"},
        {"advanced 0 and 5", 1, "0,x,301,more:5,y,302", "0,x,7:5,y,8"},
        {"advanced 6", 1, "6,a,301,4,5,6,7,8,9", "6,a,7,4,5,6,7,8"},
        {"advanced 9 and 10", 1, "9,a,b,302,z:10,a,b,301", "9,a,b,8:10,a,b,7"},
        {"advanced 12", 1, "*12,a,302,4,5,6,7", "*12,a,8,4,5,6"},
        {"advanced others unchanged", 1, "3,keep,301:11,surface,302:", "3,keep,301:11,surface,302"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The map is handed over by reference to one call after another, so an unknown subject
        // such as 999 can be entered in it while a list is translated.
        EXPECT_EQ(TranslateImportedSectionList(QString::fromUtf8(c.list), c.advanced, subjects),
                  QString::fromUtf8(c.want));
    }
    EXPECT_EQ(subjects.Look(999), 0) << "a subject that was not imported is remembered as none";
}

// The values 0, 1 and 97 are kept whatever the list says. For 98, 99 and 120 the first record
// decides: a letter, with or without a digit before it, means the normal form 0, as in "0F,300" or
// "F,300". A bare number such as "0,x,301" means the advanced form 1, and so does an empty list.
TEST(GdprImportRules, LayoutsOfOldArchivesDecideTheirFormAgain) {
    const struct {
        int advanced;
        const char* list;
        int want;
    } cases[] = {
        {0, "0,x", 0}, {1, "1F,1", 1}, {97, "1F,1", 97}, {98, "0F,300", 0}, {99, "1f,300", 0},
        {120, "F,300", 0}, {98, "0,x,301", 1}, {98, "", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideImportedAdvanced(c.advanced, QString::fromUtf8(c.list)), c.want) << c.advanced << c.list;
}

// A UPN on either side settles the match alone: equal ones match even if all the names differ, and
// a UPN on one side only is no match. A UPN of blanks counts as none. Without UPNs the names must
// agree after trimming and without regard to case, and the birth dates too, where -1 and 0 both
// mean that no date is known.
TEST(GdprImportRules, PupilsMatchByUpnOrByNamesAndBirthDate) {
    const auto pupil = [](const char* upn, const char* knownas, const char* forename, const char* surname, int dob) {
        StudentRecord p;
        p.upn = QString::fromUtf8(upn);
        p.knownas = QString::fromUtf8(knownas);
        p.forename = QString::fromUtf8(forename);
        p.surname = QString::fromUtf8(surname);
        p.dob = dob;
        return p;
    };
    const StudentRecord archived = pupil("", "Sam", "Samuel", "Hill", 1000);
    const StudentRecord withUpn = pupil("a123", "Sam", "Samuel", "Hill", 1000);
    const struct {
        const char* what;
        StudentRecord archived;
        StudentRecord server;
        bool match;
    } cases[] = {
        {"names and date, any case and blanks", archived, pupil(" ", " sam", "SAMUEL ", "hill", 1000), true},
        {"another birth date", archived, pupil("", "Sam", "Samuel", "Hill", 2000), false},
        {"no date on either side", pupil("", "Sam", "Samuel", "Hill", -1), pupil("", "Sam", "Samuel", "Hill", 0), true},
        {"a date on one side only", pupil("", "Sam", "Samuel", "Hill", -1), archived, false},
        {"another forename", archived, pupil("", "Sam", "Samson", "Hill", 1000), false},
        {"the server has a UPN", archived, pupil("X1", "Sam", "Samuel", "Hill", 1000), false},
        {"UPN in any case", withUpn, pupil(" A123 ", "Other", "Name", "Entirely", 5), true},
        {"another UPN", withUpn, pupil("A124", "Sam", "Samuel", "Hill", 1000), false},
    };
    for (const auto& c : cases) EXPECT_EQ(ImportedPupilMatches(c.archived, c.server), c.match) << c.what;
}

// Users come with the latest login first and those who never logged in last. The dates are written
// year first, so their text order is their time order.
TEST(GdprImportRules, ListsAreSortedForTheImportKeepingEqualKeysInOrder) {
    QList<UserRecord> users(4);
    const char* logins[] = {"a", "b", "c", "d"};
    const char* last[] = {"2024-01-01 09:00:00", "", "2025-02-01 09:00:00", "2024-01-01 09:00:00"};
    for (int i = 0; i < 4; ++i) {
        users[i].login = QString::fromUtf8(logins[i]);
        users[i].weblastlogin = QString::fromUtf8(last[i]);
    }
    SortArchivedUsers(users);
    QStringList order;
    for (const UserRecord& u : users) order.append(u.login);
    // Users a and d have the same login time and stay in the order they were given, which a sort
    // that is not stable would not promise.
    EXPECT_EQ(order, (QStringList{u"c"_s, u"a"_s, u"d"_s, u"b"_s}));

    QList<StudentRecord> pupils(3);
    pupils[0].knownas = u"Zoe"_s;
    pupils[1].knownas = u"Amy"_s;
    pupils[1].surname = u"Cole"_s;
    pupils[2].knownas = u"Amy"_s;
    pupils[2].surname = u"Brook"_s;
    // Pupils go by the name they are known as, then by surname, so Brook moves ahead of Cole and
    // both come before Zoe.
    SortArchivedPupils(pupils);
    EXPECT_EQ(pupils[0].surname, u"Brook"_s);
    EXPECT_EQ(pupils[1].surname, u"Cole"_s);
    EXPECT_EQ(pupils[2].knownas, u"Zoe"_s);
}

// A missing list counts as read, since an account may simply have none. Text that does not parse
// is kept apart from JSON of the wrong shape, be it the root or the list that has the wrong type.
TEST(GdprImportRules, DamagedEntriesAreToldFromEmptyOnes) {
    const struct {
        const char* what;
        const char* entry;
        ArchivedParse want;
    } cases[] = {
        {"a list", R"({"forms":[{"id":1,"name":"Ash"}]})", ArchivedParse::kRead},
        {"no list member", R"({"status":"ok"})", ArchivedParse::kRead},
        {"not JSON", R"({"forms":[)", ArchivedParse::kNotJson},
        {"an array root", R"([{"forms":[]}])", ArchivedParse::kRootUnusable},
        {"a list that is no array", R"({"forms":{"id":1}})", ArchivedParse::kRootUnusable},
    };
    for (const auto& c : cases) {
        // The result starts as kRead, so the damaged cases pass only if the reader itself reports
        // the damage.
        ArchivedParse parse = ArchivedParse::kRead;
        ReadArchivedForms(QByteArray(c.entry), &parse);
        EXPECT_EQ(parse, c.want) << c.what;
    }
    // Number fields must hold a whole number that fits 32 bits, or nothing. 4294967337 is 2^32 +
    // 41 and would turn into 41 if it were cut to 32 bits, so it has to be refused, while
    // -2147483648 is the lowest value that fits. Quotes and commas spoil a number field such as
    // state but are ordinary content in body.
    const struct {
        const char* entry;
        bool valid;
    } paragraphs[] = {
        {"report = 5\nstate = 1\nbody = SGk\n", true},
        {"state = 1','report':'5\n", false},
        {"words = 12x\n", false},
        {"scaler = \nbody = 1','x\n", true},
        {"report = 4294967337\n", false},
        {"student = -2147483648\n", true},
    };
    for (const auto& p : paragraphs) {
        // Starts as true, so a refusal has to come from the reader.
        bool valid = true;
        ReadArchivedParagraph(QByteArray(p.entry), &valid);
        EXPECT_EQ(valid, p.valid) << p.entry;
    }
}

}  // namespace
}  // namespace qm
