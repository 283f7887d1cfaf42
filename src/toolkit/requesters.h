#pragma once

// System requesters. They run modal loops of their own; events keep queueing
// meanwhile.

#include <QString>
#include <QtGlobal>

#include <deque>
#include <vector>

namespace tk {

enum AlertButtons : int { kAlertOk = 0, kAlertYesNo = 1, kAlertYesNoCancel = 2 };
enum AlertAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

// A plain alert with no owner window; usable before any window exists.
int Alert(const QString& title, const QString& text, int buttons = kAlertOk);

// Each returns "" when cancelled.
QString ChooseFolder(const QString& title, const QString& startFolder);
// patterns: "Label|*.a;*.b|Label|*.c" ("" = any file).
QString ChooseOpenFile(const QString& title, const QString& patterns, const QString& startPath);
QString ChooseSaveFile(const QString& title, const QString& proposedName, const QString& patterns,
                       const QString& startFolder = QString());
// The chosen colour as 0xBBGGRR, or -1 when cancelled.
qint64 ChooseColour(quint32 bgr, const QString& title = QString());
// A null text for Cancel; an empty answer given with OK is "" (not null), so
// that a caller can tell the two apart with isNull().
QString AskText(const QString& title, const QString& prompt, const QString& defaultText);

// "JPEG|*.jpg;*.jpeg|PNG|*.png" -> "JPEG (*.jpg *.jpeg);;PNG (*.png)".
QString FileDialogFilters(const QString& patterns);

// Test seam: while `active`, the requesters above (not Alert) open no dialog;
// each takes the next scripted answer and records what it was opened with.
// A null QString, or no answer left, is Cancel; "" is an empty answer given
// with OK (only AskText tells it from Cancel). A colour is its decimal
// 0xBBGGRR, or "-1".
struct RequesterCall {
    QString kind;  // "folder", "open", "save", "colour", "text"
    QString title;
    QString prompt;    // AskText's prompt, ChooseSaveFile's proposed name
    QString start;     // start folder or path, the default text, the colour
    QString patterns;
};
struct RequesterScript {
    bool active = false;
    std::deque<QString> answers;
    std::vector<RequesterCall> calls;
    void reset() { *this = RequesterScript(); }
};
extern RequesterScript requesterScript;

}  // namespace tk
