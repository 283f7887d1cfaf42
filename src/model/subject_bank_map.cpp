/*
 * Builds links between subjects and statement banks from the school's setting and the subject
 * list, and turns them into the paired name and data lists behind a combo. StatementBankComboItems
 * reads the links BuildSubjectBankMap leaves in bankLists, so the build has to come first and be
 * repeated after the setting or the subjects change. Item data are positions in statementBankList
 * plus one, which BankFromComboData turns back into a bank, so they hold only while that list
 * keeps its order. NormaliseSubjectName stands apart and touches no shared state.
 */
#include "model/subject_bank_map.h"

#include <QSet>

#include <algorithm>
#include <utility>

#include "core/text_utilities.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"

namespace qm {

namespace {

const QString kNoBank = QStringLiteral("- - -");

// Removed in this order, each everywhere and without regard to case.
const char16_t* const kDroppedSubjectWords[] = {
    u"welsh - ",    u"hebrew - ",      u"foundation - ", u"npc ",         u"modern foreign ",
    u"expressive ", u"characteristics of ", u"knowledge and ", u" (rc)", u" development",
    u" comments",   u" education",     u" for next year",
};

// Whole names replaced after the words are dropped (lower-cased name first).
const std::pair<const char16_t*, const char16_t*> kSubjectRenames[] = {
    {u"mathematical", u"Mathmatics"},
    {u"design technology", u"DT"},
    {u"information and communication technology", u"Computing"},
    {u"personal, social and emotional", u"Personal and Social"},
    {u"pshe and citizenship", u"Personal and Social"},
    {u"arts and design", u"Art and Design"},
    {u"understanding of the world", u"Understanding the World"},
    {u"communication and language", u"Communication"},
    {u"language literacy and communication skills", u"Communication"},
    {u"english as an additional language", u"English"},
};

QString ComboKey(const QString& text) { return TrimSpaces(text).toLower(); }

// Index of the first bank named `name` (case ignored), preferring `type` when
// it is not negative; -1 when none has that name.
qsizetype FindBankByName(const QString& name, qint64 type) {
    const QList<StatementBank>& banks = bankLists.statementBankList;
    // Remembers the first bank of the right name but another type, used only when the wanted type
    // never turns up. With two banks "Art" of types 1 and 2, asking for type 2 gives index 1 and
    // asking for type 3 gives index 0.
    qsizetype any = -1;
    for (qsizetype i = 0; i < banks.size(); ++i) {
        if (banks[i].name.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (type < 0 || banks[i].bankType == type) return i;
        if (any < 0) any = i;
    }
    return any;
}

BankComboItems StartComboItems() {
    BankComboItems items;
    items.names.append(kNoBank);
    items.data.append(0);
    return items;
}

void AddComboBank(BankComboItems& items, qsizetype index, const QString& wantedKey) {
    const QString& name = bankLists.statementBankList[index].name;
    // The size before the append is the index the new item is about to get.
    if (ComboKey(name) == wantedKey) items.selected = int(items.names.size());
    items.names.append(name);
    items.data.append(qint64(index) + 1);
}

}  // namespace

void BuildSubjectBankMap() {
    QList<SubjectBankLink>& links = bankLists.subjectBankLinks;
    links.clear();
    const QStringList lines = schoolDetails.banks.split(u'\r');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {  // the last field has no CR after it
        const QString& line = lines[i];
        if (TrimSpaces(line).isEmpty()) continue;
        const QStringList fields = line.split(u'|');
        SubjectBankLink link;
        // Splitting yields at least one field, so fields[0] exists. "Maths|A", CR, "Art", CR gives
        // Maths with state 1 and Art with state 0.
        link.subject = fields[0];
        link.bank = fields.size() > 1 ? fields[1] : QString();
        link.state = link.bank.isEmpty() ? 0 : 1;
        links.append(link);
    }
    QSet<QString> named;
    for (const SubjectBankLink& link : std::as_const(links)) named.insert(link.subject.toLower());
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (subject.bank.isEmpty() || subject.name.startsWith(u'!')) continue;
        const QString key = subject.bank.toLower();
        // A setting line "!Art" also counts as naming the bank "art", so no state-2 link is added
        // beside it.
        if (named.contains(key) || named.contains(u'!' + key)) continue;
        links.append(SubjectBankLink{subject.bank, QString(), 2});
        // Keeps a second subject with the same bank from adding the link again.
        named.insert(key);
    }
    // Stable, so setting lines that differ only in case stay in the order they were written.
    std::stable_sort(links.begin(), links.end(), [](const SubjectBankLink& a, const SubjectBankLink& b) {
        return a.subject.toLower() < b.subject.toLower();
    });
}

QString NormaliseSubjectName(const QString& name) {
    QString result = name;
    // This ending goes first so that "Welsh - Language Development (FP)" still meets the
    // whole-name test below. That test in turn precedes the word loop, which would cut the name
    // down to "Language".
    result.remove(QStringLiteral(" (fp)"), Qt::CaseInsensitive);
    if (result.toLower() == QStringLiteral("welsh - language development")) result = QStringLiteral("Welsh");
    for (const char16_t* word : kDroppedSubjectWords) result.remove(QString::fromUtf16(word), Qt::CaseInsensitive);
    result = TrimSpaces(result);
    // Renames compare the whole remaining name: "Knowledge and Understanding of the World" has
    // lost its first two words by now and becomes "Understanding the World".
    const QString key = result.toLower();
    for (const auto& [from, to] : kSubjectRenames)
        if (key == QStringView(from)) return QString::fromUtf16(to);
    return result;
}

BankComboItems SubjectBankComboItems(const QString& wanted) {
    BankComboItems items = StartComboItems();
    const QString wantedKey = ComboKey(wanted);
    for (const QString& name : std::as_const(bankLists.bankNameList)) {
        const qsizetype index = FindBankByName(name, -1);
        if (index >= 0) AddComboBank(items, index, wantedKey);
    }
    return items;
}

BankComboItems StatementBankComboItems(const QString& wanted, qint64 renderBankType) {
    BankComboItems items = StartComboItems();
    const QString wantedKey = ComboKey(wanted);
    QSet<QString> listed;
    for (const SubjectBankLink& link : std::as_const(bankLists.subjectBankLinks)) {
        const qsizetype index = FindBankByName(link.subject, renderBankType);
        if (index < 0) continue;
        AddComboBank(items, index, wantedKey);
        listed.insert(bankLists.statementBankList[index].name.toLower());
    }
    // A teacher's own banks are there to be used whether or not a subject
    // names them yet.
    const QList<StatementBank>& banks = bankLists.statementBankList;
    for (qsizetype i = 0; i < banks.size(); ++i) {
        if (banks[i].builtIn != 0 || IsFavouritesBank(banks[i])) continue;
        // Compares names, not indexes, so a teacher's bank sharing its name with a bank listed
        // above, or with an earlier one of the teacher's own, gets no second item.
        if (listed.contains(banks[i].name.toLower())) continue;
        listed.insert(banks[i].name.toLower());
        AddComboBank(items, i, wantedKey);
    }
    return items;
}

const StatementBank* BankFromComboData(qint64 data) {
    const QList<StatementBank>& banks = bankLists.statementBankList;
    if (data < 1 || data > banks.size()) return nullptr;
    // The pointer leads into the list's own storage, so it must not be kept across a change to
    // statementBankList.
    return &banks[qsizetype(data - 1)];
}

}  // namespace qm
