/*
 * Builds, fills and serves two AI windows: one in which a key is tried and saved, and one in which
 * a selected text is reworked and pasted back. An opening asks OpenFramedWindow whether the
 * controls still have to be built, then refills them and shows the window. A request takes the
 * same path in both: RewritePrompt makes the prompt, PerformFromWindow disables the window and
 * sends it, the caller shows the content and reports the tokens, and FinishWindowRequest enables
 * the window again. Between events the copy window's texts live in firstValues, where StartAiCopy
 * puts the source, an action replaces the result and Paste reads it.
 */
#include "editor/ai_windows.h"

#include <QFont>
#include <QString>

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/outside_text.h"
#include "core/server_text.h"
#include "core/sinks.h"
#include "editor/text_insertion.h"
#include "model/editor_choices_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "net/server_request.h"
#include "sync/ai_chat_requests.h"
#include "render/report_tags.h"
#include "render/report_text_hooks.h"
#include "sync/school_details_writes.h"
#include "text/ai_chat_text.h"
#include "text/field_merge.h"
#include "text/generalise.h"
#include "text/placeholders.h"
#include "text/pronoun_lists.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// The width follows from the layout: the editors start at 98 and are 936 wide, so they end at 1034
// and leave a margin of 4, the same as to the left of the captions.
constexpr int kAiWindowWidth = 1038;
constexpr int kAiWindowHeight = 611;
constexpr int kEditorFont = 111;
// Captions have no numbers of their own: these are the windows' private ones.
constexpr int kAiSettingsFirstCaption = 300160;
// The settings window counts its five captions up from 300160 to 300164, so it must stay at ten or
// fewer to keep clear of these. The copy window uses 300170 to 300172.
constexpr int kAiCopyFirstCaption = 300170;

const QString kNeedKeyText = QStringLiteral("You need to enter an AI Secret API Key in order to use AI.");
const QString kContactingText = QStringLiteral("Contacting AI server then waiting for its reply, please wait...");

// A sample end-of-year report on a Year 6 girl; "\n" pairs mark its line breaks.
const char* const kSampleReport =
    "Amelia is a kind, thoughtful and cheerful member of our class who has grown in confidence this year. "
    "She makes friends easily and is always ready to include others in her games at playtime. Her classmates "
    "trust her to listen, and she often helps to settle small disagreements fairly. She has shown real "
    "determination in all of her subjects too.\\n\\n"
    "Her behaviour has been exemplary throughout the year. As captain of Kestrel house team she has led assemblies, "
    "encouraged younger pupils on sports day and counted the house points each Friday with great care. She ran "
    "the book stall at the summer fair and raised more than forty pounds for the school library. On our residential "
    "trip to the coast she was brave on the climbing wall and looked after her friends. In PE she has worked hard "
    "on her netball skills and now plays with real confidence.\\n\\n"
    "We will all miss Amelia very much next year. We wish her every success as she moves on to her secondary "
    "school, and we are quite sure that her enthusiasm, kindness and hard work will help her to make the most of "
    "every opportunity that comes her way.";

bool Clicked(const tk::Event& event) { return event.subtype == tk::kSubClick; }

// Quotes go first and blanks second, so blanks that stood inside the quotes are cut too: a pasted
// " abc " with its quotes gives abc. Quotes in the middle of the text are removed as well.
QString WithoutQuotes(const QString& text) { return QString(text).remove(u'"').trimmed(); }

QString CrLfLines(const QString& text) { return NormaliseLineEnds(text, u"\r\n"); }

QString LfLines(const QString& text) { return NormaliseLineEnds(text, u"\n"); }

// The reply's content as the settings window and the menus put it: CR line
// breaks, none at either end, one appended, then CR LF throughout.
QString TrimmedCrLfLines(const QString& content) {
    // With each break a single LF, the loops below can step over breaks one character at a time.
    // "\r\n\r\nHi\r\n" becomes "\n\nHi\n", first stops at 2 and last at 4, and "Hi" is left.
    const QString text = LfLines(content);
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u'\n') ++first;
    while (last > first && text[last - 1] == u'\n') --last;
    // Content made of breaks alone ends with first equal to last, so the slice is empty and the
    // result is a single CR LF.
    return NormaliseLineEnds(QStringView(text).sliced(first, last - first), u"\r\n") + QStringLiteral("\r\n");
}

