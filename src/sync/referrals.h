#pragma once

// The school's referral scheme: the referrer's details and the schools
// referred, downloaded with "getreferrals" and written with "updatereferral",
// and the texts the referral window shows for them. Bank details are
// personal: nothing here logs them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include "core/credentials.h"
#include "core/request_result.h"

namespace qm {

struct ReferralRecord {
    qint32 id = 0;
    qint32 state_id = 0;
    qint32 fee = 0;  // pounds; 0 = the percentage rate
    qint32 paid = 0;
    qint32 created_on = 0;
    qint32 paid_on = 0;
    QString account;  // empty: the referrer's own
    QString sortno;
    QString accountno;
};

// Filled by a successful download (the list emptied first) and by an update.
struct ReferralState {
    QString referrerName;
    QString referrerEmail;
    QString referralCode;
    QString payeeAccountName;
    QString payeeSortCode;
    QString payeeAccountNumber;
    QList<ReferralRecord> referralList;  // newest first
    void reset() { *this = ReferralState(); }
};
inline ReferralState referralState;

// Reads the details and the list; the number of records read. Offline
// nothing is asked and nothing changes; a failure gives its reason.
CountedResult DownloadReferrals(const Credentials& credentials, int statusBar);

// Sends the referrer's name and e-mail and the payee's three bank details
// (never the code or the list); ok when the service took them.
RequestResult UploadReferral(const Credentials& credentials, const ReferralState& details, int statusBar);

// "In queue" ... "Not found", "Unknown" for any other code.
QString ReferralStateText(qint32 state);

// The two lines of the offer, by edition.
QStringList ReferralOfferLines(bool secondEdition);

enum class ReferralTone { List, Green, Red };

struct ReferralRow {
    QStringList cells;  // the list's eight columns
    ReferralTone tone = ReferralTone::List;
};

// One row per record in list order, dates against `now`.
QList<ReferralRow> ReferralRows(const ReferralState& state, qint64 now);

// Text colour (0xBBGGRR) of a green or red row.
quint32 ReferralToneColour(ReferralTone tone, bool dark);

}  // namespace qm
