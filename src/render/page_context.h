#pragma once

// What the page builder, pagination, layout and the renderers work on: a
// page's items, the pupil values they merge, the pictures they draw, the
// page size and how wide and for what the items are drawn. The editor's is
// made of its globals; an output composes its own beside it.

#include <QtGlobal>

namespace qm {

class PageItemList;
struct OpenPupilValues;
struct PupilPictures;

struct PageContext {
    PageItemList& items;
    OpenPupilValues& pupil;
    const PupilPictures& pictures;
    // Tenths of a millimetre, set by the builder from the layout's
    // orientation, which it remembers so as to set them only on a change.
    int& pageWidth;
    int& pageHeight;
    qint32& orientation;
    qint32 pupilId = 0;
    int renderWidth = 0;      // dots an item's image is drawn across
    int screenRendering = 0;  // 1: on the editor's canvases, with its marks
    int batchscribeMode = 0;  // 1: the Batchscribe page
};

// The open page's context, over the editor's globals as they stand now.
// User-interface thread only.
PageContext EditorPage();

}  // namespace qm
