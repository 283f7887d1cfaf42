// The Fonts and Colours window (19): one row per text role with its preview,
// Font and Colour buttons, the border and box settings above them, and what
// each change refits or redraws on the report page.
#include "admin/fonts_colours_window.h"

#include <QFont>
#include <QString>

#include "admin/admin_frame.h"
#include "admin/settings_copies_state.h"
#include "core/icon_numbers.h"
#include "core/image_handle.h"
#include "core/sinks.h"
#include "editor/editor_area.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/page_item_heights.h"
#include "model/page_items.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_colours.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/server_request.h"
#include "sync/list_downloads.h"
#include "sync/school_details_writes.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/requesters.h"
#include "ui/colour_buttons.h"
#include "ui/font_choosers.h"
#include "ui/font_specs.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_state.h"
#include "ui/window_frame.h"
#include "ui/window_headers.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kFontsWidth = 850;
constexpr int kFontsHeight = 553;
constexpr int kFontsTallest = 984;
constexpr int kInnerWidth = 760;
// Has to hold all the role rows. Custom 9, at index 22, starts at 90 + 87 * 22 = 2004 and its
// preview ends at 2087, inside 2146; more rows need a larger value here.
constexpr int kInnerHeight = 2146;
constexpr int kScrollStep = 10;
constexpr int kFirstRoleY = 90;
constexpr int kRoleHeight = 87;
constexpr int kBullets = 16;
constexpr quint32 kPreviewBackground = 0xFFFFFF;
const QString kSample = QStringLiteral("The quick brown fox jumps over the lazy dog.");

// What the page does after a role's font or colour changed, in this order.
enum FollowStep : int { kArrange = 1, kRefitType = 2, kRedrawType = 4, kRedrawAll = 8, kRefreshTexts = 16 };
// The steps are bits that can be combined, but there is one type for both of the type steps, so a
// single follow-up can't refit one type and redraw another.
struct FontFollowUp {
    int steps;
    qint32 type;  // of kRefitType and kRedrawType
};

// Font and colour have separate follow-ups because a new font can alter the layout where a new
// colour may only need drawing again. The slot is the index into schoolDetails.fonts and needn't
// equal the row.
struct FontRole {
    const char* label;
    int slot;
    FontFollowUp afterFont;
    FontFollowUp afterColour;
};

constexpr FontFollowUp Refit(qint32 type) { return {kRefitType, type}; }
constexpr FontFollowUp Redraw(qint32 type) { return {kRedrawType, type}; }
constexpr FontFollowUp ArrangeRedraw(qint32 type) { return {kArrange | kRedrawType, type}; }
constexpr FontFollowUp kRedrawEverything{kRedrawAll, 0};
constexpr FontFollowUp kArrangeRedrawAll{kArrange | kRedrawAll, 0};
constexpr FontFollowUp kArrangeRefresh{kArrange | kRefreshTexts, 0};

// The ten custom roles share one section type, so a change to any of them refits or redraws the
// items of that whole type.
constexpr FontFollowUp kCustomFont = ArrangeRedraw(kCustomSurfaceSection);
constexpr FontFollowUp kCustomColour = Refit(kCustomSurfaceSection);

