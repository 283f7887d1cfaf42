// Batchscribe's "Add using AI" on the demo school against the stand-in and
// its AI fake: the prompt each pupil's text is asked with, the rewording on
// each pupil's edit, the token report, and what each kind of faulty reply
// leaves for that pupil and the ones after.

#include "editor/group_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

#include "editor/ai_pupil_fixture.h"
#include "editor/batchscribe.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/section_list.h"
#include "support/text_printers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The placeholder opens the sentence, so the prompt is expected to have the pupil's forename in
// its place.
const QString kPlainGroupText = u"[He/She] tries hard in lessons."_s;

// Enters Batchscribe with the fixture's pupil open, ticks that pupil and two more, then makes
// another pupil the open one. The tests can so tell the values kept from the start from those of
// the pupil open when the text is applied.
class GroupTextAi : public test::AiPupilFixture {
protected:
    void SetUp() override {
        AiPupilFixture::SetUp();
        for (const PageItem& item : pageItemList)
            if (item.type == kReportTextSection && item.readOnly == 0) {
                // The first text section that can be edited gives the subject. It stays 0 when the
                // page has none, and the check below then stops the test before its body runs.
                subject = item.subjectId;
                break;
            }
        ASSERT_NE(subject, 0);
        // Copied now because the open pupil's forename is overwritten further down, and the
        // prompts must still use this one.
        forename = openPupil.currentStudentForename;
        ASSERT_FALSE(forename.isEmpty());
        editorChoices.currentSubjectId = subject;
        editorChoices.selectedText = kPlainGroupText;
        EnterBatchscribe();
        ASSERT_EQ(reportPage.batchscribeMode, 1);
        // Two more pupils of the form, the second listed row opened by a group.
        const auto rows = ListedStudentRows();
        // Pupil 1 is left out because that pupil is ticked anyway, which makes three chosen pupils
        // in all.
        for (const StudentRecord& row : rows)
            if (row.id != 1 && pupils.size() < 2) pupils << row.id;
        ASSERT_EQ(pupils.size(), 2);
        // The rows are a view of the school's own records, so setting `selected` here changes what
        // ApplyGroupText() reads.
        for (StudentRecord& row : rows) {
            row.selected = pupils.contains(row.id) || row.id == 1 ? 1 : 0;
            if (row.selected != 0) chosen << row.id;
            if (row.selected != 0 && row.documentId != 0) ++withDocuments;
        }
        // From here the open pupil and forename differ from those Batchscribe was entered with. A
        // prompt containing "Someone" would show that the wrong pupil was used.
        reportPage.currentStudentId = pupils[1];
        openPupil.currentStudentForename = u"Someone"_s;
        reportContent.pendingParagraphList.clear();
        // Messages and requests made while setting up are dropped, so the tests count only what
        // ApplyGroupText() causes.
        recorded.messages.clear();
        hub->ClearLog();
    }

    // The pupil's queued text of the subject; "-" when none.
    static QString QueuedText(qint32 pupil, qint32 subject) {
        // Entries marked invalid are passed over, and the first one that matches is returned.
        for (const PendingParagraph& e : std::as_const(reportContent.pendingParagraphList))
            if (e.student == pupil && e.subject == subject && e.invalid == 0) return e.text;
        return u"-"_s;
    }
    // What each chosen pupil, in the list's order, got added: "AI", "plain" or "-".
    QString Added() const {
        // Gives one word per chosen pupil, such as "AI plain plain". A text that fits neither kind
        // is shown in full after a question mark, so that a failed comparison prints it.
        QStringList added;
        for (qint32 pupil : chosen) {
            const QString text = QueuedText(pupil, subject);
            if (text == u"-"_s) added << text;
            else if (text.contains(u"[AI]"_s) || text.endsWith(u"Works well.  \n"_s)) added << u"AI"_s;
            else if (text.endsWith(kPlainGroupText)) added << u"plain"_s;
            else added << u"? "_s + text;
        }
        return added.join(u" "_s);
    }
    static QString Reply(const std::string& usage) {
        // `usage` is put in after the choices array, so it has to begin with a comma. An empty one
        // still gives a complete JSON object, only without token counts.
        return QString::fromStdString(R"({"choices":[{"message":{"content":"Works well."}}])" + usage + "}");
    }

    qint32 subject = 0;
    QString forename;
    QList<qint32> pupils;
    // Holds all three ticked pupils in the list's order, which is the order Added() reports them
    // in.
    QList<qint32> chosen;
    // How many of the chosen pupils have a stored document, and so how many downloads one run
    // should make.
    size_t withDocuments = 0;
};

