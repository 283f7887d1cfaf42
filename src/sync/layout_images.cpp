#include "sync/layout_images.h"

#include <QStringList>

#include "core/credentials.h"
#include "core/server_text.h"
#include "model/content_state.h"
#include "model/image_lookup.h"
#include "model/records_state.h"
#include "model/section_list.h"
#include "model/surface_script.h"
#include "sync/image_download.h"

namespace qm {

namespace {

bool IsSurfaceRecord(const QString& record, bool advanced) {
    const QString first = GetNthField(record, 1, QStringLiteral(","));
    if (advanced) return SectionNumber(first) == kCustomSurfaceSection;
    return first.toUpper() == QLatin1String("F");  // a free page area
}

}  // namespace

int RequestCustomSurfaceImages(const Credentials& credentials, const QString& script,
                               int statusBar) {
    for (const QString& line : SurfaceScriptLines(script)) {
        SurfaceScriptLine command;
        if (!ReadSurfaceScriptLine(line, command)) continue;
        if (!IsSurfaceImageCommand(command.command) || command.text.isEmpty()) continue;
        // The logo, portrait and form photo without a name are the page's own.
        const int slot = FindImageByName(command.text);
        if (slot < 0) continue;
        DownloadImage(credentials, reportContent.imageTable[size_t(slot)].id, statusBar, 1);
    }
    return 0;
}

int ScanLayoutImages(const Credentials& credentials, qint32 profileId, int statusBar) {
    const ProfileRecord* profile = nullptr;
    for (const ProfileRecord& record : schoolRecords.profileList) {
        if (record.id == profileId) {
            profile = &record;
            break;
        }
    }
    if (profile == nullptr) return 0;
    const bool advanced = profile->advanced != 0;
    // The normal form begins with the layout's default border digit.
    const QString list = advanced ? profile->sectionlist : profile->sectionlist.mid(1);
    // A copy: a download may refill the lists the records live in.
    const QStringList records = UsedSectionRecords(list);
    const qsizetype scriptField = advanced ? 4 : 2;
    for (const QString& record : records) {
        if (!IsSurfaceRecord(record, advanced)) continue;
        const QString script = DecodeServerText(GetNthField(record, scriptField, QStringLiteral(",")));
        RequestCustomSurfaceImages(credentials, script, statusBar);
    }
    return 0;
}

}  // namespace qm
