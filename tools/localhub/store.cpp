/*
 * Keeps accounts, stamps, records, credentials and settings in one SQLite file, through a
 * connection that Open creates and Close releases. Fixed scripts go through Exec; the other
 * queries use a Statement that lives no longer than the method running it. Parameters are numbered
 * from 1 and result columns from 0, as SQLite counts them. Passwords are kept as salted PBKDF2
 * hashes, and successful checks are also remembered in memory by user.
 */
#include "store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

namespace localhub {

namespace {


// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null: Step then reports no row, Run does nothing, and
    // sqlite3_finalize accepts null.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    // Returning the object lets a temporary be bound and run in one expression; it is finalised
    // when that expression ends.
    Statement& Bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); return *this; }
    Statement& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the string need not
        // outlive it. The explicit length keeps text with a zero byte whole.
        sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // False means the end of the rows or an error alike, so loops over Step stop on both.
    bool Step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    void Run() { if (stmt_) sqlite3_step(stmt_); }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) {
        // Reading as a blob gives the bytes unconverted, which serves the salt and hash as well as
        // text. The pointer is null for SQL NULL and for an empty blob; both become an empty
        // string.
        const void* p = sqlite3_column_blob(stmt_, col);
        return p ? std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// CRYPTO_memcmp takes the same time wherever the bytes differ. The sizes must agree first, because
// it reads a.size() bytes from both.
bool SameBytes(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// PBKDF2 with HMAC-SHA-256, giving 32 raw bytes. A check must repeat the salt and the iteration
// count used when storing, or the result differs.
std::string HashDigest(const std::string& salt, const std::string& digest, int iterations) {
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(digest.data(), int(digest.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                      int(salt.size()), iterations, EVP_sha256(), sizeof out, out);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

// IF NOT EXISTS lets Open run this on a file already in use, but a column changed here does not
// change a table that exists. Records are keyed by kind and id without the account, so accounts
// share one id sequence per kind.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY, code TEXT UNIQUE, customer INTEGER, details TEXT);
CREATE TABLE IF NOT EXISTS stamps (account_id INTEGER, name TEXT, value TEXT, PRIMARY KEY (account_id, name));
CREATE TABLE IF NOT EXISTS records (kind TEXT, id INTEGER, account_id INTEGER, deleted_id INTEGER, data TEXT,
                                    PRIMARY KEY (kind, id));
CREATE TABLE IF NOT EXISTS credentials (user_id INTEGER PRIMARY KEY, account_id INTEGER, login TEXT UNIQUE,
                                        salt BLOB, hash BLOB, deleted INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT);
)";

}  // namespace

Store::~Store() { Close(); }

bool Store::Open(const std::string& path, std::string& error) {
    Close();
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It holds the message, so the
        // text is copied before Close releases it; a null handle means there was no memory for
        // one.
        error = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // Writes come one at a time under the hub's lock: a commit that waited for
    // the disk each time would hold every other request behind it. The log
    // keeps the file whole if the stand-in stops half-way.
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    if (!Exec(kSchema)) {
        error = sqlite3_errmsg(db_);
        Close();
        return false;
    }
    return true;
}

void Store::Close() {
    // sqlite3_close refuses while statements are unfinalised, so no Statement may outlive its
    // method. The null afterwards makes a second Close, or the destructor after Close, do nothing.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Store::Exec(const std::string& sql) {
    return db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Store::IsEmpty() {
    Statement s(db_, "SELECT COUNT(*) FROM accounts");
    // COUNT gives a row even for an empty table, so a missing row means the query failed; that
    // counts as empty too.
    return !s.Step() || s.Int(0) == 0;
}

void Store::Wipe() {
    Exec("DELETE FROM accounts; DELETE FROM stamps; DELETE FROM records; DELETE FROM credentials; DELETE FROM meta;");
}

int64_t Store::AddAccount(const std::string& code, int64_t customer, const std::string& details) {
    Statement(db_, "INSERT INTO accounts (code, customer, details) VALUES (?, ?, ?)")
        .Bind(1, code).Bind(2, customer).Bind(3, details).Run();
    // The INSERT leaves out id, so SQLite chooses it. An INTEGER PRIMARY KEY is the rowid, which
    // this call reports for the latest successful insert on the connection.
    return sqlite3_last_insert_rowid(db_);
}

std::optional<Account> Store::AccountByCode(const std::string& code) {
    // The column order follows the members of Account, which is filled by position; a change to
    // one needs the same change in the other.
    Statement s(db_, "SELECT id, code, customer, details FROM accounts WHERE code = ?");
    s.Bind(1, code);
    if (!s.Step()) return std::nullopt;
    return Account{s.Int(0), s.Text(1), s.Int(2), s.Text(3)};
}

std::optional<Account> Store::AccountById(int64_t id) {
    Statement s(db_, "SELECT id, code, customer, details FROM accounts WHERE id = ?");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return Account{s.Int(0), s.Text(1), s.Int(2), s.Text(3)};
}

std::vector<Account> Store::Accounts() {
    Statement s(db_, "SELECT id, code, customer, details FROM accounts ORDER BY id");
    std::vector<Account> out;
    while (s.Step()) out.push_back(Account{s.Int(0), s.Text(1), s.Int(2), s.Text(3)});
    return out;
}

void Store::SetDetails(int64_t account, const std::string& details) {
    Statement(db_, "UPDATE accounts SET details = ? WHERE id = ?").Bind(1, details).Bind(2, account).Run();
}

std::string Store::Stamp(int64_t account, const std::string& name) {
    Statement s(db_, "SELECT value FROM stamps WHERE account_id = ? AND name = ?");
    s.Bind(1, account).Bind(2, name);
    return s.Step() ? s.Text(0) : std::string();
}

void Store::SetStamp(int64_t account, const std::string& name, const std::string& value) {
    Statement(db_, "INSERT OR REPLACE INTO stamps (account_id, name, value) VALUES (?, ?, ?)")
        .Bind(1, account).Bind(2, name).Bind(3, value).Run();
}

void Store::PutRecord(int64_t account, const std::string& kind, int64_t id, const std::string& json, int64_t deleted) {
    // A row with the same kind and id is replaced whole, including its account and deletion mark,
    // so a put without `deleted` makes a deleted record live again.
    Statement(db_, "INSERT OR REPLACE INTO records (kind, id, account_id, deleted_id, data) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, kind).Bind(2, id).Bind(3, account).Bind(4, deleted).Bind(5, json).Run();
}

std::vector<std::string> Store::Records(int64_t account, const std::string& kind, bool includeDeleted) {
    // A deleted_id of 0 marks a live record; rows with another number are left out unless asked
    // for.
    Statement s(db_, includeDeleted
                         ? "SELECT data FROM records WHERE account_id = ? AND kind = ? ORDER BY id"
                         : "SELECT data FROM records WHERE account_id = ? AND kind = ? AND deleted_id = 0 ORDER BY id");
    s.Bind(1, account).Bind(2, kind);
    std::vector<std::string> rows;
    while (s.Step()) rows.push_back(s.Text(0));
    return rows;
}

std::optional<std::string> Store::Record(int64_t account, const std::string& kind, int64_t id) {
    // Deleted records are found here too, as the query does not test deleted_id.
    Statement s(db_, "SELECT data FROM records WHERE account_id = ? AND kind = ? AND id = ?");
    s.Bind(1, account).Bind(2, kind).Bind(3, id);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
}

int64_t Store::NextId(const std::string& kind) {
    // MAX over no rows is NULL, which COALESCE turns into 0, so the first id is 1; with ids 3 and
    // 8 stored the next is 9. Nothing is reserved: a second call before PutRecord gives the same
    // number.
    Statement s(db_, "SELECT COALESCE(MAX(id), 0) + 1 FROM records WHERE kind = ?");
    s.Bind(1, kind);
    return s.Step() ? s.Int(0) : 1;
}

void Store::SetCredential(int64_t user, int64_t account, const std::string& login, const std::string& passwordDigest) {
    std::string salt(16, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size()));
    // REPLACE removes a row that clashes on user_id or on the unique login, so taking over a login
    // drops its former owner's credential. Storing also clears the deleted mark.
    Statement(db_, "INSERT OR REPLACE INTO credentials (user_id, account_id, login, salt, hash, deleted) "
                   "VALUES (?, ?, ?, ?, ?, 0)")
        .Bind(1, user).Bind(2, account).Bind(3, login).BindBlob(4, salt)
        .BindBlob(5, HashDigest(salt, passwordDigest, hashIterations_))
        .Run();
}

std::optional<UserLogin> Store::UserByLogin(const std::string& lowerLogin) {
    // Deleted users are returned as well, with the flag set, so the caller decides what that
    // means.
    Statement s(db_, "SELECT user_id, account_id, login, deleted FROM credentials WHERE login = ?");
    s.Bind(1, lowerLogin);
    if (!s.Step()) return std::nullopt;
    return UserLogin{s.Int(0), s.Int(1), s.Text(2), s.Int(3) != 0};
}

// Looks only at the salt and hash; the deleted flag has to be checked through UserByLogin.
bool Store::CheckPassword(int64_t user, const std::string& passwordDigest) {
    Statement s(db_, "SELECT salt, hash FROM credentials WHERE user_id = ?");
    s.Bind(1, user);
    if (!s.Step()) return false;
    const std::string expected = s.Text(1);
    // Every request carries the password: the slow hash runs once per
    // credential and digest, not once per request. A new credential has a new
    // salt and so a new stored hash, which no remembered check matches.
    const auto known = verified_.find(user);
    if (known != verified_.end() && known->second.storedHash == expected &&
        SameBytes(known->second.digest, passwordDigest))
        return true;
    const std::string actual = HashDigest(s.Text(0), passwordDigest, hashIterations_);
    if (!SameBytes(expected, actual)) return false;
    // Only a match is remembered, one per user, so a wrong digest costs the full hash at each try.
    verified_[user] = VerifiedPassword{expected, passwordDigest};
    return true;
}

// The salt and hash stay in the row, so clearing the mark brings back the same password.
void Store::SetUserDeleted(int64_t user, bool deleted) {
    Statement(db_, "UPDATE credentials SET deleted = ? WHERE user_id = ?").Bind(1, deleted ? 1 : 0).Bind(2, user).Run();
}

void Store::RenameLogin(int64_t user, const std::string& lowerLogin) {
    // The hash does not involve the login, so the password goes on working under the new name. A
    // name another user holds breaks UNIQUE and leaves the row as it was.
    Statement(db_, "UPDATE credentials SET login = ? WHERE user_id = ?").Bind(1, lowerLogin).Bind(2, user).Run();
}

std::string Store::Meta(const std::string& key) {
    Statement s(db_, "SELECT value FROM meta WHERE key = ?");
    s.Bind(1, key);
    return s.Step() ? s.Text(0) : std::string();
}

void Store::SetMeta(const std::string& key, const std::string& value) {
    Statement(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)").Bind(1, key).Bind(2, value).Run();
}

}  // namespace localhub
