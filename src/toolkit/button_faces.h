#pragma once

// A drawn button whose pressed face waits for its first press: a window of
// many buttons shows sooner when only the faces it shows are drawn.

#include <QImage>

namespace tk {

// Draws a waiting pressed face. The program installs its one artist from its
// wiring; without one, a waiting button shows its plain face when pressed.
class PressedFaceArtist {
public:
    virtual ~PressedFaceArtist() = default;
    // The pressed face of drawn button `control`; a null image for none.
    virtual QImage DrawPressedFace(int control) = 0;
};
void InstallPressedFaceArtist(PressedFaceArtist* artist);

// As SetButtonFaces, with the pressed face drawn by the artist when the
// button is first shown pressed (once). A later SetButtonFaces replaces both.
void SetButtonFacesPressedLater(int n, const QImage& face);

}  // namespace tk
