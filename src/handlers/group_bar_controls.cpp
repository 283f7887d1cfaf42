// The Batchscribe group bar (controls 20 to 33) and the Batchscribe buttons
// (35 to 39) of the main window.

#include "editor/ai_windows.h"
#include "editor/batchscribe.h"
#include "editor/group_text.h"
#include "handlers/statement_area_controls.h"

#include <QString>
#include <QStringList>

#include <span>

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/canvas_mouse_state.h"
#include "editor/editor_area.h"
#include "editor/editor_state.h"
#include "editor/group_buttons.h"
#include "handlers/statement_area_state.h"
#include "model/editor_choices_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "text/field_merge.h"
#include "text/text_state.h"
#include "toolkit/events.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/window_state.h"

namespace qm {

namespace {

const StudentRecord* FindPupil(qint32 id) {
    for (const StudentRecord& row : ListedStudentRows())
        if (row.id == id) return &row;
    for (const StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.id == id) return &pupil;
    return nullptr;
}

// The names the page merges for the pupil now open.
void MergeNamesOf(qint32 id) {
    OpenPupilValues& names = openPupil;
    if (const StudentRecord* pupil = FindPupil(id)) {
        SetOpenPupilNames(*pupil);
    } else if (id == batchscribeEntry.batchscribeReturnStudentId) {
        names.currentStudentForename = batchscribeEntry.batchscribeReturnForename;
        names.currentStudentSurname = batchscribeEntry.batchscribeReturnSurname;
        names.currentStudentKnownAs = batchscribeEntry.batchscribeReturnKnownAs;
        names.currentStudentGender = batchscribeEntry.batchscribeReturnPronoun;
    }
}

// Marks the listed rows of `id`; true when one is listed.
bool SelectListed(const ListedRows& rows, qint32 id) {
    bool listed = false;
    for (StudentRecord& row : rows)
        if (row.id == id) {
            row.selected = 1;
            listed = true;
        }
    return listed;
}

// Group k's members become the selected rows; the open pupil stays when a
// member, else the first member listed opens, else the pupil Batchscribe
// started from.
void SelectGroup(int k) {
    RefreshGroupButtons(k, 0);
    const QString group = teacherGroups.groupNames.section(u'|', k, k);
    if (group.isEmpty()) return;
    const auto rows = ListedStudentRows();
    for (StudentRecord& row : rows) row.selected = 0;
    const qint32 current = reportPage.currentStudentId;
    qint32 open = 0;
    bool currentIsMember = false;
    const QStringList fields = group.split(u',');
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const qint32 id = fields[i].trimmed().toInt();
        if (id == 0 || !SelectListed(rows, id)) continue;
        if (open == 0) open = id;
        if (id == current) currentIsMember = true;
    }
    if (currentIsMember) open = current;
    if (open == 0) {
        open = batchscribeEntry.batchscribeReturnStudentId;
        SelectListed(rows, open);
    }
    if (open != 0 && open != current) {
        reportPage.currentStudentId = open;
        MergeNamesOf(open);
        ArrangeEditorArea(1);
    }
    DrawStudentOverviewGrid();
}

// Without the school's AI key an administrator is offered its settings and
// any other teacher told why not.
void AddUsingAi() {
    if (AiKeyOrOffer()) ApplyGroupText(1);
}

}  // namespace

void HandleGroupBarControl(const tk::Event& event) {
    const int control = event.control;
    // The keys go on into the page's text, not to the button clicked.
    if (control >= kFirstGroupButton && control < kFirstGroupButton + kGroupButtons) {
        SelectGroup(control - kFirstGroupButton);
        FocusBatchscribeText();
        return;
    }
    switch (control) {
    case kSelectAllButton:
        SelectAllPupils();
        FocusBatchscribeText();
        break;
    case kDeleteGroupButton:
        DeletePupilGroup();
        FocusBatchscribeText();
        break;
    case kAddGroupButton:
        AddPupilGroup();
        FocusBatchscribeText();
        break;
    case kExitBatchscribeButton:
        LeaveBatchscribeAsking();
        break;
    case kBatchscribeHelpButton:
        OpenHelpTopic(QStringLiteral("Using_Batchscribe"));
        break;
    case kAddUsingAiButton: AddUsingAi(); break;
    case kAddGroupTextButton: ApplyGroupText(0); break;
    default: break;
    }
}

}  // namespace qm
