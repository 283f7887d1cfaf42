#pragma once

#include <QString>

namespace qm {

// The neutral word for a pronoun choice body ("He/She" -> "They") when
// `pronounCode` is 2; empty for any other code; "????????" for an unknown body.
QString GetNeutralPronoun(const QString& body, int pronounCode);

// "girl" for 1, "non-binary student" for 2, "boy" for any other code.
QString GetGenderNoun(int pronounCode);

}  // namespace qm
