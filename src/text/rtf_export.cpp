/*
 * Builds the RTF export from page items. A pupil's part comes either from the globals of the open
 * page or from items and merge values passed in, and both ways run through the same conversion.
 * The finished parts are joined between header and footer, and the text becomes bytes only as the
 * last step.
 */
#include "text/rtf_export.h"

#include "model/data_lookups.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "text/text_state.h"

namespace qm {

QList<RtfSection> RtfSectionsOfOpenPage() { return RtfSectionsOf(pageItemList); }

QList<RtfSection> RtfSectionsOf(const PageItemList& items)
{
    QList<RtfSection> sections;
    // No item is dropped for its type, since the template merge picks its own types from them.
    for (const PageItem& item : items)
        sections.append({item.type, item.text,
                         RtfSubject{item.language, item.country, GetSubjectNameById(item.subjectId, 1)}});
    return sections;
}

QString RtfExportOpenPupil() { return RtfExportPupilPage(pageItemList, openPupil); }

QString RtfExportPupilPage(const PageItemList& items, const OpenPupilValues& pupil)
{
    return RtfExportPupil(pupil.currentStudentForename, pupil.currentStudentSurname, pupil.currentReportName,
                          RtfSectionsOf(items));
}

QByteArray RtfExportDocument(const QString& reportName, const QStringList& pupilParts)
{
    QString document = RtfExportHeader(reportName);
    for (const QString& part : pupilParts) document += part;
    document += RtfExportFooter();
    return RtfExportBytes(document);
}

}  // namespace qm
