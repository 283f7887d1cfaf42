// The assessment import on the demo school, signed in to the stand-in as its
// administrator with the main window built: the Pupil Assessment window's
// Import button clicked, the file requester answered by the seam, each
// listed pupil's subject texts changed and saved, and what reaches the
// service read from its log.

#include "app/session_window_fixture.h"

#include "admin/pupil_grids_window.h"
#include "core/server_text.h"
#include "editor/editor_state.h"
#include "handlers/event_dispatch.h"
#include "model/data_lookups.h"
#include "model/school_details.h"
#include "support/text_printers.h"
#include "toolkit/requesters.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace qm;
using namespace Qt::StringLiterals;

// One "saveparagraph" as the stand-in logged it.
struct Saved {
    qint32 student = 0;
    qint32 subject = 0;
    QString assessment;
    QString assesstext;  // as the service reads it
};

struct AssessmentImport : session_test::SessionWindow {
    QTemporaryDir files;

    AssessmentImport() { login = QStringLiteral("larkspur"); }

    void SetUp() override {
        SessionWindow::SetUp();
        ASSERT_TRUE(files.isValid());
        signedIn.isAdministrator = 1;
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
    }
    void TearDown() override {
        tk::requesterScript.reset();
        SessionWindow::TearDown();
    }

