/*
 * Builds the lists of statement banks and layouts, and loads a bank's bytes on request.
 * BuildCatalogues gathers favourites, pack entries and own files in local lists, marks and sorts
 * the banks, and only then replaces the shared bankLists and rebuilds the subject map. Pack banks
 * go in before own files so that an own file of the same name adds no second entry. Its text still
 * wins, because LoadStatementBank looks in the statements folder before the pack.
 */
#include "model/statement_banks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

#include "core/core_state.h"
#include "core/text_utilities.h"
#include "model/statement_banks_state.h"
#include "model/subject_bank_map.h"

namespace qm {

// The "*" sorts the entry ahead of names that begin with a letter or digit, and makes
// DistinctBankNames leave it out.
StatementBank FavouritesBankEntry() {
    StatementBank bank;
    bank.name = QStringLiteral("*Favourites");
    bank.sortName = QStringLiteral("*Favourites");
    bank.file = QStringLiteral("Favourites");
    return bank;
}

namespace {

// ScanPack matches listed entry names against these "/" forms, while the names to look up are
// built with "\".
const QString kBankFolder = QStringLiteral("subjects/");
const QString kLayoutFolder = QStringLiteral("layouts/");
constexpr int kExtensionLength = 4;  // ".txt", ".pfl"

QString PackBankEntry(const QString& file) { return QStringLiteral("subjects\\") + file + QStringLiteral(".txt"); }

// "welsh Art" -> "Welsh - Art" when `name` starts with `prefix` in any case.
QString SpellOutPrefix(const QString& name, const QString& prefix, const QString& spelt) {
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) return name;
    return spelt + name.mid(prefix.size());
}

// Cuts a built-in variant's name before its mark: "Science (Levels)" -> "Science".
void ApplyVariantMark(BankNaming& naming) {
    // "(levels)" is tested first, so a name holding both marks becomes type 1.
    if (naming.name.contains(QStringLiteral("(levels)"), Qt::CaseInsensitive))
        naming.bankType = 1;
    else if (naming.name.contains(QStringLiteral("(full)"), Qt::CaseInsensitive))
        naming.bankType = 2;
    else
        return;
    // The cut is at the first bracket, whichever it is: "Art (KS3) (Full)" becomes "Art". A mark
    // was found above, so indexOf cannot return -1 here.
    naming.name = TrimSpaces(QStringView(naming.name).left(naming.name.indexOf(u'(')));
}

QString WithoutExtension(const QString& name) {
    // Cuts four characters without looking at them. A name of four or fewer, such as ".txt", gives
    // an empty string, which the callers skip.
    return name.size() > kExtensionLength ? name.left(name.size() - kExtensionLength) : QString();
}

bool HasFile(const QList<StatementBank>& banks, const QString& file) {
    return std::any_of(banks.cbegin(), banks.cend(), [&](const StatementBank& b) {
        return b.file.compare(file, Qt::CaseInsensitive) == 0;
    });
}

void AddBuiltInBank(const QString& entryName, int hebrewBanksEnabled, QList<StatementBank>& banks) {
    const QString rest = entryName.mid(kBankFolder.size());
    // Compared with case: "z " banks are ordinary ones.
    if (rest.startsWith(QStringLiteral("Z ")) && hebrewBanksEnabled == 0) return;
    StatementBank bank;
    bank.file = WithoutExtension(rest);
    if (bank.file.isEmpty()) return;
    const BankNaming naming = NameStatementBank(bank.file, true);
    bank.name = naming.name;
    bank.sortName = naming.sortName;
    bank.bankType = naming.bankType;
    bank.builtIn = 1;
    banks.append(bank);
}

// Walks the pack from its end, as the entries are numbered.
void ScanPack(const BankSources& sources, QList<StatementBank>& banks, QList<PredefinedLayout>& layouts) {
    const qint64 count = CountPackEntries(sources.pack);
    // Entry numbers start at 1, so the count itself is a valid number.
    for (qint64 n = 1; n <= count; ++n) {
        const QString entryName = GetPackEntryName(sources.pack, n);
        if (entryName.startsWith(kBankFolder, Qt::CaseInsensitive)) {
            AddBuiltInBank(entryName, sources.hebrewBanksEnabled, banks);
        } else if (entryName.startsWith(kLayoutFolder, Qt::CaseInsensitive)) {
            const QString name = WithoutExtension(entryName.mid(kLayoutFolder.size()));
            // The text stays empty until LoadPredefinedLayouts fetches it.
            if (!name.isEmpty()) layouts.append(PredefinedLayout{name, QString()});
        }
    }
}

// Sorted by name without case; a layout whose ".pfl" entry does not load is dropped.
void LoadPredefinedLayouts(const ResourcePack& pack, QList<PredefinedLayout>& layouts) {
    std::stable_sort(layouts.begin(), layouts.end(), [](const PredefinedLayout& a, const PredefinedLayout& b) {
        return a.name.toLower() < b.name.toLower();
    });
    QList<PredefinedLayout> loaded;
    for (const PredefinedLayout& layout : layouts) {
        const QByteArray block =
            LoadPackEntry(pack, QStringLiteral("layouts\\") + layout.name + QStringLiteral(".pfl"));
        if (block.isNull()) continue;
        // The text ends at the first zero byte; without one the whole block is used.
        const qsizetype zero = block.indexOf('\0');
        loaded.append(PredefinedLayout{layout.name, QString::fromUtf8(zero < 0 ? block : block.left(zero))});
    }
    layouts = loaded;
}

void AddOwnBanks(const QString& folder, QList<StatementBank>& banks) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) != 0) continue;
        // An empty file is not listed, in step with ReadOwnBankFile, which treats it as missing.
        if (entry.size() <= 0) continue;
        const QString file = WithoutExtension(entry.fileName());
        // HasFile also sees the files added earlier in this loop, so where the file system tells
        // "Art.txt" from "ART.txt", only the first in name order is listed.
        if (!IsSafeBankFileName(file) || HasFile(banks, file)) continue;
        StatementBank bank;
        bank.file = file;
        const BankNaming naming = NameStatementBank(file, false);
        bank.name = naming.name;
        bank.sortName = naming.sortName;
        banks.append(bank);
    }
}

