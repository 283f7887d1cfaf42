/*
 * Serves a table model whose rows are only a block number, an offset and a length into shared
 * blocks of UTF-8 text. Store appends a row's bytes to the last block and Release gives them up;
 * the counts of live and held bytes then tell PackIfWasteful when to copy the rows into fresh
 * blocks. Readers decode a row or a cell anew at each request. Item data and colours sit in side
 * lists that stay empty until a row needs one, so inserts and removals must keep them in step with
 * the rows.
 */
#include "toolkit/compact_rows.h"

#include "toolkit/colour.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QByteArray>
#include <QStringTokenizer>

#include <algorithm>
#include <cstring>

namespace tk {

namespace {

// Large enough that malloc maps each block apart and hands it back to the
// system when it goes; small enough that the last block's unused tail is
// nothing beside a long list.
constexpr quint32 kBlockBytes = 256 * 1024;

}  // namespace

// Text is appended at `used`, which grows past `live` as rows are removed or rewritten: the
// difference is dead text that only emptying the block or packing wins back.
struct CompactRows::Block {
    std::unique_ptr<char[]> bytes;
    quint32 size = 0;
    quint32 used = 0;
    quint32 live = 0;  // bytes of rows still pointing here
};

CompactRows::CompactRows(const QStringList& titles, int columns, QObject* parent)
    : QAbstractTableModel(parent), titles_(titles), columns_(std::max(columns, int(titles.size()))) {}

CompactRows::~CompactRows() = default;

int CompactRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int CompactRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant CompactRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString cell = Cell(index.row(), index.column());
        // A cell the row does not have is a null string and gives no value; an empty cell between
        // two TABs gives an empty string.
        return cell.isNull() ? QVariant() : QVariant(cell);
    }
    if (role == Qt::ForegroundRole && !colours_.empty() && colours_[size_t(index.row())] != 0)
        return QBrush(ToQColor(colours_[size_t(index.row())]));
    return QVariant();
}

QVariant CompactRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
        return titles_[section];
    return QVariant();
}

Qt::ItemFlags CompactRows::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

// ---- the text's blocks

CompactRows::Row CompactRows::Store(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    return StoreBytes(utf8.constData(), quint32(utf8.size()));
}

CompactRows::Row CompactRows::StoreBytes(const char* bytes, quint32 length) {
    if (length == 0) return Row{0, 0, 0};
    // A row never spans two blocks. With 262,000 of 262,144 bytes used, a row of 200 bytes leaves
    // the last 144 unused and opens a new block; a text longer than kBlockBytes gets a block of
    // its own size.
    if (blocks_.empty() || blocks_.back()->size - blocks_.back()->used < length) {
        auto block = std::make_unique<Block>();
        block->size = std::max(kBlockBytes, length);
        // Plain new char[] leaves the bytes unset, where std::make_unique<char[]> would first
        // clear the whole block.
        block->bytes.reset(new char[block->size]);
        blocks_.push_back(std::move(block));
    }
    Block& block = *blocks_.back();
    const Row row{quint32(blocks_.size() - 1), block.used, length};
    std::memcpy(block.bytes.get() + block.used, bytes, length);
    block.used += length;
    block.live += length;
    liveBytes_ += length;
    heldBytes_ += length;
    return row;
}

// A block no row points into any more goes at once; the last is emptied for
// the next rows instead.
void CompactRows::Release(const Row& row) {
    if (row.length == 0) return;
    Block& block = *blocks_[row.block];
    block.live -= row.length;
    liveBytes_ -= row.length;
    if (block.live != 0) return;
    // The dead text goes with the last live row: a block with 100 bytes used whose last row held
    // 40 takes all 100 off the held count.
    heldBytes_ -= block.used;
    block.used = 0;
    // Only the bytes are freed. The entry stays in blocks_, because rows name their block by its
    // position and erasing one would shift those after it.
    if (row.block + 1 != blocks_.size()) {
        block.bytes.reset();
        block.size = 0;
    }
}