void FillActionCombo(int combo) {
    for (const ActionEntry& action : vocabularyState.aiActions)
        if (action.enabled != 0) tk::AddItem(combo, action.prompt);
    // The first action is chosen so that RewritePrompt finds one in the combo. With no enabled
    // action there is nothing to choose and the combo stays empty.
    if (tk::ItemCount(combo) > 0) tk::SetState(combo, 0);
}

// A caption beside the top line of its control.
void AddCaption(int n, int window, int x, int y, const char* text, int width = 90) {
    // Callers pass a y four below that of the control, such as 64 for a field at 60, to line the
    // texts up. Right alignment ends the caption four before the control: 4 + 90 = 94 beside one
    // at 98, and 380 + 100 = 480 beside the key field at 484.
    tk::AddLabel(n, tk::Place{window, x, y, width, 25}, QString::fromLatin1(text), tk::kAlignRight);
}

void AddEditor(int n, int window, int y, int h, int flags) {
    tk::AddTextEditor(n, tk::Place{window, 98, y, 936, h}, QString(), tk::kWordWrap | flags);
    tk::SetControlFont(n, tk::SlotFont(kEditorFont));
}

// Takes the height and the vertical position from the first strip button, so that a progress bar
// lines up with the buttons beside it; only x and the width are replaced.
tk::Place StripPlace(int window, int x, int w) {
    tk::Place place = StripButtonPlace(window, 0);
    place.x = x;
    place.w = w;
    return place;
}

// Handed to SendAiChatRequest as a plain function, which is why each window has its own. The check
// lets it be called when the bar isn't there.
void ShowSettingsProgress(int percent) {
    if (tk::ControlExists(kAiSettingsProgressBar)) tk::SetState(kAiSettingsProgressBar, percent);
}

void ShowCopyProgress(int percent) {
    if (tk::ControlExists(kAiCopyProgressBar)) tk::SetState(kAiCopyProgressBar, percent);
}

// One request from a window: disabled meanwhile, its progress bar moving;
// the reading's text, or the no-reply text, in its status line before the
// tokens are reported. Returns the reading.
AiChatReading PerformFromWindow(int window, int statusLine, AiProgress progress, const QString& prompt) {
    // Must be paired with FinishWindowRequest on the same window. The caller makes that call and
    // not this method, because the content and the tokens are still to be handled while the window
    // is disabled.
    tk::DisableWindowCounted(window);
    const QString reply = SendAiChatRequest(prompt, progress);
    const AiChatReading reading = ReadAiChatReply(reply);
    // An empty reply is tested first and wins over whatever the reading says. A reply that isn't
    // empty but reads as Nothing leaves the status line as it was.
    if (reply.isEmpty()) tk::SetText(statusLine, QLatin1String(kNoAiReplyText));
    else if (reading.kind != AiChatReading::Kind::Nothing) tk::SetText(statusLine, reading.text);
    return reading;
}

void FinishWindowRequest(int window, AiProgress progress) {
    progress(0);
    tk::EnableWindowCounted(window);
}

// The action's text is put in lower case because it continues the sentence: "In a formal tone"
// gives "rewrite the text below in a formal tone", then a CR and the text itself.
QString RewritePrompt(int combo, const QString& text) {
    return QStringLiteral("rewrite the text below ") + tk::GetText(combo).toLower() + u'\r' + text;
}

// ---- window 16

