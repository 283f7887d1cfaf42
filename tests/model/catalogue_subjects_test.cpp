/*
 * Checks how the subject list is built from the catalogue and how a school's own names and banks
 * are laid over it. Loading turns catalogue entries into subjects whose ids are the negated codes,
 * then applies the edits held in the school details. Applying again first puts the catalogue's
 * name and bank back, so an edit lasts only while its line is in the text. The tests work on
 * global state, so the vocabulary tables must be filled before a load and the records and details
 * cleared between tests.
 */
#include "model/catalogue_tables.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/subject_catalogue.h"
#include "model/vocabulary_tables.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

class BuiltInSubjects : public ::testing::Test {
protected:
    void SetUp() override {
        FillVocabularyTables();
        schoolRecords.reset();
        schoolDetails.reset();
    }
    void TearDown() override {
        schoolRecords.reset();
        schoolDetails.reset();
    }
    // Changes the subjects already in the list and loads nothing, so a test has to load first. An
    // edit is one line ended by a carriage return, with code, name and bank parted by tabs.
    static void Edit(const QString& vsubjects) {
        schoolDetails.vsubjects = vsubjects;
        ApplyBuiltInSubjectEdits();
    }

    // Gives the first subject with the id, or null. The pointer leads into the list itself, so it
    // is good only until the list is next changed.
    static const SubjectRecord* Subject(qint32 id) {
        for (const SubjectRecord& subject : schoolRecords.subjectList) {
            if (subject.id == id) return &subject;
        }
        return nullptr;
    }
};

TEST_F(BuiltInSubjects, LoadGivesEveryCatalogueEntryButBreak) {
    // Loading must replace the list, not add to it: this subject has to be gone afterwards.
    SubjectRecord stale;
    stale.id = 17;
    stale.name = u"Server subject"_s;
    schoolRecords.subjectList.append(stale);

    EXPECT_EQ(LoadBankSubjects(), 0);
    const QList<SubjectRecord>& subjects = schoolRecords.subjectList;
    ASSERT_EQ(subjects.size(), 128);
    EXPECT_EQ(subjects.first().id, -8);
    EXPECT_EQ(subjects.first().name, u"Characteristics of Effective Learning");
    EXPECT_EQ(subjects.last().id, -82);
    EXPECT_EQ(subjects.last().name, u"Grid 9c");
    EXPECT_EQ(Subject(17), nullptr);
    EXPECT_EQ(Subject(-41), nullptr);

    // Catalogue order, ids the negated codes, names and banks kept twice.
    qsizetype next = 0;
    for (const SubjectCatalogueEntry& entry : subjectCatalogue) {
        // Break makes no subject, so `next` stays put here and later subjects sit one place before
        // their catalogue entry: 129 entries give 128 subjects.
        if (entry.code == kCatalogueBreakCode) continue;
        const SubjectRecord& subject = subjects.at(next++);
        EXPECT_EQ(subject.id, -entry.code);
        EXPECT_EQ(subject.name, entry.name);
        EXPECT_EQ(subject.catalogueName, entry.name);
        EXPECT_EQ(subject.bank, entry.bank);
        EXPECT_EQ(subject.catalogueBank, entry.bank);
        EXPECT_TRUE(subject.language.isEmpty());
        EXPECT_TRUE(subject.country.isEmpty());
    }
}

TEST_F(BuiltInSubjects, SpecialEntries) {
    LoadBankSubjects();
    EXPECT_EQ(Subject(-42)->name, u"Acknowledgement/Return Slip");
    EXPECT_EQ(Subject(-42)->bank, u"Return Slip");
    for (qint32 code = 43; code <= 82; ++code) EXPECT_TRUE(Subject(-code)->bank.isEmpty()) << code;
    EXPECT_EQ(Subject(-3)->name, Subject(-14)->name);
    EXPECT_EQ(Subject(-5)->name, Subject(-20)->name);
    EXPECT_EQ(Subject(-12)->name, Subject(-103)->name);
    // The name ends in a blank, which has to survive the load.
    EXPECT_EQ(Subject(-128)->name, u"Understanding the World>People, Culture and Communities ");
}

