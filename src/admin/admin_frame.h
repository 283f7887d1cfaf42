#pragma once

// What every list window of the administration does with its list the same
// way: Refresh, Add, Edit, Delete (hiding instead where offered) and the
// double click, each given the window's own downloader, filler, dialog and
// writer. What the dialogs share: the placing of their rows, and the giving
// back of a record's fields on Cancel. And the refill of the list windows
// that exist after every list was downloaded again.

#include <QString>
#include <QtGlobal>

#include <vector>
#include "core/credentials.h"
#include "core/request_result.h"
#include "toolkit/controls.h"

namespace tk {
struct Event;
}

namespace qm {

// A list window as the shared flow sees it. The callables are the window's
// own procedures; credentials come from signedIn.
struct AdminList {
    int window = 0;
    int list = 0;                // the multi-column list; rows carry record ids
    QString downloadText;        // shown while the list is downloaded again
    QString recordWord;          // " teacher": after the count in the delete question
    QString recordWords;         // the same for several; empty: recordWord and "s"
    QString deleteWarning;       // after the count and word, e.g. " (NOT RECOMMENDED)"
    qint32 deleteIcon = 0;       // the delete question's header icon, 0 the question's own
    QString deleteFailure;       // shown with the server's text when a delete is refused
    // Shown while the list is downloaded again after a delete or hide; empty:
    // downloadText.
    QString renewText;
    // The step that offers hiding instead of deleting, asked first when
    // hideRecords is set: the body after the headline "Important", for one
    // record and for several.
    QString hideQuestion, hideQuestionMany;
    // The list's downloader; forced, it ignores the change stamp.
    int (*download)(const QString& accountCode, const Credentials& credentials, int statusBar,
                    int force) = nullptr;
    void (*fill)() = nullptr;  // the window's filling procedure
    // The record's edit dialog over `owner`; id -1 for a new record.
    void (*openEditor)(qint32 id, int owner) = nullptr;
    // Deletes one record on the service: ok when done, else why not.
    RequestResult (*deleteRecord)(const Credentials& credentials, qint32 id) = nullptr;
    // The window's own check before each delete: true when the record stays,
    // the window having said why (or saying it in afterRenew).
    bool (*keepRecord)(qint32 id) = nullptr;
    // Hides the selected records, each as its kind is hidden.
    void (*hideRecords)(const std::vector<qint32>& ids) = nullptr;
    // After the list was downloaded again, hidden or deleted: what the
    // window says about the records it kept.
    void (*afterRenew)(const std::vector<qint32>& ids, bool hidden) = nullptr;
};

// The record ids of the list's selected rows, in row order.
std::vector<qint32> SelectedRecordIds(int list);

// The list downloaded again, forced, under the progress window, then refilled.
void RefreshAdminList(const AdminList& admin);
// The edit dialog for a new record, over the list window.
void AddAdminRecord(const AdminList& admin);
// The edit dialog for the first selected row's record; the selection warning
// without the tip when no row is selected.
void EditAdminRecord(const AdminList& admin);
// With a hide step, first asks whether to hide instead: Yes hides, Cancel
// stops. Then asks "delete <n><word(s)><warning>", and deletes the selected
// rows' records in row order, the ones the window keeps skipped, a refusal
// showing the window's failure text and going on; then one refresh. A delete
// whose reply was lost fails only when the refreshed list still holds the
// record. No row selected: the selection warning with the tip.
void DeleteAdminRecords(const AdminList& admin);
// A double click on a row opens its edit dialog; other list events are the
// window's own. True when the event was the list's.
bool HandleAdminListEvent(const AdminList& admin, const tk::Event& event);

// Where an edit dialog's controls go: rows `pitch` apart from just under the
// header, the buttons on the strip along the bottom.
class DialogRows {
public:
    DialogRows(int window, int height, int pitch);
    int RowY(int row) const { return firstRowY_ + pitch_ * row; }
    tk::Place At(int x, int y, int w, int h) const { return tk::Place{window_, x, y, w, h}; }
    // A field on the row, 25 high unless told.
    tk::Place Field(int row, int x, int w, int h = 25) const { return At(x, RowY(row), w, h); }
    // A label on the row, its text level with the field's.
    tk::Place Label(int row, int x, int w) const { return At(x, RowY(row) + 4, w, 17); }
    // A place on the button strip, moved down to the dialog's bottom.
    tk::Place Bottom(tk::Place strip) const;

private:
    int window_, height_, pitch_, firstRowY_;
};

// Puts the listed fields of `kept` back into `record`: a window's Cancel
// gives back its own fields only, so that what another window stored
// meanwhile stays.
template <class Record, class... Field>
void PutBackFields(Record& record, const Record& kept, Field Record::*... fields) {
    ((record.*fields = kept.*fields), ...);
}

// Refills the list windows that exist, in the order teachers, forms,
// layouts, pupils, subjects, images, report sets, documents.
void RefillListWindows();

}  // namespace qm
