/*
 * Runs one AI prompt on a worker thread while the calling thread keeps pumping events, and reports
 * the tokens spent. The shared access settings are refreshed first, then the worker fills a
 * request record that the waiting loop watches through its done flag. Token reports go to the
 * school's own service by the ordinary server request instead.
 */
#include "sync/ai_chat_requests.h"

#include "core/credentials.h"
#include "core/server_text.h"
#include "core/sinks.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "net/request_threads.h"
#include "net/server_request.h"
#include "text/ai_chat_text.h"
#include "toolkit/threads.h"

namespace qm {

namespace {

constexpr int kFirstWaitMs = 250;
constexpr int kWaitSliceMs = 31;

QString DecodedKey() {
    const QString stored = schoolDetails.openaikey.trimmed();
    return stored.isEmpty() ? QString() : DecodeServerText(stored).trimmed();
}

}  // namespace

void FollowAiSettings() {
    aiServiceAccess.key = DecodedKey();
    aiServiceAccess.organisation = schoolDetails.openaiorg.trimmed();
}

QString AiChatUrl() { return QStringLiteral("https://") + serverHosts.aiHost + QStringLiteral("/v1/chat/completions"); }

QString SendAiChatRequest(const QString& prompt, AiProgress progress) {
    // The transport takes its headers from the settings as they are now.
    FollowAiSettings();
    if (aiServiceAccess.key.isEmpty()) return QString();

    RequestRecord record;
    record.command = AiChatUrl();
    record.body = AiChatRequestBody(prompt);
    const RequestThread thread = StartRequestThread(&ServerRequestThread, record);
    if (thread == 0) return QString();

    // A request that ends within these 250 ms shows no progress; after that the count runs 0, 1 up
    // to 99 and starts again at 0.
    const bool ended = tk::JoinThread(thread, kFirstWaitMs);
    int waits = 0;
    while (record.done.load(std::memory_order_acquire) != 1) {
        if (progress != nullptr) progress(waits++ % 100);
        WaitWithEventsUntil(record.done, kWaitSliceMs);
    }
    // The worker was given this frame's record, so a thread still running after the first wait is
    // joined before the record goes out of scope.
    if (!ended) tk::JoinThread(thread, -1);

    // A reply of a lone "*" counts as no reply.
    if (!record.error.isEmpty() || record.reply.isEmpty() || record.reply == QLatin1String("*")) return QString();
    return record.reply;
}

RequestResult ReportTokenUsage(const Credentials& credentials, qint64 tokens, int statusBar) {
    return SendServerRequest(credentials, QStringLiteral("updatetokens"),
                             QStringLiteral("'increment':") + QString::number(tokens), statusBar);
}

void ReportAiTokens(const AiChatReading& reading) {
    if (reading.totalTokens <= 0) return;
    ReportTokenUsage(signedIn.credentials, reading.totalTokens, 0);
}

}  // namespace qm
