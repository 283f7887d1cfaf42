#include "toolkit/requesters.h"

#include "toolkit/colour.h"
#include "toolkit/threads.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace tk {

RequesterScript requesterScript;

namespace {
// The scripted answer, the call recorded; null (Cancel) when none is left.
QString Scripted(RequesterCall call) {
    if (!requesterScript.active) return QString();
    requesterScript.calls.push_back(std::move(call));
    if (requesterScript.answers.empty()) return QString();
    QString answer = requesterScript.answers.front();
    requesterScript.answers.pop_front();
    return answer;
}

// Every requester but Alert asks for its owner.
QWidget* Owner() {
    AssertUiThread("tk requesters");
    return QApplication::activeWindow();
}
}  // namespace

int Alert(const QString& title, const QString& text, int buttons) {
    AssertUiThread("tk::Alert");
    QMessageBox box(QMessageBox::NoIcon, title, text);
    switch (buttons) {
    case kAlertYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case kAlertYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return kAnswerYes;
    case QMessageBox::No: return kAnswerNo;
    case QMessageBox::Cancel: return kAnswerCancel;
    default: return buttons == kAlertOk ? kAnswerOk : kAnswerCancel;
    }
}

QString FileDialogFilters(const QString& patterns) {
    const QStringList parts = patterns.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString globs = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), globs.trimmed());
    }
    if (parts.size() % 2 == 1) filters << parts.last().split(QLatin1Char(';')).join(QLatin1Char(' '));
    return filters.join(QLatin1String(";;"));
}

QString ChooseFolder(const QString& title, const QString& startFolder) {
    if (requesterScript.active) return Scripted({QStringLiteral("folder"), title, QString(), startFolder, QString()});
    QString folder = QFileDialog::getExistingDirectory(Owner(), title, startFolder);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString ChooseOpenFile(const QString& title, const QString& patterns, const QString& startPath) {
    if (requesterScript.active) return Scripted({QStringLiteral("open"), title, QString(), startPath, patterns});
    return QFileDialog::getOpenFileName(Owner(), title, startPath, FileDialogFilters(patterns));
}

QString ChooseSaveFile(const QString& title, const QString& proposedName, const QString& patterns,
                       const QString& startFolder) {
    if (requesterScript.active)
        return Scripted({QStringLiteral("save"), title, proposedName, startFolder, patterns});
    const QString start = startFolder.isEmpty() ? proposedName : startFolder + QLatin1Char('/') + proposedName;
    return QFileDialog::getSaveFileName(Owner(), title, start, FileDialogFilters(patterns));
}

qint64 ChooseColour(quint32 bgr, const QString& title) {
    if (requesterScript.active) {
        bool ok = false;
        const qint64 answer =
            Scripted({QStringLiteral("colour"), title, QString(), QString::number(bgr), QString()}).toLongLong(&ok);
        return ok && answer >= 0 && answer <= 0xFFFFFF ? answer : -1;
    }
    const QColor colour = QColorDialog::getColor(ToQColor(bgr), Owner(), title);
    return colour.isValid() ? qint64(FromQColor(colour)) : -1;
}

QString AskText(const QString& title, const QString& prompt, const QString& defaultText) {
    if (requesterScript.active) return Scripted({QStringLiteral("text"), title, prompt, defaultText, QString()});
    bool ok = false;
    const QString text = QInputDialog::getText(Owner(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return QString();
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace tk
