// The AI Settings and AI Copy windows offscreen over the demo school's pupil 1,
// clicked with real mouse events and sent to the stand-in's AI fake over
// TLS: what each opening shows, the test with a typed key that never stays in
// the settings, saving, and a result pasted with one undo entry. The school's
// key is compared inside the program and the fake; only verdicts are printed.

#include "editor/ai_windows.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "core/server_text.h"
#include "core/sinks.h"
#include "editor/ai_pupil_fixture.h"
#include "editor/undo_redo.h"
#include "model/school_details.h"
#include "net/net_state.h"
#include "support/test_paths.h"
#include "sync/ai_chat_requests.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The tests arrange global records such as schoolDetails, editorChoices and vocabularyState, open
// a window, and work it through Click, which serves the queued events before it returns. A request
// started by a button has therefore ended when the next check runs. The checks compare three
// places: the window's fields, the program's records, and what the hub logged as received. What a
// second opening refills and what it keeps is tested by opening a window twice within one test.
const QString kSchoolKey = u"sk-standin-0001"_s;

class AiWindows : public test::AiPupilFixture {
protected:
    void SetUp() override {
        AiPupilFixture::SetUp();
        // Slots 0 and 4 are filled and the slots between them are left, so the two entries the
        // tests count in the action list show that blank slots are passed over. Slot 0 is the one
        // chosen when the window opens, which is why prompts below read "more formal".
        vocabularyState.aiActions[0] = ActionEntry{1, u"More Formal"_s};
        vocabularyState.aiActions[4] = ActionEntry{1, u"As a poem"_s};
    }
    void TearDown() override {
        // The windows are closed before the shared tear-down because Cancel leaves the settings
        // window built, with its old sample text and action list. A test that begins with no
        // actions would otherwise find the list of the test before it.
        for (int w : {kAiSettingsWindow, kAiCopyWindow}) tk::CloseWindow(w);
        AiPupilFixture::TearDown();
    }

    // The click puts toolkit events in the queue, and the loop hands them to the window handlers
    // until the queue reports kEventNone. Polling goes on after each event, so events that a
    // handler adds are served in the same call.
    static void Click(int control) {
        test::ClickControl(control);
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            Serve(e);
    }
    // As the dispatcher's rows hand them on.
    static void Serve(const tk::Event& e) {
        if (e.kind != tk::kEventControl) return;
        // The handlers are chosen by ranges of control numbers. kAiActionsButton is taken out of
        // the settings range, so a click on it is not passed to HandleAiSettingsControl.
        if (e.control >= kAiSettingsHelpButton && e.control <= kAiSettingsCancelButton && e.control != kAiActionsButton)
            HandleAiSettingsControl(e);
        if (e.control >= kAiCopyHelpButton && e.control <= kAiCopyCancelButton) HandleAiCopyControl(e);
    }
    // The existence test comes first so that no widget is looked up for a window that was not
    // built. A hidden window gives false here while WindowExists still gives true, so tests that
    // forbid building a window ask WindowExists instead.
    static bool Shown(int window) { return tk::WindowExists(window) && tk::detail::WindowWidget(window)->isVisible(); }
    static void Grab(int window, const char* name) {
        const QImage shot = tk::detail::WindowWidget(window)->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        shot.save(qm_test::BinaryPath(u"/") + QString::fromLatin1(name));
    }
    QString LastPrompt() {
        const QStringList prompts = Prompts();
        return prompts.isEmpty() ? QString() : prompts.constLast();
    }
};

// ---- window 16

