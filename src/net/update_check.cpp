/*
 * Asks the update service which newer versions exist, puts the answer to the user and reports the
 * choice; further functions compare version texts, probe a URL and describe the system and its
 * displays. CheckForUpdate calls RunUpdateCheck, which calls DownloadVersionInfo; that empties
 * versionLists, fetches the JSON and hands it to ReadVersionReply, which fills and prunes the
 * lists and settles newestVersion and betaAvailable in signInState. RunUpdateCheck then judges by
 * what is left in versionLists, so the download has to come first, and UpdateMessage words the
 * question from the same globals. NewerVersionListed compares the stored newestVersion with the
 * running version without a new request.
 */
#include "net/update_check.h"

#include "core/messages.h"
#include "core/preference_file.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "model/session_state.h"
#include "net/json_request.h"
#include "net/member_reader.h"
#include "net/request_envelope.h"
#include "net/net_state.h"
#include "net/update_check_state.h"
#include "toolkit/http.h"
#include "toolkit/system.h"

#include <QUrl>

#include <sys/utsname.h>

#include <array>
#include <span>

namespace qm {

namespace {

// The id is what DropRevision matches against a change's liverevision_id; beta and forced are
// later tested only for being nonzero.
const MemberRule<VersionRevision> kRevisionMembers[] = {
    {"id", NumberRead::kNumber, &VersionRevision::id},
    {"version", TextRead::kAsIs, &VersionRevision::version},
    {"forced", NumberRead::kNonZero, &VersionRevision::forced},
    {"beta", NumberRead::kNonZero, &VersionRevision::beta},
    {"created_on", NumberRead::kServerDate, &VersionRevision::created_on},
};

// liverevision_id names the revision a change belongs to, and changetype_id picks the heading
// UpdateMessage puts over it.
const MemberRule<VersionChange> kChangeMembers[] = {
    {"id", NumberRead::kNumber, &VersionChange::id},
    {"liverevision_id", NumberRead::kNumber, &VersionChange::liverevision_id},
    {"description", TextRead::kAsIs, &VersionChange::description},
    {"suggestedby", TextRead::kAsIs, &VersionChange::suggestedby},
    {"changetype_id", NumberRead::kNumber, &VersionChange::changetype_id},
};

// The reply's own members; newestVersion and betaAvailable are settled from
// the revisions once the whole reply is read.
const MemberRule<SignInState> kVersionReplyMembers[] = {
    {"beta", NumberRead::kOnlyOne, &SignInState::betaAvailable},
    {"revision", TextRead::kAsIs, &SignInState::newestVersion},
    {"forced", NumberRead::kNumber, &SignInState::updateRequested},
};

// Keeps the order of the array, which matters later: SettleNewestVersion takes the last revision
// as the newest, and UpdateMessage groups neighbouring changes. Items that are not objects are
// skipped. Entries already in the list stay, so a caller that wants a fresh list clears it first,
// as DownloadVersionInfo does.
template <typename Record>
void AppendObjects(const JsonValue& array, QList<Record>& list, std::span<const MemberRule<Record>> rules) {
    for (const JsonValue& item : array.Items()) {
        if (item.type != JsonValue::Object) continue;
        Record record;
        ReadMembers(item, record, rules);
        list.append(record);
    }
}

// Takes the revision's changes out with it, so that UpdateMessage does not list changes of a
// version no longer offered. The match is by id alone: changes of another revision with the same
// id would go too. The index must lie within the list.
void DropRevision(qsizetype index) {
    const qint32 id = versionLists.versionRevisions.at(index).id;
    versionLists.versionChanges.removeIf([id](const VersionChange& c) { return c.liverevision_id == id; });
    versionLists.versionRevisions.removeAt(index);
}

// A service may list what this program already is, or older: never offered.
void DropRevisionsNotNewerThan(const QString& runningVersion) {
    const QList<VersionRevision>& revisions = versionLists.versionRevisions;
    // Runs from the end, so that removing an entry shifts only those already looked at. With
    // 2024r6.5.74 running and 2024r6.5.73, 2024r6.5.74 and 2024r6.6.1 listed, index 2 stays and
    // indexes 1 and 0 go.
    for (qsizetype i = revisions.size() - 1; i >= 0; --i)
        if (CompareVersions(revisions.at(i).version, runningVersion) <= 0) DropRevision(i);
}

// Drops trailing betas (and the changes they bring) unless betas were asked
// for, then takes the newest version from the last revision left.
void SettleNewestVersion() {
    QList<VersionRevision>& revisions = versionLists.versionRevisions;
    // With betas wanted nothing is dropped: the last revision gives the version, and betaAvailable
    // tells whether that one is a beta. An empty list gives an empty version and 0.
    if (connectionSettings.GetBetas != 0) {
        signInState.newestVersion = revisions.isEmpty() ? QString() : revisions.last().version;
        signInState.betaAvailable = !revisions.isEmpty() && revisions.last().beta != 0 ? 1 : 0;
        return;
    }
    while (!revisions.isEmpty() && revisions.last().beta != 0) DropRevision(revisions.size() - 1);
    // The loop above stops at the first regular revision from the end. From regular, beta,
    // regular, beta it drops the fourth and takes the third as newest; the second stays listed
    // with its changes.
    signInState.newestVersion = revisions.isEmpty() ? QString() : revisions.last().version;
    signInState.betaAvailable = 0;
}

bool IsLetter(QChar c) { return c.isLetter(); }

// Replaces `word` where it stands after a blank and ends a word (a trailing
// "s" is taken as its plural).
QString ReplaceWholeWord(const QString& text, const QString& word, const QString& by, const QString& plural) {
    QString out;
    out.reserve(text.size() + 16);
    // The blank is part of the search text, so a word at the very start, or after a bracket or
    // line feed, is not found. SecondEditionWording puts a blank in front for the first word.
    const QString needle = QLatin1Char(' ') + word;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(needle, from);
        if (at < 0) break;
        const qsizetype end = at + needle.size();
        // The two cases cannot both hold, as an "s" is itself a letter. After " form", a comma or
        // the end of the text makes a whole word, "s," makes a plural, and the "a" of "format"
        // makes neither.
        const bool wordEnds = end >= text.size() || !IsLetter(text.at(end));
        const bool pluralEnds = end < text.size() && text.at(end) == QLatin1Char('s') &&
                                (end + 1 >= text.size() || !IsLetter(text.at(end + 1)));
        if (wordEnds || pluralEnds) {
            out += text.mid(from, at - from) + QLatin1Char(' ') + (pluralEnds ? plural : by);
            // Resumes right behind the word and leaves the following blank unread, so that this
            // blank can begin the next match, as in "form form".
            from = pluralEnds ? end + 1 : end;
        } else {
            out += text.mid(from, end - from);
            // Not a whole word: the match is copied unchanged and the search goes on behind it, so
            // the loop still moves forward.
            from = end;
        }
    }
    out += text.mid(from);
    return out;
}

// The four numbers of "2024r6.5.74" (the "r" in either case), each without
// its leading zeros; false for any other text.
bool VersionFields(QStringView text, std::array<QStringView, 4>& fields) {
    // The fields become views into the text, not copies, so they hold only as long as the
    // characters of the caller's string do.
    qsizetype at = 0;
    for (int field = 0; field < 4; ++field) {
        if (field > 0) {
            const QChar mark = field == 1 ? QLatin1Char('r') : QLatin1Char('.');
            if (at >= text.size() || text[at].toLower() != mark) return false;
            ++at;
        }
        const qsizetype start = at;
        while (at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) ++at;
        if (at == start) return false;
        // Stops one digit short of the end, so "007" gives "7" while "000" still gives "0".
        // CompareVersions relies on this when it ranks fields by length.
        qsizetype first = start;
        while (first + 1 < at && text[first] == QLatin1Char('0')) ++first;
        fields[size_t(field)] = text.sliced(first, at - first);
    }
    // Anything behind the fourth number makes the text unfit: "2024r6.5.74b" fails and is then
    // compared as plain text.
    return at == text.size();
}

}  // namespace

