/*
 * Turns section lists, and layout, subject and bank link records, into rows of column texts,
 * colours and ticks, without touching a control. A section list is text: records split by ':',
 * fields split by ',', and a leading '*' on a record that is switched off. Normal layouts start a
 * record with a letter and Advanced ones with a type number, so each has its own row builder, but
 * both read records through RecordFields and Field. Subject names and type colours are looked up
 * when the rows are built, so rows must be built again after those records change.
 */
#include "layout/layout_rows.h"

#include <QMap>

#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "model/statement_bank_records.h"
#include "model/vocabulary_tables.h"

namespace qm {

namespace {

const QString kNoValue = QStringLiteral("- - -");

// Counts fields from 1, so Field(f, 1) is the record's kind. A field missing from a short record
// reads as empty text instead of running past the list.
QString Field(const QStringList& fields, int n) { return n >= 1 && n <= fields.size() ? fields[n - 1] : QString(); }

QString NumberText(const QString& field) { return QString::number(SectionNumber(field)); }

// "a/b" trimmed; "/" and "0/0" say nothing.
QString PairText(const QString& a, const QString& b, bool zeroPairToo = true) {
    // A half-filled pair is still shown: "3" and "" give "3/", while two empty fields give "/" and
    // so the dashes.
    const QString text = (a + QLatin1Char('/') + b).trimmed();
    if (text == QLatin1String("/") || (zeroPairToo && text == QLatin1String("0/0"))) return kNoValue;
    return text;
}

quint32 TypeColour(qint32 type) {
    const SectionType* entry = FindSectionType(type);
    return entry ? quint32(entry->colour) : 0;
}

// Leaves greenColumn at its default; callers set it afterwards, once they know whether the row
// names a subject.
SectionRow RowOfType(qint32 type, QStringList columns, bool ticked) {
    SectionRow row;
    row.columns = std::move(columns);
    row.type = type;
    row.colour = TypeColour(type);
    row.ticked = ticked;
    return row;
}

// The part of a record before its switch: the fields, and whether it is on.
QStringList RecordFields(const QString& record, bool* on) {
    // Splitting empty text still gives one empty field, so fields[0] exists for any record. The
    // second trim handles a space after the star: " * S,5" is off, with first field "S".
    QStringList fields = record.split(QLatin1Char(','));
    QString first = fields[0].trimmed();
    *on = !first.startsWith(QLatin1Char('*'));
    if (!*on) first = first.mid(1).trimmed();
    fields[0] = first;
    return fields;
}

// Makes a row for every record, an unknown or empty kind becoming a blank line, so row i stays
// record i of the section list.
SectionRow NormalRow(const QString& record) {
    bool on = true;
    const QStringList f = RecordFields(record, &on);
    const QString kind = f[0].toUpper();
    const qint32 subject = SectionNumber(Field(f, 2));
    SectionRow row;
    if (kind == QLatin1String("F")) {
        row = RowOfType(kCustomSurfaceSection, {QStringLiteral("Frontpage"), NumberText(Field(f, 3)), QString()}, on);
    } else if (kind == QLatin1String("<") || kind == QLatin1String(">")) {
        row = RowOfType(kind == QLatin1String("<") ? kPreTextSection : kPostTextSection,
                        {GetSubjectNameById(subject, 0), QString(), QString()}, on);
    } else if (kind == QLatin1String("S")) {
        // The '>' between parent and child in the looked-up name decides between sub-heading and
        // title; the record itself has "S" for both.
        const QString name = GetSubjectNameById(subject, 1);
        row = RowOfType(name.contains(QLatin1Char('>')) ? kSubHeadingSection : kTitleSection,
                        {name, PairText(Field(f, 6), Field(f, 7)), PairText(Field(f, 8), Field(f, 9))}, on);
    } else if (kind == QLatin1String("G")) {
        row = RowOfType(kGridSection, {QStringLiteral("Grid: ") + GetSubjectNameById(subject, 0), QString(), QString()},
                        on);
    } else if (kind == QLatin1String("B")) {
        row = RowOfType(kPageGapSection, {QStringLiteral("Break"), QString(), QString()}, on);
    } else {
        row = RowOfType(kBlankLineSection, {kNoValue, QString(), QString()}, on);
    }
    // Only ids above zero get the green name; the rest keep the colour of their type.
    if ((kind == QLatin1String("S") || kind == QLatin1String("G")) && subject > 0) row.greenColumn = 0;
    return row;
}

// The Details column names a subject without its parent for headings.
QString HeadingName(qint32 subject) {
    // Cuts at the first '>' only: "Languages>French" gives "French", and "A>B>C" gives "B>C".
    const QString name = GetSubjectNameById(subject, 1);
    const qsizetype cut = name.indexOf(QLatin1Char('>'));
    return cut >= 0 ? name.mid(cut + 1) : name;
}

}  // namespace

quint32 ListToneColour(ListTone tone, bool dark) {
    switch (tone) {
    case ListTone::Blue: return dark ? 0xFF8040 : 0x703020;
    case ListTone::Green: return dark ? 0x40A040 : 0x307020;
    case ListTone::Red: return dark ? 0x3030FF : 0x0000A0;
    }
    return 0;
}

QList<SectionRow> NormalSectionRows(const QString& records) {
    QList<SectionRow> rows;
    // Without this test a blank list would split into one empty record and show a row for a layout
    // that has no sections.
    if (records.trimmed().isEmpty()) return rows;
    for (const QString& record : records.split(QLatin1Char(':'))) rows.append(NormalRow(record));
    return rows;
}

QList<PlainRow> AvailableSubjectRows(const QString& records, bool dark) {
    // Keyed by the id as text, so the order is that of strings, not numbers. Ids -5, 9 and 10 sort
    // as "-5", "10", "9" and are listed as 9, 10, -5. A repeated id keeps the later entry.
    QMap<QString, QString> offered;
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (subject.name.startsWith(QLatin1Char('!')) || subject.name.toLower().startsWith(QLatin1String("grid ")))
            continue;
        // The "* " in front records that the id is not negative. The loop that builds the rows
        // reads it to choose green, then cuts it off.
        QString text = subject.id < 0 ? subject.name : QStringLiteral("* ") + subject.name;
        const QString bank = subject.bank.trimmed().toLower();
        // The bank is added only when it tells more than the name, ignoring case and outer spaces:
        // "Maths" in bank "maths" stays "Maths".
        if (!bank.isEmpty() && bank != subject.name.trimmed().toLower())
            text += QStringLiteral(" (") + subject.bank + QLatin1Char(')');
        offered.insert(QString::number(subject.id), text);
    }
    if (!records.trimmed().isEmpty()) {
        for (const QString& record : records.split(QLatin1Char(':'))) {
            bool on = true;
            const QStringList f = RecordFields(record, &on);
            const QString kind = f[0].toUpper();
            // `on` is not consulted, so a switched-off section still takes its subject off the
            // list. Text records ("<" and ">") name a subject too, but leave it on offer.
            if (kind == QLatin1String("S") || kind == QLatin1String("G"))
                offered.remove(QString::number(SectionNumber(Field(f, 2))));
        }
    }
    // Each entry goes in at the top, so the list shows the map backwards.
    QList<PlainRow> rows;
    rows.reserve(offered.size());
    // The iterator steps back before it is read, since constEnd() points past the last entry; an
    // empty map skips the loop.
    for (auto it = offered.constEnd(); it != offered.constBegin();) {
        --it;
        PlainRow row;
        row.data = it.key().toLongLong();
        if (it.value().startsWith(QLatin1String("* "))) {
            row.columns = {it.value().mid(2)};
            row.colour = ListToneColour(ListTone::Green, dark);
        } else {
            row.columns = {it.value()};
            row.colour = TypeColour(it.value().contains(QLatin1Char('>')) ? kSubHeadingSection : kTitleSection);
        }
        rows.append(row);
    }
    return rows;
}

