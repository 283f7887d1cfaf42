/*
 * Turns a reply member's text into the string or 32-bit number that a rule table asks for, every
 * number but a server date going through LeadingInt32.
 */
#include "net/member_reader.h"

#include "core/date_masks.h"
#include "core/preference_file.h"
#include "core/server_text.h"
#include "model/settings_state.h"

#include <algorithm>
#include <limits>

namespace qm {

qint32 LeadingInt32(const QString& text) {
    // Clamped at 64 bits before the cast, so "3000000000" gives 2147483647 rather than wrapping to
    // a negative number.
    return qint32(std::clamp<qint64>(LeadingInteger(text), std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

QString ReadMemberText(TextRead how, const QString& text) {
    return how == TextRead::kServerText ? DecodeServerText(text) : text;
}

qint32 ReadMemberNumber(NumberRead how, const QString& text) {
    switch (how) {
    case NumberRead::kNumber:
        break;
    case NumberRead::kOnlyOne:
        return LeadingInt32(text) == 1 ? 1 : 0;
    case NumberRead::kNonZero:
        return LeadingInt32(text) != 0 ? 1 : 0;
    case NumberRead::kServerDate:
        return ParseDateTrimmed(workingValues.serverDateMask, text, DateZone::Utc);
    }
    return LeadingInt32(text);
}

}  // namespace qm