void BuildAiSettingsWindow() {
    const int w = kAiSettingsWindow;
    CreateIconButton(kAiSettingsHelpButton, StripButtonPlace(w, 0), QStringLiteral("Help"));
    CreateIconButton(kAiActionsButton, StripButtonPlace(w, 1), QStringLiteral("Actions"),
                     IconButtonLook{.icon = kActionsIcon});
    CreateIconButton(kAiUsageButton, StripButtonPlace(w, 2), QStringLiteral("Usage"));
    // The bar ends at 286 + 560 = 846, level with the right edge of the action combo (98 + 748).
    tk::AddProgressBar(kAiSettingsProgressBar, StripPlace(w, 286, 560));
    tk::SetRange(kAiSettingsProgressBar, 0, 100);
    CreateIconButton(kAiSettingsOkButton, StripEndButtonPlace(w, 1), QStringLiteral("Ok"));
    CreateIconButton(kAiSettingsCancelButton, StripEndButtonPlace(w, 0), QStringLiteral("Cancel"));
    int caption = kAiSettingsFirstCaption;
    AddCaption(caption++, w, 4, 64, "Org-ID:");
    tk::AddTextField(kAiOrganisationField, tk::Place{w, 98, 60, 278, 25}, QString());
    AddCaption(caption++, w, 380, 64, "Secret Key:", 100);
    tk::AddTextField(kAiKeyField, tk::Place{w, 484, 60, 456, 25}, QString(), tk::kTextMasked);
    CreateIconButton(kAiFindButton, tk::Place{w, 944, 60, 90, 25}, QStringLiteral("Find"),
                     IconButtonLook{.icon = kInternetIcon});
    AddCaption(caption++, w, 4, 93, "Sample:");
    AddEditor(kAiSampleEditor, w, 89, 199, 0);
    AddCaption(caption++, w, 4, 296, "Action:");
    tk::AddDropDown(kAiSettingsActionCombo, tk::Place{w, 98, 292, 748, 25});
    CreateIconButton(kAiSettingsPerformButton, tk::Place{w, 850, 292, 184, 25}, QStringLiteral("Perform action"),
                     IconButtonLook{.icon = kRefreshIcon});
    AddCaption(caption++, w, 4, 325, "Result:");
    AddEditor(kAiSettingsResultEditor, w, 321, 228, tk::kReadOnly);
    tk::AddLabel(kAiSettingsStatusLine, tk::Place{w, 98, 557, 936, 21}, QString());
    // Filled last, since the combo has to exist before entries can be added to it.
    FillActionCombo(kAiSettingsActionCombo);
}

void RefillAiSettingsWindow() {
    tk::SetText(kAiOrganisationField, schoolDetails.openaiorg);
    // The school details hold the key encoded, and it is decoded only to fill the masked field.
    // With no key the field is emptied without decoding.
    tk::SetText(kAiKeyField, schoolDetails.openaikey.isEmpty() ? QString() : DecodeServerText(schoolDetails.openaikey));
    tk::SetText(kAiSettingsStatusLine, QString());
    tk::SetText(kAiSettingsResultEditor, QString());
    // The breaks and outer blanks are removed from a copy, just for the test. A sample the user
    // typed stays in the editor from one opening to the next, and only a blank one is replaced.
    const QString sample = tk::GetText(kAiSampleEditor).remove(u'\r').remove(u'\n').trimmed();
    if (sample.isEmpty())
        tk::SetText(kAiSampleEditor, QString::fromLatin1(kSampleReport).replace(QLatin1String("\\n"), QLatin1String("\r\n")));
    ShowSettingsProgress(0);
}

// The typed key and organisation stand in the school details only while
// the request runs: the transport reads them there. Every way out puts the
// saved ones back.
void TryTypedKey() {
    // Works with what is typed and not yet saved, so a key can be tried before Ok. The empty test
    // comes before anything is changed, so that exit has nothing to put back.
    const QString key = WithoutQuotes(tk::GetText(kAiKeyField));
    if (key.isEmpty()) {
        ShowWarningMessage(kNeedKeyText);
        return;
    }
    const QString keptKey = schoolDetails.openaikey;
    const QString keptOrganisation = schoolDetails.openaiorg;
    // Stored in the encoded form, as in the saved details, since that is the form the field's
    // readers expect to decode.
    schoolDetails.openaikey = EncodeServerText(key);
    tk::SetText(kAiSettingsStatusLine, kContactingText);
    tk::SetText(kAiSettingsResultEditor, QString());
    schoolDetails.openaiorg = WithoutQuotes(tk::GetText(kAiOrganisationField));
    const QString sample = tk::GetText(kAiSampleEditor).trimmed();
    const AiChatReading reading = PerformFromWindow(kAiSettingsWindow, kAiSettingsStatusLine, &ShowSettingsProgress,
                                                    RewritePrompt(kAiSettingsActionCombo, sample));
    // The result editor was emptied before the request, so without content it stays empty and the
    // status line alone tells the outcome.
    if (reading.hasContent) tk::SetText(kAiSettingsResultEditor, TrimmedCrLfLines(reading.content));
    ReportAiTokens(reading);
    FinishWindowRequest(kAiSettingsWindow, &ShowSettingsProgress);
    schoolDetails.openaiorg = keptOrganisation;
    schoolDetails.openaikey = keptKey;
    // Called only after both saved values are back, so that what follows the settings doesn't pick
    // up the ones on trial.
    FollowAiSettings();
}

