// The Format and page Settings window (20): margins held in tenths of a
// millimetre and shown in millimetres, slider and field in step, the page
// templates and the switches of the report texts.
#include "admin/format_page_window.h"

#include <algorithm>
#include <cmath>

#include "admin/admin_frame.h"
#include "admin/settings_copies_state.h"
#include "core/icon_numbers.h"
#include "core/sinks.h"
#include "editor/editor_area.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "model/translation.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "sync/list_downloads.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_state.h"
#include "ui/window_frame.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// Short name used for every placement and window call below, so that the window number is set in
// one place.
constexpr int kFormatWindow = kFormatPageWindow;
constexpr int kFormatWidth = 1000;
constexpr int kFormatHeight = 611;
constexpr quint32 kFormatHelpColour = 0x0000A0;

// One margin row: its caption and the schoolDetails field behind it. The pointer to member lets
// the same loop read and write whichever margin a row stands for.
struct PageMargin {
    const char* label;
    qint32 SchoolDetails::*key;
};
// Sliders 457-463 and fields 464-470 in this order; the last is the box.
constexpr PageMargin kMargins[] = {
    {"Top:", &SchoolDetails::top},       {"Bottom:", &SchoolDetails::bottom}, {"Left:", &SchoolDetails::left},
    {"Right:", &SchoolDetails::right},   {"Header:", &SchoolDetails::header}, {"Footer:", &SchoolDetails::footer},
    {"Box:", &SchoolDetails::boxm},
};
// The row is also the offset from kFirstMarginSlider and kFirstMarginField, so the order of
// kMargins must follow the control numbers. The box is row 6, the last, and the only one kept in
// pixels instead of tenths of a millimetre.
constexpr int kMarginRows = int(std::size(kMargins));
constexpr int kBoxRow = kMarginRows - 1;

struct PageTemplate {
    int field;
    const char* label;
    QString SchoolDetails::*key;
};
// Listed in the order shown on screen, which is not the order of the control numbers. Each row
// therefore carries its own field number, and the event handler searches for it instead of
// subtracting a first number.
constexpr PageTemplate kTemplates[] = {
    {kFrontHeaderField, "Front header:", &SchoolDetails::fheader},
    {kOddHeaderField, "Odd header:", &SchoolDetails::oheader},
    {kEvenHeaderField, "Even header:", &SchoolDetails::eheader},
    {kFrontFooterField, "Front footer:", &SchoolDetails::ffooter},
    {kOddFooterField, "Odd footer:", &SchoolDetails::ofooter},
    {kEvenFooterField, "Even footer:", &SchoolDetails::efooter},
};

struct FormatSwitch {
    int control;
    const char* caption;
    qint32 SchoolDetails::*key;
};
// The same table builds the boxes, shows them and reads them on Ok, so a switch added here needs a
// place in BuildFormatting as well.
constexpr FormatSwitch kSwitches[] = {
    {kSubjectBreaksBox, "Allow subject breaks", &SchoolDetails::subbreaks},
    {kTwoSpacesBox, "Two space rule", &SchoolDetails::twospaces},
    {kSessionsBox, "Sessions", &SchoolDetails::sessions},
    {kForcedLimitsBox, "Forced limits", &SchoolDetails::forcedlimits},
    {kNotSmartBox, "Not Smart", &SchoolDetails::dumb},
};

// The position in this list is the value stored in schoolDetails.translate, so reordering it would
// change the meaning of settings already saved.
const char* const kTranslations[] = {"English", "Welsh", "English / Welsh", "Welsh / English"};

tk::Place InFormatWindow(int x, int y, int w, int h) { return tk::Place{kFormatWindow, x, y, w, h}; }

// The caption is 17 high beside controls 25 high; moving it down by 4 centres it on them.
void AddFormatCaption(const char* caption, int x, int y, int w) {
    tk::AddCaption(InFormatWindow(x, y + 4, w, 17), QLatin1String(caption), tk::kAlignRight);
}

