/*
 * Asks the user for a path, a colour, a font, a text or a decision through a modal dialog and
 * hands the result back as a plain value. Apart from Alert, each requester first looks at the
 * shared requesterScript: while it is active, the call is logged and the next queued answer is
 * used, so neither a dialog nor Owner() with its thread check is reached. Otherwise a Qt dialog
 * runs over the active window. The font dialog is built by hand and calls ChooseColour from its
 * colour button, so one modal loop can run inside another.
 */
#include "toolkit/requesters.h"

#include "toolkit/colour.h"
#include "toolkit/font.h"
#include "toolkit/threads.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>

#include <algorithm>

namespace tk {

RequesterScript requesterScript;

namespace {
// The scripted answer, the call recorded; null (Cancel) when none is left.
QString Scripted(RequesterCall call) {
    if (!requesterScript.active) return QString();
    // Logged before the queue is looked at, so a call that finds no answer left still shows up in
    // the record.
    requesterScript.calls.push_back(std::move(call));
    if (requesterScript.answers.empty()) return QString();
    QString answer = requesterScript.answers.front();
    requesterScript.answers.pop_front();
    return answer;
}

// Every requester but Alert asks for its owner.
QWidget* Owner() {
    AssertUiThread("tk requesters");
    // Null while no window of the application is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}
constexpr int kLargestPointSize = 999;

// The same field order as ReadFontAnswer takes: Arial at 12 points, bold and underlined (1 + 4),
// without a colour gives "Arial,12,5,-1".
QString FontChoiceText(const FontChoice& font) {
    return QStringLiteral("%1,%2,%3,%4").arg(font.family).arg(font.pointSize).arg(font.traits).arg(font.colour);
}

// "family,size,traits[,colour]"; the family may hold no comma.
std::optional<FontChoice> ReadFontAnswer(const QString& answer) {
    if (answer.isNull()) return std::nullopt;
    const QStringList fields = answer.split(QLatin1Char(','));
    if (fields.size() < 3) return std::nullopt;
    FontChoice font;
    bool sizeOk = false;
    bool traitsOk = false;
    font.family = fields[0].trimmed();
    font.pointSize = fields[1].trimmed().toInt(&sizeOk);
    // Bits outside the three known traits are dropped, so "9" (8 + 1) reads as bold alone.
    font.traits = fields[2].trimmed().toInt(&traitsOk) & (kTraitBold | kTraitItalic | kTraitUnderline);
    if (!sizeOk || !traitsOk || font.family.isEmpty() || font.pointSize < 1) return std::nullopt;
    if (fields.size() > 3) {
        bool colourOk = false;
        const qint64 colour = fields[3].trimmed().toLongLong(&colourOk);
        // A colour that is unreadable or out of range does not reject the font; it only leaves it
        // without one. "255" is kept and means pure red, as red is the low byte.
        font.colour = colourOk && colour >= 0 && colour <= 0xFFFFFF ? colour : -1;
    }
    return font;
}

// The dialog lives on the stack and owns its widgets. The lambdas capture locals by reference,
// which holds because exec() returns before any of them goes out of scope.
std::optional<FontChoice> RunFontDialog(const FontChoice& start, const QString& title) {
    QDialog dialog(Owner());
    dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("Font") : title);
    auto* families = new QFontComboBox(&dialog);
    families->setCurrentFont(QFont(ResolveFontAlias(start.family)));
    auto* size = new QSpinBox(&dialog);
    // The range must come before the value: a fresh QSpinBox stops at 99, so a start size of 120
    // set first would be cut.
    size->setRange(1, kLargestPointSize);
    size->setValue(std::clamp(start.pointSize, 1, kLargestPointSize));
    auto* bold = new QCheckBox(QStringLiteral("Bold"), &dialog);
    auto* italic = new QCheckBox(QStringLiteral("Italic"), &dialog);
    auto* underline = new QCheckBox(QStringLiteral("Underline"), &dialog);
    bold->setChecked(start.traits & kTraitBold);
    italic->setChecked(start.traits & kTraitItalic);
    underline->setChecked(start.traits & kTraitUnderline);
    auto* colourButton = new QPushButton(QStringLiteral("Colour..."), &dialog);
    auto* sample = new QLabel(QStringLiteral("The quick brown fox jumps over the lazy dog."), &dialog);
    sample->setMinimumSize(360, 60);
    qint64 colour = start.colour;

    // Rebuilds the whole sample from the current state of all the controls, so one handler serves
    // every signal, whatever changed.
    const auto showSample = [&] {
        QFont font = families->currentFont();
        font.setPointSize(size->value());
        font.setBold(bold->isChecked());
        font.setItalic(italic->isChecked());
        font.setUnderline(underline->isChecked());
        sample->setFont(font);
        QPalette palette = sample->palette();
        // Without a colour the sample is drawn in black, but `colour` itself stays -1 and is
        // returned that way.
        palette.setColor(QPalette::WindowText, ToQColor(colour >= 0 ? quint32(colour) : 0));
        sample->setPalette(palette);
    };
    QObject::connect(families, &QFontComboBox::currentFontChanged, &dialog, showSample);
    QObject::connect(size, &QSpinBox::valueChanged, &dialog, showSample);
    for (QCheckBox* box : {bold, italic, underline}) QObject::connect(box, &QCheckBox::toggled, &dialog, showSample);
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const qint64 chosen = ChooseColour(colour >= 0 ? quint32(colour) : 0);
        // Cancel in the colour dialog gives -1 and must not wipe out a colour already held.
        if (chosen >= 0) colour = chosen;
        showSample();
    });
    // The starting values were set before the signals were connected, so the sample needs this
    // first call.
    showSample();

