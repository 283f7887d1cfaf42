/*
 * Composes standard messages and passes them to ShowMessageRequester with a set style and no entry
 * fields. ShowErrorMessage, ShowWarningMessage and AskYesNo return the requester's answer,
 * ConfirmAction reduces it to 1 or 0, and the other Show functions return 0. Text before kEsc
 * becomes the headline.
 */
#include "ui/message_shortcuts.h"

#include "app/state.h"
#include "net/state.h"
#include "ui/message_requester.h"
#include "ui/text_list_utilities.h"

namespace qm {

namespace {

const QChar kEsc(kHeadlineSeparator);

}  // namespace

int ShowErrorMessage(const QString& text, int style) {
    return ShowMessageRequester(text, style | kMessageError, 0, kNoFields);
}

int ShowWarningMessage(const QString& text, int style) {
    return ShowMessageRequester(text, style | kMessageWarning, 0, kNoFields);
}

int ShowInfoMessage(const QString& text, qint32 headerIcon) {
    ShowMessageRequester(text + QStringLiteral("\r\rClick OK to continue..."), kMessageInformation, headerIcon,
                         kNoFields);
    return 0;
}

int AskYesNo(const QString& text, qint32 headerIcon, int style) {
    return ShowMessageRequester(text, style | kMessageYesNo, headerIcon, kNoFields);
}

int ConfirmAction(const QString& action, qint32 headerIcon, const QString& leadIn) {
    // With leadIn "Do you want to" and action "delete it", the body reads "Do you want to delete
    // it?".
    const QString question = QStringLiteral("Sure?") + kEsc + leadIn + QLatin1Char(' ') + action + QLatin1Char('?');
    // Only Yes gives 1; No, or closing the window, gives 0.
    return AskYesNo(question, headerIcon, kMessageQuestion) == kAnswerYes ? 1 : 0;
}

int ShowSelectionTipWarning(int withTip) {
    QString text = QStringLiteral("Nothing selected!") + kEsc + QStringLiteral("You should select an item first.");
    if (withTip != 0)
        text += QStringLiteral("\r\rTip: You can usually select more than one item by using the COMMAND and/or "
                               "SHIFT keys whilst clicking.");
    ShowWarningMessage(text, 0);
    return 0;
}

QString ErrorTextWithServerError(const QString& text, const QString& lastError, int loginMode) {
    // The server's text is added only when there is one and loginMode is 0.
    if (lastError.isEmpty() || loginMode != 0) return text;
    QString error = lastError;
    // "Error: no reply" becomes "no reply"; the prefix is matched in upper or lower case.
    if (error.left(6).toLower() == QLatin1String("error:")) error = TrimSpaces(error.mid(6));
    return text + QStringLiteral("\r\rThere is an error message that might help discover what the problem is:\r\r") +
           error;
}

int ShowErrorTextMessage(const QString& text) {
    const QString shown =
        ErrorTextWithServerError(text, serverRequestState.lastRequestError, startupState.loginMode);
    ShowMessageRequester(shown, kMessageError, 0, kNoFields);
    return 0;
}

}  // namespace qm
