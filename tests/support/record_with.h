#pragma once

// A record with only the fields a case names set, for tables of cases over
// records whose texts have no default initialisers (so designated
// initialisers would warn).

template <typename Record, typename Set>
Record RecordWith(Set&& set) {
    Record record;
    set(record);
    return record;
}
