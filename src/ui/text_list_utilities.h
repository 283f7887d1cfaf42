#pragma once

// Small shared helpers of the user-interface thread: character filters and
// counters, display texts for durations, sizes and names, field access in the
// program's separated lists, list-control helpers, lookups in the report and
// subject lists, single-key setting writers, the search history, the setup
// wizard's first page and adding a folder tree to an archive.
//
// Elsewhere: WriteIntegerSetting (app/connection_settings.h), date masks and
// relative times (ui/date_masks.h), AddDictionaryWords (text/spelling_dictionary.h).

#include <QString>
#include <QtGlobal>

namespace qm {

// Blanks (not tabs or line ends) cut from both ends.
QString TrimSpaces(const QString& text);

// ---- paths ----
QString AddTrailingSlash(const QString& path);  // "" gives "/"

// ---- character filters (letters compared without case, kept as written) ----
QString KeepNameChars(const QString& text);        // a-z 0-9 _ -
QString KeepAlphanumeric(const QString& text);     // a-z 0-9
QString KeepFileNameChars(const QString& text);    // a-z 0-9 space / - _ ( )
QString KeepLayoutNameChars(const QString& text);  // a-z 0-9 space / - _
// Drops everything before the first letter or digit; after it keeps letters,
// digits, space, "_", "-" and ",".
QString KeepIdentifierChars(const QString& text);
qint64 CountLetters(const QString& text);  // characters whose lower case is a-z
qint64 CountDigits(const QString& text);   // 0-9
// The first character of the symbol set (exact case), empty when none.
QString FindFirstSymbol(const QString& text);

// ---- display texts ----
QString PickText(qint64 count, const QString& one, const QString& other);
// "2 minutes 5 seconds" / "2 mins 5 secs"; below 1 second `zeroText`.
QString FormatDuration(qint64 seconds, const QString& zeroText, int longWords);
// "0 bytes", "1 byte", "1023 bytes", "1.5 KB", "1 MB" ... up to TB.
QString FormatByteSize(double size);
// Forename alone without a surname; "surname, forename" when the
// SortStudents setting is odd; else "forename surname".
QString FormatDisplayName(const QString& forename, const QString& surname);
qint64 GetByteStringLength(const char* text);  // bytes before the first zero; 0 for null

// ---- separated lists ----
// Field i (from 0) of a ":" list; empty when missing.
QString GetSectionListField(const QString& list, qint64 index);
// Replaces field i (from 0) of a ":" list: an empty value deletes it, `insert`
// puts the value before it; past the end a value is appended. Trailing empty
// fields are dropped.
QString ReplaceListField(const QString& list, qint64 index, const QString& value, int insert);
// Replaces field n (from 1) of a list with `separator`; a value of ESC alone
// drops the field with the separator after it. n outside the list: unchanged.
QString ReplaceSeparatedField(const QString& list, qint64 field, const QString& value, const QString& separator);
// Rebuilds teacherGroups.groupNames as ten "|"-ended slots with slot n set.
void SetGroupSlot(qint64 slot, const QString& value);

// ---- lookups (straight walks over const views; the lists are left as found) ----
QString GetReportNameById(qint32 id);   // "- - -" when absent
qint32 GetSubjectCodeById(qint32 id);   // the subject's exportNumber, 0 when absent
QString GetSubjectBankById(qint32 id);  // "- - -" when absent

// ---- list controls (a missing control gives the empty result) ----
// Puts line k of the LF-separated text into column k-1 of row `item`, for k
// = 1 to `columns` (0: the number of lines without trailing LFs).
void SetItemLines(int gadget, int item, const QString& text, int columns);
int CountSelectedItems(int gadget);  // lists, multi-column lists and trees
// "." per selected row, " " per other row; empty for a missing control or no rows.
QString GetSelectionMask(int gadget);

// ---- settings of the signed-in teacher ("personal.txt") ----
// Writes key = value into group "Settings" at once. False before sign-in or
// when the file could not be written.
bool WriteStringSetting(const QString& key, const QString& value);
// When the past-searches list (control 49) exists: refills it with the values
// of group "Searches", in file order.
void LoadSearchHistory();

// ---- setup wizard ----
// When window 60 exists: fields 223-227 get setupWizardSchool's texts and
// switch 228 its sessions.
void FillSetupWizardSchoolPage();

// ---- archives ----
// What a folder archive may carry besides ordinary files; the support backup
// decides. Secrets: connection settings, sign-in digests, the sign-in reply.
// Pupil data: cached replies, the edit and undo files, paragraph backups, the
// report-set caches, e-mail logs and PDF files.
enum ArchiveContent : int {
    kArchivePlainFiles = 0,
    kArchiveSecrets = 1,
    kArchivePupilData = 2,
};
// Which of those a file is, by its path inside the archive.
int ClassifyArchiveFile(const QString& archivePath);

// Creates a new ZIP file (0600) as archive `number`; false when it cannot be
// created or the number is outside 0-3.
bool CreateZipArchive(int number, const QString& path);
// Finishes archive `number`; false when it was not open or the write failed.
bool CloseZipArchive(int number);
// Adds every file under `folder` (ending in "/") to archive 0 as `prefix` +
// its relative path. Subfolders "libcurl32" (any case) and linked entries are
// left out, and so are files of a content class not in `content`. Returns the
// number of files added; a folder that cannot be listed adds nothing.
qint64 AddFolderToArchive(const QString& folder, const QString& prefix, int content = kArchivePlainFiles);

}  // namespace qm