void BuildFormatting() {
    tk::AddCaption(InFormatWindow(16, 64, 300, 17), QStringLiteral("Formatting"));
    // Matched to kSwitches by position alone: there must be at least as many places as switches.
    const struct {
        int x, w;
    } places[] = {{16, 215}, {236, 165}, {406, 115}, {526, 150}, {681, 130}};
    int i = 0;
    for (const FormatSwitch& box : kSwitches) {
        tk::AddCheckBox(box.control, InFormatWindow(places[i].x, 88, places[i].w, 25), QLatin1String(box.caption));
        ++i;
    }
    AddFormatCaption("Start page", 0, 122, 100);
    tk::AddSpin(kStartPageSpin, InFormatWindow(106, 122, 64, 25), -10, 10, 0);
    AddFormatCaption("Translate:", 200, 122, 80);
    tk::AddDropDown(kTranslateCombo, InFormatWindow(286, 122, 180, 25));
    for (const char* language : kTranslations) tk::AddItem(kTranslateCombo, QLatin1String(language));
}

void BuildMargins() {
    tk::AddCaption(InFormatWindow(16, 166, 300, 17), QStringLiteral("Margins"));
    for (int row = 0; row < kMarginRows; ++row) {
        // Rows are 34 apart, so Top sits at 190 and Box at 394, which leaves the help line at 440
        // free.
        const int y = 190 + 34 * row;
        AddFormatCaption(kMargins[row].label, 0, y, 70);
        // The sliders run in the stored unit, so their state needs no conversion: up to 500 tenths
        // (50.0 mm) for the page margins and up to 29 pixels for the box.
        const int largest = row == kBoxRow ? kLargestBoxMargin : kLargestMargin;
        tk::AddSlider(kFirstMarginSlider + row, InFormatWindow(76, y, 300, 25), 0, largest, 0, row == kBoxRow ? tk::kTicks : 0);
        tk::AddTextField(kFirstMarginField + row, InFormatWindow(386, y, 70, 25), QString());
        tk::SetTooltip(kFirstMarginField + row,
                       row == kBoxRow ? QStringLiteral("Set box margin in pixels") : QStringLiteral("Set margin in mm"));
    }
    // The six templates use the same spacing as the margins, so each stands level with a slider on
    // its left.
    int row = 0;
    for (const PageTemplate& text : kTemplates) {
        const int y = 190 + 34 * row++;
        AddFormatCaption(text.label, 464, y, 112);
        tk::AddTextField(text.field, InFormatWindow(580, y, kFormatWidth - 580 - 14, 25), QString());
    }
    tk::AddLabel(kFormatHelpLine, InFormatWindow(16, 440, kFormatWidth - 32, 20), QString());
    tk::SetTextColour(kFormatHelpLine, kFormatHelpColour);
}

void BuildFormatWindow() {
    CreateIconButton(kFormatHelpButton, StripButtonPlace(kFormatWindow, 0), QStringLiteral("Help"));
    CreateIconButton(kFormatRefreshButton, StripButtonPlace(kFormatWindow, 1), QStringLiteral("Refresh"));
    CreateIconButton(kFormatOkButton, StripEndButtonPlace(kFormatWindow, 1), QStringLiteral("Ok"));
    CreateIconButton(kFormatCancelButton, StripEndButtonPlace(kFormatWindow, 0), QStringLiteral("Cancel"));
    BuildFormatting();
    BuildMargins();
}

// The margins alone: the switches wait for Ok, so a slider moved after a
// box was ticked must not put the box back.
void ShowMarginFields() {
    for (int row = 0; row < kMarginRows; ++row) {
        // A stored 125 puts the slider at 125 and "12.5" in the field; a box margin of 12 is shown
        // as a plain "12".
        const qint32 value = schoolDetails.*kMargins[row].key;
        tk::SetText(kFirstMarginField + row, row == kBoxRow ? QString::number(value) : FormatTenthsAsMillimetres(value));
        tk::SetState(kFirstMarginSlider + row, value);
    }
}

void RelayPage(int row) {
    ArrangeEditorArea(1);
    // Every margin re-arranges the editor area; only a change of left or right also marks the page
    // items for redraw.
    if (kMargins[row].key == &SchoolDetails::left || kMargins[row].key == &SchoolDetails::right)
        MarkPageItemsForRedraw();
}