// Rows removed or rewritten leave their old text behind; once that is more
// than the text in use, the rows are copied into fresh blocks.
void CompactRows::PackIfWasteful() {
    // With 300 KB live, 500 KB held is left alone, as 200 KB of waste is less than the live text;
    // at 700 KB held the waste of 400 KB passes both tests and the rows are packed.
    const qsizetype waste = heldBytes_ - liveBytes_;
    if (waste <= liveBytes_ || waste < qsizetype(kBlockBytes)) return;
    std::vector<std::unique_ptr<Block>> old;
    old.swap(blocks_);
    // StoreBytes counts every row again as it is copied, so both totals start from zero; `old`
    // keeps the source bytes alive until the loop ends.
    liveBytes_ = heldBytes_ = 0;
    for (Row& row : rows_) {
        if (row.length == 0) continue;
        row = StoreBytes(old[row.block]->bytes.get() + row.offset, row.length);
    }
}

const char* CompactRows::RowStart(const Row& row) const {
    // An empty row points at block 0, which may not exist, so it must not be looked up; the
    // literal still gives callers a pointer they can search from.
    return row.length == 0 ? "" : blocks_[row.block]->bytes.get() + row.offset;
}

qsizetype CompactRows::HeldTextBytes() const { return heldBytes_; }

// ---- rows

void CompactRows::InsertRow(int at, QStringView text, qint64 data, quint32 colour) {
    const int count = rowCount();
    // A negative place appends too, which is how AddOrInsert asks for the end.
    at = at < 0 || at > count ? count : at;
    const Row row = Store(text);
    beginInsertRows(QModelIndex(), at, at);
    rows_.insert(rows_.begin() + at, row);
    // Either list is empty while every row's value is 0, or one a row.
    if (data != 0 || !data_.empty()) {
        // The first value other than 0 creates the list with a zero for each row there before, so
        // that the insert below lands beside its row.
        if (data_.empty()) data_.assign(size_t(count), 0);
        data_.insert(data_.begin() + at, data);
    }
    if (colour != 0 || !colours_.empty()) {
        if (colours_.empty()) colours_.assign(size_t(count), 0);
        colours_.insert(colours_.begin() + at, colour);
    }
    endInsertRows();
}

void CompactRows::RemoveRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows(QModelIndex(), row, row);
    // Released before the erase, while the row's block and length are still at hand.
    Release(rows_[size_t(row)]);
    rows_.erase(rows_.begin() + row);
    if (!data_.empty()) data_.erase(data_.begin() + row);
    if (!colours_.empty()) colours_.erase(colours_.begin() + row);
    endRemoveRows();
    PackIfWasteful();
}

// Swapping with empty vectors gives their memory back, which clear() would keep. It sends no
// signals: callers wrap it in a model reset.
void CompactRows::ForgetRows() {
    std::vector<Row>().swap(rows_);
    std::vector<std::unique_ptr<Block>>().swap(blocks_);
    std::vector<qint64>().swap(data_);
    std::vector<quint32>().swap(colours_);
    liveBytes_ = heldBytes_ = 0;
}

void CompactRows::Clear() {
    beginResetModel();
    ForgetRows();
    endResetModel();
}

void CompactRows::SetLines(const QString& text, const std::vector<qint64>& data) {
    beginResetModel();
    ForgetRows();
    // An empty text means no rows, not one blank row. A closing LF does add one: "a\nb\n" makes
    // three rows, the last empty.
    if (!text.isEmpty()) {
        for (const QStringView line : QStringTokenizer(text, u'\n')) rows_.push_back(Store(line));
        // All zeros leave data_ unallocated, as RowData answers 0 then anyway. Values past the
        // last row are dropped.
        if (std::any_of(data.begin(), data.end(), [](qint64 d) { return d != 0; })) {
            data_.assign(rows_.size(), 0);
            std::copy_n(data.begin(), std::min(data.size(), rows_.size()), data_.begin());
        }
    }
    endResetModel();
}

