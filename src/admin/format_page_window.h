#pragma once

// The Format and page Settings window (20): the page margins with their
// sliders, the box margin, the header and footer templates of the front,
// odd and even pages and the formatting switches. Margins and templates go
// into schoolDetails at once and re-lay the page; the switches wait for Ok,
// which sends the details; Cancel puts back the copy kept when it opened.

#include <QString>
#include <QtGlobal>

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kFirstMarginSlider = 457;  // top, bottom, left, right, header, footer, box
inline constexpr int kBoxMarginSlider = 463;
inline constexpr int kFirstMarginField = 464;   // in the same order
inline constexpr int kBoxMarginField = 470;
inline constexpr int kOddHeaderField = 471;
inline constexpr int kEvenHeaderField = 472;
inline constexpr int kOddFooterField = 473;
inline constexpr int kEvenFooterField = 474;
inline constexpr int kFrontHeaderField = 475;
inline constexpr int kFrontFooterField = 476;
inline constexpr int kSubjectBreaksBox = 477;
inline constexpr int kTwoSpacesBox = 478;
inline constexpr int kTranslateCombo = 479;
inline constexpr int kNotSmartBox = 480;
inline constexpr int kForcedLimitsBox = 481;
inline constexpr int kStartPageSpin = 482;
inline constexpr int kSessionsBox = 483;
inline constexpr int kFormatHelpLine = 484;
inline constexpr int kFormatHelpButton = 485;
inline constexpr int kFormatRefreshButton = 486;
inline constexpr int kFormatOkButton = 487;
inline constexpr int kFormatCancelButton = 488;

inline constexpr int kLargestMargin = 500;  // tenths of a millimetre
inline constexpr int kLargestBoxMargin = 29;

// 125 gives "12.5", 0 "0.0": a tenth of the value in single precision with
// one decimal and "." whatever the locale.
QString FormatTenthsAsMillimetres(qint32 tenths);
// A typed margin in tenths: the text as a single-precision number of
// millimetres times ten, rounded half to even; 0 for text that is no number;
// held to 0 .. kLargestMargin, since a margin beyond leaves the text no room.
qint32 ReadMillimetresAsTenths(const QString& text);

// Keeps the margins, the box margin, the six templates, the translation and
// "Not Smart" for Cancel.
void KeepPageSettingsForCancel();
// Builds window 20 over `owner` once, fills it and shows it.
void OpenFormatAndPageSettingsWindow(int owner);
// Every control of the window from schoolDetails; nothing when never built.
void ShowPageSizeFields();
void HandleFormatPageControl(const tk::Event& event);

}  // namespace qm
