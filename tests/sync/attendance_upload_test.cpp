// Attendance writes: the request body byte for byte, and the round trip
// through the stand-in (the figures come back with the documents, a refusal
// comes back as the reason).

#include "download_test_support.h"

#include "sync/record_writes.h"

using namespace qm;
using download_test::DownloadFixture;
using download_test::kAccount;
using download_test::kPassword;

namespace {

// Checks the text alone, so it needs no fixture and no service. Every value goes out in quotes,
// numbers too, and the order of the members is part of what is compared.
TEST(AttendanceUploadBody, SixDecimalMembersInOrder) {
    // Figures left out of the initialiser are sent as '0', not dropped. Nothing is clamped or
    // refused here: attended 90 of a total of 80 passes with unauthorised -5. The id 4294967296 is
    // 2 to the power 32, which would turn into 0 if it went through a 32-bit integer.
    const struct {
        const char* what;
        QString body;
        const char* expected;
    } rows[] = {
        {"plain", UploadAttendanceRequest({.documentId = 101, .reportId = 41, .attended = 118, .late = 2, .unauthorised = 1, .total = 124}).members,
         "'doc':'101','report':'41','attended':'118','late':'2','unauthorised':'1','total':'124'"},
        {"zeros", UploadAttendanceRequest({.documentId = 7, .reportId = 3}).members,
         "'doc':'7','report':'3','attended':'0','late':'0','unauthorised':'0','total':'0'"},
        {"more authorised than the total leaves", UploadAttendanceRequest({.documentId = 101, .reportId = 41, .attended = 90, .late = 0, .unauthorised = -5, .total = 80}).members,
         "'doc':'101','report':'41','attended':'90','late':'0','unauthorised':'-5','total':'80'"},
        {"wide ids", UploadAttendanceRequest({.documentId = 4294967296LL, .reportId = 41, .attended = 1, .late = 2, .unauthorised = 3, .total = 4}).members,
         "'doc':'4294967296','report':'41','attended':'1','late':'2','unauthorised':'3','total':'4'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.body, QString::fromLatin1(row.expected));
    }
}

TEST_F(DownloadFixture, UploadedAttendanceComesBackWithTheForcedDocumentsDownload) {
    ASSERT_EQ(SignIn().validated, 1);
    const DocumentRecord before = reportContent.documentMap.value(DocumentKey(41, 1));
    // Ties the local key (41, 1) to document 101, the one the upload names; otherwise the later
    // comparison would look at the wrong record.
    ASSERT_EQ(before.id, 101);
    hub->ClearLog();
    const RequestResult sent = UploadAttendance(
        qm::Credentials{"jpatel", kPassword},
        {.documentId = 101, .reportId = 41, .attended = 97, .late = 3, .unauthorised = 4, .total = 110}, 0);
    ASSERT_TRUE(sent.ok) << sent.reason.toStdString();
    // Exactly one command: the upload fetches nothing back by itself, which is why a download has
    // to follow.
    ASSERT_EQ(Commands(), std::vector<std::string>{"updatedocument"});

    // Forced, so that the documents are fetched again although the sign-in has already brought
    // them.
    ASSERT_GT(DownloadDocuments(kAccount, qm::Credentials{"jpatel", kPassword}, 41, {.force = true}), 0);
    const DocumentRecord after = reportContent.documentMap.value(DocumentKey(41, 1));
    // The four figures all differ, so two members swapped on the way there or back would show.
    EXPECT_EQ(after.attended, 97);
    EXPECT_EQ(after.late, 3);
    EXPECT_EQ(after.unauthorised, 4);
    EXPECT_EQ(after.total, 110);
    // The upload names neither the state nor the form, and both must come through it unchanged.
    EXPECT_EQ(after.state_id, before.state_id);
    EXPECT_EQ(after.form_id, before.form_id);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_F(DownloadFixture, ARefusedAttendanceUploadReturnsTheReason) {
    ASSERT_EQ(SignIn().validated, 1);
    // Document 101 belongs to set 41, so naming set 40 must fail although the document exists.
    const RequestResult otherSet = UploadAttendance(
        qm::Credentials{"jpatel", kPassword},
        {.documentId = 101, .reportId = 40, .attended = 1, .late = 1, .unauthorised = 1, .total = 1}, 0);
    EXPECT_FALSE(otherSet.ok) << "a document of another set";
    EXPECT_EQ(otherSet.reason, QStringLiteral("Document not found."));

    // The second request names the right set, so its refusal can only come from this fault, and
    // the service's words must reach the caller unaltered.
    localhub::Fault fault;
    fault.endpoint = "updatedocument";
    fault.mode = "statustext";
    fault.text = "The service is busy.";
    hub->AddFault(fault);
    const RequestResult busy = UploadAttendance(
        qm::Credentials{"jpatel", kPassword},
        {.documentId = 101, .reportId = 41, .attended = 1, .late = 1, .unauthorised = 1, .total = 1}, 0);
    EXPECT_FALSE(busy.ok);
    EXPECT_EQ(busy.reason, QStringLiteral("The service is busy."));
}

}  // namespace
