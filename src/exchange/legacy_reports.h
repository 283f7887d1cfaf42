#pragma once

// Finding the older products' reports files, listing them in window 55's
// combos, reading the chosen one and filtering its pupils. The files and
// their folders are only ever read.

#include <QString>

namespace qm {

// Searches the documents folder's product folders, or the chosen folder
// (userSettings.PastReports), fills the combos, shows the first pupil and
// warns when no file is found.
void FindLegacyReportFiles();

// With a non-empty folder, the files are those of that folder; then the
// combos are filled and the first file read.
void FillLegacyFileList(const QString& folder);

// Adds the files of the folder and of its "past reports" and "admin" folders.
void ScanLegacyProductFolder(const QString& folder);

// Adds the reports files lying directly in the folder.
void ScanLegacyReportFolder(const QString& folder);

// Reads the file chosen in the file combo into the records and forms, fills
// the form and pupil combos, and warns on a reading error.
void ReadLegacyReportsFile();

// Fills the pupil combo through the two filters and hands the first listed
// pupil's report to the viewer.
void FillLegacyStudentList();

// The documents folder the automatic search starts from, with a slash.
QString LegacyDocumentsFolder();

}  // namespace qm
