#pragma once

// What the data-protection archive holds beyond copied bytes: the school's
// AI key kept out of the details entry, the report sets named by the cached
// report list, and the numbers that folder and file names stand for.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// The details reply with the value of every "openaikey" emptied, as a member
// or as a line of the settings block; every other byte as it was.
QByteArray WithAiKeyEmptied(const QByteArray& details);

// The "id" of every object in the reply's "reports" array, in order (names
// compared lower-cased; the first "id" of an object counts). None for a
// reply that does not parse.
QList<qint32> CachedReportIds(const QByteArray& reply);

// The number a name begins with ("12.txt" 12, "0012" 12, "a1" 0), as the
// names of pupils' folders and cache files are read; 0 for none.
qint64 LeadingNumber(const QString& name);

}  // namespace qm
