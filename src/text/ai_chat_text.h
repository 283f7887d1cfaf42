#pragma once

// The AI service's chat request body and the reading of its reply: pure
// functions of their arguments, so every window and command builds and reads
// them the same way. Sending lives in sync/ai_chat_requests.h.

#include <QString>
#include <QtGlobal>

namespace qm {

// The body in the single-quoted notation the transport turns into JSON: the
// whole prompt as the system message, an empty user message, then the fixed
// model settings, with no blanks between tokens. Every character of the
// prompt arrives as typed: each line break, whatever its form, as one \n;
// backslash, backquote and other control characters escaped, so the body is
// always valid JSON. Linear in the prompt.
QString AiChatRequestBody(const QString& prompt);

// The temperature as the body writes it: 0.7 held in single precision, at
// most ten decimals, trailing zeros removed.
QString AiChatTemperatureText();

// What a reply gives its reader.
struct AiChatReading {
    enum class Kind {
        Nothing,  // an empty reply, or a top level that is no object: show nothing
        Error,    // `text` is a fault of the reply (an error requester in the menus)
        Cost,     // `text` gives the token cost (an information requester in the menus)
    };
    Kind kind = Kind::Nothing;
    bool hasContent = false;  // `content` is the completion to apply
    QString content;
    QString text;  // shown in a status line or a message headed "AI"
    bool tokensRead = false;
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    qint64 totalTokens = 0;  // reported to the service when above 0
};

// A completion's text with every line break as LF and none at either end.
QString AiContentLines(const QString& content);

// Reads a reply by the service's rules: an error object, then the choices,
// the content and the usage, the first fault giving its text. Linear in the
// reply.
AiChatReading ReadAiChatReply(const QString& reply);

}  // namespace qm
