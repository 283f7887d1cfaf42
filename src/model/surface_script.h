#pragma once

// The lines of a custom surface script: one command a line, its argument
// list and its text. The drawing and the scan for the images a script names
// read lines the same way.

#include <QString>
#include <QStringList>

namespace qm {

// One command line, split.
struct SurfaceScriptLine {
    QString command;    // lower-cased when a space follows it, else as written
    QString arguments;  // between the first space and the first ":" after it
    QString text;       // after that ":", further ":" included
};

// The script's lines in order, CR LF and CR read as LF: a text with n line
// ends has n + 1 lines.
QStringList SurfaceScriptLines(const QString& script);

// Splits `line` once it is stripped of spaces; false, leaving `out` alone,
// for an empty line or one switched off with a leading ";".
bool ReadSurfaceScriptLine(const QString& line, SurfaceScriptLine& out);

// Field `k` (from 1) of an argument list split at ",", stripped of spaces;
// empty when the list has fewer fields.
QString SurfaceScriptField(const QString& arguments, int k);

// Whether the command draws a picture: "logo", "image", "portrait",
// "formphoto" or "classphoto".
bool IsSurfaceImageCommand(const QString& command);

}  // namespace qm
