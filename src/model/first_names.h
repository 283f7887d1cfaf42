#pragma once

// The first-name table: which pronoun a first name suggests when a pupil's
// is guessed. Read from the resource pack the first time a guess needs it.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include "core/resource_pack.h"

namespace qm {

// "names.dat": a count, then records of a code digit, a name in ISO 8859-1
// and a 0 byte. Keys are lower-cased; a later duplicate wins. Reads only what
// the block holds: a short or malformed block gives the records before it.
QHash<QString, quint8> ReadFirstNameGenders(const QByteArray& block);

// The code of a first name, any case: 0 none, 1 He, 2 She. The first call
// reads the pack's "names.dat" into startupResources, unless a table was put
// there already; an entry that does not load is reported (as start-up
// reported it) and leaves the table empty.
quint8 FirstNameGender(const QString& name, const ResourcePack& pack = ProgramPack());

}  // namespace qm
