#pragma once

// SQLite storage of the stand-in: accounts, their change stamps and records.
// Records are kept as JSON objects in the form the service sends them, with
// their members in wire order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace localhub {

struct Account {
    int64_t id = 0;
    std::string code;
    int64_t customer = 0;
    std::string details;  // JSON object of the school details members
};

struct UserLogin {
    int64_t id = 0;
    int64_t account = 0;
    std::string login;  // lower case
    bool deleted = false;
};

class Store {
public:
    ~Store();
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool Exec(const std::string& sql);
    bool IsEmpty();
    void Wipe();

    int64_t AddAccount(const std::string& code, int64_t customer, const std::string& details);
    std::optional<Account> AccountByCode(const std::string& code);
    std::optional<Account> AccountById(int64_t id);
    std::vector<Account> Accounts();
    void SetDetails(int64_t account, const std::string& details);

    std::string Stamp(int64_t account, const std::string& name);
    void SetStamp(int64_t account, const std::string& name, const std::string& value);

    // Records of one kind ("users", "forms", ...) in id order.
    void PutRecord(int64_t account, const std::string& kind, int64_t id, const std::string& json, int64_t deleted = 0);
    std::vector<std::string> Records(int64_t account, const std::string& kind, bool includeDeleted = false);
    std::optional<std::string> Record(int64_t account, const std::string& kind, int64_t id);
    int64_t NextId(const std::string& kind);

    // Credentials: a slow salted hash of the password digest the client sends.
    // The cost is fixed before the first credential is stored.
    void SetHashIterations(int iterations) { hashIterations_ = iterations; }
    void SetCredential(int64_t user, int64_t account, const std::string& login, const std::string& passwordDigest);
    std::optional<UserLogin> UserByLogin(const std::string& lowerLogin);
    bool CheckPassword(int64_t user, const std::string& passwordDigest);
    void SetUserDeleted(int64_t user, bool deleted);
    void RenameLogin(int64_t user, const std::string& lowerLogin);

    std::string Meta(const std::string& key);
    void SetMeta(const std::string& key, const std::string& value);

private:
    struct VerifiedPassword {
        std::string storedHash;  // the credential it was checked against
        std::string digest;
    };

    sqlite3* db_ = nullptr;
    int hashIterations_ = 20000;
    std::map<int64_t, VerifiedPassword> verified_;  // by user: the last digest that matched
};

}  // namespace localhub
