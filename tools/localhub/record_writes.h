#pragma once

// The status texts with which the service refuses a record write
// (record_writes.cpp).

namespace localhub {

extern const char* const kNoPermission;       // the access table says no
extern const char* const kRecordNotFound;     // `old` names no live record of the sender's account
extern const char* const kInvalidRequest;     // a number that is no integer, a date that is no date
extern const char* const kLoginTaken;         // a login some account already has
extern const char* const kDeleteAdministrator;
extern const char* const kDeleteCurrentReport;
extern const char* const kDocumentsUseIt;
extern const char* const kDeleteOfficialSubject;

}  // namespace localhub
