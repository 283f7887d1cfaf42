#pragma once

// Where a lower layer calls up: one pointer to an interface the layer
// declares, installed by the wiring in app (WireProgram) and by tests.

#include <QtGlobal>

namespace qm {

template <typename Interface>
class Wired {
public:
    void install(Interface* target) { target_ = target; }
    Interface* installed() const { return target_; }
    // A debug build stops on a call made before anything was installed.
    Interface* operator->() const {
        Q_ASSERT_X(target_ != nullptr, "Wired", "an upward interface is used before the wiring installed it");
        return target_;
    }
    Interface& operator*() const { return *operator->(); }
    void reset() { target_ = nullptr; }

private:
    Interface* target_ = nullptr;
};

}  // namespace qm
