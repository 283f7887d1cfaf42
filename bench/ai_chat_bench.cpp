#include <QString>
#include <benchmark/benchmark.h>

#include "text/ai_chat_text.h"

namespace {

// A reply of about 500 tokens of report prose: some 2,700 characters of
// content with line breaks, escapes and an accented name, and its usage.
QString FiveHundredTokenReply() {
    const QString sentence = QStringLiteral(
        "Zo\\u00eb has worked steadily this term and her written work shows real care; she reads widely at home. ");
    QString content;
    for (int i = 0; i < 27; ++i) content += sentence + (i % 5 == 4 ? QStringLiteral("\\n\\n") : QString());
    return QStringLiteral("{\"id\":\"chatcmpl-1\",\"object\":\"chat.completion\",\"model\":\"gpt-4\",\"choices\":[{"
                          "\"index\":0,\"message\":{\"role\":\"assistant\",\"content\":\"") +
           content +
           QStringLiteral("\"},\"finish_reason\":\"stop\"}],\"usage\":{\"prompt_tokens\":120,"
                          "\"completion_tokens\":500,\"total_tokens\":620}}");
}

void BM_ReadAiChatReply(benchmark::State& state) {
    const QString reply = FiveHundredTokenReply();
    for (auto _ : state) benchmark::DoNotOptimize(qm::ReadAiChatReply(reply));
}
BENCHMARK(BM_ReadAiChatReply)->Unit(benchmark::kMicrosecond);

// A 5,000-character prompt with line breaks, quotes and apostrophes.
void BM_AiChatRequestBody(benchmark::State& state) {
    const QString line = QStringLiteral("Using easy to understand words, rewrite Tom's \"best\" text below.\r\n");
    QString prompt;
    while (prompt.size() < 5000) prompt += line;
    prompt.truncate(5000);
    for (auto _ : state) benchmark::DoNotOptimize(qm::AiChatRequestBody(prompt));
}
BENCHMARK(BM_AiChatRequestBody)->Unit(benchmark::kMicrosecond);

}  // namespace