void SaveAiSettings() {
    schoolDetails.openaiorg = WithoutQuotes(tk::GetText(kAiOrganisationField));
    // An emptied field clears the stored key, after which AiKeyOrOffer and PerformCopyAction treat
    // the school as having none.
    const QString key = WithoutQuotes(tk::GetText(kAiKeyField));
    // The key as the service holds it stays in its own encoding, so that Ok
    // with the key unchanged writes nothing.
    if (key.isEmpty()) schoolDetails.openaikey.clear();
    else if (schoolDetails.openaikey.isEmpty() || DecodeServerText(schoolDetails.openaikey) != key)
        schoolDetails.openaikey = EncodeServerText(key);
    FollowAiSettings();
    const RequestResult saved = UploadSchoolDetails(signedIn.credentials, 0);
    // On failure the window stays open with the typed values still in its fields, so Ok can be
    // pressed again.
    if (!saved) {
        ShowErrorTextMessage(QStringLiteral("Unable to save AI settings."), saved);
        return;
    }
    HideDialogWindow(kAiSettingsWindow);
}

// The path is joined to the site address as it is, so it has to bring its own leading slash.
void OpenAiAccountPage(const char* path) { OpenWithSystem(supportLinks.aiAccountSite + QLatin1String(path), QString()); }

// ---- window 17

void BuildAiCopyWindow() {
    const int w = kAiCopyWindow;
    CreateIconButton(kAiCopyHelpButton, StripButtonPlace(w, 0), QStringLiteral("Help"));
    // With only Help at the left of the strip, the bar can start at 98 and take the same 748 as
    // the action combo below it.
    tk::AddProgressBar(kAiCopyProgressBar, StripPlace(w, 98, 748));
    tk::SetRange(kAiCopyProgressBar, 0, 100);
    CreateIconButton(kAiCopyPasteButton, StripEndButtonPlace(w, 1), QStringLiteral("Paste"),
                     IconButtonLook{.icon = kPasteAiIcon});
    CreateIconButton(kAiCopyCancelButton, StripEndButtonPlace(w, 0), QStringLiteral("Cancel"));
    int caption = kAiCopyFirstCaption;
    AddCaption(caption++, w, 4, 64, "Original:");
    // Read-only, so the text PerformCopyAction takes from this editor is the one the refill put
    // there.
    AddEditor(kAiCopyOriginalEditor, w, 60, 228, tk::kReadOnly);
    AddCaption(caption++, w, 4, 296, "Action:");
    tk::AddDropDown(kAiCopyActionCombo, tk::Place{w, 98, 292, 748, 25});
    CreateIconButton(kAiCopyPerformButton, tk::Place{w, 850, 292, 184, 25}, QStringLiteral("Perform action"),
                     IconButtonLook{.icon = kRefreshIcon});
    AddCaption(caption++, w, 4, 325, "Result:");
    AddEditor(kAiCopyResultEditor, w, 321, 228, tk::kReadOnly);
    tk::AddLabel(kAiCopyStatusLine, tk::Place{w, 98, 557, 936, 21}, QString());
    FillActionCombo(kAiCopyActionCombo);
}

QString ShownForPupil(const QString& text) { return ExpandPlaceholders(CrLfLines(text), true); }

// Brackets the expansion would take for a plain tag's, out of the way of
// every tag reader while it runs.
constexpr char16_t kKeptOpen = u'\uE000';
// Both code points lie in Unicode's private use area, which has no standard characters, so
// ordinary text doesn't hold them. ShownAsPasted turns them back into brackets at its end.
constexpr char16_t kKeptClose = u'\uE001';

