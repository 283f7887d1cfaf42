#pragma once

// The GDPR window (13): the school's data-protection officer, the request to
// delete the school's personal data ("Forget !", once) and the last full
// export, which it also starts.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kGdprWindow = 13;

// Opens window 13 over `owner` (0: the last owner), or re-attaches it and
// refreshes its texts. The owner stays usable. Returns 0.
int OpenGdprWindow(int owner);

// Controls 349 to 359.
void HandleGdprWindowControl(const tk::Event& event);

}  // namespace qm