TEST_F(AiWindows, SettingsOpenedAgainKeepTheSampleAndRefillTheFields) {
    OpenAiSettingsWindow(kMainWindow);
    ASSERT_TRUE(Shown(kAiSettingsWindow));
    EXPECT_TRUE(tk::GetText(kAiKeyField) == kSchoolKey) << "the stored key is not in the masked field";
    EXPECT_EQ(tk::GetText(kAiOrganisationField), u"org-larkspur-test"_s);
    EXPECT_TRUE(tk::GetText(kAiSampleEditor).startsWith(u"Amelia is a kind"_s));
    EXPECT_EQ(tk::GetText(kAiSampleEditor).count(u"\n\n"_s), 2) << "two paragraph breaks";
    EXPECT_EQ(tk::ItemCount(kAiSettingsActionCombo), 2);
    EXPECT_EQ(tk::GetText(kAiSettingsActionCombo), u"More Formal"_s);
    Grab(kAiSettingsWindow, "ai_settings_window.png");

    // Four fields are changed and the next opening treats them differently: the sample stays, key
    // and organisation are read again from schoolDetails, and the status line is emptied.
    tk::SetText(kAiSampleEditor, u"My own sample."_s);
    tk::SetText(kAiKeyField, u"sk-typed"_s);
    tk::SetText(kAiOrganisationField, u"org-typed"_s);
    tk::SetText(kAiSettingsStatusLine, u"old status"_s);
    vocabularyState.aiActions[7] = ActionEntry{1, u"Later"_s};
    Click(kAiSettingsCancelButton);
    EXPECT_FALSE(Shown(kAiSettingsWindow));
    OpenAiSettingsWindow(0);
    EXPECT_EQ(tk::GetText(kAiSampleEditor), u"My own sample."_s);
    EXPECT_TRUE(tk::GetText(kAiKeyField) == kSchoolKey) << "the typed key stayed in the field";
    EXPECT_EQ(tk::GetText(kAiOrganisationField), u"org-larkspur-test"_s);
    EXPECT_EQ(tk::GetText(kAiSettingsStatusLine), QString());
    EXPECT_EQ(tk::ItemCount(kAiSettingsActionCombo), 2) << "the list is filled when the window is built";

    // A key stored empty shows an empty field.
    Click(kAiSettingsCancelButton);
    schoolDetails.openaikey.clear();
    OpenAiSettingsWindow(0);
    EXPECT_TRUE(tk::GetText(kAiKeyField).isEmpty()) << "the field shows a key";
}

TEST_F(AiWindows, PerformTriesTheTypedValuesWithoutQuotesAndPutsTheStoredOnesBack) {
    const QString storedKey = schoolDetails.openaikey;
    // With a key stored that the service refuses, a good answer can come from the typed key alone.
    // The record holds the encoded form, while aiServiceAccess further down is compared with the
    // plain one.
    schoolDetails.openaikey = EncodeServerText(u"sk-old-not-valid"_s);
    FollowAiSettings();
    OpenAiSettingsWindow(kMainWindow);
    tk::SetText(kAiKeyField, u"\""_s + kSchoolKey + u"\" "_s);
    tk::SetText(kAiOrganisationField, u" \"org-typed\""_s);
    tk::SetText(kAiSampleEditor, u"  She reads well.\r\nShe writes neatly.  "_s);
    Click(kAiSettingsPerformButton);
    // The prompt is a fixed opening, the action's name in lower case, a line feed and the trimmed
    // text; the CR LF typed above has become a single LF.
    EXPECT_EQ(LastPrompt(), u"rewrite the text below more formal\nShe reads well.\nShe writes neatly."_s);
    const auto sent = Received("chat/completions");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Header(sent[0], "OpenAI-Organization"), "org-typed");
    EXPECT_EQ(tk::GetText(kAiSettingsResultEditor), u"[AI] She reads well.\nShe writes neatly.\n"_s);
    EXPECT_TRUE(tk::GetText(kAiSettingsStatusLine).startsWith(u"Action completed ok.  Cost in AI tokens"_s))
        << tk::GetText(kAiSettingsStatusLine).toStdString();
    EXPECT_EQ(CountOf("updatetokens"), 1u);
    EXPECT_TRUE(schoolDetails.openaikey == EncodeServerText(u"sk-old-not-valid"_s)) << "the typed key stayed";
    EXPECT_EQ(schoolDetails.openaiorg, u"org-larkspur-test"_s);
    EXPECT_TRUE(aiServiceAccess.key == u"sk-old-not-valid"_s) << "the transport kept the typed key";
    EXPECT_TRUE(tk::WindowEnabled(kAiSettingsWindow));
    EXPECT_EQ(tk::GetState(kAiSettingsProgressBar), 0);
    Grab(kAiSettingsWindow, "ai_settings_result.png");
    schoolDetails.openaikey = storedKey;
}