// A row's index here is also its offset in the preview, Font button and Colour button numbers, so
// reordering moves a role on screen while its slot keeps the stored font the same.
constexpr FontRole kRoles[kFontRoles] = {
    {"Header:", kHeaderFont, Redraw(kHeaderSection), Redraw(kHeaderSection)},
    {"Title:", kTitleFont, Refit(kTitleSection), Refit(kTitleSection)},
    {"Subheading:", kSubtitleFont, Refit(kSubHeadingSection), Refit(kSubHeadingSection)},
    {"PreText:", kPreTextFont, Refit(kPreTextSection), Refit(kPreTextSection)},
    {"Report:", kReportFont, Refit(kReportTextSection), Refit(kReportTextSection)},
    {"PostText:", kPostTextFont, Refit(kPostTextSection), Refit(kPostTextSection)},
    {"Footer:", kFooterFont, kArrangeRedrawAll, Redraw(kFooterSection)},
    {"Command:", kCommandFont, ArrangeRedraw(kFooterSection), kRedrawEverything},
    {"Ruler:", kRulerFont, kArrangeRedrawAll, kRedrawEverything},
    {"Grid Hdr:", kGridHeaderFont, ArrangeRedraw(kGridSection), Refit(kGridSection)},
    {"Grid Text:", kGridTextFont, ArrangeRedraw(kGridSection), Refit(kGridSection)},
    {"Grades:", kGradesFont, kArrangeRefresh, kRedrawEverything},
    {"Signature:", kSignatureFont, kArrangeRefresh, kRedrawEverything},
    {"Custom 0:", kCustomFont0, kCustomFont, kCustomColour},
    {"Custom 1:", kCustomFont0 + 1, kCustomFont, kCustomColour},
    {"Custom 2:", kCustomFont0 + 2, kCustomFont, kCustomColour},
    {"Custom 3:", kCustomFont0 + 3, kCustomFont, kCustomColour},
    {"Custom 4:", kCustomFont0 + 4, kCustomFont, kCustomColour},
    {"Custom 5:", kCustomFont0 + 5, kCustomFont, kCustomColour},
    {"Custom 6:", kCustomFont0 + 6, kCustomFont, kCustomColour},
    {"Custom 7:", kCustomFont0 + 7, kCustomFont, kCustomColour},
    {"Custom 8:", kCustomFont0 + 8, kCustomFont, kCustomColour},
    {"Custom 9:", kCustomFont0 + 9, kCustomFont, kCustomColour},
};

// Tests each bit separately, so combined steps all run, with the arranging ahead of any refit or
// redraw. A new footer font has the bits 1 + 8 = 9: the editor area is arranged, then every page
// item is marked for redraw.
void FollowFontChange(const FontFollowUp& follow) {
    if (follow.steps & kArrange) ArrangeEditorArea(1);
    if (follow.steps & kRefitType) FitPageItemsOfType(follow.type);
    if (follow.steps & kRedrawType) MarkPageItemsOfTypeForRedraw(follow.type);
    if (follow.steps & kRedrawAll) MarkPageItemsForRedraw();
    if (follow.steps & kRefreshTexts) RefreshPageItemTexts();
}

// Gives a reference into the live school details, not a working copy, so an assignment through it
// takes effect at once and CancelFonts has to undo it.
QString& SpecOfRow(int row) { return schoolDetails.fonts[size_t(kRoles[row].slot)].spec; }

// Makes the scroll area the parent, so positions count from its inner surface and the controls
// move with it.
tk::Place InFontsArea(int x, int y, int w, int h) { return tk::Place{kFontsColoursWindow, x, y, w, h, kFontsScrollArea}; }

// ---- the settings beside the fonts

struct FontsSetting {
    int control;
    qint32 SchoolDetails::*key;
};
constexpr FontsSetting kSpins[] = {
    {kBoxWidthSpin, &SchoolDetails::boxw},
    {kBorderWidthSpin, &SchoolDetails::borderw},
    {kBorderDistanceSpin, &SchoolDetails::borderd},
};
constexpr FontsSetting kSwatches[] = {
    {kBoxBorderSwatch, &SchoolDetails::boxc},
    {kBoxAreaSwatch, &SchoolDetails::boxb},
    {kBorderColourSwatch, &SchoolDetails::borderc},
};

// Returns null for a control that isn't in the table; the event handler relies on that to try the
// next kind. The pointer leads into a constant table and stays valid.
template <size_t N>
const FontsSetting* SettingOf(const FontsSetting (&settings)[N], int control) {
    for (const FontsSetting& setting : settings)
        if (setting.control == control) return &setting;
    return nullptr;
}

void AddFontsCaption(const char* caption, int x, int y, int captionWidth) {
    tk::AddCaption(InFontsArea(x, y + 4, captionWidth, 17), QLatin1String(caption), tk::kAlignRight);
}

