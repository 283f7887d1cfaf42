#include "toolkit/system_alert.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

namespace tk {

namespace {

bool CanShowWindows() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

void ShowSystemAlert(const QString& title, const QString& text) {
    // Program texts use CR as their line break.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!CanShowWindows()) {
        std::fprintf(stderr, "%s\n%s\n", title.toLocal8Bit().constData(), shown.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, shown, QMessageBox::Ok);
    // Above every window, as it is the answer to what the user just did: a
    // login window kept above others (this program's, or the one a second
    // start brought forward) would hide it and still give it the keys.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

}  // namespace tk
