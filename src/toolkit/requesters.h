#pragma once

// System requesters. They run modal loops of their own; events keep queueing
// meanwhile.

#include <QString>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <vector>

namespace tk {

enum AlertButtons : int { kAlertOk = 0, kAlertYesNo = 1, kAlertYesNoCancel = 2 };
// Added to the buttons: No, not Yes, is the default.
inline constexpr int kAlertNoByDefault = 4;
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
// A font as the font requester shows and returns it.
enum FontTrait : int { kTraitBold = 1, kTraitItalic = 2, kTraitUnderline = 4 };
struct FontChoice {
    QString family;
    int pointSize = 10;
    int traits = 0;      // FontTrait bits
    qint64 colour = -1;  // 0xBBGGRR; -1 = no colour
};
// Our own font dialog (the system's carries no colour): the installed
// families, the size, the three traits, a colour through ChooseColour and a
// sample line. It opens on start's family through the alias table. The
// answer carries a colour only when start had one or the user chose one.
// Nothing on Cancel.
std::optional<FontChoice> ChooseFont(const FontChoice& start, const QString& title = QString());
// A null text for Cancel; an empty answer given with OK is "" (not null), so
// that a caller can tell the two apart with isNull().
QString AskText(const QString& title, const QString& prompt, const QString& defaultText);

// "JPEG|*.jpg;*.jpeg|PNG|*.png" -> "JPEG (*.jpg *.jpeg);;PNG (*.png)".
QString FileDialogFilters(const QString& patterns);

// Test seam: while `active`, the requesters above (not Alert) open no dialog;
// each takes the next scripted answer and records what it was opened with.
// A null QString, or no answer left, is Cancel; "" is an empty answer given
// with OK (only AskText tells it from Cancel). A colour is its decimal
// 0xBBGGRR, or "-1". A font is "family,size,traits[,colour]" both ways: the
// call records what the dialog opened on (the family after the alias table,
// colour -1 for none); an answer without a colour returns none.
struct RequesterCall {
    QString kind;  // "folder", "open", "save", "colour", "text", "font"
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