// Both rows lie above the first role row: the second starts at 48 and ends at 73, and the roles
// begin at 90.
void BuildSettingsRows() {
    constexpr int kTop = 10;
    constexpr int kSecond = 48;
    AddFontsCaption("Border W.:", 0, kTop, 82);
    tk::AddSpin(kBorderWidthSpin, InFontsArea(86, kTop, 64, 25), 0, 200, 0);
    AddFontsCaption("Colour:", 152, kTop, 80);
    tk::AddCanvas(kBorderColourSwatch, InFontsArea(236, kTop, 75, 25));
    AddFontsCaption("Distance:", 313, kTop, 80);
    tk::AddSpin(kBorderDistanceSpin, InFontsArea(397, kTop, 64, 25), 0, 300, 0);
    tk::AddCheckBox(kFirstPageBorderBox, InFontsArea(490, kTop, 100, 25), QStringLiteral("Page 0"));
    tk::AddCheckBox(kLaterPagesBorderBox, InFontsArea(600, kTop, 110, 25), QStringLiteral("Pages 1+"));

    AddFontsCaption("Box width:", 0, kSecond, 82);
    tk::AddSpin(kBoxWidthSpin, InFontsArea(86, kSecond, 64, 25), 0, 29, 0);
    AddFontsCaption("Box border:", 152, kSecond, 80);
    tk::AddCanvas(kBoxBorderSwatch, InFontsArea(236, kSecond, 75, 25));
    AddFontsCaption("Box area:", 313, kSecond, 80);
    tk::AddCanvas(kBoxAreaSwatch, InFontsArea(397, kSecond, 75, 25));
    AddFontsCaption("Bullets:", 480, kSecond, 60);
    tk::AddDropDown(kBulletCombo, InFontsArea(544, kSecond, 80, 25));
    for (int bullet = 0; bullet < kBullets; ++bullet) {
        const ImageHandle icon = GetSmallIcon(kBulletIcons + bullet);
        // An item is added even when its icon can't be had, with an empty image. The selected
        // position is what gets stored as the bullet number, so a skipped item would shift all the
        // later ones.
        tk::AddItem(kBulletCombo, QString(), bullet, icon ? *icon : QImage());
    }
}

void BuildRoleRows() {
    for (int row = 0; row < kFontRoles; ++row) {
        const int y = kFirstRoleY + kRoleHeight * row;
        tk::AddCaption(InFontsArea(0, y + 32, 104, 17), QLatin1String(kRoles[row].label), tk::kAlignRight);
        // The preview is 83 high in a row pitch of 87, which leaves a gap of 4 between roles.
        tk::AddTextEditor(kFirstFontPreview + row, InFontsArea(110, y, 560, 83), kSample, tk::kReadOnly | tk::kWordWrap);
        tk::AddButton(kFirstFontButton + row, InFontsArea(680, y + 8, 75, 25), QStringLiteral("Font"));
        tk::AddButton(kFirstColourButton + row, InFontsArea(680, y + 44, 75, 25), QStringLiteral("Colour"));
    }
}

void BuildFontsWindow() {
    CreateIconButton(kFontsHelpButton, StripButtonPlace(kFontsColoursWindow, 0), QStringLiteral("Help"));
    CreateIconButton(kFontsRefreshButton, StripButtonPlace(kFontsColoursWindow, 1), QStringLiteral("Refresh"));
    CreateIconButton(kFontsOkButton, StripEndButtonPlace(kFontsColoursWindow, 1), QStringLiteral("Ok"));
    CreateIconButton(kFontsCancelButton, StripEndButtonPlace(kFontsColoursWindow, 0), QStringLiteral("Cancel"));
    // Comes before the setting and role rows, because their places name this area as parent. Its
    // existence is also how FillFontsColoursGadgets tells that the window has been built.
    tk::AddScrollArea(kFontsScrollArea, ContentPlace(kFontsColoursWindow, kFontsHeight - kHeaderHeight - kButtonStripHeight));
    tk::SetInnerSizeIfChanged(kFontsScrollArea, kInnerWidth, kInnerHeight);
    tk::SetScrollStep(kFontsScrollArea, kScrollStep);
    SetFramedContent(kFontsColoursWindow, kFontsScrollArea);
    BuildSettingsRows();
    BuildRoleRows();
}

