/*
 * Derives the documents path from the program data folder and makes private folders for it and for
 * each report set.
 */
#include "model/report_data_folders.h"

#include <QString>

#include "core/file_writer.h"
#include "model/records_state.h"
#include "model/session_state.h"

namespace qm {

int CreateReportDataFolders() {
    dataFolders.documentsFolder = dataFolders.programDataFolder + QStringLiteral("data/");
    if (schoolRecords.reportList.isEmpty()) return 0;
    // The parent comes first, as the report sets' folders lie inside it.
    MakePrivateFolder(dataFolders.documentsFolder);
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList))
        MakePrivateFolder(dataFolders.documentsFolder + QString::number(report.id) + QLatin1Char('/'));
    return 0;
}

}  // namespace qm
