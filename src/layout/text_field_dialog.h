#pragma once

// The dialog in which a text element of a custom surface is edited on
// several lines (window 66, over the custom surface editor, window 32). The
// element keeps its text on one line with "|" for each line break.

#include <QString>
#include <QtGlobal>

namespace qm {

inline constexpr int kEditTextFieldWindow = 66;
inline constexpr int kEditTextFieldEditor = 205;
inline constexpr int kEditTextFieldHelpButton = 206;
inline constexpr int kEditTextFieldOkButton = 207;
inline constexpr int kEditTextFieldCancelButton = 208;

// The stored text as the dialog shows it: a line break for every "|".
QString TextFieldLines(const QString& stored);
// The dialog's text stored: every CR LF, then CR, then LF becomes "|".
QString StoredTextField(const QString& lines);

// Shows window 66 with `text` over window 32, disabled meanwhile, and serves
// it in a loop of its own until Ok (the edited text is returned), Cancel,
// or closing window 66 or the main window (the text received is returned).
// Every other event is taken and dropped; the main window's size events
// still arrange it. `title` and `icon` are the header's.
QString RunEditTextFieldDialog(const QString& text, const QString& title, qint32 icon);

}  // namespace qm
