#pragma once

// Text to Word: the open pupil's page as the sections of an RTF export, and
// the exported document put together from the pupils' parts.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "text/report_rtf.h"

namespace qm {

class PageItemList;
struct OpenPupilValues;

// Every item of `items`, in page order, as RtfSectionsOfOpenPage gives them.
QList<RtfSection> RtfSectionsOf(const PageItemList& items);

// A pupil's part of the document, as RtfExportOpenPupil gives it, from
// items and merge values composed beside the open page.
QString RtfExportPupilPage(const PageItemList& items, const OpenPupilValues& pupil);

// Every page item of the open page, in page order, as the export and the
// template merge read it: its type, text and subject (language and country
// of the item, name from the subject list). Linear in the items.
QList<RtfSection> RtfSectionsOfOpenPage();

// The open pupil's part of the document: the heading with the pupil's names
// and the report set's name as the page was opened, then the sections.
QString RtfExportOpenPupil();

// The whole document as written: header, the parts in order, the closing
// group, as UTF-8 without a byte-order mark.
QByteArray RtfExportDocument(const QString& reportName, const QStringList& pupilParts);

}  // namespace qm
