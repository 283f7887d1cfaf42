// A click on a grid cell, and the grid editor's settings text.

#include "model/grid_cell_edits.h"

#include <QStringList>

#include "core/server_text.h"

namespace qm {

namespace {

// A cell taken apart: the width prefix ("#150#"), a "<" or ">", the content.
struct CellParts {
    QString prefix;
    QString align;
    QString content;
};

CellParts SplitCell(const QString& cell) {
    CellParts parts;
    QString rest = cell;
    if (rest.startsWith(u'#')) {
        const qsizetype second = rest.indexOf(u'#', 1);
        if (second > 0) {
            parts.prefix = rest.left(second + 1);
            rest = rest.mid(second + 1);
        }
    }
    if (rest.startsWith(u'<') || rest.startsWith(u'>')) {
        parts.align = rest.left(1);
        rest = rest.mid(1);
    }
    parts.content = rest;
    return parts;
}

// The "=" moved to the entry after the marked one, from the last back to the
// first; with none marked the first is.
QString NextChoice(const QString& content) {
    QStringList entries = content.split(u'/');
    qsizetype next = 0;  // 1-based entry to mark; 0 none yet
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].startsWith(u'=')) {
            entries[i].remove(0, 1);
            next = i + 2;
        } else if (i + 1 == next) {
            entries[i].prepend(u'=');
        }
    }
    if (next == 0 || next > entries.size()) entries[0].prepend(u'=');
    return entries.join(u'/');
}

bool IsTickedTick(const QString& content) { return content.startsWith(u'=') && !content.contains(u'/'); }

QString Hex(quint32 colour) { return QString::number(colour & 0xFFFFFF, 16).toUpper(); }

quint32 ColourField(const QString& field, quint32 empty) {
    if (field.isEmpty()) return empty;
    return quint32(field.toUInt(nullptr, 16)) & 0xFFFFFF;
}

}  // namespace

bool GridCellAsksText(const QString& text, int column, int row, QString* offered) {
    QString cleaned = text;
    cleaned.remove(u'\n');
    const QStringList rows = cleaned.split(u'\r');
    if (row < 1 || row > rows.size()) return false;
    const QStringList cells = rows[row - 1].split(u'\t');
    if (column < 1 || column > cells.size()) return false;
    const QString content = SplitCell(cells[column - 1]).content;
    if (!content.startsWith(u'$')) return false;
    if (offered) *offered = DecodeServerText(content.mid(1));
    return true;
}

QString EditGridCell(const QString& text, int column, int row, const QString& answer) {
    QString cleaned = text;
    cleaned.remove(u'\n');
    QStringList rows = cleaned.split(u'\r');
    if (row >= 1 && row <= rows.size()) {
        const QStringList raw = rows[row - 1].split(u'\t');
        QList<CellParts> cells;
        for (const QString& cell : raw) cells.append(SplitCell(cell));
        bool ticked = false;
        if (column >= 1 && column <= cells.size()) {
            QString& content = cells[column - 1].content;
            if (content.startsWith(u'$')) {
                if (!answer.isEmpty()) content = u'$' + EncodeServerText(answer);
            } else if (content.contains(u'/')) {
                content = NextChoice(content);
            } else if (content.startsWith(u'~')) {
                content[0] = u'=';
                ticked = true;
            }
        }
        QStringList joined;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            CellParts& cell = cells[c];
            if (ticked && c != column - 1 && IsTickedTick(cell.content)) cell.content[0] = u'~';
            joined.append(cell.prefix + cell.align + cell.content);
        }
        QString rebuilt = joined.join(u'\t');
        while (rebuilt.endsWith(u'\t')) rebuilt.chop(1);
        rows[row - 1] = rebuilt;
    }
    QString out = rows.join(u'\r');
    while (out.endsWith(u'\r')) out.chop(1);
    return out;
}

QString WriteGridEditorSettings(const GridEditorSettings& s) {
    const QStringList fields = {QString::number(s.type),     QString::number(s.columns),  QString::number(s.rows),
                                QString::number(s.outerGap), QString::number(s.innerGap), QString::number(s.lineWidth),
                                Hex(s.lineColour),           Hex(s.headerColour),         Hex(s.cellColour),
                                QString::number(s.imageScale)};
    return fields.join(u',');
}

GridEditorSettings ReadGridEditorSettings(const QString& text) {
    const QStringList f = text.split(u',');
    const auto field = [&f](int n) { return n <= f.size() ? f[n - 1].trimmed() : QString(); };
    GridEditorSettings s;
    s.type = field(1).toInt();
    s.columns = field(2).toInt();
    s.rows = field(3).toInt();
    s.outerGap = field(4).toInt();
    s.innerGap = field(5).toInt();
    s.lineWidth = field(6).isEmpty() ? 3 : field(6).toInt();
    s.lineColour = ColourField(field(7), 0);
    s.headerColour = ColourField(field(8), 0xEEEEEE);
    s.cellColour = ColourField(field(9), 0xFFFFFF);
    s.imageScale = field(10).toInt() != 0 ? 1 : 0;
    return s;
}

}  // namespace qm
