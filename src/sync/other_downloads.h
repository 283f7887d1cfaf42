#pragma once

// The downloaders of the other school lists: forms, layout profiles, pupils,
// subjects, report sets and the image list. Each follows the pattern of
// list_downloads.h with its own endpoint, stamp, list, order and hooks, takes
// the same five arguments and returns the number of records read (0 after a
// failure, which leaves the list as it was).

#include <QString>
#include "core/credentials.h"

namespace qm {

// "getforms": formList by name.
int DownloadForms(const QString& accountCode, const Credentials& credentials,
                  int statusBar, int force);
// "getprofiles": profileList by name.
int DownloadProfiles(const QString& accountCode, const Credentials& credentials,
                     int statusBar, int force);
// "getstudents": studentList in the service's order; after every call the
// pupils' document ids and sort keys are brought up to date.
int DownloadStudents(const QString& accountCode, const Credentials& credentials,
                     int statusBar, int force);
// "getsubjects": the built-in subjects, then the school's, sorted together by name.
int DownloadSubjects(const QString& accountCode, const Credentials& credentials,
                     int statusBar, int force);
// "getreports": reportList in the service's order; after every call each
// report set has its data folder.
int DownloadReports(const QString& accountCode, const Credentials& credentials,
                    int statusBar, int force);
// "getimages": the image table by name (an answer without an "images" array
// leaves it as it was). Always sets the images folder. Decodes nothing.
int DownloadImages(const QString& accountCode, const Credentials& credentials,
                   int statusBar, int force);

// documentsFolder and one owner-only folder per report set, each made when
// missing; used when no other part of the program provides this.
void MakeReportDataFolders();

}  // namespace qm
