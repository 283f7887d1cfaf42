#pragma once

// The school accounts used on this computer and their users ("licenses.txt"
// in the data folder, whose only reader and writer this is), the
// "getusernames" download, and what the login window shows of them.

#include <QList>
#include <QString>

#include "net/known_accounts_state.h"
#include "core/request_result.h"

namespace qm {

struct JsonValue;

QString KnownLoginsPath();  // data folder + "licenses.txt"

// The account code as the search and the sign-in both send it: the typed
// text with everything but the ASCII letters and digits dropped (letter case
// kept).
QString NormalisedAccountCode(const QString& typed);

// Dates of "licenses.txt" (knownAccountDateMask, local time). The zero date
// is written "1970/01/01 00:00:00" and reads back as 0, as does a bad text.
QString FormatKnownLoginDate(qint32 date);
qint32 ParseKnownLoginDate(const QString& text);

// Reads the accounts of "licenses.txt" into knownAccountList.
void ReadKnownLogins();
// Reads one account's users into accountUserList (empty when not listed).
void ReadAccountUsers(const QString& accountCode);
// The known account whose folded code is `foldedCode` (trimmed, lower case).
const KnownAccount* FindKnownAccount(const QString& foldedCode);
// Sends "getusernames" for the account; the number of users read, 0 on any
// failure (shown as the service's and transport's failures are; a reply that
// is not JSON gives its reason).
CountedResult DownloadUserNames(const QString& accountCode, int statusBar);
// Reads the users of a "getusernames" reply into accountUserList; the number
// read (the last "results" member counts).
int ReadUserNamesReply(const JsonValue& root);
// Rewrites the account's group from accountUserList (every user with the
// zero date) and keeps the account in knownAccountList.
void WriteKnownLogins(const QString& accountCode);
// Records a sign-in: the account's and the teacher's last use, with the
// teacher's name.
void RecordKnownLogin(const QString& accountCode, const QString& userName, const QString& fullName, qint64 now);
// True when a list last used at `lastUsed` is more than three calendar months
// older than `now`.
bool IsKnownLoginListStale(qint32 lastUsed, qint64 now);
void CheckKnownLoginsAge(const QString& accountCode);

// The user list as FillUserNameList shows it, for a given login to choose.
struct UserListRow {
    QString login;
    QString fullname;
    bool administrator = false;  // login equals the account code
    bool chosen = false;
    quint32 colour = 0;          // 0xBBGGRR
};
struct UserListView {
    QList<UserListRow> rows;
    int selectedRow = -1;  // the chosen row, else the first; -1 for no rows
    QString tooltip;       // empty for no rows: the list keeps its tooltip
};
// Sorts accountUserList (newest sign-in first) and lays out the rows.
UserListView BuildUserListView(const QString& accountCode, const QString& loginToChoose, bool darkMode);
QString UserListTooltip(const QString& chosenFullName, bool loginMatched);

// Which of the login window's controls are enabled, from what the window
// holds: steps 5 and 6 of the window's update.
struct LoginWindowInputs {
    QString accountText;  // control 76
    int userRows = 0;     // rows of control 79
    bool rowChosen = false;
    QString password;     // control 80
};
struct LoginWindowEnabling {
    bool search = false;
    bool userList = false;
    bool password = false;
    bool login = false;
    bool offline = false;
    bool dataExport = false;
};
LoginWindowEnabling LoginWindowEnablingFor(const LoginWindowInputs& inputs);


// Searches of the signed-in school's teachers by login (any case, untrimmed).
QString GetUserFullNameByLogin(const QString& login, const QString& fallback);
QString GetUserEmailByLogin(const QString& login, const QString& fallback);

// Called by the start-up location dialog after its layout; nothing to do.
void CloseLocationDialog();

}  // namespace qm