void ReadVersionReply(const JsonValue& root, const QString& runningVersion) {
    if (root.type != JsonValue::Object) return;
    ReadMembers<SignInState>(root, signInState, kVersionReplyMembers);
    for (const auto& member : root.Members()) {
        if (member.second.type != JsonValue::Array) continue;
        const QString name = member.first.toLower();
        if (name == QLatin1String("revisions"))
            AppendObjects<VersionRevision>(member.second, versionLists.versionRevisions, kRevisionMembers);
        else if (name == QLatin1String("changes"))
            AppendObjects<VersionChange>(member.second, versionLists.versionChanges, kChangeMembers);
    }
    // Pruning waits until both arrays are in, since they may come in either order and DropRevision
    // can remove only changes already read. Old versions go first because SettleNewestVersion
    // looks at the last revision still listed.
    DropRevisionsNotNewerThan(runningVersion);
    SettleNewestVersion();
}

VersionInfoRead DownloadVersionInfo(const QString& version, int statusBar) {
    const QString body = BuildVersionBody(version, connectionSettings.GetBetas != 0);
    // Emptied before the request, so that after a failure below the lists are empty and
    // RunUpdateCheck does not offer versions left from an earlier check.
    versionLists.versionRevisions.clear();
    versionLists.versionChanges.clear();

    JsonDocument root;
    QString jsonProblem;
    // Of the failures, only kNotJson puts up its message here; kNoThread and kTransport just
    // report that one was shown. A missing reply and a reply that is JSON but not an object both
    // end as kNoAnswer, without a message.
    switch (FetchJson(QStringLiteral("version"), body, statusBar, root, jsonProblem)) {
    case RequestFailure::kNone: break;
    case RequestFailure::kNoReply: return VersionInfoRead::kNoAnswer;
    case RequestFailure::kNotJson: ShowWarningMessage(jsonProblem); return VersionInfoRead::kFailureShown;
    case RequestFailure::kNoThread:
    case RequestFailure::kTransport: return VersionInfoRead::kFailureShown;
    }
    if (root.type != JsonValue::Object) return VersionInfoRead::kNoAnswer;
    ReadVersionReply(root, version);
    return VersionInfoRead::kRead;
}