TEST_F(BuiltInSubjects, RenamesApplyToTheNamedSubjectsOnly) {
    const QString vsubjects =
        u"5\tMaths\tMaths Bank\r"
        u"\r"                           // empty line
        u"200\tNobody\tNo Bank\r"       // code of no subject
        u"  31\tFrench (KS2)\t Languages,French,France \r"
        u"41\tBreak time\tBreaks\r"     // the catalogue entry that is no subject
        u"0\tZero\tZero\r"
        u"-17\tServer\tServer\r"        // a server subject's id is positive
        u"abc\tText\tText\r"
        u"110\tNumeracy"_s;             // no bank field: no bank
    // Its positive id is what the "-17" line would reach if codes were negated unchecked. It has
    // no catalogue name either, so keeping its name shows that restoring passes it by.
    SubjectRecord server;
    server.id = 17;
    server.name = u"Server subject"_s;
    server.bank = u"Server bank"_s;

    LoadBankSubjects();
    schoolRecords.subjectList.append(server);
    // A copy: the edit detaches the live list, so this one keeps the names from before.
    const QList<SubjectRecord> before = schoolRecords.subjectList;
    Edit(vsubjects);

    const QList<SubjectRecord>& after = schoolRecords.subjectList;
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        const SubjectRecord& subject = after[i];
        EXPECT_EQ(subject.id, before[i].id);  // order kept
        EXPECT_EQ(subject.catalogueName, before[i].catalogueName);
        EXPECT_EQ(subject.catalogueBank, before[i].catalogueBank);
        if (subject.id == -5) {
            EXPECT_EQ(subject.name, u"Maths");
            EXPECT_EQ(subject.bank, u"Maths Bank");
        } else if (subject.id == -31) {
            EXPECT_EQ(subject.name, u"French (KS2)");
            // The blank after the tab is kept, while the one at the end of the line is dropped.
            EXPECT_EQ(subject.bank, u" Languages,French,France");
        } else if (subject.id == -110) {
            EXPECT_EQ(subject.name, u"Numeracy");
            EXPECT_TRUE(subject.bank.isEmpty());
        } else {
            EXPECT_EQ(subject.name, before[i].name) << subject.id;
            EXPECT_EQ(subject.bank, before[i].bank) << subject.id;
        }
    }
    // The same name under another code is a different subject.
    EXPECT_EQ(Subject(-20)->name, u"Mathematics");
}

TEST_F(BuiltInSubjects, NextApplyRestoresTheCatalogueNames) {
    // Set before the load, to show that loading applies the edits by itself.
    schoolDetails.vsubjects = u"5\tMaths\tMaths Bank\r37\tPresence\tRegister"_s;
    LoadBankSubjects();
    EXPECT_EQ(Subject(-5)->name, u"Maths");
    EXPECT_EQ(Subject(-37)->name, u"Presence");

    // Code 5 is no longer listed, so Mathematics must return although nothing was loaded again.
    Edit(u"37\tPresence\tRegister"_s);
    EXPECT_EQ(Subject(-5)->name, u"Mathematics");
    EXPECT_EQ(Subject(-5)->bank, u"Foundation - Mathematics");
    EXPECT_EQ(Subject(-37)->name, u"Presence");

    Edit(QString());
    EXPECT_EQ(Subject(-37)->name, u"Attendance");
    EXPECT_EQ(Subject(-37)->bank, u"Attendance");
}

TEST_F(BuiltInSubjects, EveryLineIsAppliedAndTheFirstMatchWins) {
    LoadBankSubjects();
    QStringList lines;
    for (const SubjectRecord& subject : schoolRecords.subjectList) {
        // The id is negated back into a code: subject -8 gives the line "8, Renamed 8, Bank",
        // parted by tabs.
        lines.append(QString::number(-subject.id) + u"\tRenamed "_s + QString::number(-subject.id) + u"\tBank"_s);
    }
    // A duplicate of a built-in id further down the list is left alone.
    SubjectRecord duplicate;
    duplicate.id = -5;
    duplicate.name = u"Second"_s;
    schoolRecords.subjectList.append(duplicate);

    Edit(lines.join(u'\r'));
    // Stops one short of the end, because the added duplicate is checked on its own below.
    for (qsizetype i = 0; i + 1 < schoolRecords.subjectList.size(); ++i) {
        const SubjectRecord& subject = schoolRecords.subjectList[i];
        EXPECT_EQ(subject.name, u"Renamed "_s + QString::number(-subject.id));
        EXPECT_EQ(subject.bank, u"Bank");
    }
    // The duplicate was never given a catalogue name, so restoring leaves its name empty. The line
    // for code 5 went to the first subject with id -5.
    EXPECT_EQ(schoolRecords.subjectList.last().name, duplicate.catalogueName);  // restored, not renamed
}

}  // namespace
}  // namespace qm
