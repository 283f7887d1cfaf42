#pragma once

// Sending a prompt to the AI service with the school's own key, and telling
// the school's service how many tokens it cost. The key is a secret: it is
// read from the school details and handed to the transport, never logged.

#include <QString>
#include <QtGlobal>
#include "core/credentials.h"
#include "core/request_result.h"

namespace qm {

struct AiChatReading;

// Shows a request's progress (a running count modulo 100); the caller's own
// display: the main window's status bar or a window's progress bar.
using AiProgress = void (*)(int percent);

// The transport's AI access from `openaikey` (decoded, trimmed) and
// `openaiorg` (trimmed) of the school details: called whenever they change.
void FollowAiSettings();

// The chat-completions address on the AI host.
QString AiChatUrl();

// Sends `prompt` and waits, pumping events and showing the wait's count on
// `progress` (none when null). Returns the reply text, or the empty text when
// no key is set, no worker could start, the transport failed or no usable
// reply came. User-interface thread only.
QString SendAiChatRequest(const QString& prompt, AiProgress progress);

// "updatetokens" with `increment` = tokens, a bare number; ok when the
// service said "ok", else the reason. statusBar 0: no wait shown.
RequestResult ReportTokenUsage(const Credentials& credentials, qint64 tokens, int statusBar);

// The signed-in teacher's report of a reading's total, when it is above 0.
void ReportAiTokens(const AiChatReading& reading);

}  // namespace qm