// A slider or field's new value for margin `row`.
void TakeMargin(int row, qint32 value) {
    // A reference into schoolDetails, so the assignment below is the change itself. With 500
    // stored, a typed "80" is held to 500 and counts as no change: the field goes back to "50.0"
    // and the page is not laid out again.
    qint32& key = schoolDetails.*kMargins[row].key;
    if (value == key) {
        ShowMarginFields();  // a held or unreadable entry shows what is kept
        return;
    }
    key = value;
    ShowMarginFields();
    RelayPage(row);
}

qint32 ReadBoxMargin(const QString& text) {
    // Whole pixels only: "12.5" does not parse and gives 0, "-3" gives 0 and "40" gives 29.
    // Reading 64 bits before clamping lets a number too large for 32 bits still end at the limit.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? qint32(std::clamp<qint64>(value, 0, kLargestBoxMargin)) : 0;
}

// The setting is stored whatever the map builder returns; the texts on the page are refreshed only
// when it returns something other than 0.
void TakeTranslation(int setting) {
    schoolDetails.translate = setting;
    if (BuildTranslationMap(setting) != 0) RefreshPageItemTexts();
}

void RefreshPageSettings() {
    {
        // The inner block ends the progress object before the fields and the page are brought up
        // to date.
        const ScopedTransferProgress progress(QStringLiteral("Downloading latest school details"));
        DownloadDetails(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    }
    ShowPageSizeFields();
    ArrangeEditorArea(1);
    MarkPageItemsForRedraw();
}

void SavePageSettings() {
    // The upload is handed no values, so all that waited for Ok must be in schoolDetails before it
    // is called.
    for (const FormatSwitch& box : kSwitches) schoolDetails.*box.key = tk::GetState(box.control) != 0 ? 1 : 0;
    schoolDetails.start = tk::GetState(kStartPageSpin);
    // A combo with nothing selected reports a negative state, which is stored as 0, "English".
    TakeTranslation(std::max(0, tk::GetState(kTranslateCombo)));
    const RequestResult saved = UploadSchoolDetails(signedIn.credentials, kFormatOkButton);
    // The window stays open after a refusal, with the new values still in schoolDetails: Ok can be
    // pressed again, or Cancel puts the old ones back.
    if (!saved) {
        ShowErrorTextMessage(QStringLiteral("Unable to save details."), saved);
        return;
    }
    dialogFlags.formatWindowOpen = 0;
    HideDialogWindow(kFormatWindow);
    ArrangeEditorArea(1);
    MarkPageItemsForRedraw();
}

void CancelPageSettings() {
    dialogFlags.formatWindowOpen = 0;
    const SchoolDetails& kept = settingsCopies.page;
    // Field by field, not the whole record, so that parts of schoolDetails this window does not
    // edit keep their present values.
    PutBackFields(schoolDetails, kept, &SchoolDetails::top, &SchoolDetails::bottom, &SchoolDetails::left,
                  &SchoolDetails::right, &SchoolDetails::header, &SchoolDetails::footer, &SchoolDetails::boxm,
                  &SchoolDetails::oheader, &SchoolDetails::eheader, &SchoolDetails::ofooter, &SchoolDetails::efooter,
                  &SchoolDetails::fheader, &SchoolDetails::ffooter, &SchoolDetails::dumb);
    // Read by an Ok the service refused: not stored, so not kept either.
    PutBackFields(schoolDetails, kept, &SchoolDetails::subbreaks, &SchoolDetails::twospaces,
                  &SchoolDetails::sessions, &SchoolDetails::forcedlimits, &SchoolDetails::start);
    // Goes through TakeTranslation, not PutBackFields, because the translation map and the page
    // texts have to follow the setting.
    TakeTranslation(kept.translate);
    ArrangeEditorArea(1);
    MarkPageItemsForRedraw();
    HideDialogWindow(kFormatWindow);
}

}  // namespace

QString FormatTenthsAsMillimetres(qint32 tenths) {
    return QString::number(double(float(tenths) / 10.0f), 'f', 1);
}

