#pragma once

#include <QString>

namespace qm {

// Every UTF-16 code unit of 128 and above written as "\u", its value as a
// signed 16-bit number and the substitute "?" as the hex escape "\'3f" (a
// literal "?" is taken by some readers as the start of the text after it);
// everything below 128 passes unchanged (control words, backslashes and
// braces are the caller's).
QString EscapeRtfUnicode(const QString& text);

}  // namespace qm
