#pragma once
// A table of records kept in the preference store's database, beside the
// preferences: a game's log of things that happened (kills, results), which the
// key-value store cannot hold.
//
//     engine::RecordTable& kills = store.records("kills", 1,
//         {{"animal", Text}, {"distance", Real}, {"time", Integer}});
//     kills.append({std::string("STAG"), 142.5, int64_t{1766570000}});
//     for (const engine::Record& r : kills.read()) ...
//
// Rules:
// - Names of tables and columns are the program's own (lower case letters, digits
//   and '_'); values are always bound, never spliced into the SQL.
// - Each table carries a schema version, kept in `record_tables`. A table written
//   by this version or an older one that has every column is used as it is. One
//   whose columns do not match is renamed aside ("kills_aside_1": nothing is
//   deleted), with a warning, and a fresh one is made. A table written by a newer
//   version is read, but this run keeps its new records in memory only (warned
//   once), so an older game never spoils a newer game's table.
// - Every append is committed before it returns. A database that refuses it (disk
//   full, file gone) is logged as an error and the record is kept in memory for the
//   rest of the run, so reads of this table still see it.
// - `read()` returns the records that fit the columns (an Integer column holds an
//   integer, Real a number, Text a text). Others are skipped with one warning per
//   read that counts them: an edited or damaged row never stops a reader.
// The store opens each table once and owns it (`PrefStore::records`), so records
// kept in memory last as long as the store.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class PrefStore;

struct RecordColumn {
    enum class Type { Integer, Real, Text };
    std::string name;
    Type type = Type::Text;
};

using RecordValue = std::variant<int64_t, double, std::string>;
using Record = std::vector<RecordValue>; // one value per column, in column order

class RecordTable {
public:
    RecordTable(PrefStore& store, std::string name, int version, std::vector<RecordColumn> columns);
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    // Appends one record. False (logged) when it does not fit the columns, or when
    // the database refused it (then it is still kept for this run).
    bool append(const Record& record);
    // Every stored record in the order appended, then those kept in memory.
    std::vector<Record> read() const;

    const std::string& name() const { return m_name; }
    const std::vector<RecordColumn>& columns() const { return m_columns; }
    // Whether appends reach the database (false: memory only, see above).
    bool persistent() const { return m_db && m_writable; }
    // Where a mismatching table was moved when this one opened; empty when nothing moved.
    const std::string& moved_aside_to() const { return m_moved_aside; }

private:
    bool open(int version);
    bool fits(const Record& record) const;
    bool has_every_column() const;

    sqlite3* m_db = nullptr;
    std::string m_name;
    std::vector<RecordColumn> m_columns;
    bool m_writable = true;
    std::string m_moved_aside;
    std::vector<Record> m_memory; // records this run could not store
};

} // namespace engine
