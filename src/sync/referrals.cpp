/*
 * Fetches the referral list from the service, sends the referrer's details back, and turns the
 * records into display rows. DownloadReferrals fills the global referralState from one reply,
 * replacing the list once the reply has proved to be an object. UploadReferral and ReferralRows
 * work on the state passed to them, so a caller can hand in a copy. The numeric state code of a
 * record drives both its text and its row tone, so the two mappings must change together.
 */
#include "sync/referrals.h"

#include <algorithm>
#include <array>

#include "core/credentials.h"
#include "core/date_masks.h"
#include "core/reply_helpers.h"
#include "model/session_state.h"
#include "net/member_reader.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "sync/record_writes.h"

namespace qm {

namespace {

constexpr MemberRule<ReferralRecord> kRecordRules[] = {
    {"id", NumberRead::kNumber, &ReferralRecord::id},
    {"state_id", NumberRead::kNumber, &ReferralRecord::state_id},
    {"fee", NumberRead::kNumber, &ReferralRecord::fee},
    {"paid", NumberRead::kNumber, &ReferralRecord::paid},
    {"created_on", NumberRead::kServerDate, &ReferralRecord::created_on},
    {"paid_on", NumberRead::kServerDate, &ReferralRecord::paid_on},
    {"account", TextRead::kServerText, &ReferralRecord::account},
    {"sortno", TextRead::kServerText, &ReferralRecord::sortno},
    {"accountno", TextRead::kServerText, &ReferralRecord::accountno},
};

// The payee and referrer names used here are the ones UploadReferral writes, so a renamed member
// has to change in both places. The code is read as it is and is not part of the upload.
constexpr MemberRule<ReferralState> kDetailRules[] = {
    {"name", TextRead::kServerText, &ReferralState::referrerName},
    {"email", TextRead::kServerText, &ReferralState::referrerEmail},
    {"code", TextRead::kAsIs, &ReferralState::referralCode},
    {"account", TextRead::kServerText, &ReferralState::payeeAccountName},
    {"sortno", TextRead::kServerText, &ReferralState::payeeSortCode},
    {"accountno", TextRead::kServerText, &ReferralState::payeeAccountNumber},
};

const QString kPound = QStringLiteral("\u00a3");

// Tested field by field: a record with its own account name but no sort code shows its own name
// beside the referrer's sort code.
QString OrDefault(const QString& own, const QString& fallback) { return own.isEmpty() ? fallback : own; }

// The year of a date value; before 2000 means never paid.
bool PaidBefore2000(qint32 date) {
    // The sign test comes first, so zero and negative dates never reach the formatter. A year text
    // that is not a number converts to 0 and also counts as unpaid. UTC keeps the answer the same
    // whatever the computer's time zone.
    return date <= 0 || FormatDateMask(QStringLiteral("%yyyy"), date, DateZone::Utc).toInt() < 2000;
}

}  // namespace

CountedResult DownloadReferrals(const Credentials& credentials, int statusBar) {
    if (startupState.loginMode == 1) return {};
    const RequestOutcome outcome = RunServerRequest(
        QStringLiteral("getreferrals"), BuildRequestEnvelope(credentials, QString()), statusBar);
    // Returning here, before referralState is touched, keeps the earlier list on screen after a
    // failed request.
    if (!outcome.Parsed()) return {0, RequestResult::Failed(outcome.reason, true)};
    const JsonValue& root = outcome.root.Root();
    if (root.type != JsonValue::Object) return {};  // the list keeps what it held

    ReferralState& s = referralState;
    // Emptied only now that the reply is known to be usable. Without this, a second download would
    // append the same records again.
    s.referralList.clear();
    ReadMembers<ReferralState>(root, s, kDetailRules);
    int count = 0;
    // Walks the members instead of looking one up because the name is compared without regard to
    // case. Should two members match, the records of both are appended.
    for (const JsonMember& member : root.Members()) {
        if (member.first.toLower() != QLatin1String("referrals")) continue;
        for (const JsonValue& item : member.second.Items()) {
            // An item without members would give a blank row, so it is neither added nor counted.
            if (item.Members().empty()) continue;
            // A fresh record for each item, so no value carries over from the one before.
            ReferralRecord record;
            ReadMembers<ReferralRecord>(item, record, kRecordRules);
            s.referralList.append(record);
            ++count;
        }
    }
    // Newest first; records created on the same date keep the order of the reply. The comparison
    // must stay strict, since the sort's ordering rules forbid >=.
    std::stable_sort(s.referralList.begin(), s.referralList.end(),
                     [](const ReferralRecord& a, const ReferralRecord& b) { return a.created_on > b.created_on; });
    // The count equals the length of the list, because the list was emptied above. An object
    // without referrals is a success with 0 records and an empty list.
    return {count, RequestResult::Ok()};
}

RequestResult UploadReferral(const Credentials& credentials, const ReferralState& details, int statusBar) {
    RequestMembers members;
    members.TextValue("name", details.referrerName)
        .TextValue("email", details.referrerEmail)
        .TextValue("account", details.payeeAccountName)
        .TextValue("sortno", details.payeeSortCode)
        .TextValue("accountno", details.payeeAccountNumber);
    return SendRecordWrite(credentials, RecordWrite{QStringLiteral("updatereferral"), members.Text()},
                           statusBar);
}

// The position in the table is the state code, so entries may be added at the end but not
// reordered: 0 is "In queue", 5 "Completed", 9 "Not found".
QString ReferralStateText(qint32 state) {
    static const std::array<const char*, 10> kTexts = {
        "In queue",      "E-Mail sent",      "Ordered",        "Invoiced",  "Paid",
        "Completed",     "Already using",    "Already referred", "Not interested", "Not found"};
    // The negative test has to precede the cast to size_t, which would turn -1 into a huge index.
    if (state < 0 || state >= qint32(kTexts.size())) return QStringLiteral("Unknown");
    return QLatin1String(kTexts[size_t(state)]);
}

QStringList ReferralOfferLines(bool secondEdition) {
    if (secondEdition)
        return {QStringLiteral("We pay you ") + kPound + QString::number(100) +
                    QStringLiteral(" for each new school that purchases as a result of your"),
                QStringLiteral("referral AND the school will also save half the setup fee.")};
    // The 33% commission is also what ReferralRows shows for a record with a fee of 0; keep the
    // two in step.
    return {QStringLiteral("We pay you 33% commission for each new school that purchases from your referral."),
            QStringLiteral("...AND the school will immediately receive our 33% loyalty discount.")};
}

QList<ReferralRow> ReferralRows(const ReferralState& state, qint64 now) {
    const RelativeTimes relative(now);
    QList<ReferralRow> rows;
    rows.reserve(state.referralList.size());
    for (const ReferralRecord& r : state.referralList) {
        ReferralRow row;
        // The order of the cells is the order of the columns. A fee of 250 shows as pounds and a
        // fee of 0 as "33%", while an amount paid of 0 still shows as pounds.
        row.cells = {ReferralStateText(r.state_id),
                     r.fee == 0 ? QStringLiteral("33%") : kPound + QString::number(r.fee),
                     kPound + QString::number(r.paid),
                     OrDefault(r.account, state.payeeAccountName),
                     OrDefault(r.sortno, state.payeeSortCode),
                     OrDefault(r.accountno, state.payeeAccountNumber),
                     PaidBefore2000(r.paid_on) ? QStringLiteral("- - -") : relative(r.paid_on),
                     relative(r.created_on)};
        // Code 5 is green and anything above it red, so 6 to 9 are red, and so is 10 although its
        // text is "Unknown". Codes 0 to 4 and negative ones keep the list's own colour.
        row.tone = r.state_id == 5 ? ReferralTone::Green : r.state_id > 5 ? ReferralTone::Red : ReferralTone::List;
        rows.append(row);
    }
    return rows;
}

quint32 ReferralToneColour(ReferralTone tone, bool dark) {
    switch (tone) {
    case ReferralTone::Green: return dark ? 0x40A040u : 0x00A000u;
    case ReferralTone::Red: return dark ? 0x3030FFu : 0x0000A0u;
    case ReferralTone::List: break;
    }
    // A List row has no colour of its own. The 0 returned here would read as black, so test the
    // tone before using the result.
    return 0;
}

}  // namespace qm
