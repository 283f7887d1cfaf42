#pragma once

// An add that did not come back "ok" (its reply lost, garbled or refused)
// may have been stored all the same. One rule for every add of the
// administration: before anything is said or sent again the list is fetched
// afresh and the record looked for among the ones that were not there
// before. A record found stored is the dialog's: when the dialog now holds
// other fields they are written over it, so that a second Ok never stores a
// record twice nor drops a correction. While the list cannot be fetched
// nothing is sent.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include "core/request_result.h"
#include "model/pupil_import.h"
#include "model/school_records.h"

namespace qm {

struct UnclearAdd {
    bool pending = false;  // the add's outcome is not known yet
    // The dialog was opened afresh since: a record found stored is listed,
    // and the dialog's own record is another one.
    bool detached = false;
    QString name;           // the name (a teacher's login) it was sent under
    QString refusal;        // the service's reason; empty when no reply was read
    QSet<qint32> idsBefore;  // the list's records before it was sent
};

enum class AddCheck { NotStored, Stored, Unknown };

// What a look on the fresh list found: Stored names the record.
struct AddLookup {
    AddCheck check = AddCheck::NotStored;
    qint32 storedId = 0;
};

template <class Record>
QSet<qint32> ListIds(const QList<Record>& list) {
    QSet<qint32> ids;
    for (const Record& record : list) ids.insert(record.id);
    return ids;
}

// The add, pending from now on, of a record sent under `name` whose reply
// `sent` was not ok.
inline UnclearAdd PendingAdd(const QString& name, const QSet<qint32>& idsBefore, const RequestResult& sent) {
    return UnclearAdd{true, false, name, sent.unclear ? QString() : sent.reason, idsBefore};
}

// fetch() downloads the list again and says whether it was read; match(record)
// whether a record is the one sent. Stored and NotStored settle the add;
// Unknown (the list could not be fetched) leaves it pending. Nothing pending
// is NotStored without a fetch.
template <class Record, class Fetch, class Match>
AddLookup LookUpUnclearAdd(UnclearAdd& add, const QList<Record>& list, Fetch fetch, Match match) {
    if (!add.pending) return {};
    if (!fetch()) return {AddCheck::Unknown, 0};
    add.pending = false;
    for (const Record& record : list)
        if (!add.idsBefore.contains(record.id) && match(record)) return {AddCheck::Stored, record.id};
    return {};
}

// The text shown when the check could not be made: nothing is sent again.
// `add` says whether a reply was read.
QString UnclearAddText(const QString& recordWord, const UnclearAdd& add);

// Said when a record of an earlier Ok, whose dialog was left since, turns
// out to be stored: it is in the list now.
QString StoredAfterAllText(const QString& recordWord, const QString& name);

// The messages of SettleEarlierAdd.
void ShowUnclearAdd(const QString& recordWord, const UnclearAdd& add);
void ShowStoredAfterAll(const QString& recordWord, const QString& name);

// An earlier add whose outcome is unknown, settled on a fresh list before a
// dialog's Ok sends anything: false while the list cannot be fetched (the
// administrator is told). Found stored, the list is filled again and the
// record is the one the dialog completes (storedId), unless the dialog was
// opened afresh since (then the administrator is told it is listed).
// `earlier` is a copy taken before `lookUp` settles the add; `shownName` how
// the stored record is named.
template <class LookUp>
bool SettleEarlierAdd(const UnclearAdd& earlier, LookUp lookUp, const QString& recordWord, const QString& shownName,
                      void (*refill)(), qint32& storedId) {
    const AddLookup found = lookUp();
    switch (found.check) {
    case AddCheck::NotStored: return true;
    case AddCheck::Unknown: ShowUnclearAdd(recordWord, earlier); return false;
    case AddCheck::Stored: break;
    }
    refill();
    if (earlier.detached) ShowStoredAfterAll(recordWord, shownName);
    else storedId = found.storedId;
    return true;
}

// A wizard row whose add did not come back "ok": the pupil as sent, and the
// pupils there before. The row carries the key as its item data.
struct UnclearWizardRow {
    ImportedStudent sent;
    QSet<qint32> idsBefore;
    QString reason;  // why the reply was not "ok"
};

struct UnclearAddsState {
    UnclearAdd form;
    UnclearAdd subject;
    UnclearAdd report;
    UnclearAdd pupil;
    StudentRecord pupilSent;  // the pupil dialog's fields as sent
    UnclearAdd teacher;
    UserRecord teacherSent;       // the teacher dialog's fields as sent
    QString teacherPasswordSent;  // kept only while the add is pending
    // The wizard's rows whose adds are not settled, by their key; they keep
    // it across Oks and a closing of the wizard.
    QHash<qint64, UnclearWizardRow> wizardRows;
    // Rows found stored whose fields were changed since: each is sent as an
    // update of the pupil stored, by the row's key.
    QHash<qint64, qint32> wizardStored;
    qint64 lastWizardKey = 0;
    void reset() { *this = UnclearAddsState(); }
};
inline UnclearAddsState unclearAdds;

}  // namespace qm
