/*
 * Routes the logic layers' notices, questions, progress reports and event pumping to the message
 * requester, the transfer window and the toolkit's event loop.
 */
#include "ui/interface_sinks.h"

#include "core/sinks.h"
#include "toolkit/controls.h"
#include "ui/message_requester.h"
#include "ui/progress_windows.h"

namespace qm {

namespace {

class WindowEventPump final : public EventPump {
public:
    void Pump(int ms, const std::atomic<int>* until) override { PumpEventsUntil(ms, until); }
};
// Lives at namespace scope because eventPump receives its address, which must outlast
// InstallInterfaceSinks.
WindowEventPump windowEventPump;

}  // namespace

void InstallInterfaceSinks() {
    const auto request = [](const Notice& notice) {
        return ShowMessageRequester(notice.text, notice.style, notice.headerIcon, kNoFields);
    };
    sinks.show = request;
    sinks.ask = request;
    sinks.progress = &ShowTransferWindow;
    sinks.requestStarted = [] { tk::EnableControl(kTransferCancelButton, true); };
    sinks.requestTick = &ShowRequestProgress;
    eventPump.install(&windowEventPump);
}

}  // namespace qm
