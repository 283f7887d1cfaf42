/*
 * Turns a layout profile's section list into usable pieces and gives display names for the codes
 * in it. AdvancedSectionList picks the text, UsedSectionRecords cuts it into live records, and
 * GetNthField takes out single fields. The functions keep no state and only read the shared
 * tables.
 */
#include "model/section_list.h"

#include "core/server_text.h"
#include "core/text_utilities.h"
#include "model/normal_layout.h"
#include "model/school_records.h"
#include "model/vocabulary_tables.h"

namespace qm {

const SectionType* FindSectionType(qint32 code) {
    if (code < 0 || code >= kSectionTypeSlots) return nullptr;
    return &sectionTypes[size_t(code)];
}

QString SectionTypeName(qint32 code) {
    const SectionType* type = FindSectionType(code);
    return type ? type->name : QString();
}

QString BorderStyleName(qint32 border) {
    if (border < 0 || border >= kBorderStyleSlots || borderStyleNames[size_t(border)].isEmpty())
        return QStringLiteral("- - -");
    return borderStyleNames[size_t(border)];
}

qint32 SectionNumber(const QString& field) { return RecordInteger(field); }

bool IsSwitchedOff(const QString& record) {
    // Without a comma indexOf gives -1, and left(-1) keeps the whole record.
    return TrimSpaces(QStringView(record).left(record.indexOf(u','))).startsWith(u'*');
}

QStringList UsedSectionRecords(const QString& sectionList) {
    QStringList used;
    for (const QStringView record : QStringView(sectionList).split(u':')) {
        const QString trimmed = TrimSpaces(record);
        // Tested after trimming, so " *6,1" is dropped too.
        if (!trimmed.isEmpty() && !trimmed.startsWith(u'*')) used.append(trimmed);
    }
    return used;
}

QString GetNthField(const QString& text, qsizetype n, const QString& separator) {
    if (n < 1) return QString();
    if (separator.isEmpty()) return n == 1 ? text : QString();
    qsizetype start = 0;
    for (qsizetype field = 1; field < n; ++field) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) return QString();
        start = at + separator.size();
    }
    const qsizetype end = text.indexOf(separator, start);
    // For "a,b,c" and n = 2, start is 2 and end 3, giving "b"; the last field has no end, so -1
    // takes the rest.
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString DecodeSectionText(const QString& value) {
    if (value.isEmpty()) return QString();
    QString text = DecodeServerText(value);
    // Follows the decoding, so line breaks it yields are replaced too.
    text.replace(u'\r', u'§');
    text.replace(u'\n', u'±');
    return text;
}

QString AdvancedSectionList(const ProfileRecord& profile) {
    return profile.advanced != 0 ? profile.sectionlist : ExpandNormalLayout(profile.sectionlist);
}

}  // namespace qm
