#include "core/output_file_names.h"

#include <QStringView>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Room a twin's number takes: " (9999)".
constexpr qsizetype kTwinRoom = 7;
constexpr QStringView kJoiners = u" -_,.";

qsizetype Utf8Size(QStringView text) { return text.toUtf8().size(); }

// The longest start of `text` of at most `bytes` bytes of UTF-8, never
// splitting a character.
QString CutToBytes(QStringView text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype step = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype size = Utf8Size(text.sliced(end, step));
        if (used + size > bytes) break;
        used += size;
        end += step;
    }
    while (end > 0 && kJoiners.contains(text[end - 1])) --end;
    return text.first(end).toString();
}

// A piece of the name: a kept part (rank from 1, the most important highest),
// a run of the rest (rank 0) or the blanks and dashes around such a run (-1,
// dropped only when the run is).
struct Piece {
    QString text;
    int rank = 0;
};

void AddFree(std::vector<Piece>& pieces, QStringView free) {
    qsizetype lead = 0;
    while (lead < free.size() && kJoiners.contains(free[lead])) ++lead;
    qsizetype trail = free.size();
    while (trail > lead && kJoiners.contains(free[trail - 1])) --trail;
    if (lead > 0) pieces.push_back({free.first(lead).toString(), -1});
    if (trail > lead) pieces.push_back({free.sliced(lead, trail - lead).toString(), 0});
    if (trail < free.size()) pieces.push_back({free.sliced(trail).toString(), -1});
}

std::vector<Piece> PiecesOf(const QString& base, const QStringList& kept) {
    struct Range {
        qsizetype start, end;
        int rank;
    };
    std::vector<Range> ranges;
    for (qsizetype k = 0; k < kept.size(); ++k) {
        if (kept[k].isEmpty()) continue;
        for (qsizetype from = 0;;) {
            const qsizetype at = base.indexOf(kept[k], from);
            if (at < 0) break;
            const qsizetype end = at + kept[k].size();
            const bool overlaps = std::any_of(ranges.begin(), ranges.end(),
                                              [&](const Range& r) { return at < r.end && r.start < end; });
            if (!overlaps) {
                ranges.push_back({at, end, int(kept.size() - k)});
                break;
            }
            from = at + 1;
        }
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    std::vector<Piece> pieces;
    qsizetype at = 0;
    for (const Range& r : ranges) {
        AddFree(pieces, QStringView(base).sliced(at, r.start - at));
        pieces.push_back({base.mid(r.start, r.end - r.start), r.rank});
        at = r.end;
    }
    AddFree(pieces, QStringView(base).sliced(at));
    return pieces;
}

qsizetype TotalBytes(const std::vector<Piece>& pieces) {
    qsizetype total = 0;
    for (const Piece& p : pieces) total += Utf8Size(p.text);
    return total;
}

// Cuts the pieces of `rank` by `excess` bytes or as near as they go, the
// longest first: each is cut to one common length, as long as it can be.
void CutRank(std::vector<Piece>& pieces, int rank, qsizetype excess) {
    std::vector<qsizetype> sizes;
    for (const Piece& p : pieces)
        if (p.rank == rank) sizes.push_back(Utf8Size(p.text));
    if (sizes.empty()) return;
    const auto cutAt = [&sizes](qsizetype level) {
        qsizetype cut = 0;
        for (const qsizetype s : sizes) cut += std::max<qsizetype>(0, s - level);
        return cut;
    };
    qsizetype low = 0;  // the longest common length that cuts enough
    qsizetype high = *std::max_element(sizes.begin(), sizes.end());
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (cutAt(mid) >= excess) low = mid;
        else high = mid - 1;
    }
    for (Piece& p : pieces)
        if (p.rank == rank && Utf8Size(p.text) > low) p.text = CutToBytes(p.text, low);
}

// Joiners around a run that was cut away altogether go too, but for one
// between two kept parts.
std::vector<Piece> WithoutEmptyRuns(const std::vector<Piece>& pieces) {
    std::vector<Piece> out;
    for (const Piece& p : pieces) {
        if (p.text.isEmpty()) continue;
        if (p.rank == -1 && !out.empty() && out.back().rank == -1) continue;
        out.push_back(p);
    }
    while (!out.empty() && out.front().rank == -1) out.erase(out.begin());
    while (!out.empty() && out.back().rank == -1) out.pop_back();
    return out;
}

QString Joined(const std::vector<Piece>& pieces) {
    QString text;
    for (const Piece& p : pieces) text += p.text;
    return text;
}

}  // namespace

QString FitFileName(const QString& base, const QString& extension, const QStringList& kept) {
    const qsizetype room = kMaxFileNameBytes - Utf8Size(extension) - kTwinRoom;
    if (Utf8Size(base) <= room) return base;
    std::vector<Piece> pieces = PiecesOf(base, kept);
    for (int rank = 0; rank <= kept.size(); ++rank) {
        // A character of several bytes can leave a byte or two over: cut again.
        for (qsizetype excess; (excess = TotalBytes(pieces) - room) > 0;) {
            const qsizetype before = TotalBytes(pieces);
            CutRank(pieces, rank, excess);
            pieces = WithoutEmptyRuns(pieces);
            if (TotalBytes(pieces) == before) break;
        }
    }
    return CutToBytes(Joined(pieces), room);
}

QString OutputFileNames::Take(const QString& base)
{
    const QString stem = base.isEmpty() ? QStringLiteral("report") : base;
    QString name = stem;
    int& next = nextNumber_[stem.toLower()];  // one pass per repeat, not per name handed out
    if (next < 2) next = 2;
    while (taken_.contains(name.toLower())) name = stem + QStringLiteral(" (%1)").arg(next++);
    taken_.insert(name.toLower());
    return name;
}

}  // namespace qm
