// The first-name table's reader and the lookup that reads it when first used.

#include "model/first_names.h"

#include "core/resource_pack.h"
#include "core/sinks.h"
#include "model/session_state.h"

namespace qm {

QHash<QString, quint8> ReadFirstNameGenders(const QByteArray& block) {
    QHash<QString, quint8> genders;
    // Too short to hold the four-byte count.
    if (block.size() < 4) return genders;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.constData());
    // The count is stored low byte first: bytes 44, 1, 0, 0 give 300.
    const qint32 count = qint32(quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 |
                                quint32(bytes[3]) << 24);
    // The count comes from the data, so the reservation is capped by what the block could hold,
    // and a negative count reserves nothing.
    genders.reserve(qMin<qsizetype>(qMax(count, 0), block.size() / 3));  // a record takes 3 bytes at least
    qsizetype at = 4;
    for (qint32 n = 0; n < count && at < block.size(); ++n) {
        const qsizetype end = block.indexOf('\0', at);
        if (end < 0) break;  // a record without its 0 byte
        const QByteArrayView record(block.constData() + at, end - at);
        // Moved on before the record is checked, so a skipped record cannot stall the walk; it
        // still uses up one of `count`.
        at = end + 1;
        if (record.size() < 2 || record[0] < '0' || record[0] > '9') continue;
        // The record "2Anna" is stored as "anna" with code 2.
        genders.insert(QString::fromLatin1(record.sliced(1)).toLower(), quint8(record[0] - '0'));
    }
    return genders;
}

quint8 FirstNameGender(const QString& name, const ResourcePack& pack) {
    StartupResources& resources = startupResources;
    if (!resources.firstNameGendersRead && resources.firstNameGenders.isEmpty()) {
        const QByteArray block = LoadPackEntry(pack, QStringLiteral("names.dat"));
        if (block.isNull()) ShowNotice(QStringLiteral("Cannot load names."), kMessageError);
        resources.firstNameGenders = ReadFirstNameGenders(block);
    }
    // Set after a failed load too, so the notice appears once and later calls simply return 0.
    resources.firstNameGendersRead = true;
    return resources.firstNameGenders.value(name.toLower(), 0);
}

}  // namespace qm