    auto* traits = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{bold, italic, underline, colourButton}) traits->addWidget(w);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Family:"), families);
    form->addRow(QStringLiteral("Size:"), size);
    form->addRow(traits);
    form->addRow(sample);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;

    FontChoice chosen;
    chosen.family = families->currentFont().family();
    chosen.pointSize = size->value();
    chosen.traits = (bold->isChecked() ? kTraitBold : 0) | (italic->isChecked() ? kTraitItalic : 0) |
                    (underline->isChecked() ? kTraitUnderline : 0);
    chosen.colour = colour;
    return chosen;
}

}  // namespace

int Alert(const QString& title, const QString& text, int buttons) {
    AssertUiThread("tk::Alert");
    QMessageBox box(QMessageBox::NoIcon, title, text);
    const bool noByDefault = (buttons & kAlertNoByDefault) != 0;
    // The flag has to go before the switch: 5 (4 + 1) becomes 1 and matches kAlertYesNo, where 5
    // itself would fall through to a lone OK button.
    buttons &= ~kAlertNoByDefault;
    switch (buttons) {
    case kAlertYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case kAlertYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    if (noByDefault && buttons != kAlertOk) box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return kAnswerYes;
    case QMessageBox::No: return kAnswerNo;
    case QMessageBox::Cancel: return kAnswerCancel;
    // The OK button has no case of its own, so an OK-only alert ends here and gives kAnswerOk
    // however it is closed.
    default: return buttons == kAlertOk ? kAnswerOk : kAnswerCancel;
    }
}

QString FileDialogFilters(const QString& patterns) {
    const QStringList parts = patterns.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // Takes label and globs two at a time. Empty parts were dropped by the split, so an empty
    // label or glob list shifts the pairing of everything after it: "A||B|*.b" pairs A with B.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString globs = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), globs.trimmed());
    }
    // An odd part at the end has no label and becomes a bare filter: "*.txt;*.md" alone gives
    // "*.txt *.md". Empty patterns give an empty string, which Qt takes as no filter.
    if (parts.size() % 2 == 1) filters << parts.last().split(QLatin1Char(';')).join(QLatin1Char(' '));
    return filters.join(QLatin1String(";;"));
}

QString ChooseFolder(const QString& title, const QString& startFolder) {
    if (requesterScript.active) return Scripted({QStringLiteral("folder"), title, QString(), startFolder, QString()});
    QString folder = QFileDialog::getExistingDirectory(Owner(), title, startFolder);
    // A chosen folder ends in one slash, so "/home/me" becomes "/home/me/" while "/" stays as it
    // is. Cancel stays empty. A scripted answer skips this step and is returned exactly as queued.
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
    // With no folder the name stands alone; joining it anyway would give "/name" and point at the
    // root.
    const QString start = startFolder.isEmpty() ? proposedName : startFolder + QLatin1Char('/') + proposedName;
    return QFileDialog::getSaveFileName(Owner(), title, start, FileDialogFilters(patterns));
}

qint64 ChooseColour(quint32 bgr, const QString& title) {
    if (requesterScript.active) {
        bool ok = false;
        const qint64 answer =
            Scripted({QStringLiteral("colour"), title, QString(), QString::number(bgr), QString()}).toLongLong(&ok);
        // Cancel needs no test of its own: a null answer fails to parse and ends as -1, as does
        // 16777216, one above the largest colour.
        return ok && answer >= 0 && answer <= 0xFFFFFF ? answer : -1;
    }
    const QColor colour = QColorDialog::getColor(ToQColor(bgr), Owner(), title);
    return colour.isValid() ? qint64(FromQColor(colour)) : -1;
}

std::optional<FontChoice> ChooseFont(const FontChoice& start, const QString& title) {
    if (requesterScript.active) {
        // The alias is resolved here too, so the record shows the family RunFontDialog would have
        // opened on.
        FontChoice opened = start;
        opened.family = ResolveFontAlias(start.family);
        return ReadFontAnswer(Scripted({QStringLiteral("font"), title, QString(), FontChoiceText(opened), QString()}));
    }
    return RunFontDialog(start, title);
}

QString AskText(const QString& title, const QString& prompt, const QString& defaultText) {
    if (requesterScript.active) return Scripted({QStringLiteral("text"), title, prompt, defaultText, QString()});
    bool ok = false;
    const QString text = QInputDialog::getText(Owner(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return QString();
    // Only `ok` tells Cancel from an empty entry, so a null text that came with OK is swapped for
    // an empty one that is not null.
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace tk
