#pragma once

// The demo school on the stand-in with its AI fake over TLS, signed in as
// form 3P's teacher, window 7's editor side offscreen with pupil 1's report
// open and every AI action off; what the fake received, and replies it is
// made to give.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

#include "core/credentials.h"
#include "core/json.h"
#include "editor/editor_state.h"
#include "editor/editor_window_fixture.h"
#include "editor/open_report.h"
#include "editor/pupil_list.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "sync/download_test_support.h"
#include "toolkit/events.h"
#include "ui/main_window_controls.h"

namespace qm::test {

using namespace Qt::StringLiterals;

inline constexpr qint32 kAiSchoolSet = 41;
inline constexpr qint32 kAiPastSet = 40;
inline const QString kAiTeacher = u"jpatel"_s;

class AiPupilFixture : public download_test::DownloadFixture {
protected:
    void SetUp() override {
        aiListener = true;
        DownloadFixture::SetUp();
        ResetPage();
        editorArea.reset();
        openReport.reset();
        openDocument.reset();
        editorChoices.reset();
        pupilListHooks.reset();
        signedIn.credentials.user = kAiTeacher;
        signedIn.credentials.password = download_test::kPassword;
        Mutate("users", 1, "access", "*3P");
        OpenEditorWindow(900, 700);
        tk::AddDropDown(kFormCombo, tk::Place{kMainWindow, 0, 0, 100, 25, -1});
        tk::AddItem(kFormCombo, u"All forms"_s, 0);
        tk::SetState(kFormCombo, 0);
        ASSERT_EQ(SignIn(kAiTeacher).validated, 1);
        schoolRecords.currentReportId = kAiSchoolSet;
        pupilListHooks.openStudentDocument = [](const qm::Credentials&, int) { return -1; };
        RefreshStudentList(qm::Credentials{});
        pupilListHooks.openStudentDocument = nullptr;
        reportPage.currentStudentId = 1;
        ASSERT_EQ(OpenStudentDocument(qm::Credentials{kAiTeacher, download_test::kPassword}, 0), 1);
        for (auto& action : vocabularyState.aiActions) action = ActionEntry{};
        recorded.messages.clear();
        hub->ClearLog();
    }
    void TearDown() override {
        tk::ClearEvents();
        CloseEditorWindow();
        ResetPage();
        DownloadFixture::TearDown();
    }

    // The pupil's first text the teacher may edit, active with `text`.
    PageItem& ActiveText(const QString& text) {
        PageItem* found = nullptr;
        for (PageItem& item : pageItemList) {
            item.active = 0;
            if (found == nullptr && item.type == kReportTextSection && item.readOnly == 0) found = &item;
        }
        EXPECT_NE(found, nullptr) << "pupil 1's page has no editable text";
        found->active = 1;
        found->text = text;
        found->caret = found->selectionStart = found->selectionEnd = 0;
        editorChoices.selectedText = text;  // as the popup leaves it
        return *found;
    }

    // The system message of each request the fake received, in order.
    QStringList Prompts() {
        QStringList prompts;
        for (const auto& e : Received("chat/completions")) {
            JsonDocument body;
            JsonError error;
            if (!ParseJson(QByteArray::fromStdString(e.body), body, error)) {
                prompts << u"<not JSON>"_s;
                continue;
            }
            prompts << body.Root().Member(u"messages"_s)->Items()[0].Member(u"content"_s)->Text();
        }
        return prompts;
    }

    void FakeReply(const std::string& content, int total) {
        AddFault("chat/completions", "body", 1,
                 R"({"choices":[{"message":{"content":")" + content +
                     R"("}}],"usage":{"prompt_tokens":4,"completion_tokens":)" + std::to_string(total - 4) +
                     R"(,"total_tokens":)" + std::to_string(total) + "}}");
    }
};

}  // namespace qm::test
