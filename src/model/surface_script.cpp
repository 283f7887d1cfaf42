/*
 * Takes a surface script apart in stages: the script into lines, a line into command, arguments
 * and text, and an argument list into numbered fields.
 */
#include "model/surface_script.h"

#include "core/outside_text.h"
#include "core/text_utilities.h"

namespace qm {

QStringList SurfaceScriptLines(const QString& script) { return SplitOutsideLines(script); }

bool ReadSurfaceScriptLine(const QString& line, SurfaceScriptLine& out) {
    const QString stripped = TrimSpaces(line);
    if (stripped.isEmpty() || stripped.startsWith(u';')) return false;
    const qsizetype space = stripped.indexOf(u' ');
    if (space < 0) {
        // With no space the whole line is the command and keeps its case, so a bare "Logo" does
        // not match "logo" in IsSurfaceImageCommand.
        out = SurfaceScriptLine{stripped, QString(), QString()};
        return true;
    }
    const QString rest = stripped.mid(space + 1);
    // Only a colon after the first space counts: "Text c,300:A:B" gives "text", "c,300" and "A:B".
    const qsizetype colon = rest.indexOf(u':');
    out.command = stripped.left(space).toLower();
    out.arguments = colon < 0 ? rest : rest.left(colon);
    out.text = colon < 0 ? QString() : rest.mid(colon + 1);
    return true;
}

QString SurfaceScriptField(const QString& arguments, int k) {
    // section() counts negative indexes from the end, so k = 0 would otherwise return the last
    // field.
    if (k < 1) return QString();
    return TrimSpaces(arguments.section(u',', k - 1, k - 1));
}

bool IsSurfaceImageCommand(const QString& command) {
    static const QLatin1String kImageCommands[] = {QLatin1String("logo"), QLatin1String("image"),
                                                   QLatin1String("portrait"), QLatin1String("formphoto"),
                                                   QLatin1String("classphoto")};
    for (const QLatin1String& name : kImageCommands)
        if (command == name) return true;
    return false;
}

}  // namespace qm