QList<SectionRow> AdvancedSectionRows(const QString& records) {
    QList<SectionRow> rows;
    if (records.trimmed().isEmpty()) return rows;
    for (const QString& record : records.split(QLatin1Char(':'))) {
        bool on = true;
        const QStringList f = RecordFields(record, &on);
        const qint32 type = SectionNumber(f[0]);
        // Relies on the section type constants running from title to grid without strays. Records
        // outside that range get no row, so later rows have a lower index than their records.
        if (type < kTitleSection || type > kGridSection) continue;
        const qint32 subject = SectionNumber(Field(f, 3));
        QString box = BorderStyleName(SectionNumber(Field(f, 2)));
        QString details, height, words;
        bool namesSubject = false;
        // The meaning of a field depends on the type: the third is a subject id for headings,
        // report text and grids, but the height for a custom surface.
        switch (type) {
        case kTitleSection:
        case kSubHeadingSection:
            details = HeadingName(subject);
            namesSubject = true;
            break;
        case kReportTextSection:
            details = GetSubjectNameById(subject, 1);
            height = PairText(Field(f, 4), Field(f, 5));
            words = PairText(Field(f, 7), Field(f, 8));
            namesSubject = true;
            break;
        case kCustomSurfaceSection: height = Field(f, 3).trimmed(); break;
        case kGridSection:
            details = GetSubjectNameById(subject, 1);
            height = Field(f, 4).trimmed();
            namesSubject = true;
            break;
        case kHeaderSection:
        case kFooterSection:
        case kPageGapSection: box = kNoValue; break;
        default: break;
        }
        SectionRow row = RowOfType(type, {SectionTypeName(type), details, box, height, words}, on);
        // namesSubject is needed because `subject` is read for every type: a custom surface with
        // "120" in its third field would otherwise pass as subject 120. The name is in column 1
        // here, as column 0 holds the type.
        if (namesSubject && subject > 0) row.greenColumn = 1;
        rows.append(row);
    }
    return rows;
}