QString SecondEditionWording(const QString& text) {
    // The added blank lets the first word match, and mid(1) takes it off again. "Form and forms,
    // format" becomes "Class and classes, format". The search is case-sensitive, hence separate
    // passes for the capitalised words.
    QString out = QLatin1Char(' ') + text;
    out = ReplaceWholeWord(out, QStringLiteral("student"), QStringLiteral("pupil"), QStringLiteral("pupils"));
    out = ReplaceWholeWord(out, QStringLiteral("form"), QStringLiteral("class"), QStringLiteral("classes"));
    out = ReplaceWholeWord(out, QStringLiteral("Student"), QStringLiteral("Pupil"), QStringLiteral("Pupils"));
    out = ReplaceWholeWord(out, QStringLiteral("Form"), QStringLiteral("Class"), QStringLiteral("Classes"));
    return out.mid(1);
}

QString UpdateMessage(bool important) {
    const QChar escape(kHeadlineSeparator);
    const QString prefix = signInState.betaAvailable ? QStringLiteral("Beta ") : QString();
    const QString release = programIdentity.programTitle + QLatin1Char(' ') +
                            FormatReleaseText(signInState.newestVersion);
    QString message;
    if (important)
        message = QStringLiteral("Important ") + prefix + QStringLiteral("software update available.") + escape +
                  QStringLiteral("There have been important changes to this software and you should update to ") +
                  release + QStringLiteral(" as soon as possible.\r");
    else
        message = prefix + QStringLiteral("Software update available.") + escape +
                  QStringLiteral("There have been changes to this software and we recommend you update to ") +
                  release + QStringLiteral(" as soon as you can.\r");

    int number = 1;
    // Headings come from a change of kind between neighbours, not from sorting: kinds 1, 1, 2 give
    // Features Added with items 1 and 2, then Improvements with item 1, while 1, 2, 1 would give
    // the first heading twice. Starting at 0 means that a first change of kind 0 gets no heading
    // or blank lines.
    qint32 lastKind = 0;
    for (const VersionChange& change : versionLists.versionChanges) {
        if (change.changetype_id != lastKind) {
            lastKind = change.changetype_id;
            message += QLatin1Char('\r');
            switch (lastKind) {
            case 1: message += QStringLiteral("~small ~grey Features Added:"); break;
            case 2: message += QStringLiteral("~small ~grey Improvements:"); break;
            case 3: message += QStringLiteral("~small ~grey Amendments:"); break;
            case 4: message += QStringLiteral("~small ~red Issues Resolved:"); break;
            // A kind without a heading still begins a new group, with its blank lines and
            // numbering from 1.
            default: break;
            }
            number = 1;
            message += QStringLiteral("\r\r");
        }
        const QString text = programIdentity.secondEditionFlag ? SecondEditionWording(change.description)
                                                               : change.description;
        message += QString::number(number) + QStringLiteral(". ") + text + QLatin1Char('\r');
        ++number;
    }
    message += QStringLiteral("~normal ~black \r");
    message += QStringLiteral("Do you want to do this now?");
    return message;
}

