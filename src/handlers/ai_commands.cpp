/*
 * Turns a choice in the AI popup into a prompt, sends it and puts the answer into the active text.
 * The menu number is first mapped to a table slot by counting enabled entries, and the slot's
 * words go into either a rewriting or a new-text prompt. The reply is then read once, and its
 * content and its cost or error are handled separately.
 */
#include "handlers/ai_commands.h"

#include <QString>

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/text_insertion.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/settings_state.h"
#include "model/vocabulary_tables.h"
#include "sync/ai_chat_requests.h"
#include "text/ai_chat_text.h"
#include "text/generalise.h"
#include "text/placeholders.h"
#include "text/pronouns.h"
#include "text/text_state.h"
#include "toolkit/events.h"
#include "toolkit/status_bar.h"
#include "ui/main_window_controls.h"

namespace qm {

namespace {

constexpr int kMainProgressField = 2;

void ShowMainProgress(int percent) {
    if (tk::StatusBarExists(kMainStatusBar)) tk::SetStatusProgress(kMainStatusBar, kMainProgressField, percent);
}

// The slot of the k-th offered entry, by the popup's own test: an enabled
// action slot (of the first `slots`); -1 when fewer are offered.
int OfferedSlot(int k, int slots) {
    // The counter goes down only on enabled slots, because the enabled test comes first. With
    // slots 0, 2 and 3 enabled, k = 1 passes over slot 1 and returns 2.
    const auto& actions = vocabularyState.aiActions;
    for (int slot = 0; slot < slots && slot < int(actions.size()); ++slot)
        if (actions[size_t(slot)].enabled != 0 && k-- == 0) return slot;
    return -1;
}

QString RewritePrompt(int slot) {
    QString text = editorChoices.selectedText;
    // Line breaks are first reduced to "\n" and then widened, so an existing "\r\n" does not end
    // up as "\r\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\n', QLatin1String("\r\n"));
    return QStringLiteral("Using easy to understand words, rewrite the text below ") +
           vocabularyState.aiActions[size_t(slot)].prompt.toLower() + u'\r' + ExpandPlaceholders(text, true);
}

QString NewTextPrompt(int slot) {
    const QString noun = GetGenderNoun(openPupil.currentStudentGender);
    const QString& forename = openPupil.currentStudentForename;
    const QString word = aiAbilityWords[size_t(slot)].prompt.toLower();
    const QString& subject = editorChoices.lastSubject;
    // This one subject asks for a list of suggestions to the parents, each line marked with
    // "[bullet]"; other subjects ask for one paragraph.
    if (subject.toLower() == QLatin1String("next steps"))
        return QStringLiteral("As if written by a primary school teacher, write a few suggestions for the parents of a ") +
               noun + QStringLiteral(" called ") + forename + QStringLiteral(" that is '") + word +
               QStringLiteral("' at school.  Start each suggestion on a new line, starting each line with the text "
                              "'[bullet]' followed immediately by the text.");
    return QStringLiteral("Write a paragraph, as if written by a primary school teacher, about a ") + noun +
           QStringLiteral(" called ") + forename + QStringLiteral(" who is '") + word + QStringLiteral("' at the ") +
           subject + QStringLiteral(" subject.");
}

// The whole text replaced, with one undo entry, on the editable set only:
// no line break at either end, then exactly one at its end. The generaliser
// trims line breaks off the ends, so the last one is added after it.
void ApplyContent(const QString& content) {
    // The item is looked up after the reply has arrived, not before the request. If there is none
    // or it may not be edited, the content is dropped, but HandleAiMenu still reports the cost.
    const PageItem* item = ActiveTextItem();
    if (item == nullptr || !MayEditText(*item)) return;
    InsertTextAtCaret(GeneraliseText(AiContentLines(content), true) + u'\n',
                      TextInsertion{.allowEmpty = true, .markEdited = true, .pushUndo = true, .replaceWhole = true});
}

QString AiHeadlined(const QString& text) { return Headlined(QStringLiteral("AI"), text); }

}  // namespace

void HandleAiMenu(const tk::Event& event) {
    const bool rewrite = event.menu <= kLastAiRewriteMenu;
    // Each range counts from its own first menu, so 558 and 581 both give k = 1.
    const int k = event.menu - (rewrite ? kFirstAiRewriteMenu : kFirstAiAbilityMenu);
    const int slot = OfferedSlot(k, rewrite ? kAiActionSlots : kAiAbilityWordSlots);
    if (slot < 0) return;
    const QString reply = SendAiChatRequest(rewrite ? RewritePrompt(slot) : NewTextPrompt(slot), &ShowMainProgress);
    // The progress field is cleared before the reply is judged, so it does not stay part-filled
    // after an error.
    ShowMainProgress(0);
    const AiChatReading reading = ReadAiChatReply(reply);
    // Content does not depend on the kind of reading, so the text is put in first and any message
    // about cost or an error follows.
    if (reading.hasContent) ApplyContent(reading.content);
    if (reading.kind == AiChatReading::Kind::Cost) {
        ReportAiTokens(reading);
        ShowInfoMessage(AiHeadlined(reading.text), kAiIcon);
    } else if (reading.kind == AiChatReading::Kind::Error) {
        ShowNotice(AiHeadlined(reading.text), kMessageError, kAiIcon);
    }
}

}  // namespace qm
