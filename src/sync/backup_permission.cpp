/*
 * Asks the service whether a full backup may be made, and sends the date of one that was. The
 * question is read member by member from the raw reply, while the date goes out as an ordinary
 * record write.
 */
#include "sync/backup_permission.h"

#include "core/clock.h"
#include "core/credentials.h"
#include "core/reply_helpers.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "sync/list_downloads.h"
#include "sync/record_writes.h"

namespace qm {

namespace {

// A number, a JSON true or a text of digits.
qint64 AllowValue(const JsonValue& value) {
    // Text that is not a whole number becomes 0, which the caller takes as not allowed.
    if (value.type == JsonValue::Boolean) return value.boolean ? 1 : 0;
    if (value.type == JsonValue::Number) return value.IntegerValue();
    return value.Text().trimmed().toLongLong();
}

}  // namespace

RequestResult AskBackupAllowed(const Credentials& credentials, int statusBar) {
    const RequestOutcome outcome =
        RunServerRequest(QStringLiteral("allowbackup"), BuildRequestEnvelope(credentials, QString()), statusBar);
    if (!outcome.Parsed()) return RequestResult::Failed(outcome.reason, true);
    const JsonValue& root = outcome.root.Root();
    if (root.type != JsonValue::Object) return RequestResult::Failed(kProblemWithJson, true);
    QString error;
    bool result = false;
    // Nothing sets the result back to false, so "status" and "allow" may come in either order.
    // With status "ok" and allow 0 the result is false and the reason stays empty.
    for (const JsonMember& member : root.Members()) {
        const QString key = member.first.toLower();
        if (key == QLatin1String("status")) {
            const QString status = GetJsonMemberText(member);
            if (status.toLower() == QLatin1String("ok")) {
                error.clear();
                if (loginDetails.invisibleSignIn != 0) result = true;
            } else {
                error = status;
            }
        } else if (key == QLatin1String("allow")) {
            if (AllowValue(member.second) == 1) result = true;
        }
    }
    return {result, error, false};
}

RequestResult SendGdprBackupDate(const Credentials& credentials, int statusBar) {
    // Stored before the request is built, because the member sent is read back from this field.
    signInState.gdprBackupDate = qint32(NowSeconds());
    const RecordWrite write{QStringLiteral("updatedetails"),
                            RequestMembers().Date("gdprbackup", signInState.gdprBackupDate).Text()};
    return SendRecordWrite(credentials, write, statusBar);
}

}  // namespace qm