UpdateCheckEnd RunUpdateCheck() {
    VersionInfoRead got;
    {
        // The block ends the life of the progress object before the question is asked below.
        const ScopedTransferProgress progress(QStringLiteral("Checking for update"), 1);
        got = DownloadVersionInfo(startupResources.programVersion, kTransferStatusBar);
    }

    // An empty list can mean a failed request or a reply whose revisions were all pruned; the read
    // result tells them apart. updateRequested is cleared because the reply's own forced member
    // may have set it.
    if (versionLists.versionRevisions.isEmpty()) {
        signInState.updateRequested = 0;
        switch (got) {
        case VersionInfoRead::kRead: return UpdateCheckEnd::kUpToDate;
        case VersionInfoRead::kFailureShown: return UpdateCheckEnd::kFailed;
        case VersionInfoRead::kNoAnswer: break;
        }
        return UpdateCheckEnd::kNoAnswer;
    }
    // One forced revision anywhere in the list is enough, even when the newest one is not forced.
    for (const VersionRevision& revision : versionLists.versionRevisions) {
        if (revision.forced != 0) {
            signInState.updateRequested = 1;
            break;
        }
    }
    // Kept before asking, because updateRequested is overwritten with the answer and no longer
    // tells whether the update was important.
    const bool important = signInState.updateRequested == 1;
    if (AskYesNo(UpdateMessage(important), 0, kMessageQuestion) == kAnswerYes) {
        signInState.updateRequested = 1;
        return UpdateCheckEnd::kAccepted;
    }
    signInState.updateRequested = 0;
    return important ? UpdateCheckEnd::kImportantDeclined : UpdateCheckEnd::kDeclined;
}

int CheckForUpdate() {
    const UpdateCheckEnd end = RunUpdateCheck();
    // An important update that was declined gives 1 as well, although updateRequested is then 0. A
    // caller that needs the user's answer has to look at updateRequested.
    return end == UpdateCheckEnd::kAccepted || end == UpdateCheckEnd::kImportantDeclined ? 1 : 0;
}

