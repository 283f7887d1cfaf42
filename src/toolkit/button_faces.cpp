/*
 * Keeps the one artist that draws pressed faces on demand, and marks image buttons whose pressed
 * face is still to be drawn.
 */
#include "toolkit/button_faces.h"

#include "toolkit/controls.h"
#include "toolkit/registry.h"

namespace tk {

namespace {
PressedFaceArtist* pressedFaceArtist = nullptr;
}  // namespace

void InstallPressedFaceArtist(PressedFaceArtist* artist) { pressedFaceArtist = artist; }

void SetButtonFacesPressedLater(int n, const QImage& face) {
    SetButtonFaces(n, face);
    const detail::ControlRecord* record = detail::FindControl(n);
    // The cast below holds only for image buttons; other controls get no waiting mark.
    if (record == nullptr || record->kind != kImageButton) return;
    static_cast<detail::ImageButton*>(record->widget.data())->pressedFaceWaits = true;
}

namespace detail {

QImage DrawWaitingPressedFace(int control) {
    return pressedFaceArtist != nullptr ? pressedFaceArtist->DrawPressedFace(control) : QImage();
}

}  // namespace detail

}  // namespace tk