// A plain bank is standalone unless a Levels or Full bank shares its name.
void MarkStandaloneBanks(QList<StatementBank>& banks) {
    // The variant names must be complete before any bank is marked. "Science (Levels)" is stored
    // as "Science" with type 1, so a plain "Science" is then not standalone.
    QSet<QString> variantNames;
    for (const StatementBank& bank : banks)
        if (bank.bankType != 0) variantNames.insert(bank.name.toLower());
    for (StatementBank& bank : banks)
        bank.standalone = bank.bankType == 0 && !IsFavouritesBank(bank) &&
                          !variantNames.contains(bank.name.toLower());
}

void SortBanks(QList<StatementBank>& banks) {
    // Stable, so banks with equal sort names keep the order they were added in: favourites, pack,
    // own.
    std::stable_sort(banks.begin(), banks.end(), [](const StatementBank& a, const StatementBank& b) {
        return a.sortName.toLower() < b.sortName.toLower();
    });
}

QStringList DistinctBankNames(const QList<StatementBank>& banks) {
    QStringList names;
    QSet<QString> seen;
    for (const StatementBank& bank : banks) {
        if (bank.name.startsWith(u'*')) continue;
        // The first spelling met is the one kept, and a bank and its Levels and Full variants give
        // one name.
        const QString key = bank.name.toLower();
        if (seen.contains(key)) continue;
        seen.insert(key);
        names.append(bank.name);
    }
    return names;
}

// The file of the folder named `wanted` without regard to case; exact first.
QString FindFolderFile(const QString& folder, const QString& wanted) {
    const QString exact = folder + wanted;
    if (QFileInfo(exact).isFile()) return exact;
    // AddOwnBanks accepts "Art.TXT" but keeps only "Art", so the ".txt" added on opening may
    // differ in case from the real file.
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) return folder + name;
    return QString();
}

// The own file's bytes; null when it is missing, empty, unreadable or too
// large for a bank's 32-bit size.
QByteArray ReadOwnBankFile(const QString& statementsFolder, const QString& file) {
    const std::unique_ptr<QFile> opened = OpenBankFile(statementsFolder, file);
    if (!opened) return QByteArray();
    const qint64 size = opened->size();
    if (size <= 0 || size > std::numeric_limits<qint32>::max()) return QByteArray();
    QByteArray bytes = opened->readAll();
    // A short read counts as a failure, so a bank is never given part of its file.
    if (bytes.size() != size) return QByteArray();
    return bytes;
}

}  // namespace