    QString CsvFile(const QByteArray& bytes) {
        const QString path = files.filePath(u"assessment.csv"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The Assessment window opened as its toolbar button opens it, Yes to the
    // question, the file chosen, then Import clicked.
    void ClickImport(const QByteArray& file) {
        OpenStudentAssessmentWindow(signedIn.credentials, kMainWindow);
        Settle();
        hub->ClearLog();
        recorded.messages.clear();
        recorded.answers = {kAnswerYes};
        tk::requesterScript.answers = {CsvFile(file)};
        QWidget* button = Widget(kAssessmentImportButton);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        const QPoint centre(button->width() / 2, button->height() / 2);
        SendMouse(kAssessmentImportButton, QEvent::MouseButtonPress, centre, Qt::NoModifier);
        SendMouse(kAssessmentImportButton, QEvent::MouseButtonRelease, centre, Qt::NoModifier);
        Settle();
    }

    std::vector<Saved> SavedParagraphs() {
        std::vector<Saved> saved;
        for (const auto& entry : hub->Log()) {
            if (entry.command != "saveparagraph") continue;
            localhub::Json doc;
            if (!localhub::ParseObject(entry.body, doc)) continue;
            Saved s;
            s.student = QString::fromStdString(localhub::MemberText(doc, "student")).toInt();
            s.subject = QString::fromStdString(localhub::MemberText(doc, "subject")).toInt();
            s.assessment = QString::fromStdString(localhub::MemberText(doc, "assessment"));
            s.assesstext = DecodeServerText(QString::fromStdString(localhub::MemberText(doc, "assesstext")));
            saved.push_back(s);
        }
        return saved;
    }

    // The listed pupil of `id`, as the main window lists it.
    static StudentRecord* Listed(qint32 id) {
        for (StudentRecord& row : ListedStudentRows())
            if (row.id == id) return &row;
        return nullptr;
    }

    // Subject ids of the report items on a pupil's page whose names the
    // files cover for maths and for English.
    std::map<QString, std::set<qint32>> SubjectsByKey() {
        std::map<QString, std::set<qint32>> subjects;
        for (const SubjectRecord& subject : schoolRecords.subjectList) {
            const QString name = GetSubjectNameById(subject.id, 1);
            if (CleanSubjectName(name) == u"maths"_s || CleanSubjectName(name) == u"mathematics"_s)
                subjects[u"maths"_s].insert(subject.id);
            if (CleanSubjectName(name) == u"english"_s || CleanSubjectName(name) == u"literacy"_s)
                subjects[u"english"_s].insert(subject.id);
        }
        return subjects;
    }
    static QString CleanSubjectName(const QString& name) { return name.toLower().remove(u' '); }
};

TEST_F(AssessmentImport, EachChangedTextIsSavedWithItsResultAndJudgementAndTheOpenPupilComesBack) {
    const qint32 remembered = reportPage.currentStudentId;
    StudentRecord* pupil = Listed(2);
    ASSERT_NE(pupil, nullptr);
    ASSERT_NE(remembered, 2);
    ClickImport("UPN,Name,resultmaths,maths_judgement,resultenglish,english_judgement\n" +
                pupil->upn.toUtf8() + ",Amelia,4b,ABOVE,NULL,below\n");
    const std::vector<Saved> saved = SavedParagraphs();
    ASSERT_FALSE(saved.empty()) << recorded.Texts().join(u" | "_s).toStdString();
    const auto subjects = SubjectsByKey();
    int maths = 0, english = 0;
    for (const Saved& s : saved) {
        SCOPED_TRACE(s.subject);
        EXPECT_EQ(s.student, 2);
        if (subjects.at(u"maths"_s).count(s.subject)) {
            ++maths;
            EXPECT_EQ(s.assessment, u"3"_s);
            EXPECT_EQ(s.assesstext, u"4b"_s);
        } else if (subjects.at(u"english"_s).count(s.subject)) {
            ++english;
            EXPECT_EQ(s.assessment, u"1"_s);
            EXPECT_EQ(s.assesstext, QString());
        } else {
            ADD_FAILURE() << "a subject the file does not name was saved";
        }
    }
    EXPECT_GE(maths, 1);
    EXPECT_GE(english, 1);
    EXPECT_EQ(reportPage.currentStudentId, remembered);
    EXPECT_EQ(openReport.openedStudentId, remembered) << "the pupil open before is open again";
    EXPECT_EQ(recorded.Texts().last(), u"CSV import:\x1b" "Completed!\r\rRead 1 row.\r\rWritten to 1 [student].\r\r"
                                       "Skipped 0 rows.\r\rClick OK to continue..."_s);
}

// Two listed pupils sharing a UPN both take the row; a row without a UPN
// reaches nobody, not even a pupil without one.
TEST_F(AssessmentImport, EveryListedPupilWithTheUpnChangesAndAnEmptyUpnChangesNobody) {
    StudentRecord* first = Listed(3);
    StudentRecord* second = Listed(4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    second->upn = u" "_s + first->upn.toLower();
    ClickImport("UPN,Name,resultmaths,maths_judgement\n" + first->upn.toUtf8() +
                ",Both,5c,at\n,Nobody,6a,above\nZ999,Gone,6a,above\n");
    std::set<qint32> students;
    for (const Saved& s : SavedParagraphs()) {
        students.insert(s.student);
        EXPECT_EQ(s.assessment, u"2"_s);
        EXPECT_EQ(s.assesstext, u"5c"_s);
    }
    EXPECT_EQ(students, (std::set<qint32>{3, 4}));
    // The end says what became of each row.
    EXPECT_EQ(recorded.Texts().last(),
              u"CSV import:\x1b" "Completed!\r\rRead 3 rows.\r\rWritten to 2 [student]s.\r\rSkipped 2 rows.\r\r1 row "
              "without a UPN.\r\r1 row with a UPN that no [student] in the list has.\r\rClick OK to continue..."_s);
}

TEST_F(AssessmentImport, AJudgementThatIsNoneOfTheWordsIsListedAndNothingChanges) {
    ClickImport("UPN,Name,resultmaths,maths_judgement\nA999123416001,Oliver,4b, at\nA999123416002,Amelia,4c,At\n");
    EXPECT_TRUE(SavedParagraphs().empty());
    ASSERT_EQ(recorded.messages.size(), 2);
    const QString warning = recorded.messages[1].notice.text;
    EXPECT_TRUE(warning.startsWith(u"Import CSV.\x1b"_s)) << warning.toStdString();
    EXPECT_TRUE(warning.endsWith(u"\r\rLine 2, maths_judgement: ' at'"_s)) << warning.toStdString();
}

// Only the administrator imports, only into the school's report set, and
// not while the Batchscribe page is shown: nothing is asked or chosen.
TEST_F(AssessmentImport, ATeacherAPastSetAndBatchscribeAreRefused) {
    const struct {
        const char* name;
        int administrator;
        qint32 reportSet;
        qint32 batchscribe;
        const char16_t* warning;  // nullptr: none
    } cases[] = {
        {"teacher", 0, session_test::kSchoolSet, 0, nullptr},
        {"past set", 1, session_test::kPastSet, 0, u"You can't use assessment with past reports."},
        {"Batchscribe", 1, session_test::kSchoolSet, 1,
         u"Batchscribe restriction:\x1bYou cannot import assessments whilst in Batchscribe."},
    };
    OpenStudentAssessmentWindow(signedIn.credentials, kMainWindow);
    Settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signedIn.isAdministrator = c.administrator;
        schoolRecords.currentReportId = c.reportSet;
        reportPage.batchscribeMode = c.batchscribe;
        recorded.messages.clear();
        tk::requesterScript.calls.clear();
        hub->ClearLog();
        tk::Event click;
        click.kind = tk::kEventControl;
        click.window = kStudentAssessmentWindow;
        click.control = kAssessmentImportButton;
        click.subtype = tk::kSubClick;
        HandleControlEvent(click);
        Settle();
        EXPECT_EQ(recorded.Texts(), c.warning ? QStringList{QString::fromUtf16(c.warning)} : QStringList());
        EXPECT_TRUE(tk::requesterScript.calls.empty());
        EXPECT_TRUE(SavedParagraphs().empty());
    }
    reportPage.batchscribeMode = 0;
    schoolRecords.currentReportId = session_test::kSchoolSet;
}

}  // namespace
