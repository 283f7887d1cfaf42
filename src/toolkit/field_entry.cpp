/*
 * Makes a line edit choose its whole text on entry, through an event filter that is a child of the
 * field. The filter remembers whether the next press must keep the choice and whether a press is
 * being swallowed. SelectTextOnEntry attaches it once per field, and SelectWholeText goes through
 * it when it is there.
 */
#include "toolkit/field_entry.h"

#include "toolkit/registry.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace tk {

namespace {

class EntrySelector final : public QObject {
public:
    explicit EntrySelector(QLineEdit* field) : QObject(field), field_(field) { setObjectName(kName); }
    static constexpr const char* kName = "tk-entry-selector";

    void SelectAll() {
        field_->selectAll();
        keepNextPress_ = true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field_) return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            SelectAll();
            break;
        case QEvent::FocusOut:
            keepNextPress_ = false;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Qt moves the focus before it delivers the press, so a click into the field finds the
            // flag already set by FocusIn. The press is withheld, since the field would place the
            // caret and lose the selection; the next press finds the flag cleared and passes.
            if (!keepNextPress_) break;
            keepNextPress_ = false;
            swallowing_ = true;
            field_->selectAll();
            return true;
        case QEvent::MouseMove:
            return swallowing_;
        case QEvent::MouseButtonRelease:
            if (!swallowing_) break;
            swallowing_ = false;
            return true;
        // Typing ends the choice, so a later click places the caret.
        case QEvent::KeyPress:
            keepNextPress_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QLineEdit> field_;
    bool keepNextPress_ = false;
    bool swallowing_ = false;  // the rest of a press that chose the text
};

EntrySelector* SelectorOf(int n) {
    auto* field = qobject_cast<QLineEdit*>(detail::ControlWidget(n));
    // Found by name: without its own meta-object the class cannot be cast to.
    QObject* found = field == nullptr ? nullptr
                                      : field->findChild<QObject*>(QLatin1String(EntrySelector::kName),
                                                                   Qt::FindDirectChildrenOnly);
    return static_cast<EntrySelector*>(found);
}

}  // namespace

void SelectTextOnEntry(int n) {
    auto* field = qobject_cast<QLineEdit*>(detail::ControlWidget(n));
    if (field == nullptr || SelectorOf(n) != nullptr) return;
    field->installEventFilter(new EntrySelector(field));
}

// Without a selector the text is still chosen, but the next click places the caret.
void SelectWholeText(int n) {
    if (EntrySelector* selector = SelectorOf(n)) selector->SelectAll();
    else if (auto* field = qobject_cast<QLineEdit*>(detail::ControlWidget(n))) field->selectAll();
}

}  // namespace tk