qint32 ReadMillimetresAsTenths(const QString& text) {
    bool ok = false;
    const float millimetres = text.trimmed().toFloat(&ok);
    // "12,5" is no number here, since the conversion expects a point, and gives 0.
    if (!ok) return 0;
    // "12.34" becomes 123.4 and then 123; "0.25" becomes 2.5 and then 2, the even neighbour.
    const float tenths = std::nearbyint(millimetres * 10.0f);  // the default rounding: half to even
    if (!(tenths > 0)) return 0;  // NaN too
    // Compared while still a float: converting a huge or infinite value to an integer would be
    // undefined.
    return tenths >= float(kLargestMargin) ? kLargestMargin : qint32(tenths);
}

// Must run before the first change, because margins, templates and translation are written into
// schoolDetails as they are edited.
void KeepPageSettingsForCancel() { settingsCopies.page = schoolDetails; }

void OpenFormatAndPageSettingsWindow(int owner) {
    const FramedWindow frame{kFormatWindow, kFormatWidth, kFormatHeight, FramedKind::Settings, kFormatIcon,
                             QStringLiteral("Format and page Settings")};
    // Controls are created only on the first opening; a reopened window goes straight on to being
    // refilled.
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildFormatWindow(); break;
    }
    ShowPageSizeFields();
    ShowFramedWindow(kFormatWindow);
}

void ShowPageSizeFields() {
    // The first slider stands for the whole window, so a caller need not know whether it was ever
    // opened.
    if (!tk::ControlExists(kFirstMarginSlider)) return;
    ShowMarginFields();
    for (const PageTemplate& text : kTemplates) {
        tk::SetText(text.field, schoolDetails.*text.key);
        tk::ShowTextStart(text.field);
    }
    for (const FormatSwitch& box : kSwitches) tk::SetState(box.control, schoolDetails.*box.key != 0 ? 1 : 0);
    // Only the display is held to the list: a stored 7 shows the last entry and stays 7 until Ok
    // or a choice in the combo replaces it.
    tk::SetState(kTranslateCombo, std::clamp<qint32>(schoolDetails.translate, 0, int(std::size(kTranslations)) - 1));
    tk::SetState(kStartPageSpin, schoolDetails.start);
}

void HandleFormatPageControl(const tk::Event& event) {
    const int control = event.control;
    if (control >= kFirstMarginSlider && control <= kBoxMarginSlider) {
        const int row = control - kFirstMarginSlider;
        // An event that finds the slider at the stored value does nothing, which also covers the
        // state ShowMarginFields sets itself.
        if (tk::GetState(control) != schoolDetails.*kMargins[row].key) TakeMargin(row, tk::GetState(control));
        return;
    }
    if (control >= kFirstMarginField && control <= kBoxMarginField) {
        // Taken only on leaving the field, so the "1" of a half-typed "12.5" does not move the
        // page.
        if (event.subtype != tk::kSubLostFocus) return;
        const int row = control - kFirstMarginField;
        const QString text = tk::GetText(control);
        TakeMargin(row, row == kBoxRow ? ReadBoxMargin(text) : ReadMillimetresAsTenths(text));
        return;
    }
    for (const PageTemplate& text : kTemplates) {
        if (text.field != control) continue;
        // Unlike the margins, a template is stored and laid out at each change; other events from
        // its field end here with no effect.
        if (event.subtype == tk::kSubChange) {
            schoolDetails.*text.key = tk::GetText(control);
            ArrangeEditorArea(1);
        }
        return;
    }
    switch (control) {
    // Stored at once, unlike the other switches, though the page is not laid out again here.
    case kNotSmartBox: schoolDetails.dumb = tk::GetState(kNotSmartBox) != 0 ? 1 : 0; break;
    case kTranslateCombo:
        if (tk::GetState(kTranslateCombo) >= 0) TakeTranslation(tk::GetState(kTranslateCombo));
        break;
    case kFormatHelpButton: OpenHelpTopic(QString()); break;
    case kFormatRefreshButton: RefreshPageSettings(); break;
    case kFormatOkButton: SavePageSettings(); break;
    case kFormatCancelButton: CancelPageSettings(); break;
    default: break;  // the other switches are read on Ok
    }
}

}  // namespace qm
