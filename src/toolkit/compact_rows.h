#pragma once

// The rows of a compact multi-column list (compact_list.h): each row's text,
// its cells TAB-separated, kept in UTF-8 in blocks that many rows share, and
// a cell's QString made only when the view or the program asks for it. A row
// costs its text and twelve bytes; a tree item of ten strings costs about ten
// times its text. Rows keep an item data value and a colour; no icons, tick
// boxes or colours of single cells.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <vector>

class QWidget;

namespace tk {

class CompactRows : public QAbstractTableModel {
public:
    explicit CompactRows(const QStringList& titles, int columns, QObject* parent = nullptr);
    ~CompactRows() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // `at` past the end appends. colour is 0xBBGGRR, 0 the view's own.
    void InsertRow(int at, QStringView text, qint64 data = 0, quint32 colour = 0);
    void RemoveRow(int row);
    void Clear();
    // Every row replaced by the lines of `text` (LF between rows), row r
    // holding data[r] (0 past its end).
    void SetLines(const QString& text, const std::vector<qint64>& data);

    // Cells joined by TAB, as they were given.
    QString RowText(int row) const;
    QString Cell(int row, int column) const;
    // The cells given replace the row's first ones; cells past them stay.
    // Only the cells that changed are repainted.
    void SetRowText(int row, QStringView text);

    qint64 RowData(int row) const;
    void SetRowData(int row, qint64 value);
    void SetRowColour(int row, quint32 bgr);
    void SetTitle(int column, const QString& title);

    // The bytes the rows' text holds in its blocks, the space of texts
    // removed or replaced included until the blocks are packed again.
    qsizetype HeldTextBytes() const;

private:
    struct Row {
        quint32 block;
        quint32 offset;
        quint32 length;
    };
    struct Block;

    Row Store(QStringView text);
    Row StoreBytes(const char* bytes, quint32 length);
    void Release(const Row& row);
    void PackIfWasteful();
    void ForgetRows();
    const char* RowStart(const Row& row) const;

    QStringList titles_;
    int columns_;
    std::vector<Row> rows_;
    std::vector<std::unique_ptr<Block>> blocks_;
    qsizetype liveBytes_ = 0;
    qsizetype heldBytes_ = 0;
    // Allocated when a row first has one.
    std::vector<qint64> data_;
    std::vector<quint32> colours_;
};

namespace detail {
// The rows of a list made by AddCompactList; nullptr for any other widget.
CompactRows* CompactRowsOf(QWidget* widget);
}  // namespace detail

}  // namespace tk
