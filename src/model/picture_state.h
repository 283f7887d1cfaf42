#pragma once

// The decoded pictures that the image table keeps between drawings.

#include <QList>
#include <QtGlobal>

namespace qm {

// ---- kept pictures of the image table (image_table_pictures.cpp) ----
struct TablePictures {
    // A setting: about two of the largest pictures a decode gives (a page at
    // 508 dpi), 4 bytes a pixel.
    qint64 keptPixelLimit = 50'000'000;
    struct Kept {
        int slot = 0;
        qint64 pixels = 0;
    };
    QList<Kept> byUse;  // slots holding a picture, the least recently used first
    void reset() { *this = TablePictures(); }
};
inline TablePictures tablePictures;

}  // namespace qm
