/*
 * Rebuilds the documents list from the downloaded records. The documents are sorted through
 * pointers and the pupils indexed by id, then each document becomes one tab-separated row with its
 * id as data and its state as icon. Cells whose form, report set or layout is missing or hidden
 * are recoloured after the row is added. The theme colours and the current time are read once, so
 * all rows of one fill agree.
 */
#include "ui/documents_list.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "core/image_handle.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/school_records.h"
#include "model/theme.h"
#include "toolkit/controls.h"
#include "ui/icon_buttons.h"

namespace qm {

namespace {

// Column numbers count from 0 in the tab-separated row text, where the pupil's name is column 0.
// Adding or moving a field before the layout means changing these too.
constexpr int kFormColumn = 6;
constexpr int kReportColumn = 7;
constexpr int kLayoutColumn = 8;

// Returns pointers into documentMap, so the map must not change while the result is in use.
// Documents equal in both report set and pupil come in no fixed order.
std::vector<const DocumentRecord*> DocumentsInOrder() {
    std::vector<const DocumentRecord*> documents;
    documents.reserve(size_t(reportContent.documentMap.size()));
    // Looping over the const view keeps the shared container from detaching, which would copy the
    // records.
    for (const DocumentRecord& document : std::as_const(reportContent.documentMap)) documents.push_back(&document);
    std::sort(documents.begin(), documents.end(), [](const DocumentRecord* a, const DocumentRecord* b) {
        return std::pair(a->report_id, a->student_id) < std::pair(b->report_id, b->student_id);
    });
    return documents;
}

// The first pupil of each id, as the name lookup finds it, without a walk
// of the whole list per row.
QHash<qint32, const StudentRecord*> PupilsById() {
    // The pointers lead into studentList and hold only while that list is unchanged. When an id
    // occurs twice the first pupil is kept, because a plain insert would replace it with the later
    // one.
    QHash<qint32, const StudentRecord*> pupils;
    pupils.reserve(schoolRecords.studentList.size());
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList))
        if (!pupils.contains(pupil.id)) pupils.insert(pupil.id, &pupil);
    return pupils;
}

// A state without an icon gives an empty image, so its row is still added.
QImage StateIcon(qint32 state) {
    const ImageHandle icon = GetSmallIcon(kFirstStateIcon + state);
    return icon ? *icon : QImage();
}

}  // namespace

void FillDocumentsList() {
    if (!tk::ControlExists(kDocumentsList)) return;
    tk::ClearItems(kDocumentsList);
    const bool dark = DarkTheme();
    const quint32 rowColour = Themed(ThemeColour::Navy, dark);
    const quint32 missingColour = Themed(ThemeColour::Red, dark);
    const RelativeTimes times(NowSeconds());
    const QHash<qint32, const StudentRecord*> pupils = PupilsById();
    const QChar tab(u'\t');
    int row = 0;
    for (const DocumentRecord* document : DocumentsInOrder()) {
        const DocumentRecord& d = *document;
        // The authorised absences are what remains: 20 in total, 2 unauthorised and 15 attended
        // leave 3. Late marks are not subtracted.
        const qint32 authorised = d.total - d.unauthorised - d.attended;
        // A document whose pupil is not in the list passes a null pointer to StudentListName.
        const QString text = StudentListName(pupils.value(d.student_id)) + tab + QString::number(d.attended) + tab +
                             QString::number(d.late) + tab + QString::number(d.unauthorised) + tab +
                             QString::number(authorised) + tab + QString::number(d.total) + tab +
                             GetFormNameById(d.form_id) + tab + GetReportNameById(d.report_id) + tab +
                             GetProfileNameById(d.profile_id) + tab + GetUserLoginById(d.user_id) + tab +
                             FormatStampRelativeTime(d.created_on, times) + tab + GetUserLoginById(d.last_id) + tab +
                             FormatStampRelativeTime(d.updated_on, times);
        tk::AddColouredItem(kDocumentsList, text, d.id, rowColour, StateIcon(d.state_id));
        // The row counter matches the list's own row numbers because the list was cleared first
        // and each pass adds exactly one row.
        if (IsFormMissingOrHidden(d.form_id)) tk::SetCellColour(kDocumentsList, row, kFormColumn, missingColour);
        if (IsReportMissingOrHidden(d.report_id)) tk::SetCellColour(kDocumentsList, row, kReportColumn, missingColour);
        if (IsLayoutMissingOrHidden(d.profile_id)) tk::SetCellColour(kDocumentsList, row, kLayoutColumn, missingColour);
        ++row;
    }
}

}  // namespace qm