TEST_F(AiWindows, AWrongKeyNoReplyAndNoActionEachLeaveTheStoredKey) {
    // With every slot blank the list has no entry and the action's part of the prompt is empty.
    // That is why the prompt expected below has a blank directly before its line feed.
    for (auto& action : vocabularyState.aiActions) action = ActionEntry{};
    const QString storedKey = schoolDetails.openaikey;
    OpenAiSettingsWindow(kMainWindow);
    EXPECT_EQ(tk::ItemCount(kAiSettingsActionCombo), 0);
    const struct {
        const char* what;
        QString key;
        const char* fault;  // nullptr: none
        QString status;
    } cases[] = {
        {"a wrong key", u"sk-wrong"_s, nullptr, u"Incorrect API key provided."_s},
        {"no reply", kSchoolKey, "empty", u"No reply from the AI service."_s},
        {"the school's key", kSchoolKey, nullptr, u"Action completed ok."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hub->ClearLog();
        // The count of 3 lets the fault meet repeated tries of the request, if there are any, as
        // well as the first. A count of 1, as used for the save below, spoils one request.
        if (c.fault) AddFault("chat/completions", c.fault, 3);
        tk::SetText(kAiKeyField, c.key);
        Click(kAiSettingsPerformButton);
        EXPECT_TRUE(tk::GetText(kAiSettingsStatusLine).startsWith(c.status))
            << tk::GetText(kAiSettingsStatusLine).toStdString();
        EXPECT_TRUE(LastPrompt().startsWith(u"rewrite the text below \nAmelia"_s)) << "an empty action";
        EXPECT_TRUE(schoolDetails.openaikey == storedKey) << "the stored key changed";
        EXPECT_TRUE(tk::WindowEnabled(kAiSettingsWindow));
    }

    // An empty key field sends nothing.
    hub->ClearLog();
    // Two quotes between blanks are stripped down to nothing, which counts as no key. The list of
    // messages holds this one text, so the failures above were told in the status line and raised
    // no message.
    tk::SetText(kAiKeyField, u" \"\" "_s);
    Click(kAiSettingsPerformButton);
    EXPECT_EQ(recorded.Texts(), QStringList{u"You need to enter an AI Secret API Key in order to use AI."_s});
    EXPECT_TRUE(Received("chat/completions").empty());
}

TEST_F(AiWindows, OkSavesCancelDoesNotAndAFailedSaveStaysOpen) {
    signedIn.credentials.user = u"larkspur"_s;  // the school's record is the administrator's to write
    const QString storedKey = schoolDetails.openaikey;
    OpenAiSettingsWindow(kMainWindow);
    tk::SetText(kAiKeyField, u"sk-typed"_s);
    tk::SetText(kAiOrganisationField, u"org-typed"_s);
    Click(kAiSettingsCancelButton);
    EXPECT_TRUE(schoolDetails.openaikey == storedKey) << "Cancel changed the key";
    EXPECT_EQ(schoolDetails.openaiorg, u"org-larkspur-test"_s);
    EXPECT_EQ(CountOf("updatedetails"), 0u);

    AddFault("updatedetails", "statustext", 1, "Database busy.");
    OpenAiSettingsWindow(0);
    tk::SetText(kAiOrganisationField, u"\"org-new\""_s);
    tk::SetText(kAiKeyField, u"  "_s);
    Click(kAiSettingsOkButton);
    EXPECT_TRUE(Shown(kAiSettingsWindow));
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(u"Unable to save AI settings."_s));
    EXPECT_TRUE(recorded.messages[0].notice.text.contains(u"Database busy."_s));
    EXPECT_TRUE(schoolDetails.openaikey.isEmpty()) << "the edited values stay in memory: a key is kept";
    EXPECT_EQ(schoolDetails.openaiorg, u"org-new"_s);

    Click(kAiSettingsOkButton);
    EXPECT_FALSE(Shown(kAiSettingsWindow));
    EXPECT_EQ(CountOf("updatedetails"), 2u);
    // Saved with no key: no request goes out until one is saved again.
    hub->ClearLog();
    EXPECT_EQ(SendAiChatRequest(u"rewrite the text below\rx"_s, nullptr), QString());
    EXPECT_TRUE(Received("chat/completions").empty());
    // Memory already holds the new values, so the program is started afresh and signed in again;
    // what is read after that has come from the service.
    Restart();
    ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
    EXPECT_TRUE(schoolDetails.openaikey.isEmpty()) << "the service still holds a key";
    EXPECT_EQ(schoolDetails.openaiorg, u"org-new"_s);
}

// ---- window 17 and the AI copy command

