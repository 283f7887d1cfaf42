#pragma once

// Request members read through a record's field table, so that a member the
// table already describes takes the table's rule for its value (numbers as
// numbers, server texts in the service's encoding) instead of a second copy
// of it. Only for the .cpp files that build record writes.

#include <initializer_list>

#include "core/field_table.h"
#include "sync/record_writes.h"

namespace qm {

// A member of the request: `key` on the wire, read from the table's row
// `field` (the same name when none is given).
struct TableMember {
    const char* key;
    const char* field = nullptr;
};

// Appends `members` in the order given. Texts other than server texts are
// escaped. A row missing from the table is a fault in the caller's list:
// it stops a debug build and sends nothing in its place.
template <typename Record>
RequestMembers& AppendTableMembers(RequestMembers& m, const Record& record, FieldRows<Record> fields,
                                   std::initializer_list<TableMember> members) {
    for (const TableMember& member : members) {
        const QLatin1String name(member.field ? member.field : member.key);
        const RecordField<Record>* row = nullptr;
        for (const RecordField<Record>& field : fields)
            if (name == QLatin1String(field.name)) {
                row = &field;
                break;
            }
        Q_ASSERT_X(row, "AppendTableMembers", member.key);
        if (!row) continue;
        if (IsIntegerKind(row->kind)) m.Number(member.key, row->number(record));
        else if (row->kind == FieldKind::ServerText) m.TextValue(member.key, row->text(record));
        else m.Escaped(member.key, row->text(record));
    }
    return m;
}

}  // namespace qm
