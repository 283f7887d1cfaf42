#pragma once

// Where the teacher's typing run stands: the text and caret that the last
// key typed left, so that the next key knows whether it goes on with the
// same undo step. User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace qm {

struct TypingRun {
    bool open = false;
    qint32 report = 0;
    qint32 student = 0;
    qint32 subject = 0;
    QString text;
    qint32 caret = 0;
    void reset() { *this = TypingRun(); }
};
inline TypingRun typingRun;

}  // namespace qm
