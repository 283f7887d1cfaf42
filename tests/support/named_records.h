#pragma once

// A school record with just an id and a name, for tests that build lists.

#include <QString>
#include <QtGlobal>

namespace qm::test {

template <typename Record>
Record NamedRecord(qint32 id, const char* name) {
    Record record;
    record.id = id;
    record.name = QString::fromUtf8(name);
    return record;
}

}  // namespace qm::test
