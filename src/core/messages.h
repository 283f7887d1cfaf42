#pragma once

// The program's short forms of a message: errors and warnings with a
// headline, information ending "Click OK to continue...", yes/no questions
// and "Are you sure you want to ...?" confirmations. They go through the
// sinks, so any layer may use them.

#include <QString>
#include <QtGlobal>

namespace qm {

// A message's headline and body, as the message requester splits them.
QString Headlined(const QString& headline, const QString& body);

// The style (0 = Ok only, 1 = Yes/No) with the error or warning header.
int ShowErrorMessage(const QString& text, int style = 0);
int ShowWarningMessage(const QString& text, int style = 0);
// Adds CR CR "Click OK to continue..."; always 0.
int ShowInfoMessage(const QString& text, qint32 headerIcon = 0);
// Yes and No on top of `style` (32 question, 16 error header): 6, 7 or 2.
int AskYesNo(const QString& text, qint32 headerIcon = 0, int style = 32);
// The same with Yes, No and Cancel: 6, 7 or 2.
int AskYesNoCancel(const QString& text, qint32 headerIcon = 0, int style = 32);
// "Sure?" over leadIn, a space, the action and "?"; 1 for Yes, else 0.
int ConfirmAction(const QString& action, qint32 headerIcon = 0,
                  const QString& leadIn = QStringLiteral("Are you sure you want to"));
// The same for an action that cannot be taken back at no cost (it deletes,
// drops text or spends an allowance): No is the default answer.
int ConfirmLoss(const QString& action, qint32 headerIcon = 0);
// A yes/no question whose Yes adds a record beside its twin: No is the
// default answer. True for Yes.
bool ConfirmTwin(const QString& question);
// "Nothing selected!" with an optional tip on choosing several; always 0.
int ShowSelectionTipWarning(int withTip);
// The text with a failed request's reason appended when there is one and the
// teacher is online (loginMode 0).
QString ErrorTextWithServerError(const QString& text, const QString& reason, int loginMode);

}  // namespace qm
