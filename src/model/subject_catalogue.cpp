/*
 * Fills the subject list from the catalogue table and lays the school's own names and banks over
 * it. Each built-in subject keeps its catalogue values in catalogueName and catalogueBank, while
 * name and bank take the edits. ApplyBuiltInSubjectEdits starts from the kept values, so it can
 * run again after the setting changes without older edits lingering.
 */
#include "model/subject_catalogue.h"

#include "model/catalogue_tables.h"
#include "model/records_state.h"
#include "model/school_details.h"

#include <QStringList>

namespace qm {

namespace {

// The leading whole number of `field` (after blanks), 0 when there is none.
qint32 LeadingCode(const QString& field) {
    const QString text = field.trimmed();
    // isDigit also accepts digits of other scripts, hence the ASCII limit. "12a" gives 12; "-5"
    // gives 0, as does a number too large for toInt, and FindBuiltInSubject refuses 0.
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128) ++end;
    return end == 0 ? 0 : text.left(end).toInt();
}

SubjectRecord* FindBuiltInSubject(qint32 code) {
    if (code <= 0) return nullptr;  // only built-in subjects, whose ids are negative, are renamed
    for (SubjectRecord& subject : schoolRecords.subjectList) {
        if (subject.id == -code) return &subject;
    }
    return nullptr;
}

}  // namespace

int LoadBankSubjects() {
    QList<SubjectRecord>& subjects = schoolRecords.subjectList;
    subjects.clear();
    subjects.reserve(subjectCatalogue.size());
    for (const SubjectCatalogueEntry& entry : subjectCatalogue) {
        if (entry.code == kCatalogueBreakCode) continue;
        SubjectRecord subject;
        subject.id = -entry.code;
        subject.name = subject.catalogueName = entry.name;
        subject.bank = subject.catalogueBank = entry.bank;
        // A built-in subject names no language or country of its own.
        subject.language.clear();
        subject.country.clear();
        subjects.append(subject);
    }
    ApplyBuiltInSubjectEdits();
    return 0;
}

void ApplyBuiltInSubjectEdits() {
    for (SubjectRecord& subject : schoolRecords.subjectList) {
        if (subject.id < 0) {
            subject.name = subject.catalogueName;
            subject.bank = subject.catalogueBank;
        }
    }
    for (const QString& rawLine : schoolDetails.vsubjects.split(QChar(u'\r'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty()) continue;
        const QStringList fields = line.split(QChar(u'\t'));
        SubjectRecord* subject = FindBuiltInSubject(LeadingCode(fields.at(0)));
        if (!subject) continue;
        // value() gives an empty text for a missing field, so a line with a code alone blanks both
        // name and bank. When a code occurs twice, the later line wins.
        subject->name = fields.value(1);
        subject->bank = fields.value(2);
    }
}

}  // namespace qm