TEST_F(AiWindows, TheCopyCommandOffersSettingsSorryOrAHint) {
    const QString storedKey = schoolDetails.openaikey;
    // The steps follow the command's decisions. Without a key the user's role chooses between an
    // apology and the settings window, although there is text to copy; with a key in place it is
    // the missing text that brings the hint.
    schoolDetails.openaikey.clear();
    signedIn.isAdministrator = 0;
    editorChoices.selectedText = u"Sam reads well."_s;
    StartAiCopy();
    EXPECT_EQ(recorded.Headlines(), QStringList{u"Sorry!"_s});
    EXPECT_FALSE(tk::WindowExists(kAiCopyWindow));

    signedIn.isAdministrator = 1;
    StartAiCopy();
    EXPECT_TRUE(Shown(kAiSettingsWindow));
    EXPECT_FALSE(tk::WindowExists(kAiCopyWindow));

    schoolDetails.openaikey = storedKey;
    recorded.messages.clear();
    editorChoices.selectedText.clear();
    firstValues.aiCopySourceText.clear();
    StartAiCopy();
    EXPECT_EQ(recorded.Headlines(), QStringList{u"Hint"_s});
    EXPECT_EQ(recorded.messages[0].notice.headerIcon, 218);
    EXPECT_FALSE(tk::WindowExists(kAiCopyWindow));
}

TEST_F(AiWindows, CopyOpenedAgainShowsTheCurrentTextAndNoResult) {
    const QString forename = openPupil.currentStudentForename;
    // The forename makes a round trip: [forename] is shown and sent as the name, the name in the
    // answer is stored as [He/She], and that tag is shown as the name again in the result field.
    editorChoices.selectedText = u"[forename] reads well."_s;
    StartAiCopy();
    ASSERT_TRUE(Shown(kAiCopyWindow));
    EXPECT_EQ(tk::GetText(kAiCopyOriginalEditor), forename + u" reads well."_s);
    EXPECT_EQ(tk::GetText(kAiCopyResultEditor), QString());
    Click(kAiCopyPerformButton);
    EXPECT_EQ(LastPrompt(), u"rewrite the text below more formal\n"_s + forename + u" reads well."_s);
    // The fake's "[AI]" is a plain tag to the expansion, and the name a placeholder again.
    EXPECT_EQ(firstValues.aiCopyResult, u"[AI] [He/She] reads well.  "_s);
    EXPECT_TRUE(tk::GetText(kAiCopyResultEditor).contains(forename + u" reads well."_s));
    EXPECT_TRUE(tk::GetText(kAiCopyStatusLine).startsWith(u"Action completed ok."_s));
    Grab(kAiCopyWindow, "ai_copy_window.png");

    Click(kAiCopyCancelButton);
    EXPECT_FALSE(Shown(kAiCopyWindow));
    editorChoices.selectedText = u"Writes neatly."_s;
    StartAiCopy();
    EXPECT_EQ(tk::GetText(kAiCopyOriginalEditor), u"Writes neatly."_s);
    EXPECT_EQ(tk::GetText(kAiCopyResultEditor), QString());
    EXPECT_EQ(tk::GetText(kAiCopyStatusLine), QString());
}

