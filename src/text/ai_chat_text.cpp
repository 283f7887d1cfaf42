/*
 * Writes the request for an AI chat completion and reads the reply into an AiChatReading. The
 * prompt is escaped into a single-quoted body that the transport later converts to real JSON
 * quotes. Reading goes in stages: parse, a reported error, the content, then the token usage, and
 * the first fault before the usage ends it. A fault in the usage keeps the content already read,
 * so the kind and hasContent have to be looked at separately.
 */
#include "text/ai_chat_text.h"

#include "core/json.h"
#include "core/outside_text.h"

namespace qm {

namespace {

// As a float this is slightly below 0.7; widened to double and printed with ten decimals it gives
// 0.6999999881, which is what the request carries.
constexpr float kAiTemperature = 0.7f;

// The prompt as the single-quoted body carries it. The transport turns
// backquotes into apostrophes, so an apostrophe is written as one and a
// backquote the prompt holds travels as its JSON escape. Written through a
// pointer into room for the longest escape (six characters per character).
QString EscapedPrompt(const QString& prompt) {
    static constexpr char kHex[] = "0123456789abcdef";
    const qsizetype n = prompt.size();
    QString out(n * 6, Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* in = prompt.constData();
    auto put = [&o](const char* text) {
        while (*text) *o++ = QLatin1Char(*text++);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        // Everything that needs no escape is copied unit by unit, including both halves of a
        // surrogate pair.
        if (c >= 0x20 && c != u'\'' && c != u'"' && c != u'\\' && c != u'`') {
            *o++ = in[i];
            continue;
        }
        switch (c) {
        case u'\'': *o++ = u'`'; break;
        case u'"': put("\\\""); break;
        case u'\\': put("\\\\"); break;
        case u'`': put("\\u0060"); break;
        case u'\r':
            // A carriage return with its line feed becomes one line break, and a lone carriage
            // return becomes one too.
            if (i + 1 < n && in[i + 1] == u'\n') ++i;
            put("\\n");
            break;
        case u'\n': put("\\n"); break;
        default:
            put("\\u00");
            *o++ = QLatin1Char(kHex[c >> 4]);
            *o++ = QLatin1Char(kHex[c & 15]);
            break;
        }
    }
    // Cuts off the unused, uninitialised tail: "it's" reserves 24 characters and uses 4.
    out.truncate(o - out.constData());
    return out;
}

const JsonValue* ObjectMember(const JsonValue& object, const char* name) {
    return object.Member(QLatin1String(name));
}

bool IsObject(const JsonValue* v) { return v != nullptr && v->type == JsonValue::Object; }

AiChatReading Fault(const char* text) {
    AiChatReading r;
    r.kind = AiChatReading::Kind::Error;
    r.text = QLatin1String(text);
    return r;
}

// The content, or the text of the first fault on the way to it.
bool ReadContent(const JsonValue& root, AiChatReading& r) {
    // Each step checks presence and type before going deeper. A fault replaces the whole reading,
    // which loses nothing because no content has been stored yet.
    const JsonValue* choices = ObjectMember(root, "choices");
    if (choices == nullptr || choices->type != JsonValue::Array) {
        r = Fault("JSON choices not present or not normal.");
        return false;
    }
    if (choices->Items().empty()) {
        r = Fault("JSON no choices present.");
        return false;
    }
    // Further choices are ignored.
    const JsonValue& first = choices->Items().front();
    if (first.type != JsonValue::Object) {
        r = Fault("JSON choice not present or not normal.");
        return false;
    }
    const JsonValue* message = ObjectMember(first, "message");
    if (!IsObject(message)) {
        r = Fault("JSON message not present or not normal.");
        return false;
    }
    const JsonValue* content = ObjectMember(*message, "content");
    // An empty string passes and counts as content; a JSON null does not.
    if (content == nullptr || content->type != JsonValue::String) {
        r = Fault("JSON content not present or not normal.");
        return false;
    }
    r.hasContent = true;
    r.content = content->Text();
    return true;
}

void ReadUsage(const JsonValue& root, AiChatReading& r) {
    // Error stands until the counts have all been read. The fields are set one by one instead of
    // through Fault, which would wipe the content ReadContent has just stored.
    r.kind = AiChatReading::Kind::Error;
    const JsonValue* usage = ObjectMember(root, "usage");
    if (!IsObject(usage)) {
        r.text = QStringLiteral("JSON usage not present or not normal.");
        return;
    }
    const JsonValue* counts[] = {ObjectMember(*usage, "prompt_tokens"), ObjectMember(*usage, "completion_tokens"),
                                 ObjectMember(*usage, "total_tokens")};
    // All three are checked before one is stored, so tokensRead never goes with a partial set.
    for (const JsonValue* count : counts) {
        if (count == nullptr || count->type != JsonValue::Number) {
            r.text = QStringLiteral("Action completed ok.  Cost unknown due to JSON usage not normal.");
            return;
        }
    }
    r.tokensRead = true;
    r.promptTokens = counts[0]->IntegerValue();
    r.completionTokens = counts[1]->IntegerValue();
    r.totalTokens = counts[2]->IntegerValue();
    r.kind = AiChatReading::Kind::Cost;
    r.text = QStringLiteral("Action completed ok.  Cost in AI tokens: original text (") +
             QString::number(r.promptTokens) + QStringLiteral(") + completion (") +
             QString::number(r.completionTokens) + QStringLiteral(") = ") + QString::number(r.totalTokens);
}

}  // namespace

QString AiChatTemperatureText() {
    // The loop stops at the decimal point, so zeros before it survive: 0.5000000000 becomes 0.5,
    // and 10.0000000000 becomes "10." and then 10.
    QString text = QString::number(double(kAiTemperature), 'f', 10);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

QString AiChatRequestBody(const QString& prompt) {
    static const QString temperature = AiChatTemperatureText();
    // The whole prompt travels as the system message and the user message stays empty. The reply
    // is limited to 500 tokens. The text built here must keep its single quotes, since
    // EscapedPrompt relies on the same conversion.
    return QStringLiteral("{'model':'gpt-4','messages':[{'role':'system','content':'") + EscapedPrompt(prompt) +
           QStringLiteral("'},{'role':'user','content':''}],'max_tokens':500,'temperature':") + temperature +
           QStringLiteral(",'top_p':1,'frequency_penalty':0,'presence_penalty':0}");
}

QString AiContentLines(const QString& content) {
    // Line ends are unified first so that the trimming has one character to test. Blank lines
    // inside the text stay: "\n\nA\n\nB\n" becomes "A\n\nB". Content of line breaks alone gives an
    // empty text, as the first loop stops at the end.
    const QString text = NormaliseLineEnds(content, u"\n");
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u'\n') ++first;
    while (last > first && text[last - 1] == u'\n') --last;
    return text.mid(first, last - first);
}

AiChatReading ReadAiChatReply(const QString& reply) {
    AiChatReading r;
    // An empty reply, like a root that is not an object below, returns the reading with its start
    // values and no fault text.
    if (reply.isEmpty()) return r;
    JsonDocument document;
    JsonError error;
    if (!ParseJson(reply, document, error)) {
        r.kind = AiChatReading::Kind::Error;
        r.text = QStringLiteral("JSON Error at ") + QString::number(error.line) + u',' +
                 QString::number(error.position) + QStringLiteral(": ") + error.message;
        return r;
    }
    const JsonValue& root = document.Root();
    if (root.type != JsonValue::Object) return r;
    // Comes before the content: once an error member is present, the choices are not looked at.
    if (const JsonValue* failure = ObjectMember(root, "error")) {
        if (failure->type != JsonValue::Object) return Fault("JSON error structure not normal.");
        const JsonValue* message = ObjectMember(*failure, "message");
        if (message == nullptr || message->type != JsonValue::String)
            return Fault("JSON error message not present or is not a string!");
        r.kind = AiChatReading::Kind::Error;
        r.text = message->Text();
        return r;
    }
    // On failure the reading already holds the fault text, and the usage is left unread.
    if (!ReadContent(root, r)) return r;
    ReadUsage(root, r);
    return r;
}

}  // namespace qm
