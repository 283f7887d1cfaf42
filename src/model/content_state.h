#pragma once

// The open report set's documents, paragraphs, status and images.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/slot_table.h"
#include "model/report_documents.h"

namespace qm {

// ---- report documents, paragraphs, status, images (report_documents.cpp) ----
struct ReportContent {
    QList<StatusRecord> reportStatusList;
    QHash<QString, qint64> formsWithDocuments;
    QHash<QString, DocumentRecord> documentMap;    // "report_student"
    QHash<QString, ParagraphRecord> paragraphMap;  // paragraph id
    SlotTable<ImageRecord> imageTable;
    QStringList imageKinds = {QStringLiteral("- - -"), QStringLiteral("Logo"),
                              QStringLiteral("Signature"), QStringLiteral("Portrait")};
    QList<PendingParagraph> pendingParagraphList;  // queue of unsent edits
    // A download brought the open pupil's paragraph in the report set shown
    // with a text other than the one kept: the page has to take it before
    // anything is output, or the page and the outputs would differ.
    bool openPupilTextsArrived = false;
    ReportContent() : ReportContent(SlotTable<ImageRecord>(kImageSlots)) {}
    // The image slots are emptied where they stand, as the pupil rows are.
    void reset() {
        SlotTable<ImageRecord> images = std::move(imageTable);
        images.Empty(kImageSlots);
        *this = ReportContent(std::move(images));
    }

private:
    explicit ReportContent(SlotTable<ImageRecord>&& images) : imageTable(std::move(images)) {
        formsWithDocuments.reserve(512);
        documentMap.reserve(512);
        paragraphMap.reserve(512);
    }
};
inline ReportContent reportContent;

}  // namespace qm
