#pragma once

// The run's counter of queue entry keys (edit_queue_file.cpp).

#include <QtGlobal>

namespace qm {

struct EditQueueState {
    qint32 lastEntryKey = 0;
    void reset() { *this = EditQueueState(); }
};
inline EditQueueState editQueue;

}  // namespace qm
