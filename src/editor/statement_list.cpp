/*
 * Fills the statement list from the statement banks and keeps the view switches, bank combo,
 * heading tabs and search history in step with it. ListStatements is the centre: it loads the
 * matching banks, walks their tagged lines with an IndexReader into the shared statementListTables
 * and statementList, then rebuilds the tabs from those tables. ShowBankStatements and
 * SetStatementSelect prepare the switches and the favourites text and then call it. The pressed
 * switches are themselves input, read from the controls during the call, so a switch has to be
 * pressed before the listing starts.
 */
#include "editor/statement_list.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/messages.h"
#include "core/preference_file.h"
#include "core/resource_pack.h"
#include "core/sinks.h"
#include "editor/statement_list_state.h"
#include "model/editor_choices_state.h"
#include "model/settings_colours.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "model/subject_bank_map.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "text/statement_bank_reader.h"
#include "toolkit/controls.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_state.h"

namespace qm {

namespace {

constexpr int kLastHeadingIndex = kBankHeadingSlots - 1;        // 100
constexpr int kLastSubHeadingIndex = kBankHeadingSlotCount - 1;  // 20
// Slots 0 to 10000 can be filled. The count is tested after each line, and a line adds at most one
// hit, so it stops at 10001 and no write goes past the last slot.
constexpr int kLastHitIndex = kStatementHitSlots - 1;            // 10000

const QString kFavouritesListName = QStringLiteral("*favourites");

bool Pressed(int control) { return (tk::GetState(control) & 1) != 0; }

// The four switches act as one group: pressing one releases the other three.
void PressOnly(int pressed) {
    for (int control : {int(kFavouritesToggle), int(kCurriculumToggle), int(kGeneralToggle),
                        int(kStatementSearchButton)})
        tk::SetState(control, control == pressed ? 1 : 0);
}

// Only case is ignored. Blanks count, so callers that want them ignored trim both sides first.
bool StatementSameText(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Put together anew for each load, so a changed folder or sign-in state counts from the next load
// on.
BankSources CurrentBankSources() {
    return BankSources{ProgramPack(), sessionFolders.statementsFolder, signInState.hebrewEnabled};
}

bool LinkedToSubject(const StatementBank& bank) {
    const QList<SubjectBankLink>& links = bankLists.subjectBankLinks;
    return std::any_of(links.cbegin(), links.cend(),
                       [&](const SubjectBankLink& link) { return StatementSameText(link.subject, bank.name); });
}

bool HasLink(const QString& name) {
    const QList<SubjectBankLink>& links = bankLists.subjectBankLinks;
    return std::any_of(links.cbegin(), links.cend(),
                       [&](const SubjectBankLink& link) { return StatementSameText(link.subject, name); });
}

// A null text means "not loaded yet"; a text that is empty but not null counts as loaded and is
// not fetched again.
int LoadIfNeeded(StatementBank& bank) {
    if (!bank.text.isNull()) return 1;
    return LoadStatementBank(bank, CurrentBankSources(), &teacherLists.favouritesText);
}

// The favourites are read again from an own file that has something in it.
void DropStaleFavourites(StatementBank& bank) {
    if (!IsFavouritesBank(bank) || bank.text.isNull()) return;
    const std::unique_ptr<QFile> file = OpenBankFile(sessionFolders.statementsFolder, bank.file);
    if (!file || file->size() <= 0) return;
    // The text must become null, not just empty, because LoadIfNeeded tests for null. When the own
    // file is missing or empty, the text in memory stays as it is.
    bank.text = QByteArray();
    bank.textSize = 0;
}

// Clearing every heading text matters: an empty text ends the walk in RebuildHeadingTabs and makes
// HeadingGroupOfTab refuse the slot. The entries in statementHits stay, and the zero count alone
// puts them out of use.
void ClearIndex() {
    for (BankHeading& heading : statementListTables.bankHeadings) {
        heading.text.clear();
        for (QString& sub : heading.subHeadings) sub.clear();
        heading.firstHit.fill(0);
        heading.hitCount.fill(0);
    }
    statementList.statementHitCount = 0;
}

// One listing's walk through the banks' lines.
class IndexReader {
public:
    IndexReader(bool search, const QString& searchText) : search_(search), searchText_(searchText) {}

    // False when the index is full or the statements overflowed: no further
    // bank is read.
    bool Read(const StatementBank& bank) {
        const std::optional<QString> text = DecodeStatementBank(bank.text, IsFavouritesBank(bank));
        if (!text) return true;  // an encoding the list does not read adds nothing
        // Headings are numbered from 0 again for each bank. Nothing is overwritten by this, since
        // a listing reads a single bank and a search, which reads several, records no headings.
        heading_ = -1;
        subHeading_ = -1;
        for (const BankLine& line : ReadBankLines(*text, false).lines) {
            if (!Take(line)) return false;
            if (statementList.statementHitCount > kLastHitIndex) {
                statementList.tooManyHits = true;
                return false;
            }
        }
        return true;
    }

    // Both flags stay false during a search, because Take passes over heading lines before it gets
    // to them.
    bool metCurriculum = false;
    bool metGeneral = false;

private:
    // T and t open a heading (kind 0 and kind 1), L a sub-heading, S is a statement and H a
    // caption line between statements. Other tags are ignored. False comes back only when the
    // heading or sub-heading slots have run out.
    bool Take(const BankLine& line) {
        const QChar tag = line.tag;
        if (tag == u'T' || tag == u't') {
            if (search_) return true;
            // Slots 0 to 100 take 101 headings; the next one ends the reading, and what was
            // indexed so far remains.
            if (++heading_ > kLastHeadingIndex) return false;
            subHeading_ = -1;
            BankHeading& record = statementListTables.bankHeadings[size_t(heading_)];
            record.kind = tag == u'T' ? 0 : 1;
            record.text = line.text;
            // Sets the start of slot 0 for a heading without sub-headings, whose hits AddHit
            // counts in that slot. The first L line sets the slot's start again.
            record.firstHit[0] = statementList.statementHitCount;
            (tag == u'T' ? metCurriculum : metGeneral) = true;
        } else if (tag == u'L') {
            if (search_) return true;
            // The number goes up even before the first heading, but then nothing is recorded, as
            // there is no heading to hold it.
            if (++subHeading_ > kLastSubHeadingIndex) return false;
            if (heading_ >= 0) {
                BankHeading& record = statementListTables.bankHeadings[size_t(heading_)];
                record.subHeadings[size_t(subHeading_)] = line.text;
                record.firstHit[size_t(subHeading_)] = statementList.statementHitCount;
                record.hitCount[size_t(subHeading_)] = 0;
            }
        } else if (tag == u'S') {
            if (!search_ || line.text.contains(searchText_, Qt::CaseInsensitive)) AddHit(0, line);
        } else if (tag == u'H') {
            if (!search_) AddHit(1, line);
        }
        return true;
    }

    // Hits are appended in reading order, so a start and a count are enough to describe a
    // sub-heading. If an L line comes when 12 hits are stored and three S lines and one H line
    // follow, its slot holds firstHit 12 and hitCount 4; caption lines are counted too. Hits ahead
    // of any heading are listed but belong to no slot.
    void AddHit(quint8 kind, const BankLine& line) {
        StatementHit& hit = statementListTables.statementHits[size_t(statementList.statementHitCount)];
        hit.kind = kind;
        hit.text = line.text;
        hit.line = line.line;
        ++statementList.statementHitCount;
        if (heading_ >= 0)
            ++statementListTables.bankHeadings[size_t(heading_)].hitCount[size_t(qMax(subHeading_, 0))];
    }

    bool search_;
    QString searchText_;
    int heading_ = -1;
    int subHeading_ = -1;
};

// A bank with Levels or Full members answers only for the chosen type; a
// bank without them answers whatever the type.
bool MatchesBank(const StatementBank& bank, const QString& name, bool search) {
    if (search) return true;
    if (!StatementSameText(bank.name, name)) return false;
    return bank.bankType == userSettings.RenderBankType || bank.standalone != 0 || IsFavouritesBank(bank);
}

// Rules of choosing and loading; the result tells whether a text was at hand.
int LoadMatchingBanks(const QString& name, bool search) {
    int result = 0;
    bool matched = false;
    for (StatementBank& bank : bankLists.statementBankList) {
        if (!MatchesBank(bank, name, search)) continue;
        matched = true;
        DropStaleFavourites(bank);
        // A built-in bank that no subject link names is matched but not loaded here. An own bank
        // and the favourites are loaded without a link.
        if (IsFavouritesBank(bank) || LinkedToSubject(bank) || bank.builtIn == 0) result = LoadIfNeeded(bank);
        if (!search) break;
    }
    // Reached when no bank of this name suits the chosen type. If a link names it, the first bank
    // of that name is taken whatever its type. A bank that matched but was not loaded does not
    // lead here.
    if (search || matched || !HasLink(name)) return result;
    for (StatementBank& bank : bankLists.statementBankList)
        if (StatementSameText(bank.name, name)) return LoadIfNeeded(bank);
    return result;
}

// Follows the same choice as LoadMatchingBanks, but over texts already in memory. A listing stops
// after the first matching bank that has a text; a search goes on until the reader reports that it
// is full.
void BuildIndex(IndexReader& reader, const QString& name, bool search) {
    bool readAny = false;
    for (const StatementBank& bank : bankLists.statementBankList) {
        if (bank.text.isNull() || !MatchesBank(bank, name, search)) continue;
        readAny = true;
        if (!reader.Read(bank) || !search) return;
    }
    // The counterpart of the last step in LoadMatchingBanks: the type is disregarded and only the
    // first bank of that name is considered, read if it has a text.
    if (search || readAny) return;
    for (const StatementBank& bank : bankLists.statementBankList) {
        if (!StatementSameText(bank.name, name)) continue;
        if (!bank.text.isNull()) reader.Read(bank);
        return;
    }
}

// Sorted without case; a neighbour equal once trimmed is dropped.
void SortSearchHits() {
    SlotTable<StatementHit>& hits = statementListTables.statementHits;
    const auto end = hits.begin() + statementList.statementHitCount;
    std::stable_sort(hits.begin(), end, [](const StatementHit& a, const StatementHit& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    // Packs the kept hits to the front of the same table. For "Good.", "Good. ", "Great." the
    // second is skipped and the third moves to slot 1, which leaves a count of 2. The comparison
    // respects case, so "Good." and "good." both stay.
    qint32 kept = 0;
    for (qint32 i = 0; i < statementList.statementHitCount; ++i) {
        if (kept > 0 && hits[size_t(i)].text.trimmed() == hits[size_t(kept - 1)].text.trimmed()) continue;
        if (i != kept) hits[size_t(kept)] = hits[size_t(i)];
        ++kept;
    }
    statementList.statementHitCount = kept;
}

// A switch whose kind of heading the reading did not meet is disabled, its
// data 1; pressed, it gives way to the other kind when that was met.
void RefreshViewSwitch(int control, bool met, int other, bool otherMet) {
    tk::EnableControl(control, met);
    // SetStatementSelect reads this data to find out which views the listed bank can offer.
    tk::SetControlData(control, met ? 0 : 1);
    if (met || !Pressed(control) || !otherMet) return;
    tk::SetState(control, 0);
    tk::SetState(other, 1);
}

// The second call cannot undo the first: a switch gives way only to a kind that was met, and a
// switch whose kind was met returns early. If neither kind was met, the pressed switch stays
// pressed.
void RefreshViewSwitches(const IndexReader& reader) {
    RefreshViewSwitch(kCurriculumToggle, reader.metCurriculum, kGeneralToggle, reader.metGeneral);
    RefreshViewSwitch(kGeneralToggle, reader.metGeneral, kCurriculumToggle, reader.metCurriculum);
}

// Expects the old tabs to be cleared and the view switches to be settled, since their state
// decides which kinds of heading get a tab. Favourites and Search let both kinds through.
void RebuildHeadingTabs(const QString& heading) {
    const bool favourites = Pressed(kFavouritesToggle);
    const bool search = Pressed(kStatementSearchButton);
    const bool curriculum = Pressed(kCurriculumToggle) || favourites || search;
    const bool general = Pressed(kGeneralToggle) || favourites || search;
    std::vector<BankHeading>& headings = statementListTables.bankHeadings;
    int tab = 0;
    int selected = -1;
    for (int r = 0; r < kBankHeadingSlots && !headings[size_t(r)].text.isEmpty(); ++r) {
        const BankHeading& record = headings[size_t(r)];
        if (record.kind == 0 ? !curriculum : !general) continue;
        // The requested heading wins wherever it stands. LastFolderTab is only a fallback, for
        // kind 0 headings and while nothing is selected; a later match with the requested heading
        // replaces it.
        if (StatementSameText(record.text, heading) ||
            (record.kind == 0 && selected < 0 && StatementSameText(record.text, userSettings.LastFolderTab)))
            selected = tab;
        tk::AddItem(kHeadingTabs, record.text);
        // tabHeading belongs to the tab number, not to the heading stored in the same slot. With
        // kinds 0, 1, 0 in records 0 to 2 and only Curriculum pressed, slot 0 gets 0 and slot 1
        // gets 2.
        headings[size_t(tab)].tabHeading = r;
        ++tab;
    }
    if (selected >= 0) tk::SetState(kHeadingTabs, selected);
    tk::ShowControl(kHeadingTabs, true);
    // The old scroll position counted entries of the previous list.
    tk::SetState(kStatementScroll, 0);
    ArrangeStatementArea();
}

void RaiseSearchInHistory(const QString& searchText) {
    const QString wanted = searchText.trimmed();
    int found = -1;
    for (int i = tk::ItemCount(kSearchHistoryList) - 1; i >= 0 && found < 0; --i)
        if (StatementSameText(tk::ItemText(kSearchHistoryList, i).trimmed(), wanted)) found = i;
    // Already on top: the list stays as it is and the change counter is not raised, so this search
    // alone gives SaveSearchHistory nothing to write.
    if (found == 0) return;
    // The old entry goes and the text as typed now takes its place on top, so "Effort" replaces an
    // earlier "effort " further down.
    if (found > 0) tk::RemoveItem(kSearchHistoryList, found);
    tk::InsertItemAtTop(kSearchHistoryList, searchText);
    ++statementList.searchHistoryChanged;
}

void ReportSearch(const QString& searchText) {
    const QChar separator(kHeadlineSeparator);
    if (statementList.statementHitCount == 0) {
        ShowWarningMessage(QStringLiteral("No results!") + separator +
                           QStringLiteral("No statements found containing your search text."));
    } else if (statementList.tooManyHits) {
        ShowWarningMessage(QStringLiteral("Too many results!") + separator + QStringLiteral("Over ") +
                           QString::number(statementList.statementHitCount) +
                           QStringLiteral(" statements found...\r\rYou should refine your search and try again."));
    } else {
        // Only a search that found something and stayed within the limit enters the history.
        RaiseSearchInHistory(searchText);
    }
}

// The heading line's tag letter: the character before the last TAB ahead
// of `before`; -1 when no TAB stands there.
qsizetype HeadingTagBefore(const QString& text, qsizetype before) {
    // Needed for position 0 as well: the search below would then start from -1, which Qt takes as
    // the last character, and would find a TAB behind the position.
    if (before <= 0) return -1;
    const qsizetype tab = text.lastIndexOf(u'\t', before - 1);
    return tab < 0 ? -1 : qMax<qsizetype>(tab - 1, 0);
}

// Sections that hold only the standard sub-headings go, and the subject's
// own section is added when missing. True when the text changed.
bool TidyFavouriteSections(QString& text, const QString& subjectKey) {
    const QString subs = FavouriteSubheadings();
    bool changed = false;
    // The mark starts with the CR of the heading line and ends with the tag of the next heading,
    // so it matches only when no statement stands between the sub-headings or after them.
    const QString emptyMark = u'\r' + subs + QStringLiteral("t\t");
    for (qsizetype at = text.indexOf(emptyMark, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(emptyMark, 0, Qt::CaseInsensitive)) {
        const qsizetype from = HeadingTagBefore(text, at);
        // Without a heading to cut, the same match would be found again on each pass, so the loop
        // has to end.
        if (from < 0) break;
        // Removes the heading line, its CR and the sub-headings but leaves the next heading's tag
        // and TAB. In "T", TAB, "Maths", CR the mark is at 7 and the cut starts at 0, so 8
        // characters go plus the sub-headings.
        text.remove(from, at + 1 + subs.size() - from);
        changed = true;
    }
    // The last section has no heading after it and so escapes the mark above. The subject's own
    // empty section may be cut too, which is why the check for its presence comes afterwards.
    if (text.endsWith(subs, Qt::CaseInsensitive)) {
        const qsizetype from = HeadingTagBefore(text, text.size() - subs.size());
        if (from >= 0) {
            text.truncate(from);
            changed = true;
        }
    }
    const QString wanted = QStringLiteral("t\t") + subjectKey.toLower();
    bool present = false;
    qsizetype start = 0;
    // Compares whole lines that end in CR, without case and without LF, so either heading tag and
    // CR LF line ends are accepted.
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0 && !present; start = cr + 1, cr = text.indexOf(u'\r', start)) {
        QString line = text.mid(start, cr - start);
        line.remove(u'\n');
        present = line.toLower() == wanted;
    }
    if (!present) {
        // A last line without its CR keeps its own line.
        if (!text.isEmpty() && !text.endsWith(u'\r') && !text.endsWith(u'\n')) text += u'\r';
        text += QStringLiteral("T\t") + subjectKey + u'\r' + subs;
        changed = true;
    }
    return changed;
}

QString WithoutLineBreaks(QString text) {
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

}  // namespace

// TidyFavouriteSections recognises empty sections by this exact run of lines. After a change to a
// name or the order, sections already stored with the old run no longer count as empty.
QString FavouriteSubheadings() {
    return QStringLiteral("L\tGeneral\rL\tExcellent\rL\tGood\rL\tSatisfactory\rL\tParagraphs\rL\tTargets\r");
}

// A result of 0 need not mean failure: it is also returned when only the tab was changed or the
// bank was already listed.
int ListStatements(const QString& bankName, const QString& heading, StatementListing how) {
    bool reload = how.reload;
    QString bank = bankName;
    if (bank.isEmpty()) {
        bank = statementList.listedBank;
        // Without this the test for an unchanged bank below would return before anything is
        // listed.
        reload = true;
    }
    const bool favourites = Pressed(kFavouritesToggle);
    const bool search = Pressed(kStatementSearchButton);
    const QString searchText = tk::GetText(kStatementSearchField);
    statementList.tooManyHits = false;

    if (bank == statementList.listedBank && !reload && !heading.isEmpty() && heading != statementList.listedHeading &&
        !search) {
        // Same bank, other heading: the index is still valid, so selecting the tab is enough.
        if (how.selectHeadingTab) statementList.listedHeading = heading;
        for (int tab = 0; tab < tk::ItemCount(kHeadingTabs); ++tab) {
            if (!StatementSameText(tk::ItemText(kHeadingTabs, tab), heading)) continue;
            tk::SetState(kHeadingTabs, tab);
            ArrangeStatementArea();
            break;
        }
        return 0;
    }
    if (bank == statementList.listedBank && !reload) return 0;
    // In the Favourites and Search views the combo and listedBank normally keep the last real
    // bank. That is how a later call with an empty name finds its way back to it.
    if ((!favourites && !search) || !how.selectHeadingTab) {
        int item = -1;
        for (int i = 0; i < tk::ItemCount(kBankCombo) && item < 0; ++i)
            if (StatementSameText(tk::ItemText(kBankCombo, i), bank)) item = i;
        tk::SetState(kBankCombo, item);
        statementList.listedBank = bank;
    }
    if (!how.selectHeadingTab && !how.keepList) return 0;

    ClearIndex();
    const qsizetype dot = bank.indexOf(u'.');
    // Only the matching uses the shortened name; listedBank keeps the full one, so the comparison
    // on the next call still works.
    if (dot >= 0) bank.truncate(dot);
    const int result = LoadMatchingBanks(bank, search);
    IndexReader reader(search, searchText);
    if (result == 1) BuildIndex(reader, bank, search);
    // Only search hits may be sorted. In a listing the headings' firstHit and hitCount rely on the
    // reading order.
    if (search && statementList.statementHitCount > 1) SortSearchHits();
    if (!how.keepList) {
        tk::ShowControl(kHeadingTabs, false);
        tk::ClearItems(kHeadingTabs);
    }
    // Has to come before the tabs are rebuilt, because it may move the pressed state from one
    // switch to the other.
    if ((!favourites && !search) || how.keepList) RefreshViewSwitches(reader);
    if (!how.keepList) RebuildHeadingTabs(heading);
    if (search) ReportSearch(searchText);
    return result;
}

int ShowBankStatements(const QString& bank, int reload, const QString& heading, int favourites) {
    if (Pressed(kFavouritesToggle) && favourites == 1) {
        // This first pass moves the combo and listedBank to the subject's bank and finds out which
        // kinds of heading it has, leaving the tabs alone. The second pass then replaces the index
        // with the favourites.
        ListStatements(bank, heading, {.reload = true, .selectHeadingTab = false, .keepList = true});
        const QString subjectKey = NormaliseSubjectName(bank);
        QString& text = teacherLists.favouritesText;
        if (TidyFavouriteSections(text, subjectKey)) SetFavouritesBank(text);
        ListStatements(kFavouritesListName, subjectKey, {.reload = reload != 0});
        return 0;
    }
    // Also ends a Favourites or Search view when the call does not ask for favourites.
    if (!Pressed(kCurriculumToggle) && !Pressed(kGeneralToggle)) PressOnly(kCurriculumToggle);
    ListStatements(bank, heading, {.reload = reload != 0});
    return 0;
}

int SetStatementSelect(int mode, int store) {
    const bool noCurriculum = tk::ControlData(kCurriculumToggle) == 1;
    const bool noGeneral = tk::ControlData(kGeneralToggle) == 1;
    // The data comes from the last listing that refreshed the switches. Mode 1 without Curriculum
    // becomes 2; if General is missing as well, the next line makes it 0. Mode 2 without General
    // goes back to 1 when Curriculum exists.
    if (mode == 1 && noCurriculum) mode = 2;
    if (mode == 2 && noGeneral) mode = noCurriculum ? 0 : 1;
    if (mode == 1 || mode == 2) {
        PressOnly(mode == 1 ? kCurriculumToggle : kGeneralToggle);
        ListStatements(QString(), QString());
    } else {
        mode = 0;
        PressOnly(kFavouritesToggle);
        ListStatements(kFavouritesListName, editorChoices.lastSubject);
    }
    if (store == 1) {
        // Stores the mode after the fallback, not the one asked for. Without a personal file it is
        // kept in memory only.
        userSettings.StatementSelect = mode;
        const QString path = PersonalFilePath();
        if (!path.isEmpty())
            WritePreferenceKey(path, QStringLiteral("Settings"), QStringLiteral("StatementSelect"),
                               QString::number(mode));
    }
    return mode;
}

bool HeadingGroupOfTab(int tab, HeadingGroup& group) {
    const std::vector<BankHeading>& headings = statementListTables.bankHeadings;
    if (tab < 0 || tab >= int(headings.size())) return false;
    const qint32 index = headings[size_t(tab)].tabHeading;
    // ClearIndex does not reset tabHeading, so the value may stem from an earlier listing; the
    // test for an empty text rejects a heading that is gone. `group` is left untouched whenever
    // the result is false.
    if (index < 0 || index >= qint32(headings.size()) || headings[size_t(index)].text.isEmpty()) return false;
    const BankHeading& heading = headings[size_t(index)];
    for (size_t slot = 0; slot < group.slots.size(); ++slot) {
        group.slots[slot] = heading.subHeadings[slot];
        group.statementCounts[slot] = heading.hitCount[slot];
    }
    return true;
}

// An entry's line break would start a key or group of its own in the file.
int SaveSearchHistory() {
    if (statementList.searchHistoryChanged == 0) return 0;
    const QString path = PersonalFilePath();
    if (path.isEmpty()) return 0;
    PreferenceFile file;
    OpenPreferences(file, path);
    file.groupSeparator = true;
    // The whole group goes first, so a history that has become shorter leaves no old keys behind.
    // The entries are then numbered from s0, the top of the list.
    RemovePreferenceGroup(file, QStringLiteral("Searches"));
    const int items = tk::ControlExists(kSearchHistoryList) ? tk::ItemCount(kSearchHistoryList) : 0;
    if (items > 0) {
        PreferenceGroup(file, QStringLiteral("Searches"));
        for (int i = 0; i < items; ++i)
            WritePreferenceString(file, u's' + QString::number(i),
                                  WithoutLineBreaks(tk::ItemText(kSearchHistoryList, i)));
    }
    ClosePreferences(file);
    return 0;
}

}  // namespace qm
