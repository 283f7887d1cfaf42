#pragma once

// Sinks that record what the logic layers would show, ask and report, in
// order, and answer questions as a test tells them to. Installed for the
// object's lifetime, in place of whatever sinks were there.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/sinks.h"

namespace qm::test {

struct Recorded {
    enum Kind { Shown, Asked };
    Kind kind = Shown;
    Notice notice;
    QString Headline() const { return notice.text.section(QChar(kHeadlineSeparator), 0, 0); }
};

class RecordingSinks {
public:
    explicit RecordingSinks(int answer = kAnswerCancel) : answer_(answer), saved_(sinks) {
        sinks.reset();
        sinks.show = [this](const Notice& n) {
            messages.append({Recorded::Shown, n});
            return kAnswerOk;
        };
        sinks.ask = [this](const Notice& n) {
            messages.append({Recorded::Asked, n});
            return answers.isEmpty() ? answer_ : answers.takeFirst();
        };
        sinks.progress = [this](const QString& text, int steps, int) {
            progress.append(steps != 0 ? QStringLiteral("%1 [%2]").arg(text).arg(steps) : text);
        };
    }
    // The sinks that were installed before come back.
    ~RecordingSinks() { sinks = saved_; }
    RecordingSinks(const RecordingSinks&) = delete;
    RecordingSinks& operator=(const RecordingSinks&) = delete;

    // Every message's text, in order.
    QStringList Texts() const {
        QStringList texts;
        for (const Recorded& r : messages) texts.append(r.notice.text);
        return texts;
    }
    QStringList Headlines() const {
        QStringList lines;
        for (const Recorded& r : messages) lines.append(r.Headline());
        return lines;
    }

    QList<Recorded> messages;
    QList<int> answers;  // answers to the next questions, in order; then the default
    QStringList progress;

private:
    int answer_;
    Sinks saved_;
};

}  // namespace qm::test