int CompareVersions(const QString& a, const QString& b) {
    std::array<QStringView, 4> x, y;
    if (VersionFields(QStringView(a).trimmed(), x) && VersionFields(QStringView(b).trimmed(), y)) {
        // Fields compare as numbers of any length: the longer is the larger.
        for (size_t field = 0; field < 4; ++field) {
            // For 2024r6.5.74 against 2024r6.10.1 the first two fields are equal, then "5" is
            // shorter than "10", so the result is -1. As text, "5" would have come after "10".
            if (x[field].size() != y[field].size()) return x[field].size() < y[field].size() ? -1 : 1;
            // At equal length and without leading zeros, the text order of digits is also their
            // numeric order.
            if (const int c = x[field].compare(y[field]); c != 0) return c < 0 ? -1 : 1;
        }
        return 0;
    }
    // Reached when either text lacks the four-number form. The untrimmed texts are compared, so
    // blanks around them count here, and "10" sorts before "9".
    const int c = a.toLower().compare(b.toLower());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool NewerVersionListed() {
    VersionCompareMemo& memo = versionCompareMemo;
    const QString& running = startupResources.programVersion;
    const QString& newest = signInState.newestVersion;
    // The known flag covers the first call, when the remembered texts are empty and could equal
    // the present ones. While newestVersion is empty, it sorts before a running version that is
    // not, and the answer is false.
    if (!memo.known || memo.running != running || memo.newest != newest) {
        memo.running = running;
        memo.newest = newest;
        memo.newer = CompareVersions(running, newest) < 0;
        memo.known = true;
    }
    return memo.newer;
}

int IsUrlReachable(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // Settled before a request goes out: the text must parse strictly, name a host and use http or
    // https.
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return 0;
    // Both -1 and 1 are nonzero, so callers have to compare with 1 and not test the result as a
    // truth value.
    return tk::HttpHead(url) == 200 ? 1 : -1;
}

QString OsVersionNameFor(OsFamily family, int major, int minor) {
    switch (family) {
    case OsFamily::MacOs: {
        static const char* const kTen[] = {
            "Mac OS X 10.0 (Cheetah)",  "Mac OS X 10.1 (Puma)",         "Mac OS X 10.2 (Jaguar)",
            "Mac OS X 10.3 (Panther)",  "Mac OS X 10.4 (Tiger)",        "Mac OS X 10.5 (Leopard)",
            "Mac OS X 10.6 (Snow Leopard)", "Mac OS X 10.7 (Lion)",     "Mac OS X 10.8 (Mountain Lion)",
            "Mac OS X 10.9 (Mavericks)", "Mac OS X 10.10 (Yosemite)",   "Mac OS X 10.11 (El Capitan)",
            "MacOS 10.12 (Sierra)",     "MacOS 10.13 (High Sierra)",    "MacOS 10.14 (Mojave)",
            "MacOS 10.15 (Catalina)"};
        // The minor number is the index into the table, so its order must not change. 10.15 gives
        // the last entry; 10.16 matches none of the tests here and ends as an empty text.
        if (major == 10 && minor >= 0 && minor < int(std::size(kTen))) return QString::fromLatin1(kTen[minor]);
        if (major == 11) return QStringLiteral("MacOS 11 (Big Sur)");
        if (major == 12) return QStringLiteral("MacOS 12 (Monterey)");
        if (major >= 13) return QStringLiteral("Unknown version of MacOS");
        return QString();
    }
    case OsFamily::Linux:
        // Kernel 2.6 gives "Linux 2.6"; other numbers, such as 5.15, fall to the unknown text.
        if (major == 2 && (minor == 2 || minor == 4 || minor == 6))
            return QStringLiteral("Linux 2.") + QString::number(minor);
        return QStringLiteral("Unknown version of Linux");
    case OsFamily::Amiga:
        return QStringLiteral("AmigaOS");
    case OsFamily::Other:
        break;
    }
    return QString();
}

QString GetOsVersionName() {
    utsname name{};
    // 0.0 matches none of the listed kernels, so a failed call gives "Unknown version of Linux"
    // and not an empty text.
    if (::uname(&name) != 0) return OsVersionNameFor(OsFamily::Linux, 0, 0);
    const QStringList parts = QString::fromLatin1(name.release).split(QLatin1Char('.'));
    const int major = parts.size() > 0 ? int(LeadingInteger(parts[0])) : 0;
    const int minor = parts.size() > 1 ? int(LeadingInteger(parts[1])) : 0;
    return OsVersionNameFor(OsFamily::Linux, major, minor);
}

QString DisplayListOf(const QList<DisplayInfo>& displays) {
    QStringList entries;
    for (const DisplayInfo& d : displays) {
        QString entry = QString::number(d.width) + QLatin1Char('x') + QString::number(d.height);
        // The fraction is cut off, not rounded: 59.94 shows as 59Hz. A rate of 0, or one between 0
        // and 1, leaves the rate out.
        const int rate = int(d.refreshHz);
        if (rate != 0) entry += QLatin1Char(' ') + QString::number(rate) + QStringLiteral("Hz");
        entries.append(entry);
    }
    return entries.join(QStringLiteral(", "));
}

QString DisplayList() {
    QList<DisplayInfo> displays;
    // Copies the toolkit's screens into plain records, so that DisplayListOf can format them
    // without access to a screen.
    for (const tk::ScreenInfo& screen : tk::Screens())
        displays.append(DisplayInfo{screen.width, screen.height, double(screen.refreshHz)});
    return DisplayListOf(displays);
}

}  // namespace qm