TEST_F(GroupTextAi, EachPupilIsRewordedFromThePromptOfThePupilOpenAtTheStart) {
    ApplyGroupText(1);

    const QString prompt = u"rewrite the text below with different text that has the same meaning whilst using easy "
                           u"to understand words\n"_s +
                           forename + u" tries hard in lessons."_s;
    // Three pupils give three equal prompts, because the text is filled in with the starting
    // pupil's forename for all of them.
    EXPECT_EQ(Prompts(), QStringList(3, prompt));
    EXPECT_EQ(Added(), u"AI AI AI"_s);
    // The reworded text is in placeholders again, with one line end.
    const QString text = QueuedText(1, subject);
    EXPECT_FALSE(text.contains(forename)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u'\n'));
    // Keeps the next check from passing with nothing to download, as 0 equal to 0.
    ASSERT_GT(withDocuments, 0u);
    EXPECT_EQ(CountOf("downloaddocument"), withDocuments) << "each pupil's paragraphs fetched first";
    EXPECT_EQ(CountOf("updatetokens"), 1u);

    ASSERT_EQ(recorded.messages.size(), 1) << recorded.Texts().join(u" | "_s).toStdString();
    const Notice& cost = recorded.messages[0].notice;
    EXPECT_EQ(cost.style, kMessageInformation);
    EXPECT_EQ(cost.headerIcon, 218);
    EXPECT_TRUE(cost.text.startsWith(u"AI"_s + QChar(kHeadlineSeparator) +
                                     u"Action completed ok.  Cost in AI tokens: original text ("_s));
    // Takes what follows the first "= " up to the end of that line, so "= 42" followed by a line
    // end gives 42. Text that is not a number gives 0 and fails the next check.
    const qint64 total = cost.text.section(u"= "_s, 1).section(u'\r', 0, 0).toLongLong();
    EXPECT_GT(total, 0);
    EXPECT_EQ(hub->AccountTokens("larkspur"), total) << "the summed total reported once";
    EXPECT_EQ(reportPage.batchscribeMode, 0);
    EXPECT_EQ(reportPage.currentStudentId, 1) << "the pupil open before comes back";
}

TEST_F(GroupTextAi, AFaultyReplyStopsTheServiceForTheLaterPupils) {
    const QString headline = u"AI"_s + QChar(kHeadlineSeparator) +
                             u"Some actions may not have used AI due to an error.\r\r"_s;
    // A reply with content but unusable counts still rewords the first pupil, while one without
    // content leaves that pupil the plain text. Both end the requests after one. An empty reply
    // costs only its own pupil the rewording: three tries for the first and one request for each
    // of the other two make five, with no error message.
    const struct {
        const char* name;
        const char* mode;
        QString reply;
        QString added;
        int requests;
        QString error;  // empty: no error message
    } cases[] = {
        {"no usage", "body", Reply(""), u"AI plain plain"_s, 1,
         u"JSON usage not present or not normal."_s},
        {"counts not numbers", "body", Reply(R"(,"usage":{"prompt_tokens":"4","completion_tokens":2,"total_tokens":6})"),
         u"AI plain plain"_s, 1, u"Action completed ok.  Cost unknown due to JSON usage not normal."_s},
        {"an error object", "body", uR"({"error":{"message":"Rate limit reached."}})"_s,
         u"plain plain plain"_s, 1, u"Rate limit reached."_s},
        {"no content", "body", uR"({"choices":[{"message":{}}]})"_s, u"plain plain plain"_s, 1,
         u"JSON content not present or not normal."_s},
        {"no reply", "empty", QString(), u"plain AI AI"_s, 5, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case runs on what SetUp() left. Each later one must enter Batchscribe again,
        // because applying the text ends that mode. The names are compared as std::string, since
        // == on two char pointers would compare addresses.
        if (c.name != std::string("no usage")) {
            // Batchscribe again, as the teacher would enter it.
            reportContent.pendingParagraphList.clear();
            // Set before entering, so that pupil 1 is again the pupil the run starts from.
            reportPage.currentStudentId = 1;
            editorChoices.currentSubjectId = subject;
            editorChoices.selectedText = kPlainGroupText;
            EnterBatchscribe();
            for (StudentRecord& row : ListedStudentRows())
                row.selected = pupils.contains(row.id) || row.id == 1 ? 1 : 0;
            // Cleared after entering, so the counts below cover this case's run alone.
            recorded.messages.clear();
            hub->ClearLog();
        }
        // An empty reply is tried three times before the request gives up.
        AddFault("chat/completions", c.mode, c.reply.isEmpty() ? 3 : 1, c.reply.toStdString());
        ApplyGroupText(1);
        EXPECT_EQ(Added(), c.added);
        EXPECT_EQ(Prompts().size(), c.requests);
        // True only for "plain AI AI". A single "AI" is the pupil whose reply had unusable counts,
        // which gives no cost to report.
        const bool reworded = c.added.count(u"AI"_s) > 1;
        QStringList expected;
        if (!c.error.isEmpty()) expected << headline + c.error;
        // Filtered by the headline's words, so a cost message in the same run does not disturb the
        // comparison. A case without an error expects an empty list.
        EXPECT_EQ(recorded.Texts().filter(u"due to an error"_s), expected);
        // Only replies with usable counts give the cost and its report.
        EXPECT_EQ(recorded.Texts().filter(u"Cost in AI tokens"_s).size(), reworded ? 1 : 0);
        EXPECT_EQ(CountOf("updatetokens"), reworded ? 1u : 0u);
        for (const test::Recorded& r : recorded.messages) EXPECT_EQ(r.notice.headerIcon, 218);
    }
}

}  // namespace
}  // namespace qm
