#include "text/rtf_export.h"

#include "model/data_lookups.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "text/text_state.h"

namespace qm {

QList<RtfSection> RtfSectionsOfOpenPage()
{
    QList<RtfSection> sections;
    for (const PageItem& item : pageItemList)
        sections.append({item.type, item.text,
                         RtfSubject{item.language, item.country, GetSubjectNameById(item.subjectId, 1)}});
    return sections;
}

QString RtfExportOpenPupil()
{
    return RtfExportPupil(openPupil.currentStudentForename, openPupil.currentStudentSurname,
                          openPupil.currentReportName, RtfSectionsOfOpenPage());
}

QByteArray RtfExportDocument(const QString& reportName, const QStringList& pupilParts)
{
    QString document = RtfExportHeader(reportName);
    for (const QString& part : pupilParts) document += part;
    document += RtfExportFooter();
    return RtfExportBytes(document);
}

}  // namespace qm
