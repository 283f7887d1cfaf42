#pragma once

// The lines of a support recovery file: a pupil id, a subject id and a
// subject text per line, which the page popup's Recover brings back.

#include <QByteArray>
#include <QList>

#include "model/support_recovery_state.h"

namespace qm {

// The entries of a recovery file's bytes (UTF-8), in the file's order. Lines
// end at CR, LF or CR LF, the last one also without. A line is taken only
// when it holds exactly two commas, both ids are decimal 32-bit numbers above
// 0 and the text, trimmed of blanks, is not empty; the text is kept as read
// (a server text value). Linear in the bytes.
QList<SupportRecoveryEntry> ReadSupportRecoveryLines(const QByteArray& bytes);

}  // namespace qm
