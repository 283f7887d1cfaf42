#pragma once

// Global state of the school data downloads and writes. Each group is one
// plain struct with a reset() that tests call; the groups are added by the
// files that own them.

#include "core/wired.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qm {

// ---- the signed-in teacher's own lists (list_downloads.cpp) ----
// Copied from the teacher's own record whenever the teacher list is read; the
// teacher's rights go to signedIn (model/signed_in.h). The "AtSignIn" copies
// tell at the end of the run whether the favourites, own words and groups
// changed and must be sent back. groupNames lives in teacherGroups
// (model/records_state.h), the own words in spellingState.
struct TeacherLists {
    QString favouritesText;
    QString favouritesAtSignIn;
    QString spellingAtSignIn;
    QString groupsAtSignIn;
    void reset() { *this = TeacherLists(); }
};
inline TeacherLists teacherLists;

// ---- the school's own record as the service holds it (school_details_writes.cpp) ----
// The body each part of "updatedetails" would carry for what the service
// holds, as last read or written; empty when unknown. An Ok that would send
// the same body again sends nothing.
struct DetailsOnService {
    QString details, actions, grades, banks;
    void reset() { *this = DetailsOnService(); }
};
inline DetailsOnService detailsOnService;

// ---- what a finished download asks the windows above sync to show again ----
// The derived data of model (sort keys, the taught subjects) is rebuilt by the
// downloads themselves. Installed by the wiring. ReportSetsAsked follows every
// download of the report sets, also a failed one: the wizard's caption
// follows how many there are.
enum class DownloadedList { Users, Forms, Profiles, Subjects, Reports, Translations, TeacherGroups, ReportSetsAsked };
class DownloadViews {
public:
    virtual ~DownloadViews() = default;
    // The choosers and the open page that show `list` show it again.
    virtual void ShowAgain(DownloadedList list) = 0;
};
inline Wired<DownloadViews> downloadViews;

// ---- single images (image_download.cpp) ----
struct ImageDownloadState {
    QString imagesFolder;  // cache folder + "images/", set by DownloadImages
    void reset() { *this = ImageDownloadState(); }
};
inline ImageDownloadState imageDownloadState;

// ---- the status list of a report set (report_set_paragraphs.cpp) ----
struct StatusRefresh {
    // Seconds since 1970: the earliest time callers ask for a new status
    // download; moves 30 minutes ahead with every status request sent.
    qint64 statusRefreshTime = 0;
    void reset() { *this = StatusRefresh(); }
};
inline StatusRefresh statusRefresh;

// ---- installing an accepted update (program_update.cpp) ----
struct ProgramUpdate {
    // The Ed25519 public key that signs our releases (raw, 32 bytes); an
    // update whose signature it does not accept is never installed.
    QByteArray trustedKey = QByteArray::fromHex("686c99d7e377bba00588f6a5a1cc31a42f972a7042486cf7242cfc995600fef9");
    int storeInstall = 0;  // an application store installed this copy
    int waitSliceMs = 100;  // the download's progress steps
    void reset() { *this = ProgramUpdate(); }
};
inline ProgramUpdate programUpdate;

// Every global of this folder back to its start value, the upward
// interfaces uninstalled included: a test starts from here.
void ResetSyncState();

}  // namespace qm