QString CompactRows::RowText(int row) const {
    if (row < 0 || row >= rowCount()) return QString();
    const Row& r = rows_[size_t(row)];
    return QString::fromUtf8(RowStart(r), r.length);
}

// TAB is one byte in UTF-8 and never part of another character's bytes: the
// cells are found in the bytes themselves.
QString CompactRows::Cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0) return QString();
    const Row& r = rows_[size_t(row)];
    const char* start = RowStart(r);
    const char* const end = start + r.length;
    // Each pass steps over one TAB: for column 1 of "a\tb\tc" the start moves to "b" and the next
    // TAB ends the cell. Column 3 runs out of TABs and gives a null string.
    for (int c = 0; c < column; ++c) {
        const auto* tab = static_cast<const char*>(std::memchr(start, '\t', size_t(end - start)));
        if (tab == nullptr) return QString();
        start = tab + 1;
    }
    const auto* tab = static_cast<const char*>(std::memchr(start, '\t', size_t(end - start)));
    return QString::fromUtf8(start, (tab ? tab : end) - start);
}

void CompactRows::SetRowText(int row, QStringView text) {
    if (row < 0 || row >= rowCount()) return;
    QStringList cells = RowText(row).split(u'\t');
    int first = -1;
    int last = -1;
    int column = 0;
    // Notes the first and last changed column. "x\tb" given to the row "a\tb\tc" changes column 0
    // alone and leaves "x\tb\tc".
    for (const QStringView given : QStringTokenizer(text, u'\t')) {
        const bool exists = column < cells.size();
        // An empty cell past the row's end stays absent, as it reads the same.
        if (exists ? cells[column] != given : !given.isEmpty()) {
            while (cells.size() <= column) cells.append(QString());
            cells[column] = given.toString();
            if (first < 0) first = column;
            last = column;
        }
        ++column;
    }
    if (first < 0) return;
    const QString joined = cells.join(u'\t');
    // `joined` has its own copy of the text, so the old bytes can go first; when they were the
    // last block's only live row, the new text reuses that space.
    Release(rows_[size_t(row)]);
    rows_[size_t(row)] = Store(joined);
    PackIfWasteful();
    // Cells past the model's columns are stored but have no index, so the range is cut to the
    // columns shown.
    if (first < columns_) Q_EMIT dataChanged(index(row, first), index(row, std::min(last, columns_ - 1)));
}

qint64 CompactRows::RowData(int row) const {
    return row >= 0 && row < rowCount() && !data_.empty() ? data_[size_t(row)] : 0;
}

// No dataChanged here, as data() never hands this value to a view.
void CompactRows::SetRowData(int row, qint64 value) {
    if (row < 0 || row >= rowCount()) return;
    if (data_.empty()) {
        if (value == 0) return;
        data_.assign(rows_.size(), 0);
    }
    data_[size_t(row)] = value;
}

void CompactRows::SetRowColour(int row, quint32 bgr) {
    if (row < 0 || row >= rowCount()) return;
    if (colours_.empty()) {
        if (bgr == 0) return;
        colours_.assign(rows_.size(), 0);
    }
    if (colours_[size_t(row)] == bgr) return;
    colours_[size_t(row)] = bgr;
    Q_EMIT dataChanged(index(row, 0), index(row, columns_ - 1), {Qt::ForegroundRole});
}

void CompactRows::SetTitle(int column, const QString& title) {
    if (column < 0 || column >= columns_) return;
    while (titles_.size() <= column) titles_.append(QString());
    if (titles_[column] == title) return;
    titles_[column] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

namespace detail {

// dynamic_cast because CompactRows carries no Q_OBJECT macro, which qobject_cast needs to know a
// class.
CompactRows* CompactRowsOf(QWidget* widget) {
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    return view ? dynamic_cast<CompactRows*>(view->model()) : nullptr;
}

}  // namespace detail

}  // namespace tk
