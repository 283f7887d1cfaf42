#pragma once

// A school's own RTF document merged for one pupil: each bracketed field
// replaced by the pupil's value or by the texts of a subject on its page.

#include <QByteArray>
#include <QList>
#include <QString>

#include "text/report_rtf.h"

namespace qm {

struct OpenPupilValues;

// A subject field's key: the name without " ", "_" and ">", in lower case.
QString SubjectFieldKey(const QString& name);

// The template with every "[...]" field merged. A word processor may have
// split a field with formatting ("[{\b Eng}lish]", "[fore\b\nname]"): the
// control words (ended as RTF ends them: by a space, which they keep, or by
// any other character that is not part of them), braces and line ends inside
// the brackets are taken out of the field's name and written after its
// value. When a subject text has colours, they are added to the template's
// colour table (or a table is put in). A field the field merge knows gives its value
// (escaped, so it cannot open or close a group); otherwise it names a subject
// by its key and gives, in page order, every Pre, Report and Post Text
// section of that subject as RTF; a field that matches nothing stays as
// "[name]". Text outside fields, and a "[" with no "]" after it, are copied.
// `pupil` gives the values: those the pupil's pages were composed with, so
// that names and report sets are as the lists now have them. Each distinct field is merged once, so the
// cost is linear in the template plus the distinct fields times the sections.
QString MergeRtfTemplate(const QString& templateText, const QList<RtfSection>& sections, const OpenPupilValues& pupil);

// The same over the template's bytes, one character a byte, so that raw
// 8-bit bytes of its code page come back unchanged; the result is bytes too.
QByteArray MergeRtfTemplateBytes(const QByteArray& templateBytes, const QList<RtfSection>& sections,
                                 const OpenPupilValues& pupil);

}  // namespace qm