// ---- events

void ChangeRoleFont(int row) {
    // The chooser starts from the present spec and its answer replaces it. The refill comes next
    // because it reloads the font slots, and the page steps after it must measure and draw with
    // the new font.
    SpecOfRow(row) = ChooseFontSpec(SpecOfRow(row));
    FillFontsColoursGadgets();
    FollowFontChange(kRoles[row].afterFont);
}

void ChangeRoleColour(int row) {
    // Writes to the same spec string as the font choice, since the colour is part of it. The
    // refill recomputes the font colours before the page is refitted or redrawn.
    SpecOfRow(row) = ChooseFontColour(SpecOfRow(row));
    FillFontsColoursGadgets();
    FollowFontChange(kRoles[row].afterColour);
}

void ChangeSwatch(const FontsSetting& swatch) {
    // The wider signed type has room for every 32-bit colour as well as a negative answer, which
    // means that no colour was chosen.
    const qint64 chosen = tk::ChooseColour(quint32(schoolDetails.*swatch.key));
    if (chosen < 0) return;
    schoolDetails.*swatch.key = qint32(chosen);
    FillFontsColoursGadgets();
    MarkPageItemsForRedraw();
}

void RefreshFonts() {
    {
        // The block ends the progress display before the window is refilled from the school
        // details.
        const ScopedTransferProgress progress(QStringLiteral("Downloading latest school details"));
        DownloadDetails(signedIn.accountCode, signedIn.credentials, kTransferStatusBar, 1);
    }
    FillFontsColoursGadgets();
}

// The edits are already in schoolDetails, so there is nothing to collect from the controls. On
// failure the window stays open with its flag set, and the user can try again or cancel.
void SaveFonts() {
    const RequestResult saved = UploadSchoolDetails(signedIn.credentials, kFontsOkButton);
    if (!saved) {
        ShowErrorTextMessage(QStringLiteral("Unable to save details."), saved);
        return;
    }
    dialogFlags.fontsAndColoursWindowOpen = 0;
    HideDialogWindow(kFontsColoursWindow);
}

// Puts back only what this window edits, so other school details changed since the copy was taken
// survive. The page is then arranged and redrawn, because the edits had already been applied to
// it.
void CancelFonts() {
    dialogFlags.fontsAndColoursWindowOpen = 0;
    const SchoolDetails& kept = settingsCopies.fonts;
    // Covers every font slot, including one without a row in the window, and copies the spec
    // alone.
    for (int slot = 0; slot < kSchoolFontSlots; ++slot) schoolDetails.fonts[size_t(slot)].spec = kept.fonts[size_t(slot)].spec;
    PutBackFields(schoolDetails, kept, &SchoolDetails::boxw, &SchoolDetails::boxc, &SchoolDetails::boxb,
                  &SchoolDetails::borderw, &SchoolDetails::borderd, &SchoolDetails::borderc, &SchoolDetails::border0,
                  &SchoolDetails::border1, &SchoolDetails::bullet);
    // Must come before the arranging below: it reloads the slots from the restored specs, and the
    // page would otherwise be laid out with the cancelled fonts.
    FillFontsColoursGadgets();
    ArrangeEditorArea(1);
    MarkPageItemsForRedraw();
    HideDialogWindow(kFontsColoursWindow);
}

}  // namespace

// Returns -1 for a row outside the table, so callers must check before using the result as an
// index.
int FontSlotOfRole(int row) { return row >= 0 && row < kFontRoles ? kRoles[row].slot : -1; }

// CancelFonts restores from this copy, so it has to be taken before the first edit.
// OpenFontsAndColoursWindow doesn't take it, and calling this again after an edit would make that
// edit the state Cancel returns to.
void KeepFontsForCancel() { settingsCopies.fonts = schoolDetails; }

