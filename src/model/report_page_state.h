#pragma once

// The report page being edited or printed: whose report it is and how it is
// being shown (render/report_page.cpp).

#include <QString>
#include <QtGlobal>

namespace qm {

struct ReportPageState {
    qint32 currentStudentId = 0;  // the pupil whose report is open
    qint32 batchscribeMode = 0;   // 1 while the Batchscribe page is shown
    QString batchscribeText;
    QString batchscribeSubjectName;
    qint32 lastPageOrientation = 0;  // of the layout built last; the page starts upright
    qint32 screenRendering = 1;      // 0 while output is being prepared
    // The pupil whose stored paragraphs could not be fetched the last time
    // their report was opened; 0 when every fetch succeeded.
    qint32 unfetchedStudentId = 0;
    // Offline the report set's status list names the subjects the service
    // holds texts of: only those are unknown, the others are simply empty.
    bool unfetchedKnowsSubjects = false;
    // Offline, a pupil whose texts on the service were never fetched here:
    // its row keeps the service's state.
    qint32 unseenOfflineStudentId = 0;
    void reset() { *this = ReportPageState(); }
};
inline ReportPageState reportPage;

}  // namespace qm