BankNaming NameStatementBank(const QString& file, bool builtIn) {
    BankNaming naming;
    QString name = file;
    name.replace(u'_', u'(').replace(u'-', u')');
    // Taken before the prefixes are changed: a built-in "w welsh Art _Full-" sorts as "w welsh Art
    // (Full)" but is shown as "Welsh - Art", type 2.
    naming.sortName = name;
    if (name.startsWith(QStringLiteral("w "), Qt::CaseInsensitive) ||
        name.startsWith(QStringLiteral("z "), Qt::CaseInsensitive))
        name.remove(0, 2);
    // These must follow the replace above, which would turn their hyphens into ")". At most one
    // applies, since no spelt-out form begins with another prefix.
    name = SpellOutPrefix(name, QStringLiteral("welsh "), QStringLiteral("Welsh - "));
    name = SpellOutPrefix(name, QStringLiteral("hebrew "), QStringLiteral("Hebrew - "));
    name = SpellOutPrefix(name, QStringLiteral("fp "), QStringLiteral("Foundation - "));
    name = SpellOutPrefix(name, QStringLiteral("dm "), QStringLiteral("Development Matters - "));
    naming.name = name;
    if (builtIn) ApplyVariantMark(naming);
    return naming;
}

bool IsFavouritesBank(const StatementBank& bank) {
    return bank.file.compare(QStringLiteral("favourites"), Qt::CaseInsensitive) == 0;
}

int FindFavouritesBank() {
    const QList<StatementBank>& banks = bankLists.statementBankList;
    for (int i = 0; i < banks.size(); ++i)
        if (IsFavouritesBank(banks[i])) return i;
    return -1;
}

bool IsSafeBankFileName(const QString& file) {
    // ".." is refused anywhere in the name, so "a..b" fails too.
    return !file.isEmpty() && !file.startsWith(u'.') && !file.contains(u'/') && !file.contains(u'\\') &&
           !file.contains(QChar(u'\0')) && !file.contains(QStringLiteral(".."));
}

void BuildCatalogues(const BankSources& sources) {
    BankLists& g = bankLists;
    const int favourites = FindFavouritesBank();
    // The favourites entry is carried over with its loaded text; the other banks start again with
    // null text and must be reloaded.
    QList<StatementBank> banks{favourites >= 0 ? g.statementBankList[favourites] : FavouritesBankEntry()};
    QList<PredefinedLayout> layouts;
    ScanPack(sources, banks, layouts);
    LoadPredefinedLayouts(sources.pack, layouts);
    AddOwnBanks(sources.statementsFolder, banks);
    MarkStandaloneBanks(banks);
    SortBanks(banks);
    // Indices into the old list may no longer match once this is assigned.
    g.statementBankList = banks;
    g.bankNameList = DistinctBankNames(banks);
    g.predefinedLayoutList = layouts;
    BuildSubjectBankMap();
}

std::unique_ptr<QFile> OpenBankFile(const QString& statementsFolder, const QString& file) {
    if (statementsFolder.isEmpty() || !IsSafeBankFileName(file)) return nullptr;
    // FindFolderFile joins folder and name directly, so the folder must already end with "/".
    const QString path = FindFolderFile(statementsFolder, file + QStringLiteral(".txt"));
    if (path.isEmpty()) return nullptr;
    auto opened = std::make_unique<QFile>(path);
    if (!opened->open(QIODevice::ReadOnly)) return nullptr;
    return opened;
}

qint64 GetPackEntrySize(const ResourcePack& pack, const QString& name) {
    if (!FindPackEntry(pack, name)) return 0;
    // Read straight after the find, since packLastFound is shared and describes the last entry
    // found.
    return packLastFound.packEntrySize;
}

int LoadStatementBank(StatementBank& bank, const BankSources& sources, QString* favouritesText) {
    // Replaces whatever text the bank held, even when nothing can be loaded; the bank is then left
    // with null text and size 0.
    bank.text = ReadOwnBankFile(sources.statementsFolder, bank.file);
    bank.textSize = qint32(bank.text.size());
    if (!bank.text.isNull() && favouritesText && IsFavouritesBank(bank))
        *favouritesText = QString::fromUtf8(bank.text);
    // Reached when the own file is missing, empty or unreadable. Text taken from the pack does not
    // touch *favouritesText.
    if (bank.text.isNull()) {
        const QString entry = PackBankEntry(bank.file);
        bank.text = LoadPackEntry(sources.pack, entry);
        bank.textSize = bank.text.isNull() ? 0 : qint32(GetPackEntrySize(sources.pack, entry));
    }
    return bank.text.isNull() ? 0 : 1;
}

}  // namespace qm