// A plain bracketed word the page shows as written: no choice, no marker,
// no markup of its own. The expansion drops these, yet Paste puts them on
// the page.
bool PageShowsAsWritten(QStringView body) {
    // A slash marks a choice such as "he/she", which the expansion has to resolve, so it must not
    // be shielded. An empty pair of brackets is left to the expansion too.
    if (body.isEmpty() || body.contains(u'/')) return false;
    const QChar first = body.front();
    if (first == u'?' || first == u'=' || first == u'*') return false;
    // ReadReportTag is given a whole tag, so the brackets the caller cut off are put round the
    // body again.
    const QString name = ReadReportTag(u'[' + body.toString() + u']').name;
    return !IsReportMarkupTag(name) && !IsPronounList(name);
}

// The result as the page will show it once pasted: the pupil's names and
// pronouns in place of the choices, the fields merged, and bracketed words
// the page shows as written kept, such as the service's "[AI]".
QString ShownAsPasted(const QString& text) {
    // The fields are merged before the scan, so the brackets judged below are those left after
    // merging.
    QString merged = MergeReportFields(CrLfLines(text), false);
    // Each pass handles one pair of brackets. In "See [AI] now" open is 4 and close is 7, the body
    // is the two characters from 5, and the next search starts at 8. A bracket without its partner
    // ends the loop and stays as it is.
    for (qsizetype scan = 0;;) {
        const qsizetype open = merged.indexOf(u'[', scan);
        if (open < 0) break;
        const qsizetype close = merged.indexOf(u']', open + 1);
        if (close < 0) break;
        if (PageShowsAsWritten(QStringView(merged).mid(open + 1, close - open - 1))) {
            // One character replaces one character, so the text keeps its length and the positions
            // found stay valid.
            merged[open] = QChar(kKeptOpen);
            merged[close] = QChar(kKeptClose);
        }
        // Goes on after the closing bracket, so a second opening bracket inside the body counts as
        // part of that body and isn't judged by itself.
        scan = close + 1;
    }
    QString shown = ExpandPlaceholders(merged, true);
    shown.replace(QChar(kKeptOpen), u'[').replace(QChar(kKeptClose), u']');
    return shown;
}

void RefillAiCopyWindow() {
    FirstValues& v = firstValues;
    tk::SetText(kAiCopyStatusLine, QString());
    // Only the editor gets the expanded text; the source itself is kept unexpanded, which is the
    // form Paste needs.
    tk::SetText(kAiCopyOriginalEditor, ShownForPupil(v.aiCopySourceText));
    v.aiCopyKeptText = v.aiCopySourceText;
    // Paste before any action puts the text back as it was.
    v.aiCopyResult = v.aiCopySourceText;
    tk::SetText(kAiCopyResultEditor, ShownForPupil(QString()));
    ShowCopyProgress(0);
}

void PerformCopyAction() {
    // Unlike TryTypedKey, this needs a key already in the school details, as the window has no
    // field for one.
    if (schoolDetails.openaikey.isEmpty()) {
        ShowWarningMessage(kNeedKeyText);
        return;
    }
    tk::SetText(kAiCopyStatusLine, kContactingText);
    tk::SetText(kAiCopyResultEditor, QString());
    // What goes to the service is the expanded text shown in the editor, not the stored source
    // with its placeholders.
    const QString text = tk::GetText(kAiCopyOriginalEditor).trimmed();
    const AiChatReading reading =
        PerformFromWindow(kAiCopyWindow, kAiCopyStatusLine, &ShowCopyProgress, RewritePrompt(kAiCopyActionCombo, text));
    if (reading.hasContent) {
        // The result is kept in its generalised form and expanded only for the editor. When a
        // reply has no content this is skipped, and Paste still has the earlier result or, before
        // any, the source.
        firstValues.aiCopyResult = GeneraliseText(LfLines(reading.content), true);
        tk::SetText(kAiCopyResultEditor, ShownAsPasted(firstValues.aiCopyResult));
    }
    ReportAiTokens(reading);
    FinishWindowRequest(kAiCopyWindow, &ShowCopyProgress);
}

