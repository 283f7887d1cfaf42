#pragma once

// An add whose reply was lost or garbled may have been stored all the same.
// Before it is sent again the list is fetched afresh and the record looked
// for among the ones that were not there before, so that a second Ok never
// stores the same record twice.

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace qm {

struct UnclearAdd {
    bool pending = false;  // an add's outcome is not known yet
    QString name;          // the name it was sent under
    QSet<qint32> idsBefore;
};

enum class AddCheck { NotStored, Stored, Unknown };

template <class Record>
QSet<qint32> ListIds(const QList<Record>& list) {
    QSet<qint32> ids;
    for (const Record& record : list) ids.insert(record.id);
    return ids;
}

// fetch() downloads the list again and says whether it was read; match(record)
// whether a record is the one sent. Stored and NotStored settle the add;
// Unknown (the list could not be fetched) leaves it pending.
template <class Record, class Fetch, class Match>
AddCheck CheckUnclearAdd(UnclearAdd& add, const QList<Record>& list, Fetch fetch, Match match) {
    if (!add.pending) return AddCheck::NotStored;
    if (!fetch()) return AddCheck::Unknown;
    add.pending = false;
    for (const Record& record : list)
        if (!add.idsBefore.contains(record.id) && match(record)) return AddCheck::Stored;
    return AddCheck::NotStored;
}

// The text shown when the check could not be made: nothing is sent again.
inline QString UnclearAddText(const QString& recordWord) {
    return QStringLiteral("The reply to adding the ") + recordWord +
           QStringLiteral(" was lost, and the list could not be fetched to see whether it was stored. Nothing was "
                          "sent again; please try again when the connection is back.");
}

}  // namespace qm
