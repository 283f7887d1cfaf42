#include "text/rtf_template_merge.h"

#include <QHash>

#include "model/section_list.h"
#include "text/field_merge.h"

namespace qm {

namespace {

struct SplitField {
    QString name;
    QString codes;
};

// A "\" starts a control word that runs up to and including the next space.
SplitField SplitFieldText(QStringView inner)
{
    SplitField field;
    bool inControlWord = false;
    for (const QChar c : inner) {
        if (inControlWord) {
            field.codes.append(c);
            if (c == u' ') inControlWord = false;
        } else if (c == u'\\') {
            field.codes.append(c);
            inControlWord = true;
        } else if (c == u'{' || c == u'}' || c == u'\n' || c == u'\r') {
            field.codes.append(c);
        } else {
            field.name.append(c);
        }
    }
    return field;
}

bool IsSubjectTextSection(qint32 type)
{
    return type == kPreTextSection || type == kReportTextSection || type == kPostTextSection;
}

struct KeyedSection {
    QString key;
    const RtfSection* section;
};

QString MergeField(const QString& name, const QList<KeyedSection>& keyed)
{
    const QString field = u'[' + name + u']';
    const QString merged = MergeReportFields(field, true);
    if (merged != field) return EscapeRtfText(merged);
    // The key must match whole: "[Maths]" never takes a subject "Maths Text",
    // so one field cannot pull in the texts of two subjects.
    const QString key = SubjectFieldKey(name);
    QString texts;
    bool matched = false;
    for (const KeyedSection& k : keyed) {
        if (k.key != key) continue;
        matched = true;
        texts += ConvertMarkupToRtf(k.section->text, k.section->subject);
    }
    return matched ? texts : field;
}

}  // namespace

QString SubjectFieldKey(const QString& name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name)
        if (c != u' ' && c != u'_' && c != u'>') key.append(c);
    return key.toLower();
}

QString MergeRtfTemplate(const QString& templateText, const QList<RtfSection>& sections)
{
    QList<KeyedSection> keyed;
    for (const RtfSection& section : sections)
        if (IsSubjectTextSection(section.type)) keyed.append({SubjectFieldKey(section.subject.name), &section});

    QHash<QString, QString> mergedFields;
    const QString& t = templateText;
    QString out;
    out.reserve(t.size() + t.size() / 4);
    qsizetype p = 0;
    while (p < t.size()) {
        qsizetype i = t.indexOf(u'[', p);
        if (i < 0) {
            out += QStringView(t).mid(p);
            break;
        }
        out += QStringView(t).mid(p, i - p);
        const qsizetype j = t.indexOf(u']', i + 1);
        if (j < 0) {
            out += u'[';
            p = i + 1;
            continue;
        }
        // "[see [Maths]": the field starts at the inner bracket.
        const qsizetype k = t.indexOf(u'[', i + 1);
        if (k >= 0 && k < j) {
            out += QStringView(t).mid(i, k - i);
            i = k;
        }
        const SplitField field = SplitFieldText(QStringView(t).mid(i + 1, j - i - 1));
        // A field's value depends only on its name while one pupil is merged.
        auto known = mergedFields.constFind(field.name);
        if (known == mergedFields.constEnd()) known = mergedFields.insert(field.name, MergeField(field.name, keyed));
        out += known.value();
        out += field.codes;
        p = j + 1;
    }
    return out;
}

}  // namespace qm
