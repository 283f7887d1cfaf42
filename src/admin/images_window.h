#pragma once

// The Images window (21): the school's pictures listed with their sizes and
// owners, added, edited, deleted and saved to disk by the administrator; and
// the same window as the picker of one other window at a time, which then
// offers Ok and Cancel and lists only the kind asked for.

#include <QString>

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kImagesHelpButton = 490;
inline constexpr int kImagesRefreshButton = 491;
inline constexpr int kImagesAddButton = 492;
inline constexpr int kImagesEditButton = 493;
inline constexpr int kImagesDeleteButton = 494;
inline constexpr int kImagesSaveAsButton = 495;
inline constexpr int kImagesOkButton = 496;
inline constexpr int kImagesCancelButton = 497;

inline constexpr int kImagesCommand = 120;  // menu

// Builds window 21 over `owner` when needed, lists the images of
// `kindFilter` (-1 every image, without Ok and Cancel; a kind, as a picker,
// that kind and the images without one) and shows it.
void OpenImagesWindow(int kindFilter, int owner);

// The Images command: for the administrator only; refused with the busy
// message while another window picks with it.
void RunImagesCommand();

// What a dialog that picks an image calls (School details 12 with kind 1,
// the teacher dialog 24 with 2, the form dialog 27 and the pupil dialog 38):
// refused with the busy message while the window is in use; otherwise
// `caller` is held disabled until the picker closes. True when it opened.
bool OpenImagePicker(int caller, int kindFilter);

// The window's buttons and list.
void HandleImagesWindowControl(const tk::Event& event);

// The name proposed when an image is saved: its name without its extension
// and trailing dots, trimmed, made safe as a file name, and ".png".
QString ProposedImageFileName(const QString& imageName);

}  // namespace qm
