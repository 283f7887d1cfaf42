#pragma once

// When two names of the school's records are one name: forms, report sets,
// subjects and pupils are told apart by more than capitals or blanks.

#include <QString>
#include <QStringView>

namespace qm {

// Letter case (Unicode case folding), the composed or decomposed form of an
// accented letter, and blanks around are ignored; a leading "!" (a hidden
// record) is not: strip it first where hidden records count.
bool SameRecordName(QStringView a, QStringView b);
// The text two names share when SameRecordName holds: for hashing.
QString RecordNameKey(QStringView name);
// A name as it is stored: control characters (bidirectional ones too) and
// blanks around left out, accents composed (NFC), so that the same name
// typed or imported twice is stored alike.
QString StoredRecordName(QStringView name);

}  // namespace qm