void OpenFontsAndColoursWindow(int owner) {
    const FramedWindow frame{kFontsColoursWindow, kFontsWidth, kFontsHeight, FramedKind::Resizable, kFontsIcon,
                             QStringLiteral("Fonts and Colours"), FramedUse::Shared, kFontsHeight, kFontsTallest};
    switch (OpenFramedWindow(frame, owner)) {
    case FramedOpening::Refused: return;
    case FramedOpening::Reopened: break;
    case FramedOpening::Created: BuildFontsWindow(); break;
    }
    // The sample text is put back on each opening, before the refill gives the previews their
    // fonts.
    for (int row = 0; row < kFontRoles; ++row) tk::SetText(kFirstFontPreview + row, kSample);
    FillFontsColoursGadgets();
    ShowFramedWindow(kFontsColoursWindow);
}

void FillFontsColoursGadgets() {
    // Without the window this returns before the colours are computed or any slot is loaded, so it
    // can't be relied on to reload fonts then.
    if (!tk::ControlExists(kFontsScrollArea)) return;
    ComputeFontColours();
    for (int row = 0; row < kFontRoles; ++row) {
        const int slot = kRoles[row].slot;
        const SchoolFont& font = schoolDetails.fonts[size_t(slot)];
        // Loaded ahead of SlotFont, which builds the preview from the slot's font number with the
        // size given in the spec.
        LoadSchoolFont(slot);
        // The slot holds the page's scaled size; the preview shows the font's own size.
        const int preview = kFirstFontPreview + row;
        tk::SetControlFont(preview, tk::SlotFont(SchoolFontNumbersOf(slot).first, ReadFontSpec(font.spec).size));
        tk::SetTextColour(preview, quint32(GetFontSpecColour(font.spec)));
        tk::SetBackColour(preview, kPreviewBackground);
    }
    for (const FontsSetting& spin : kSpins) tk::SetState(spin.control, schoolDetails.*spin.key);
    tk::SetState(kBulletCombo, schoolDetails.bullet);
    for (const FontsSetting& swatch : kSwatches) DrawColourButton(swatch.control, quint32(schoolDetails.*swatch.key));
    tk::SetState(kFirstPageBorderBox, schoolDetails.border0 != 0 ? 1 : 0);
    tk::SetState(kLaterPagesBorderBox, schoolDetails.border1 != 0 ? 1 : 0);
}

void HandleFontsColoursControl(const tk::Event& event) {
    const int control = event.control;
    // The button's offset from the first one is its row: kFirstFontButton + 3 changes the font of
    // row 3, "PreText:".
    if (control >= kFirstFontButton && control < kFirstFontButton + kFontRoles) {
        ChangeRoleFont(control - kFirstFontButton);
        return;
    }
    if (control >= kFirstColourButton && control < kFirstColourButton + kFontRoles) {
        ChangeRoleColour(control - kFirstColourButton);
        return;
    }
    if (const FontsSetting* spin = SettingOf(kSpins, control)) {
        // Each change of a spin goes straight into the live details and marks the page, so the
        // effect shows before Ok is pressed.
        schoolDetails.*spin->key = tk::GetState(control);
        MarkPageItemsForRedraw();
        return;
    }
    if (const FontsSetting* swatch = SettingOf(kSwatches, control)) {
        if (event.subtype == tk::kSubClick) ChangeSwatch(*swatch);  // a canvas: presses too
        // Returns for the other canvas events as well, so a press doesn't open the colour chooser
        // a second time.
        return;
    }
    switch (control) {
    case kBulletCombo:
        // A negative state means that no item is selected, and the stored bullet is then kept.
        if (tk::GetState(kBulletCombo) >= 0) {
            schoolDetails.bullet = tk::GetState(kBulletCombo);
            MarkPageItemsForRedraw();
        }
        break;
    case kFontsHelpButton: OpenHelpTopic(QString()); break;
    case kFontsRefreshButton: RefreshFonts(); break;
    case kFontsOkButton: SaveFonts(); break;
    case kFontsCancelButton: CancelFonts(); break;
    default: break;  // 451 and 452 are followed by the idle pass
    }
}

}  // namespace qm