// The text is put through GeneraliseText here as well because, before any action, aiCopyResult is
// the untouched source. The window closes whether or not there is a text item that may be edited.
void PasteCopyResult() {
    const PageItem* item = ActiveTextItem();
    if (item != nullptr && MayEditText(*item))
        InsertTextAtCaret(GeneraliseText(LfLines(firstValues.aiCopyResult), true),
                          TextInsertion{.allowEmpty = true, .markEdited = true, .pushUndo = true});
    HideDialogWindow(kAiCopyWindow);
}

}  // namespace

void OpenAiSettingsWindow(int owner) {
    const FramedWindow frame{kAiSettingsWindow, kAiWindowWidth, kAiWindowHeight, FramedKind::Settings,
                             kAiIcon, QStringLiteral("AI Settings")};
    // A window that was only hidden still has its controls, so they are built for Created alone. A
    // refusal leaves before any field is touched.
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildAiSettingsWindow(); break;
    }
    // Refilled before it is shown, so that the values and result of the last use don't appear.
    RefillAiSettingsWindow();
    ShowFramedWindow(kAiSettingsWindow);
}

void HandleAiSettingsControl(const tk::Event& event) {
    if (!Clicked(event)) return;
    switch (event.control) {
    case kAiSettingsHelpButton: OpenHelpTopic(QStringLiteral("AI_configuration")); break;
    case kAiUsageButton: OpenAiAccountPage("/account/usage"); break;
    // Opens two pages, one for each of the fields beside the button: the secret key and the
    // organisation.
    case kAiFindButton:
        OpenAiAccountPage("/account/api-keys");
        OpenAiAccountPage("/account/org-settings");
        break;
    case kAiSettingsPerformButton: TryTypedKey(); break;
    case kAiSettingsOkButton: SaveAiSettings(); break;
    case kAiSettingsCancelButton: HideDialogWindow(kAiSettingsWindow); break;
    default: break;
    }
}

void OpenAiCopyWindow(int owner) {
    const FramedWindow frame{kAiCopyWindow, kAiWindowWidth, kAiWindowHeight, FramedKind::Settings, kAiIcon,
                             QStringLiteral("AI Copy")};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildAiCopyWindow(); break;
    }
    RefillAiCopyWindow();
    ShowFramedWindow(kAiCopyWindow);
}

void HandleAiCopyControl(const tk::Event& event) {
    if (!Clicked(event)) return;
    switch (event.control) {
    case kAiCopyHelpButton: OpenHelpTopic(QStringLiteral("AI_Copy")); break;
    case kAiCopyPerformButton: PerformCopyAction(); break;
    case kAiCopyPasteButton: PasteCopyResult(); break;
    // Only hides the window. The result stays in firstValues until the next opening sets it back
    // to the source.
    case kAiCopyCancelButton: HideDialogWindow(kAiCopyWindow); break;
    default: break;
    }
}

bool AiKeyOrOffer() {
    // Only whether there is a key matters here: it is a secret.
    if (!schoolDetails.openaikey.isEmpty()) return true;
    // Returns false even though the settings window is now open: the caller stops, and the command
    // has to be given again once a key is saved.
    if (signedIn.isAdministrator != 0) {
        OpenAiSettingsWindow(kMainWindow);
        return false;
    }
    ShowInfoMessage(Headlined(QStringLiteral("Sorry!"), QStringLiteral("Your administrator hasn't entered any AI settings.\r\r"
                                                                        "AI isn't available until they have done this.")),
                    kAiIcon);
    return false;
}

void StartAiCopy() {
    if (programIdentity.secondEditionFlag != 0) return;
    if (!AiKeyOrOffer()) return;
    // A new selection replaces the source, but without one the text from before is kept and the
    // window opens with that. The hint appears only when there is neither.
    if (!editorChoices.selectedText.isEmpty()) firstValues.aiCopySourceText = editorChoices.selectedText;
    if (!firstValues.aiCopySourceText.isEmpty()) {
        OpenAiCopyWindow(kMainWindow);
        return;
    }
    ShowInfoMessage(Headlined(QStringLiteral("Hint"), QStringLiteral("First highlight some text!.")), kAiIcon);
}

}  // namespace qm
