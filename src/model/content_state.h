#pragma once

// The open report set's documents, paragraphs, status and images.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "model/report_documents.h"

namespace qm {

// ---- report documents, paragraphs, status, images (report_documents.cpp) ----
struct ReportContent {
    QList<StatusRecord> reportStatusList;
    QHash<QString, qint64> formsWithDocuments;
    QHash<QString, DocumentRecord> documentMap;    // "report_student"
    QHash<QString, ParagraphRecord> paragraphMap;  // paragraph id
    std::vector<ImageRecord> imageTable = std::vector<ImageRecord>(kImageSlots);
    QStringList imageKinds = {QStringLiteral("- - -"), QStringLiteral("Logo"),
                              QStringLiteral("Signature"), QStringLiteral("Portrait")};
    QList<PendingParagraph> pendingParagraphList;  // queue of unsent edits
    ReportContent() {
        formsWithDocuments.reserve(512);
        documentMap.reserve(512);
        paragraphMap.reserve(512);
    }
    void reset() { *this = ReportContent(); }
};
inline ReportContent reportContent;

}  // namespace qm
