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
    if (value.type == JsonValue::Boolean) return value.boolean ? 1 : 0;
    if (value.type == JsonValue::Number) return value.IntegerValue();
    return value.Text().trimmed().toLongLong();
}

}  // namespace

int AskBackupAllowed(const Credentials& credentials, int statusBar) {
    QString& error = serverRequestState.lastRequestError;
    error.clear();
    const RequestOutcome outcome =
        RunServerRequest(QStringLiteral("allowbackup"), BuildRequestEnvelope(credentials, QString()), statusBar);
    if (!outcome.Parsed()) {
        error = outcome.reason;
        return 0;
    }
    const JsonValue& root = outcome.root.Root();
    if (root.type != JsonValue::Object) {
        error = kProblemWithJson;
        return 0;
    }
    int result = 0;
    for (const JsonMember& member : root.Members()) {
        const QString key = member.first.toLower();
        if (key == QLatin1String("status")) {
            const QString status = GetJsonMemberText(member);
            if (status.toLower() == QLatin1String("ok")) {
                error.clear();
                if (loginDetails.invisibleSignIn != 0) result = 1;
            } else {
                error = status;
            }
        } else if (key == QLatin1String("allow")) {
            if (AllowValue(member.second) == 1) result = 1;
        }
    }
    return result;
}

int SendGdprBackupDate(const Credentials& credentials, int statusBar) {
    signInState.gdprBackupDate = qint32(NowSeconds());
    const RecordWrite write{QStringLiteral("updatedetails"),
                            RequestMembers().Date("gdprbackup", signInState.gdprBackupDate).Text()};
    return SendRecordWrite(credentials, write, statusBar);
}

}  // namespace qm
