#pragma once

// Answers the program's text requesters as a teacher would, with keys posted
// to the real dialog: while this lives, every text requester that opens is
// noted as "title|prompt|proposed text", and `answer` is typed over the
// proposed text and confirmed with Return; an empty answer is Escape.

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace qm::test {

class TypedRequesterAnswers {
public:
    QStringList asked;
    QString answer;

    TypedRequesterAnswers() {
        // The requester runs its own loop: the timer looks for it there.
        watch_.setInterval(5);
        QObject::connect(&watch_, &QTimer::timeout, [this] { AnswerShownRequester(); });
        watch_.start();
    }

private:
    void AnswerShownRequester() {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == answered_) return;
        answered_ = dialog;
        asked << dialog->windowTitle() + u'|' + dialog->labelText() + u'|' + dialog->textValue();
        QLineEdit* field = dialog->findChild<QLineEdit*>();
        if (answer.isEmpty() || field == nullptr) {
            Post(dialog, Qt::Key_Escape, QString());
            return;
        }
        Post(field, Qt::Key_A, QString(), Qt::ControlModifier);  // select the proposed text
        for (const QChar c : answer) Post(field, c.toUpper().unicode(), QString(c));
        Post(field, Qt::Key_Return, QStringLiteral("\r"));
    }
    static void Post(QObject* target, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
    }

    QTimer watch_;
    QPointer<QInputDialog> answered_;
};

}  // namespace qm::test
