// What the teacher and form dialogs send when Ok is clicked, on the
// stand-in: every field the dialog holds reaches the request, byte for byte
// as the dialogs sent it when the writes took a row of values (the bodies
// below were taken from the stand-in's log of those). The log hides the
// password.

#include "admin/forms_window.h"
#include "admin/teachers_window.h"

#include "record_windows_fixture.h"

#include "admin/teacher_dialogs_state.h"
#include "model/school_details.h"
#include "ui/combo_fillers.h"
#include "ui/form_lists.h"

#include <string>

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using record_windows_test::RecordWindows;

const std::string kEnvelope =
    R"({"username":"larkspur","password":"***","check":"c926c3c2d22a0c6fcead0b9566b619084eae3cf0",)";

struct RecordDialogWrites : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        schoolDetails.class_ = 1;
    }
    void TearDown() override {
        // The dialogs' state outlives a single test, so it is reset here for the next one.
        teacherDialogs.reset();
        RecordWindows::TearDown();
    }
    // The one body the stand-in took for `command`, from the envelope on.
    std::string OnlyBody(const std::string& command) {
        const auto sent = Received(command);
        // A count other than one gives a text such as <0 requests>, which equals no body, so the
        // comparison fails and shows the count.
        return sent.size() == 1 ? sent[0].body : "<" + std::to_string(sent.size()) + " requests>";
    }
};

TEST_F(RecordDialogWrites, AnAddedTeacherCarriesEveryFieldAndBothAccessParts) {
    Menu(kTeachersCommand);
    Click(kTeachersAddButton);
    ASSERT_TRUE(tk::WindowVisible(kTeacherEditWindow));
    Type(kTeacherFullNameField, u"Mr Max O'Hughes"_s);
    Type(kTeacherLoginField, u"mhughes"_s);
    Type(kTeacherPasswordField, u"Heather77x"_s);
    Type(kTeacherVerifyField, u"Heather77x"_s);
    Choose(kTeacherFormCombo, u"4M"_s);
    Type(kTeacherEmailField, u"max@example.org"_s);
    Type(kTeacherAccessField, u" 4M,RO "_s);
    Type(kTeacherPastAccessField, u"3P|ignored"_s);
    Type(kTeacherSubjectsField, u"English,Maths"_s);
    // Set before the click, because Click serves the events before it returns.
    recorded.answers = {kAnswerNo};
    Click(kTeacherOkButton);
    // Access is trimmed and past access is cut at its bar before the two are joined: " 4M,RO " and
    // "3P|ignored" give 4M,RO|3P.
    EXPECT_EQ(OnlyBody("createuser"), kEnvelope + 
              R"("new":"mhughes","pass":"***","fullname":"TXIgTWF4IE8nSHVnaGVz","form":"12","email":"bWF4QGV4YW1wbGUub3Jn","image":"0","access":"4M,RO|3P","subjects":"English,Maths","censor":"1","students":"0"})");
    EXPECT_FALSE(tk::WindowVisible(kTeacherEditWindow));
}

TEST_F(RecordDialogWrites, AnEditedTeacherKeepsWhatTheDialogDoesNotShowAndSendsNoRename) {
    Menu(kTeachersCommand);
    DoubleClickRow(kTeachersList, u"jpatel"_s);
    ASSERT_TRUE(tk::WindowVisible(kTeacherEditWindow));
    Type(kTeacherFullNameField, u"Mrs J Patel-Clarke"_s);
    Type(kTeacherEmailField, u"jp@example.org"_s);
    Type(kTeacherAccessField, u"3P"_s);
    Type(kTeacherPastAccessField, QString());
    Click(kTeacherOkButton);
    // Image 52 and students 3 were not typed here; they come from the stored record. An emptied
    // past access still leaves the bar after 3P.
    EXPECT_EQ(OnlyBody("updateuser"), kEnvelope + 
              R"("new":"jpatel","email":"anBAZXhhbXBsZS5vcmc","fullname":"TXJzIEogUGF0ZWwtQ2xhcmtl","form":"11","image":"52","access":"3P|","subjects":"","censor":"0","students":"3"})");
    EXPECT_FALSE(tk::WindowVisible(kTeacherEditWindow));
}

TEST_F(RecordDialogWrites, AnAddedFormCarriesEveryFieldOfTheDialog) {
    Menu(kFormsCommand);
    Click(kFormsAddButton);
    ASSERT_TRUE(tk::WindowVisible(kFormEditWindow));
    Type(kFormNameField, u"5Q"_s);
    Type(kFormMatchedField, u"Five,5q"_s);
    Choose(kSpringLayoutCombo, u"EYFS Profile"_s);
    Choose(kNextFormCombo, u"RO"_s);
    recorded.answers = {kAnswerNo};
    Click(kFormOkButton);
    // Only the spring combo was set, so profile1 alone is not 0.
    EXPECT_EQ(OnlyBody("uploadform"), kEnvelope + 
              R"("name":"5Q","profile":"0","profile1":"21","profile2":"0","next":"10","year":"0","image":"0","matched":"Five,5q"})");
}

TEST_F(RecordDialogWrites, AnEditedFormNamesItselfAndKeepsItsPicture) {
    Menu(kFormsCommand);
    SelectRows(kFormsList, {u"3P"_s});
    Click(kFormsEditButton);
    ASSERT_TRUE(tk::WindowVisible(kFormEditWindow));
    Type(kFormMatchedField, u"Year 3,Y3,P3"_s);
    Choose(kWinterLayoutCombo, u"EYFS Profile"_s);
    Click(kFormOkButton);
    // The old member marks an edit. The winter choice arrives as profile2, with the 21 that the
    // same entry gave profile1 above.
    EXPECT_EQ(OnlyBody("uploadform"), kEnvelope + 
              R"("old":"11","name":"3P","profile":"20","profile1":"20","profile2":"21","next":"12","year":"3","image":"54","matched":"Year 3,Y3,P3"})");
}

}  // namespace
}  // namespace qm
