/*
 * Builds message texts and passes them with a style to one of two sinks: AskQuestion when there is
 * a choice to make, ShowNotice otherwise. The yes/no helpers end in AskYesNo, and the
 * confirmations reduce its answer to Yes or not Yes. A headline is joined to its body by one
 * separator character.
 */
#include "core/messages.h"

#include "core/sinks.h"
#include "core/text_utilities.h"

namespace qm {

QString Headlined(const QString& headline, const QString& body) {
    return headline + QChar(kHeadlineSeparator) + body;
}

namespace {

const QChar kEsc(kHeadlineSeparator);

}  // namespace

int ShowErrorMessage(const QString& text, int style) {
    // The low two bits of the style select the buttons. When either is set the answer matters, so
    // the text goes out as a question.
    if (style & 3) return AskQuestion(text, style | kMessageError);
    return ShowNotice(text, style | kMessageError);
}

int ShowWarningMessage(const QString& text, int style) {
    if (style & 3) return AskQuestion(text, style | kMessageWarning);
    return ShowNotice(text, style | kMessageWarning);
}

int ShowInfoMessage(const QString& text, qint32 headerIcon) {
    ShowNotice(text + QStringLiteral("\r\rClick OK to continue..."), kMessageInformation, headerIcon);
    return 0;
}

int AskYesNo(const QString& text, qint32 headerIcon, int style) {
    return AskQuestion(text, style | kMessageYesNo, headerIcon);
}

int AskYesNoCancel(const QString& text, qint32 headerIcon, int style) {
    return AskQuestion(text, style | kMessageYesNoCancel, headerIcon);
}

namespace {

// The action must come without a question mark: "delete it" with the usual lead-in gives "Are you
// sure you want to delete it?". An answer other than Yes counts as 0.
int Confirm(const QString& action, qint32 headerIcon, const QString& leadIn, int style) {
    const QString question = QStringLiteral("Sure?") + kEsc + leadIn + QLatin1Char(' ') + action + QLatin1Char('?');
    return AskYesNo(question, headerIcon, style) == kAnswerYes ? 1 : 0;
}

}  // namespace

int ConfirmAction(const QString& action, qint32 headerIcon, const QString& leadIn) {
    return Confirm(action, headerIcon, leadIn, kMessageQuestion);
}

int ConfirmLoss(const QString& action, qint32 headerIcon) {
    return Confirm(action, headerIcon, QStringLiteral("Are you sure you want to"),
                   kMessageQuestion | kMessageNoByDefault);
}

bool ConfirmTwin(const QString& question) {
    return AskYesNo(question, 0, kMessageQuestion | kMessageNoByDefault) == kAnswerYes;
}

int ShowSelectionTipWarning(int withTip) {
    QString text = QStringLiteral("Nothing selected!") + kEsc + QStringLiteral("You should select an item first.");
    if (withTip != 0)
        text += QStringLiteral("\r\rTip: You can usually select more than one item by using the CTRL and/or "
                               "SHIFT keys whilst clicking.");
    ShowWarningMessage(text, 0);
    return 0;
}

QString ErrorTextWithServerError(const QString& text, const QString& reason, int loginMode) {
    if (reason.isEmpty() || loginMode != 0) return text;
    QString error = reason;
    // The reason follows a lead-in that already says "error message", so one leading "error:" in
    // any case is cut, six characters: "Error: timed out" leaves "timed out".
    if (error.left(6).toLower() == QLatin1String("error:")) error = TrimSpaces(error.mid(6));
    return text + QStringLiteral("\r\rThere is an error message that might help discover what the problem is:\r\r") +
           error;
}

}  // namespace qm
