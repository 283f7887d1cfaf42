/*
 * Exercises a mixed set of helpers: character filters, display texts, separated lists, record
 * lookups, list controls, personal settings and folder archives. Many of them work on shared
 * globals such as userSettings, schoolRecords, dataFolders and openArchives, so the tests put
 * these into a known state first and reset them afterwards. The control tests need a toolkit
 * window, opened before the controls are added, because controls are addressed by number alone.
 * The archive tests build a folder tree on disk, write a ZIP through slot 0 and read it back with
 * libarchive.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include "core/preference_file.h"
#include "core/state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "ui/state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "core/text_utilities.h"
#include "model/data_lookups.h"
#include "ui/list_controls.h"
#include "model/settings_colours.h"
#include "core/folder_archive.h"

namespace qm {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// ---- character filters ----

TEST(CharacterFilters, KeepTheirSetWithoutRegardToCase) {
    // The filters differ in what they keep beside letters and digits: file names keep "/", spaces,
    // brackets and dots, while layout names lose the brackets. Identifiers also lose leading
    // blanks and dashes, so those in "  --Year" go while the dash in "z-," stays.
    const struct {
        QString (*filter)(const QString&);
        const char* text;
        const char* expected;
    } cases[] = {
        {KeepNameChars, "Mr O'Neil-Smith_2", "MrONeil-Smith_2"},
        {KeepNameChars, "Zoë Ånd", "Zond"},  // accented letters are not in the set
        {KeepAlphanumeric, "Year 6-Blue_2!", "Year6Blue2"},
        {KeepFileNameChars, "Term 1/Report (draft)*?.pdf", "Term 1/Report (draft)pdf"},
        {KeepLayoutNameChars, "Term 1/Report (draft)", "Term 1/Report draft"},
        {KeepIdentifierChars, "  --Year 6, Blue", "Year 6, Blue"},
        {KeepIdentifierChars, "!!x(y)_z-,", "xy_z-,"},
        {KeepIdentifierChars, "--- ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.filter(U(c.text)), U(c.expected)) << c.text;
}

TEST(CharacterFilters, CountLettersAndDigits) {
    EXPECT_EQ(CountLetters(U("abc123")), 3);
    EXPECT_EQ(CountDigits(U("abc123")), 3);
    EXPECT_EQ(CountLetters(U("ÉéAZ")), 2);  // accented letters count as neither
    EXPECT_EQ(CountDigits(U("٣٤5")), 1);     // only 0 to 9
    EXPECT_EQ(CountLetters(QString()), 0);
}

TEST(CharacterFilters, FirstSymbolInExactCase) {
    // The result is the symbol itself, or empty when there is none. Text order decides: in "cost
    // £5 or $6" the pound sign comes first.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain words", ""},
        {"don't", ""},  // the apostrophe is allowed
        {"say \"hi\"", "\""},
        {"cost £5 or $6", "£"},
        {"a€b", "€"},
        {"back\\slash/", "\\"},
        {"x§y±", "§"},
        {"e-mail_x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FindFirstSymbol(U(c.text)), U(c.expected)) << c.text;
}

// ---- display texts ----

TEST(DisplayTexts, Durations) {
    const QString zero = QStringLiteral("none");
    // 125 splits into 2 minutes and 5 seconds. Whole minutes drop the seconds but keep the blank
    // after the word, as in "1 minute ", and minutes are not gathered into hours, so 3600 reads
    // "60 mins ". Zero and negative times give the caller's own text.
    const struct {
        qint64 seconds;
        int longWords;
        const char* expected;
    } cases[] = {
        {0, 1, "none"},       {-5, 0, "none"},
        {1, 1, "1 second"},   {59, 0, "59 secs"},
        {60, 1, "1 minute "}, {61, 0, "1 min 1 sec"},
        {125, 1, "2 minutes 5 seconds"}, {125, 0, "2 mins 5 secs"},
        {3600, 0, "60 mins "},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.seconds, zero, c.longWords), U(c.expected)) << c.seconds;
}

TEST(DisplayTexts, ByteSizes) {
    // Each unit is 1024 of the one before, shown with at most three decimals: 1025 / 1024 =
    // 1.00098 becomes 1.001. One byte below a megabyte is still 1023.999 KB.
    const struct {
        double size;
        const char* expected;
    } cases[] = {
        {0, "0 bytes"},
        {-3, "0 bytes"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1025, "1.001 KB"},
        {1048575, "1023.999 KB"},
        {1048576, "1 MB"},
        {1572864, "1.5 MB"},
        {1073741824.0 * 3.25, "3.25 GB"},
        {1099511627776.0, "1 TB"},
        {1099511627776.0 * 2048, "2048 TB"},  // stays in TB
    };
    for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.size), U(c.expected)) << c.size;
}

TEST(DisplayTexts, PickTextAndByteStrings) {
    EXPECT_EQ(PickText(1, U("pupil"), U("pupils")), U("pupil"));
    EXPECT_EQ(PickText(0, U("pupil"), U("pupils")), U("pupils"));
    EXPECT_EQ(PickText(-1, U("pupil"), U("pupils")), U("pupils"));
    EXPECT_EQ(GetByteStringLength("abc\0def"), 3);
    EXPECT_EQ(GetByteStringLength(""), 0);
    EXPECT_EQ(GetByteStringLength(nullptr), 0);
}

TEST(DisplayTexts, DisplayNameFollowsTheSortSetting) {
    // FormatDisplayName takes its order from this global, so the test starts from defaults and
    // puts them back at the end.
    userSettings = UserSettings();
    userSettings.SortStudents = 0;
    EXPECT_EQ(FormatDisplayName(U("Ann"), U("Lee")), U("Ann Lee"));
    EXPECT_EQ(FormatDisplayName(U("Ann"), U("  ")), U("Ann"));
    userSettings.SortStudents = 3;
    EXPECT_EQ(FormatDisplayName(U("Ann"), U("Lee")), U("Lee, Ann"));
    EXPECT_EQ(FormatDisplayName(U("Ann"), QString()), U("Ann"));
    userSettings = UserSettings();
}

TEST(Paths, TrailingSlash) {
    // An empty path turns into "/", the root on Unix, so a caller with an unset folder has to
    // check for that before adding the slash.
    EXPECT_EQ(AddTrailingSlash(QString()), U("/"));
    EXPECT_EQ(AddTrailingSlash(U("/data")), U("/data/"));
    EXPECT_EQ(AddTrailingSlash(U("/data/")), U("/data/"));
}

// ---- separated lists ----

TEST(SeparatedLists, SectionListFields) {
    // Fields count from 0. An index outside the list and an empty field both give an empty text,
    // so the result alone cannot tell them apart.
    EXPECT_EQ(GetSectionListField(U("a:b:c"), 0), U("a"));
    EXPECT_EQ(GetSectionListField(U("a:b:c"), 2), U("c"));
    EXPECT_EQ(GetSectionListField(U("a:b:c"), 3), QString());
    EXPECT_EQ(GetSectionListField(U("a:b:c"), -1), QString());
    EXPECT_EQ(GetSectionListField(U("a::c"), 1), QString());
}

TEST(SeparatedLists, ReplaceListField) {
    // An empty value removes the field, insert puts the value in front of it, and an index past
    // the end appends without filler fields: 5 in a list of three gives "a:b:c:x". Inserting an
    // empty value adds nothing.
    const struct {
        const char* list;
        qint64 index;
        const char* value;
        int insert;
        const char* expected;
    } cases[] = {
        {"a:b:c", 1, "x", 0, "a:x:c"},
        {"a:b:c", 1, "", 0, "a:c"},
        {"a:b:c", 1, "x", 1, "a:x:b:c"},
        {"a:b:c", 5, "x", 0, "a:b:c:x"},
        {"a:b:c", 5, "", 0, "a:b:c"},
        {"a:b:c", 2, "", 0, "a:b"},
        {"a:b::", 0, "z", 0, "z:b"},  // trailing empty fields disappear
        {"", 0, "x", 0, "x"},
        {"a", 0, "", 1, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceListField(U(c.list), c.index, U(c.value), c.insert), U(c.expected))
            << c.list << " " << c.index << " " << c.value << " " << c.insert;
}

TEST(SeparatedLists, ReplaceSeparatedField) {
    const QString esc(QChar(27));
    // Fields count from 1 here, unlike in ReplaceListField, and a lone escape character drops the
    // field. A number outside the list changes nothing: with three fields, 0 and 4 both return
    // "a,b,c". An empty list still has a field 1 to fill.
    const struct {
        const char* list;
        qint64 field;
        QString value;
        const char* separator;
        const char* expected;
    } cases[] = {
        {"a,b,c", 2, esc, ",", "a,c"},
        {"a,b,c", 1, esc, ",", "b,c"},
        {"a,b,c", 3, esc, ",", "a,b,"},  // the separator before a dropped last field stays
        {"a,b,c", 2, U("x"), ",", "a,x,c"},
        {"a,b,c", 0, U("x"), ",", "a,b,c"},
        {"a,b,c", 4, U("x"), ",", "a,b,c"},
        {"one\rtwo", 2, U("2"), "\r", "one\r2"},
        {"", 1, U("x"), "\n", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceSeparatedField(U(c.list), c.field, c.value, U(c.separator)), U(c.expected))
            << c.list << " " << c.field;
}

TEST(SeparatedLists, GroupSlots) {
    teacherGroups.reset();
    // Slots count from 0 and each ends with a bar, so slot 2 of an empty list has two bars before
    // its name and eight after.
    SetGroupSlot(2, U("Set A"));
    EXPECT_EQ(teacherGroups.groupNames, U("||Set A||||||||"));  // ten slots, ten bars
    SetGroupSlot(9, U("Last"));
    SetGroupSlot(0, U("First"));
    EXPECT_EQ(teacherGroups.groupNames, U("First||Set A|||||||Last|"));
    SetGroupSlot(2, QString());
    EXPECT_EQ(teacherGroups.groupNames, U("First|||||||||Last|"));
    teacherGroups.groupNames = U("a|b|c|d|e|f|g|h|i|j|k|l|");  // extra slots are cut
    SetGroupSlot(1, U("B"));
    EXPECT_EQ(teacherGroups.groupNames, U("a|B|c|d|e|f|g|h|i|j|"));
    teacherGroups.reset();
}

// ---- lookups ----

TEST(Lookups, ReportAndSubjectFieldsWithoutDisturbingTheList) {
    schoolRecords.reset();
    // Two records share id 7. The name takes the list size before the append, so they are Report 1
    // and Report 2, and the lookup must return the earlier one.
    for (qint32 id : {4, 7, 7}) {
        ReportRecord report;
        report.id = id;
        report.name = U("Report ") + QString::number(schoolRecords.reportList.size());
        schoolRecords.reportList.append(report);
    }
    SubjectRecord maths;
    maths.id = 12;
    maths.name = U("!Maths");
    maths.bank = U("Numeracy");
    maths.exportNumber = 3;
    schoolRecords.subjectList.append(maths);

    // A caller walking a shared copy keeps walking the same storage.
    const QList<ReportRecord> walking = schoolRecords.reportList;
    // The copy shares its storage with reportList, as Qt lists do until one is changed. A lookup
    // that used non-const access would make reportList detach, and its constData would no longer
    // equal this pointer.
    const ReportRecord* before = walking.constData();
    EXPECT_EQ(GetReportNameById(7), U("Report 1"));  // the first record with the id
    EXPECT_EQ(GetReportNameById(99), U("- - -"));
    EXPECT_EQ(schoolRecords.reportList.constData(), before);

    // The code is the subject's exportNumber, with 0 for an unknown id, while the text lookups
    // answer "- - -".
    EXPECT_EQ(GetSubjectCodeById(12), 3);
    EXPECT_EQ(GetSubjectCodeById(13), 0);
    EXPECT_EQ(GetSubjectBankById(12), U("Numeracy"));
    EXPECT_EQ(GetSubjectBankById(13), U("- - -"));
    schoolRecords.reset();
}

// ---- list controls ----

class ListControls : public ::testing::Test {
protected:
    static constexpr int kWin = 3;
    enum : int { cList = 901, cMulti = 902, cTree = 903, cCombo = 904, cButton = 905, cEmpty = 906 };
    // Four controls get the same three rows; cButton and cEmpty stay without items for the cases
    // that expect an empty mask.
    void SetUp() override {
        using namespace tk;
        ASSERT_TRUE(OpenWindow(kWin, 600, 400, U("Lists"), 0));
        const auto at = [](int y) { return Place{kWin, 4, y, 300, 60}; };
        AddList(cList, at(4));
        AddMultiList(cMulti, at(70), {U("Name"), U("Form"), U("Year")}, {100, 100, 100}, kMultiSelect);
        AddTree(cTree, at(140));
        AddDropDown(cCombo, at(210));
        AddButton(cButton, at(280), U("Ok"));
        AddList(cEmpty, at(340));
        for (const char* row : {"one", "two", "three"}) {
            AddItem(cList, U(row));
            AddItem(cMulti, U(row) + U("\tF\tY"));
            AddTreeItem(cTree, 0, U(row));
            AddItem(cCombo, U(row));
        }
    }
    void TearDown() override { tk::CloseWindow(kWin); }
};

TEST_F(ListControls, SetItemLinesFillsColumns) {
    // A line count of 0 takes as many lines as the text has. Here that is two, so the third column
    // keeps its "Y".
    SetItemLines(cMulti, 1, U("Ann\n7B\n"), 0);  // trailing LF: two lines
    EXPECT_EQ(tk::ItemText(cMulti, 1), U("Ann\t7B\tY"));
    SetItemLines(cMulti, 2, U("Bo"), 3);  // missing lines blank their columns
    EXPECT_EQ(tk::ItemText(cMulti, 2), U("Bo\t\t"));
    // The count of 2 covers the first two columns. The TAB is turned into a space, since in a
    // row's text it would start a new column.
    SetItemLines(cMulti, 0, U("a\tb\nc"), 2);  // a TAB stays inside its column
    EXPECT_EQ(tk::CellText(cMulti, 0, 0), U("a b"));
    EXPECT_EQ(tk::CellText(cMulti, 0, 1), U("c"));
    SetItemLines(cList, 0, U("first\nsecond"), 0);
    EXPECT_EQ(tk::ItemText(cList, 0), U("first"));
    SetItemLines(cList, 9, U("nothing"), 0);  // row out of range
    SetItemLines(999, 0, U("nothing"), 0);    // no such control
    EXPECT_EQ(tk::ItemCount(cList), 3);
}

TEST_F(ListControls, SelectionCountAndMask) {
    tk::SetItemState(cList, 1, tk::kRowSelected);
    tk::SetItemState(cMulti, 0, tk::kRowSelected);
    tk::SetItemState(cMulti, 2, tk::kRowSelected);
    tk::SetItemState(cTree, 2, tk::kRowSelected);
    // The mask has one character per row, "." for selected and a space otherwise: rows 0 and 2 of
    // three give ". .". The combo box has three items but no selection to report, so its mask is
    // three spaces.
    const struct {
        int gadget;
        int count;
        const char* mask;
    } cases[] = {
        {cList, 1, " . "},
        {cMulti, 2, ". ."},
        {cTree, 1, "  ."},
        {cCombo, 0, "   "},  // not a list: spaces only
        {cButton, 0, ""},    // no items
        {cEmpty, 0, ""},
        {999, 0, ""},  // missing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountSelectedItems(c.gadget), c.count) << c.gadget;
        EXPECT_EQ(GetSelectionMask(c.gadget), U(c.mask)) << c.gadget;
    }
}

// ---- settings and the search history ----

class PersonalFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        dataFolders.reset();
        // The slash is part of the value because file names are appended to it directly.
        dataFolders.userFolder = folder.path() + U("/");
        path = dataFolders.userFolder + U("personal.txt");
    }
    void TearDown() override {
        dataFolders.reset();
        tk::CloseWindow(kWin);
    }
    // The file closes when the local QFile goes out of scope, so the text is written out before
    // the code under test opens it. A failed ASSERT leaves this helper, not the calling test.
    void WriteFile(const char* text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QStringList Items(int n) {
        QStringList items;
        for (int i = 0; i < tk::ItemCount(n); ++i) items << tk::ItemText(n, i);
        return items;
    }
    static constexpr int kWin = 4;
    QTemporaryDir folder;
    QString path;
};

TEST_F(PersonalFile, StringSettingIsWrittenAtOnceIntoItsGroup) {
    // One setting exists and one is new: the first must be replaced, the second added, both under
    // Settings and with Searches untouched.
    WriteFile("[Searches]\ns0=maths\n[Settings]\nLastLevel=2b\n");
    ASSERT_TRUE(WriteStringSetting(U("LastLevel"), U("3a")));
    ASSERT_TRUE(WriteStringSetting(U("LastFavourite"), U("Targets")));
    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, path));
    PreferenceGroup(file, U("Settings"));
    EXPECT_EQ(ReadPreferenceString(file, U("LastLevel")), U("3a"));
    EXPECT_EQ(ReadPreferenceString(file, U("LastFavourite")), U("Targets"));
    PreferenceGroup(file, U("Searches"));
    EXPECT_EQ(ReadPreferenceString(file, U("s0")), U("maths"));

    dataFolders.userFolder.clear();  // before sign-in there is no file to write
    EXPECT_FALSE(WriteStringSetting(U("LastLevel"), U("1c")));
}

TEST_F(PersonalFile, SearchHistoryInFileOrder) {
    // Only the searches group counts, and its name matches in either case. Values lose their outer
    // blanks, and the order is that of the lines, not of the key numbers, so s1 comes before s0;
    // the repeated s1 gives a second entry.
    WriteFile("[Settings]\ns9=not a search\n[searches]\ns1= second \ns0=\tfirst\ns1=again\n[Other]\ns2=no\n");
    ASSERT_TRUE(tk::OpenWindow(kWin, 300, 200, U("Main"), 0));
    ASSERT_TRUE(tk::AddList(49, tk::Place{kWin, 0, 0, 200, 100}));
    tk::AddItem(49, U("old entry"));
    LoadSearchHistory();
    EXPECT_EQ(Items(49), (QStringList{U("second"), U("first"), U("again")}));

    QFile::remove(path);  // no file: the list is emptied
    LoadSearchHistory();
    EXPECT_EQ(tk::ItemCount(49), 0);
}

TEST_F(PersonalFile, SearchHistoryWithoutItsListDoesNothing) {
    WriteFile("[Searches]\ns0=x\n");
    LoadSearchHistory();
    EXPECT_FALSE(tk::ControlExists(49));
}

TEST(SetupWizard, SchoolPageFilledOnlyWhenItsWindowExists) {
    setupWizardSchool.reset();
    setupWizardSchool.name = U("Hillside");
    setupWizardSchool.address = U("1 Road\rTown");
    setupWizardSchool.telephone = U("01234");
    setupWizardSchool.website = U("hillside.example.org");
    setupWizardSchool.email = U("office@hillside.example.org");
    setupWizardSchool.sessions = 1;
    FillSetupWizardSchoolPage();  // no window 60 yet: nothing happens

    ASSERT_TRUE(tk::OpenWindow(60, 500, 400, U("Setup"), 0));
    // FillSetupWizardSchoolPage finds its controls by number: 223 takes the name, 226 the website,
    // 227 the e-mail address and 228 the sessions setting.
    for (int n = 223; n <= 227; ++n) tk::AddTextField(n, tk::Place{60, 4, 4 + (n - 223) * 30, 300, 25}, QString());
    tk::AddCheckBox(228, tk::Place{60, 4, 200, 300, 25}, U("Sessions"));
    FillSetupWizardSchoolPage();
    EXPECT_EQ(tk::GetText(223), U("Hillside"));
    EXPECT_EQ(tk::GetText(226), U("hillside.example.org"));
    EXPECT_EQ(tk::GetText(227), U("office@hillside.example.org"));
    EXPECT_EQ(tk::GetState(228), 1);
    tk::CloseWindow(60);
    setupWizardSchool.reset();
}

// ---- archives ----

// Entry path -> content of a ZIP file, read with libarchive.
QMap<QString, QByteArray> ReadZip(const QString& path) {
    QMap<QString, QByteArray> entries;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    // ADD_FAILURE marks the test as failed and carries on, so an unreadable file cannot pass for
    // an archive with no entries. The handle is freed after its error text has been read.
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 16384) != ARCHIVE_OK) {
        ADD_FAILURE() << archive_error_string(a);
        archive_read_free(a);
        return entries;
    }
    // libarchive owns the entry and reuses it at the next header, so it is not freed here and its
    // path is copied out within the loop.
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        QByteArray data;
        char buffer[4096];
        for (la_ssize_t got; (got = archive_read_data(a, buffer, sizeof buffer)) > 0;) data.append(buffer, got);
        // QMap keeps its keys sorted, so the expected lists are in path order and not in archive
        // order.
        entries.insert(QString::fromUtf8(archive_entry_pathname_utf8(entry)), data);
    }
    archive_read_free(a);
    return entries;
}

class FolderArchive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(out.isValid());
        root = data.path() + U("/");
        // The tree mixes plain files with ones classed as secrets, pupil data or both, and with
        // things left out whatever is asked for: the LibCurl32 folder, an empty folder and links.
        Put("licenses.txt", "accounts");
        Put("proxy.txt", "Password=secret");
        Put("personal notes é.txt", "ünïcode");
        Put("HILL01/local.txt", "[Last]");
        Put("HILL01/getstudents.json", "{}");
        Put("HILL01/getdetails.json", "{\"openaikey\":\"k\"}");
        Put("HILL01/ann/personal.txt", "[Settings]");
        Put("HILL01/ann/istack.txt", "[1]");
        Put("HILL01/ann/backups/12.000", "text");
        Put("HILL01/ann/statements/favourites.txt", "L\tGeneral");
        Put("data/7/getdocuments.json", "{}");
        Put("LibCurl32/curl.dll", "binary");
        Put("packages/files.txt", "files");
        QDir(root).mkpath(U("empty"));
        QFile::link(root + U("licenses.txt"), root + U("linked.txt"));
        QFile::link(root + U("HILL01"), root + U("linked folder"));
        openArchives.reset();
    }
    void TearDown() override { openArchives.reset(); }
    void Put(const char* relative, const QByteArray& content) {
        const QString path = root + U(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative;
        file.write(content);
    }
    QMap<QString, QByteArray> Archive(int content, const QString& prefix = QString()) {
        const QString zip = out.path() + U("/backup.zip");
        EXPECT_TRUE(CreateZipArchive(0, zip));
        added = AddFolderToArchive(root, prefix, content);
        // The archive has to be closed before it is read, because a ZIP's directory is written at
        // its end.
        EXPECT_TRUE(CloseZipArchive(0));
        // A backup can hold secrets, so the file must not be readable by the group or by other
        // users.
        EXPECT_EQ(QFileInfo(zip).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        return ReadZip(zip);
    }
    QTemporaryDir data, out;
    QString root;
    qint64 added = 0;
};

TEST_F(FolderArchive, PlainFilesOnlyByDefault) {
    const QMap<QString, QByteArray> entries = Archive(kArchivePlainFiles);
    EXPECT_EQ(entries.keys(), (QStringList{U("HILL01/ann/personal.txt"), U("HILL01/ann/statements/favourites.txt"),
                                           U("licenses.txt"), U("packages/files.txt"), U("personal notes é.txt")}));
    EXPECT_EQ(added, entries.size());
    EXPECT_EQ(entries.value(U("personal notes é.txt")), QByteArray("ünïcode"));
    EXPECT_EQ(entries.value(U("HILL01/ann/statements/favourites.txt")), QByteArray("L\tGeneral"));
}

TEST_F(FolderArchive, CallerAsksForSecretsAndPupilData) {
    // The two classes are bits and are joined with |; the prefix goes in front of each path inside
    // the archive and does not change which files are chosen.
    const QMap<QString, QByteArray> all = Archive(kArchiveSecrets | kArchivePupilData, U("backup/"));
    const QStringList expected = {
        U("backup/HILL01/ann/backups/12.000"), U("backup/HILL01/ann/istack.txt"),
        U("backup/HILL01/ann/personal.txt"),   U("backup/HILL01/ann/statements/favourites.txt"),
        U("backup/HILL01/getdetails.json"),    U("backup/HILL01/getstudents.json"),
        U("backup/HILL01/local.txt"),          U("backup/data/7/getdocuments.json"),
        U("backup/licenses.txt"),              U("backup/packages/files.txt"),
        U("backup/personal notes é.txt"),      U("backup/proxy.txt"),
    };
    EXPECT_EQ(all.keys(), expected);  // never libcurl32, links or the empty folder

    // A file goes in only if all its classes were asked for. getdetails.json belongs to both, so
    // asking for pupil data alone is not enough for it.
    const QMap<QString, QByteArray> pupilOnly = Archive(kArchivePupilData);
    EXPECT_TRUE(pupilOnly.contains(U("HILL01/getstudents.json")));
    EXPECT_FALSE(pupilOnly.contains(U("HILL01/getdetails.json")));  // it carries the school's keys too
    EXPECT_FALSE(pupilOnly.contains(U("proxy.txt")));
}

TEST_F(FolderArchive, ArchiveInsideTheFolderLeavesItselfOut) {
    // The archive lies in the very folder that is walked while it is open, so the walk meets the
    // file being written.
    const QString zip = root + U("support.zip");
    ASSERT_TRUE(CreateZipArchive(0, zip));
    AddFolderToArchive(root, QString());
    ASSERT_TRUE(CloseZipArchive(0));
    const QMap<QString, QByteArray> entries = ReadZip(zip);
    EXPECT_TRUE(entries.contains(U("licenses.txt")));
    EXPECT_FALSE(entries.contains(U("support.zip")));
}

TEST_F(FolderArchive, NothingHappensWithoutAnOpenArchiveOrFolder) {
    EXPECT_EQ(AddFolderToArchive(root, QString()), 0);
    EXPECT_FALSE(CloseZipArchive(0));
    EXPECT_FALSE(CreateZipArchive(0, out.path() + U("/missing/folder/x.zip")));
    // Slots are numbered from 0, so kArchiveSlots itself is already one too many.
    EXPECT_FALSE(CreateZipArchive(kArchiveSlots, out.path() + U("/x.zip")));

    const QString zip = out.path() + U("/empty.zip");
    ASSERT_TRUE(CreateZipArchive(0, zip));
    EXPECT_EQ(AddFolderToArchive(QString(), QString()), 0);  // never the file system's root
    EXPECT_EQ(AddFolderToArchive(root + U("no such folder/"), QString()), 0);
    ASSERT_TRUE(CloseZipArchive(0));
    EXPECT_TRUE(ReadZip(zip).isEmpty());
}

TEST(ArchiveClasses, ByFileNameAndFolder) {
    // Case does not matter, as Local.txt shows, and both file name and folders count:
    // "data/12/77.txt" is pupil data because of its folder, whereas "data.txt" is plain. A file
    // with both classes has both bits set.
    const struct {
        const char* path;
        int kind;
    } cases[] = {
        {"proxy.txt", kArchiveSecrets},
        {"ACC/Local.txt", kArchiveSecrets},
        {"ACC/last.json", kArchiveSecrets | kArchivePupilData},
        {"ACC/getdetails.json", kArchiveSecrets | kArchivePupilData},
        {"ACC/getstudents.json", kArchivePupilData},
        {"ACC/user/undo.txt", kArchivePupilData},
        {"ACC/user/redo.txt", kArchivePupilData},
        {"ACC/user/istack.bak", kArchivePupilData},
        {"ACC/user/backups/3.004", kArchivePupilData},
        {"data/12/77.txt", kArchivePupilData},
        {"preview.pdf", kArchivePupilData},
        {"ACC/user/personal.txt", kArchivePlainFiles},
        {"licenses.txt", kArchivePlainFiles},
        {"data.txt", kArchivePlainFiles},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyArchiveFile(U(c.path)), c.kind) << c.path;
}

}  // namespace
}  // namespace qm
