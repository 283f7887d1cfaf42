#include "render/photos.h"

#include "core/exif_orientation.h"
#include "core/text_utilities.h"
#include "model/school_details.h"
#include "render/photo_state.h"
#include "toolkit/files.h"
#include "toolkit/image.h"

#include <QByteArray>
#include <QList>

namespace qm {

namespace {

// A UPN comes from outside: it names one file in the folder or nothing.
bool IsSafePhotoName(const QString& name) {
    if (!tk::IsSafeFileName(name) || name.contains(QLatin1String(".."))) return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

struct PhotoFile {
    QString path;
    bool jpeg = false;
};

// The first candidate with bytes in it. UPNs are written in capitals and
// school folders often come from disks that ignore letter case, so a file
// named in any case counts; the lower-case name is tried first.
PhotoFile FindPhotoFile(const QString& folder, const QString& name) {
    static const struct {
        const char* extension;
        bool jpeg;
    } kCandidates[] = {{".jpg", true}, {".jpeg", true}, {".png", false}, {".bmp", false}};
    QList<tk::FolderEntry> listing;
    bool listed = false;
    for (const auto& candidate : kCandidates) {
        const QString wanted = name + QLatin1String(candidate.extension);
        if (tk::FileSize(folder + wanted) > 0) return {folder + wanted, candidate.jpeg};
        if (!listed) {
            listing = tk::ListFolder(folder, QStringLiteral("*"));
            listed = true;
        }
        for (const tk::FolderEntry& entry : listing)
            if (!entry.folder && entry.size > 0 && entry.name.compare(wanted, Qt::CaseInsensitive) == 0)
                return {folder + entry.name, candidate.jpeg};
    }
    return {};
}

}  // namespace

int LoadPhoto(const QString& name) {
    const QString key = TrimSpaces(name).toLower();
    QString& cached = photoState.cachedPhotoName;
    if (!cached.isEmpty() && cached == key) return 1;
    if (!cached.isEmpty() && tk::ImageExists(kPhotoImage)) tk::FreeImage(kPhotoImage);
    cached.clear();

    if (key.isEmpty() || !IsSafePhotoName(key)) return 0;
    const QString& folder = schoolDetails.lportraitsosx;
    if (folder.isEmpty()) return 0;
    const PhotoFile file = FindPhotoFile(AddTrailingSlash(folder), key);
    if (file.path.isEmpty()) return 0;
    QByteArray bytes;
    if (!tk::ReadWholeFile(file.path, bytes)) return 0;
    if (!tk::DecodeImage(bytes, kPhotoImage)) return 0;
    cached = key;

    // PNG and BMP files are never turned, whatever their bytes hold.
    if (file.jpeg) {
        const int orientation = ReadExifOrientation(bytes.constData(), bytes.size());
        if (orientation != 0) ApplyExifOrientation(orientation, kPhotoImage);
    }
    return 1;
}

int ApplyExifOrientation(int orientation, int image) {
    // Each turn is stored straight into the image, so a 12-megapixel photo is
    // not copied once more; a turn that fails leaves the image as it was.
    // Orientations 5 and 7 keep their first step apart for the same reason.
    switch (orientation) {
    case 2: tk::MirrorImage(image, image); break;
    case 3: tk::RotateImage(image, 180, image); break;
    case 4: tk::FlipImage(image, image); break;
    case 5:
    case 7:
        if (const int between = orientation == 5 ? tk::FlipImage(image) : tk::MirrorImage(image)) {
            tk::RotateImage(between, 90, image);
            tk::FreeImage(between);
        }
        break;
    case 6: tk::RotateImage(image, 90, image); break;
    case 8: tk::RotateImage(image, -90, image); break;
    default: break;
    }
    return 0;
}

}  // namespace qm
