// The words of an add whose outcome is not known yet.
#include "admin/unclear_adds.h"

#include "core/messages.h"

namespace qm {

// PendingAdd leaves `refusal` empty when the reply was unclear, so empty picks the "was lost"
// wording; a refusal "Login in use" for "teacher" starts: Adding the teacher was refused ("Login
// in use").
QString UnclearAddText(const QString& recordWord, const UnclearAdd& add) {
    const QString start =
        add.refusal.isEmpty()
            ? QStringLiteral("The reply to adding the ") + recordWord + QStringLiteral(" was lost")
            : QStringLiteral("Adding the ") + recordWord + QStringLiteral(" was refused (\"") + add.refusal +
                  QStringLiteral("\"), but the service may have stored it all the same");
    // Both openings stop without a full stop, as this shared ending continues their sentence with
    // a comma.
    return start + QStringLiteral(", and the list could not be fetched to see whether it was stored. Nothing was "
                                  "sent again; please try again when the connection is back.");
}

QString StoredAfterAllText(const QString& recordWord, const QString& name) {
    return QStringLiteral("The ") + recordWord + QStringLiteral(" \"") + name +
           QStringLiteral("\" of an earlier Ok was stored after all: it is in the list now.");
}

// SettleEarlierAdd calls this on Unknown and then returns false, which stops the Ok.
void ShowUnclearAdd(const QString& recordWord, const UnclearAdd& add) {
    ShowErrorMessage(UnclearAddText(recordWord, add));
}

// Information, not an error: SettleEarlierAdd still returns true, leaving `storedId` untouched.
void ShowStoredAfterAll(const QString& recordWord, const QString& name) {
    ShowInfoMessage(StoredAfterAllText(recordWord, name));
}

}  // namespace qm
