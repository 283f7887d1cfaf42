#include "model/layout_subject_texts.h"

#include <QString>
#include <QStringList>

#include "model/school_records.h"
#include "model/section_list.h"

namespace qm {

bool LayoutHasSubjectText(const ProfileRecord& profile, qint32 subjectId) {
    const bool advanced = profile.advanced != 0;
    const QString list = advanced ? profile.sectionlist : profile.sectionlist.mid(1);
    for (const QString& record : UsedSectionRecords(list)) {
        const QStringList fields = record.split(u',');
        if (advanced) {
            if (SectionNumber(fields.value(0)) == kReportTextSection && SectionNumber(fields.value(2)) == subjectId)
                return true;
        } else if (fields.value(0).toUpper() == u"S" && SectionNumber(fields.value(1)) == subjectId) {
            return true;
        }
    }
    return false;
}

}  // namespace qm