// The fake answers with "[AI] " and the text sent, which is the Original
// field's: the Result reads as the page will once Paste has put it there.
TEST_F(AiWindows, TheResultShowsWhatPastePutsOnThePage) {
    const QString name = openPupil.currentStudentForename;
    struct Case {
        QString sent;
        QString shown;
    };
    // Style tags such as [b] and [red] vanish from the shown text, while [note] stays as plain
    // characters. The last row stops before the pronoun, whose form depends on the pupil, and so
    // the comparison below looks at the beginning of the result.
    const Case cases[] = {
        {name + u" reads well."_s, u"[AI] "_s + name + u" reads well."_s},
        {u"Reads [b]well[/b] and [red]aloud[/red]."_s, u"[AI] Reads well and aloud."_s},
        {u"Sings [note] in tune."_s, u"[AI] Sings [note] in tune."_s},
        {name + u" helps [his/her] friends."_s, u"[AI] "_s + name + u" helps "_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        editorChoices.selectedText = u"x"_s;
        StartAiCopy();
        ASSERT_TRUE(Shown(kAiCopyWindow));
        tk::SetText(kAiCopyOriginalEditor, c.sent);
        Click(kAiCopyPerformButton);
        EXPECT_TRUE(tk::GetText(kAiCopyResultEditor).startsWith(c.shown)) << tk::GetText(kAiCopyResultEditor).toStdString();
        Click(kAiCopyCancelButton);
    }

    PageItem& item = ActiveText(u"Sam reads well."_s);
    item.selectionStart = 0;
    item.selectionEnd = 15;
    editorChoices.selectedText = u"Sam reads well."_s;
    StartAiCopy();
    Click(kAiCopyPerformButton);
    const QString shown = tk::GetText(kAiCopyResultEditor);
    Grab(kAiCopyWindow, "ai_copy_result.png");
    Click(kAiCopyPasteButton);
    EXPECT_TRUE(shown.startsWith(u"[AI] "_s)) << shown.toStdString();
    EXPECT_TRUE(item.text.startsWith(u"[AI] "_s)) << item.text.toStdString();
}

TEST_F(AiWindows, PasteReplacesTheSelectionWithOneUndoEntryOnTheSchoolsSetOnly) {
    PageItem& item = ActiveText(u"Sam reads well. Sam sings."_s);
    item.selectionStart = 0;
    item.selectionEnd = 15;
    editorChoices.selectedText = u"Sam reads well."_s;
    StartAiCopy();
    Click(kAiCopyPerformButton);
    Click(kAiCopyPasteButton);
    EXPECT_FALSE(Shown(kAiCopyWindow));
    EXPECT_TRUE(item.text.startsWith(u"[AI] "_s)) << item.text.toStdString();
    EXPECT_TRUE(item.text.endsWith(u" Sam sings."_s)) << item.text.toStdString();
    // One call must bring back the whole text; a paste recorded as a deletion and an insertion
    // would need two.
    UndoLastEdit();
    EXPECT_EQ(item.text, u"Sam reads well. Sam sings."_s);

    // Paste before any action puts the text back as it was.
    item.selectionStart = 0;
    item.selectionEnd = 15;
    // No action has run in this opening, so the result field is empty and Paste falls back on the
    // original text.
    StartAiCopy();
    Click(kAiCopyPasteButton);
    EXPECT_TRUE(item.text.startsWith(u"Sam reads well."_s)) << item.text.toStdString();

    // On a past report set nothing changes and the window closes.
    const QString before = item.text;
    schoolRecords.currentReportId = test::kAiPastSet;
    StartAiCopy();
    Click(kAiCopyPerformButton);
    Click(kAiCopyPasteButton);
    EXPECT_EQ(item.text, before);
    EXPECT_FALSE(Shown(kAiCopyWindow));
}

TEST_F(AiWindows, TheKeyAppearsInNoMessageLogOrRequestLog) {
    QStringList logged;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the list and
    // reaches it through this static pointer.
    static QStringList* sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { sink->append(text); });
    signedIn.credentials.user = u"larkspur"_s;
    OpenAiSettingsWindow(kMainWindow);
    Click(kAiSettingsPerformButton);
    tk::SetText(kAiKeyField, u"sk-wrong"_s);
    Click(kAiSettingsPerformButton);
    // The good key is put back before OK, so that the save does not store the wrong one and the
    // copy action afterwards still has a valid key.
    tk::SetText(kAiKeyField, kSchoolKey);
    Click(kAiSettingsOkButton);
    editorChoices.selectedText = u"Reads well."_s;
    StartAiCopy();
    Click(kAiCopyPerformButton);
    // The earlier handler is put back before the texts are read and before the local list goes out
    // of scope, since the static pointer must not be used after that.
    qInstallMessageHandler(previous);
    sink = nullptr;

    QStringList everything = logged + recorded.Texts();
    for (const auto& e : hub->Log()) {
        everything << QString::fromStdString(e.body);
        for (const auto& [k, v] : e.headers) everything << QString::fromStdString(v);
    }
    bool found = false;
    // The key is looked for in its plain and its encoded form. One flag is gathered over all
    // texts, so a failure prints the verdict and not the text that held the key.
    for (const QString& text : everything)
        found = found || text.contains(kSchoolKey) || text.contains(EncodeServerText(kSchoolKey));
    EXPECT_FALSE(found) << "the school's key was found";
    // Two tries, one save and one copy action make at least four requests; this keeps the search
    // from passing on an empty log.
    EXPECT_GE(hub->Log().size(), 4u);
}

}  // namespace
}  // namespace qm