PlainRow LayoutsListRow(const ProfileRecord& profile, bool dark) {
    const bool hidden = profile.name.startsWith(QLatin1Char('!'));
    const QString list = profile.sectionlist.trimmed();
    // A Normal list counts as empty below two characters after trimming, an Advanced one only when
    // blank. Otherwise the count is the colons plus one, switched-off records included: "S,4:B"
    // shows 2.
    const bool empty = profile.advanced == 0 ? list.size() < 2 : list.isEmpty();
    const QString sections = empty ? kNoValue : QString::number(profile.sectionlist.count(QLatin1Char(':')) + 1);
    const QString mode = profile.advanced == 0   ? QStringLiteral("Normal")
                         : profile.advanced == 1 ? QStringLiteral("Advanced")
                                                 : kNoValue;
    const QString orientation = profile.orientation == 0   ? QStringLiteral("Portrait")
                                : profile.orientation == 1 ? QStringLiteral("Landscape")
                                                           : kNoValue;
    PlainRow row;
    row.columns = {hidden ? profile.name.mid(1) : profile.name, sections, mode, orientation,
                   FormatStampRelativeTime(profile.created_on), FormatStampRelativeTime(profile.updated_on)};
    row.data = profile.id;
    // Hidden outranks the mode: red first, then blue for Normal, and green for any other mode
    // value.
    row.colour = ListToneColour(hidden ? ListTone::Red : profile.advanced == 0 ? ListTone::Blue : ListTone::Green, dark);
    return row;
}

// Grid subjects with a negative id stay out even when hidden ones are shown; with any other id
// they are listed, unlike in AvailableSubjectRows, which goes by the name alone.
bool SubjectListed(const SubjectRecord& subject, bool unhide) {
    if (subject.id < 0 && subject.name.toLower().startsWith(QLatin1String("grid "))) return false;
    return unhide || !subject.name.startsWith(QLatin1Char('!'));
}

PlainRow SubjectsListRow(const SubjectRecord& subject, bool dark) {
    const bool hidden = subject.name.startsWith(QLatin1Char('!'));
    // The '!' goes before the parent is cut, so "!Languages>French" shows as "French" and its red
    // colour alone tells that it is hidden.
    QString name = hidden ? subject.name.mid(1) : subject.name;
    const qsizetype cut = name.indexOf(QLatin1Char('>'));
    if (cut >= 0) name = name.mid(cut + 1);
    const bool languages = subject.bank.toLower() == QLatin1String("languages");
    PlainRow row;
    row.columns = {name, subject.bank, languages ? subject.language : kNoValue, languages ? subject.country : kNoValue};
    row.data = subject.id;
    row.colour = ListToneColour(hidden ? ListTone::Red : subject.id < 0 ? ListTone::Blue : ListTone::Green, dark);
    return row;
}

// Only state 1 fills the bank column; other states leave the row with one column. row.data is left
// to the caller, which knows the link's index.
PlainRow BankLinkRow(const SubjectBankLink& link, bool dark) {
    PlainRow row;
    row.columns = {link.subject};
    if (link.state == 1) row.columns.append(link.bank);
    row.colour = ListToneColour(link.state == 1 ? ListTone::Green : link.state == 2 ? ListTone::Red : ListTone::Blue, dark);
    return row;
}

}  // namespace qm
