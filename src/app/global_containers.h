#pragma once

// Every container of the data model that is not a school record list: caches
// and working tables of the windows, editor, output and exchange code, with
// their fixed capacities. Created by CreateGlobalContainers at start-up; the
// element records named here carry the fields start-up knows about and grow
// with the code that fills them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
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

struct PageItem {
    qint32 type = 0;  // section type code
    QString text;
};
struct WordPosition {
    qint32 start = 0;
    qint32 length = 0;
};
struct PackageRecord {
    QString name;
};
struct ToolbarItem {
    qint32 command = 0;
};
struct WindowHeader {
    QString title;
    QString icon;
};
struct KnownAccount {
    QString accountCode;
    qint64 lastUse = 0;
};
struct ReferralRecord {
    qint32 id = 0;
};
struct BuiltinLayout {
    QString name;  // pack entry name without folder and ".pfl"
    QString text;
};
struct RecoveryEntry {
    QString text;
};
struct StatementBank {
    QString displayName;
    QString shortName;
    QString fileName;
};
struct SubjectBankLink {
    qint32 subjectId = 0;
    QString bank;
    qint32 state = 0;
};
struct VersionRevision {
    QString version;
};
struct VersionChange {
    QString text;
};
struct StatementHit {
    qint32 heading = 0;
    qint32 line = 0;
};
struct BankHeading {
    QString name;
    QStringList subHeadings;
};
struct UndoEntry {
    QString text;
};
struct LocalBackupEntry {
    QString file;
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
// limit). Goes to dataWarnings.hook when set, else to a start-up alert.
void ShowDataWarning(const QString& text);

}  // namespace qm
