#pragma once

// Every container of the data model that is not a school record list: caches
// and working tables of the windows, editor, output and exchange code, with
// their fixed capacities. Created by CreateGlobalContainers at start-up; the
// element records named here carry the fields start-up knows about and grow
// with the code that fills them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <memory>
#include <utility>

class QImage;

namespace qm {

using ImageHandle = std::shared_ptr<QImage>;

inline constexpr int kSmallIconSlots = 281;   // image numbers 0..280
inline constexpr int kIconMaskSize = 257;     // 257 by 257 bytes
inline constexpr int kFontSlots = 113;        // font numbers 0..112
inline constexpr int kEditorPanes = 4;
inline constexpr int kWindowHeaderSlots = 69;  // window numbers 0..68
inline constexpr int kGradeMenuSlots = 121;    // grade menu items 435..555
inline constexpr int kStateIconSlots = 5;      // paragraph states 0..4
inline constexpr int kStatementHitSlots = 10001;
inline constexpr int kBankHeadingSlots = 101;
inline constexpr int kLegacyGridColumns = 161;
inline constexpr int kLegacyGridRows = 1001;
inline constexpr int kAutoSaveChoices = 6;
inline constexpr qint64 kInactivityLimitMs = 604800000;  // seven days

// The box of one laid-out character of a page item, in the item's units,
// recorded by the report text renderer for the editor's caret placement.
// Line-end and end-of-text entries have an empty token and character.
struct WordPosition {
    qint32 tokenStart = 0;  // index in the item's text where the token starts
    QString token;          // the token as read from the text
    qint32 charIndex = 0;   // the text position the box stands for
    QString character;      // the one character drawn there (TAB, LF included)
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
};
// One package of the service's catalogue ("files.txt" in the packages folder).
struct PackageEntry {
    qint32 id = 0;
    QString Name;
    QString Ext;          // without the point
    qint32 Required = 0;
    qint32 Updated = 0;     // the service's date of the last change
    qint32 Downloaded = 0;  // 0 for a package that came from the reply
};
using PackageRecord = PackageEntry;
// One button of a toolbar the program draws itself (ui/toolbars.cpp). The
// drawing fills in the geometry; hidden items have xStart = xEnd = -1.
struct ToolbarItem {
    qint32 visible = 0;
    qint64 image = 0;  // icon list number
    qint32 iconX = 0;
    qint32 iconY = 0;
    qint32 iconSize = 0;
    quint32 shownBackColour = 0;  // 0xBBGGRR of the last drawing
    qint32 disabled = 0;
    qint32 scaledImageSource = 0;
    qint32 scaledImage = 0;  // numbered copy of the icon at scaledImageSize; 0 = none
    qint32 scaledImageSize = 0;
    qint32 commandId = 0;  // -1 separator; 0x1000 + n menu event n; else a drop-down menu
    QString label;
    quint32 textColour = 0;
    quint32 backColour = 0;
    qint32 xStart = 0;
    qint32 xEnd = 0;
    QString tooltip;  // terminology placeholders allowed
};
// The header strip of one window (window_headers.cpp in ui draws it).
struct WindowHeader {
    qint32 icon = 0;        // icon code; 0 = no header
    qint32 canvas = 0;      // the strip's canvas, made by DrawWindowHeader
    QString title;          // terminology placeholders allowed
    qint32 colour = 0;      // 0xBBGGRR, worked out from the icon
    qint32 content = 0;     // control filling the window below the strip
    qint32 statusBar = 0;   // the window's status bar
    qint32 buttonBar = 0;   // container along the bottom edge
    qint32 paintedIcon = 0;
    QString paintedTitle;
    qint32 canvasWidth = 0;
    qint32 canvasHeight = 0;
    qint32 repaintPending = 0;
};
// A school account used on this computer ("licenses.txt").
struct KnownAccount {
    QString account;     // the group name as stored
    qint32 LastUsed = 0;  // seconds since 1970; 0 when the key is missing
};
struct ReferralRecord {
    qint32 id = 0;
};
struct PredefinedLayout {
    QString name;  // pack entry name without folder and ".pfl"
    QString text;
};
struct RecoveryEntry {
    QString text;
};
// One statement bank of the catalogue (model/statement_banks.h).
struct StatementBank {
    QString name;      // display name; banks are matched by it, case ignored
    QString sortName;  // the file name after the bracket rule; the list's order
    QString file;      // file name without ".txt"
    QByteArray text;   // the file's bytes as stored; null until loaded
    qint32 textSize = 0;
    qint32 bankType = 0;    // 0 Years, 1 Levels, 2 Full
    qint32 standalone = 0;  // 1: a plain bank no Levels or Full bank shares its name with
    qint32 builtIn = 0;     // 1: a bank of the program's pack
};
// One subject area of the school's subject-to-bank map (model/subject_bank_map.h).
struct SubjectBankLink {
    QString subject;  // a leading "!" marks an area switched off
    QString bank;     // the setting line's second field
    qint32 state = 0;  // 0 listed, 1 listed with a second field, 2 added for a subject
};
// A program version newer than the running one ("version" reply).
struct VersionRevision {
    qint32 id = 0;
    QString version;
    quint8 forced = 0;
    quint8 beta = 0;
    qint32 created_on = 0;
};
// One change a newer version brings.
struct VersionChange {
    qint32 id = 0;
    qint32 liverevision_id = 0;
    qint32 changetype_id = 0;  // 1 feature, 2 improvement, 3 amendment, 4 issue resolved
    QString description;
    QString suggestedby;
};
// One statement of the statement list (editor/statement_list.h).
struct StatementHit {
    quint8 kind = 0;  // 0 a line tagged "S", 1 a line tagged "H"
    QString text;     // after the line's first TAB
    qint32 line = 0;  // counted from 1 over the lines read from its bank
};
inline constexpr int kBankHeadingSlotCount = 21;  // sub-heading slots 0..20 of a heading
// One heading of the statement list's index (editor/statement_list.h).
struct BankHeading {
    qint32 tabHeading = 0;  // in record n: the heading shown on tab n
    quint8 kind = 0;        // 0 tagged "T" (Curriculum), 1 tagged "t" (General)
    QString text;           // empty: no heading, and the index ends here
    std::array<QString, kBankHeadingSlotCount> subHeadings{};
    std::array<qint32, kBankHeadingSlotCount> firstHit{};
    std::array<qint32, kBankHeadingSlotCount> hitCount{};
};
// One step of the undo or redo list ("undo.txt", "redo.txt").
struct UndoEntry {
    qint32 time = 0;     // seconds since 1970
    qint32 elapsed = 0;  // millisecond counter at the change
    qint32 report = 0;
    qint32 student = 0;
    qint32 subject = 0;
    QString text;        // the subject text before the change
    qint32 cursor = 0;
    QString sortKey;     // BuildUndoSortKey(time, elapsed); not stored
};
// One local backup of a subject text ("backups/<set>/<pupil>/<subject>.NNN").
struct LocalBackupEntry {
    qint32 date = 0;  // the file's modification time, seconds since 1970
    QString file;     // the numbered extension, "000" the newest; the sort key
    QString path;
};
// What grade menu item 435 + n stands for.
struct GradeMenuItem {
    qint32 slot = 0;    // index into `grades`
    qint32 choice = 0;  // -1 typed in, 0 "- - -" (clear), k the k-th option
};
struct LegacyCell {
    quint16 character = 0;
};
struct LegacyStudent {
    QString name;
};

// The favourites bank, always the first statement bank.
StatementBank FavouritesBankEntry();

// Empties every container at its capacity and sets the first values (the
// auto-save intervals, the inactivity deadline from `nowMs` on the program's
// elapsed-time clock, the favourites bank, the globals' first values).
void CreateGlobalContainers(qint64 nowMs);
// Milliseconds on the program's elapsed-time clock.
qint64 ElapsedMilliseconds();
// Minutes between automatic saves for an "AutoSave" index; 0 = never (also
// for an index outside the table).
qint64 AutoSaveMinutes(qint64 index);

// Tells the user about data the model had to leave out (a list cut at its
// limit), through the sinks.
void ShowDataWarning(const QString& text);

}  // namespace qm
