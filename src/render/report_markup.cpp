// The meaning of each report markup tag in the text renderer's loop: the
// formatting and layout tags change the layout state, block and picture
// tags lay something out at x, fields and pronoun lists give a word, and
// any other tag is drawn as its own text. A tag name is looked up in that
// order.

#include <QHash>

#include "model/page_items.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/user_settings.h"
#include "render/markup_blocks.h"
#include "render/markup_pictures.h"
#include "render/report_fields.h"
#include "render/report_tags.h"
#include "render/report_text.h"
#include "render/report_text_hooks.h"
#include "render/text_output.h"
#include "text/pronoun_lists.h"
#include "text/text_state.h"

namespace qm {

namespace {

// Red sits in the lowest byte, then green, then blue: (32, 112, 48) gives 32 + 256 * 112 + 65536 *
// 48 = 3174432. A part above 255 would carry into the next one.
constexpr quint32 ReportRgb(quint32 r, quint32 g, quint32 b) { return r + 256 * g + 65536 * b; }

constexpr quint32 kReportBlack = 0;
constexpr quint32 kNameGreen = ReportRgb(32, 112, 48);
constexpr int kGradesFontSlot = 85;
constexpr int kFixedFontSlot = 108;

using TagMeaning = TagStep (*)(ReportTextRun&, const ReportTag&);

// ---- formatting ----

int StyleBit(const QString& name) {
    // Only the last letter counts, so "b" and "/b" give the same bit and SetStyle and ClearStyle
    // can share this. The name must not be empty, since back() needs a character.
    const QChar letter = name.back();
    if (letter == u'b') return 1;
    if (letter == u'i') return 2;
    if (letter == u'u') return 4;
    return 8;  // "s"
}

TagStep SetStyle(ReportTextRun& run, const ReportTag& tag) {
    // The bits are flags, not counts: bold and underline make 1 + 4 = 5, a second bold tag changes
    // nothing, and one closing tag ends both.
    run.styleBits |= StyleBit(tag.name);
    ApplyRunFont(run);
    return TagStep::NextToken;
}

TagStep ClearStyle(ReportTextRun& run, const ReportTag& tag) {
    run.styleBits &= ~StyleBit(tag.name);
    ApplyRunFont(run);
    return TagStep::NextToken;
}

quint32 NamedColour(const QString& name) {
    static const QHash<QString, quint32> colours = {
        {QStringLiteral("red"), ReportRgb(168, 0, 0)},     {QStringLiteral("green"), ReportRgb(0, 128, 64)},
        {QStringLiteral("blue"), ReportRgb(0, 64, 128)},   {QStringLiteral("purple"), ReportRgb(64, 0, 128)},
        {QStringLiteral("pink"), ReportRgb(240, 64, 128)}, {QStringLiteral("black"), kReportBlack},
    };
    return colours.value(name);
}

TagStep SetColour(ReportTextRun& run, const ReportTag& tag) {
    // Both are set because a green name or a grade line changes run.colour alone; colourInForce
    // keeps the colour of the text around that word.
    run.colour = run.colourInForce = NamedColour(tag.name);
    return TagStep::NextToken;
}

// Any closing colour tag closes any colour.
TagStep CloseColour(ReportTextRun& run, const ReportTag&) {
    // Colours do not nest: after red and then blue, closing blue gives textColour, not red.
    run.colour = run.colourInForce = run.textColour;
    return TagStep::NextToken;
}

// The index must be that of a school font: -1 would become a huge size_t, so SetFont tests
// colourOf before calling this.
quint32 SchoolFontColour(int font) { return quint32(schoolDetails.fonts[size_t(font)].colour); }

struct FontRole {
    int slot;
    int colourOf;  // the school font whose colour it takes; -1 black
};

FontRole RoleOf(const QString& role) {
    static const QHash<QString, FontRole> roles = [] {
        QHash<QString, FontRole> table = {
            {QStringLiteral("report"), {1, kReportFont}},       {QStringLiteral("header"), {17, kHeaderFont}},
            {QStringLiteral("footer"), {33, kFooterFont}},      {QStringLiteral("pretext"), {49, kPreTextFont}},
            {QStringLiteral("posttext"), {65, kPostTextFont}},  {QStringLiteral("command"), {81, kCommandFont}},
            {QStringLiteral("ruler"), {82, kRulerFont}},        {QStringLiteral("0"), {87, kCustomFont0}},
            {QStringLiteral("title"), {97, kTitleFont}},        {QStringLiteral("subtitle"), {98, kSubtitleFont}},
            {QStringLiteral("main"), {99, -1}},                 {QStringLiteral("toolbar"), {100, -1}},
            {QStringLiteral("banner"), {101, -1}},              {QStringLiteral("requester"), {102, -1}},
            {QStringLiteral("requestersmall"), {103, -1}},      {QStringLiteral("small"), {104, -1}},
            {QStringLiteral("large"), {106, -1}},               {QStringLiteral("larger"), {107, -1}},
            {QStringLiteral("fixed"), {kFixedFontSlot, -1}},
        };
        for (int digit = 1; digit <= 9; ++digit) {
            // Digit 3 gives slot 90 and font kCustomFont0 + 3, under both "3" and "custom3". Slots
            // 88 to 96 just fit between "0" at 87 and the title at 97, and the custom font indices
            // must be consecutive for the sum to hold.
            const FontRole custom{87 + digit, kCustomFont0 + digit};
            table.insert(QString::number(digit), custom);
            table.insert(QStringLiteral("custom") + QString::number(digit), custom);
        }
        return table;
    }();
    // A missing or unknown role falls back to the report slot and the report font's colour.
    return roles.value(role, FontRole{1, kReportFont});
}

TagStep SetFont(ReportTextRun& run, const ReportTag& tag) {
    const FontRole role = RoleOf(tag.Argument(2));
    run.baseSlot = role.slot;
    if (role.slot == kFixedFontSlot) {
        run.textColour = kReportBlack;  // what closing colour tags return to
    } else {
        run.colour = run.colourInForce = role.colourOf < 0 ? kReportBlack : SchoolFontColour(role.colourOf);
    }
    // A single-font slot drops the style now, not after the line is measured.
    if (run.baseSlot >= kFirstSingleFontSlot) run.styleBits = 0;
    ApplyRunFont(run);
    // The line keeps its bottom's distance below the line's top.
    run.y -= run.lineHeight;
    // The old height has to come off y before it is overwritten here. With y 140 and a height of
    // 40, a new font 60 high gives y 160, so the line's top stays at 100.
    run.lineHeight = run.out.TextHeight();
    run.y += run.lineHeight;
    return TagStep::NextToken;
}

TagStep CloseFont(ReportTextRun& run, const ReportTag&) {
    ApplyRunFont(run);
    run.colour = run.colourInForce = SchoolFontColour(kReportFont);
    return TagStep::NextToken;
}

// ---- alignment and direction ----

// The rest of a line is measured by a nested call that stops at the next
// alignment tag.
bool EndsNestedMeasure(const ReportTextRun& run) { return run.draw == 0 && run.singleLine == 1; }

TagStep ReportCentre(ReportTextRun& run, const ReportTag&) {
    // Tested before any measuring: the nested call that RestOfLineWidth makes must end at an
    // alignment tag, not start a measurement of its own there.
    if (EndsNestedMeasure(run)) return TagStep::EndCall;
    const int width = RestOfLineWidth(run);
    if (width > 0) run.x = run.leftLimit + (run.rightLimit - run.leftLimit - width) / 2;
    return TagStep::NextToken;
}

TagStep AlignRight(ReportTextRun& run, const ReportTag& tag) {
    if (EndsNestedMeasure(run)) return TagStep::EndCall;
    // Reverse needs no width: x starts at the right limit, and CloseAlignment later clears
    // rightToLeft without moving x.
    if (tag.Argument(2) == QLatin1String("reverse")) {
        run.x = run.rightLimit;
        run.rightToLeft = true;
        return TagStep::NextToken;
    }
    const int width = RestOfLineWidth(run);
    if (width > 0) run.x = run.rightLimit - width;
    return TagStep::NextToken;
}

TagStep CloseAlignment(ReportTextRun& run, const ReportTag&) {
    if (EndsNestedMeasure(run)) return TagStep::EndCall;
    run.rightToLeft = false;
    return TagStep::NextToken;
}

// One table answers both IsReportMarkupTag and InterpretReportTag, so the two agree on what is a
// tag. SetStyle and SetColour look at tag.name again: a new style name must end in a letter
// StyleBit knows, and a new colour needs an entry in NamedColour, which otherwise gives 0, black.
const QHash<QString, TagMeaning>& TagMeanings() {
    static const QHash<QString, TagMeaning> meanings = {
        {QStringLiteral("b"), SetStyle},
        {QStringLiteral("i"), SetStyle},
        {QStringLiteral("u"), SetStyle},
        {QStringLiteral("s"), SetStyle},
        {QStringLiteral("/b"), ClearStyle},
        {QStringLiteral("/i"), ClearStyle},
        {QStringLiteral("/u"), ClearStyle},
        {QStringLiteral("/s"), ClearStyle},
        {QStringLiteral("red"), SetColour},
        {QStringLiteral("green"), SetColour},
        {QStringLiteral("blue"), SetColour},
        {QStringLiteral("purple"), SetColour},
        {QStringLiteral("pink"), SetColour},
        {QStringLiteral("black"), SetColour},
        {QStringLiteral("/red"), CloseColour},
        {QStringLiteral("/green"), CloseColour},
        {QStringLiteral("/blue"), CloseColour},
        {QStringLiteral("/purple"), CloseColour},
        {QStringLiteral("/pink"), CloseColour},
        {QStringLiteral("/black"), CloseColour},
        {QStringLiteral("font"), SetFont},
        {QStringLiteral("/font"), CloseFont},
        {QStringLiteral("c"), ReportCentre},
        {QStringLiteral("r"), AlignRight},
        {QStringLiteral("/c"), CloseAlignment},
        {QStringLiteral("/r"), CloseAlignment},
        {QStringLiteral("raw"), PlaceRawBlock},
        {QStringLiteral("grid"), PlaceInlineGrid},
        {QStringLiteral("smile"), PlaceSymbol},
        {QStringLiteral("tick"), PlaceSymbol},
        {QStringLiteral("cross"), PlaceSymbol},
        {QStringLiteral("bullet"), PlaceSymbol},
        {QStringLiteral("logo"), PlaceSchoolImage},
        {QStringLiteral("image"), PlaceSchoolImage},
        {QStringLiteral("portrait"), PlacePortrait},
        {QStringLiteral("signature"), PlaceSignatures},
    };
    return meanings;
}

// ---- words ----

// The pupil's names and pronouns in green on screen, for an editable item.
bool ShowsNamesInGreen(const ReportTextRun& run) {
    return userSettings.RenderPronouns != 0 && run.page.screenRendering == 1 && run.item.readOnly == 0;
}

TagStep PlaceTagWord(ReportTextRun& run, const QString& word) {
    if (word.isEmpty()) return TagStep::NextToken;  // leaves no trace
    run.word = word;
    run.consumes = 0;  // the tag is cut off the text already
    return TagStep::PlaceWord;
}

TagStep PlaceField(ReportTextRun& run, const FieldWord& field) {
    // Counted before the empty test, so a name field without text still raises the nameCount that
    // PlacePronounList hands on.
    if (field.pupilName) ++run.nameCount;
    if (field.text.isEmpty()) return TagStep::NextToken;  // leaves no trace
    if (field.pupilName) {
        const bool reportText = run.item.type == kReportTextSection || run.item.type == kContinuationSection;
        if (reportText && ShowsNamesInGreen(run)) run.colour = kNameGreen;
    }
    if (field.gradeLine) {
        // Centred on the line in the grades font; the word's end restores
        // the font and colour.
        ApplyVectorFont(run.applied, kGradesFontSlot, run.item.scaler);
        run.colour = SchoolFontColour(kGradesFont);
        // Measured after the grades font is applied: a line of 60 and text 40 high give a shift of
        // 10. The empty field has already returned, so the font is not switched without a word
        // whose end restores it.
        run.baselineShift = int((run.lineHeight - run.out.TextHeight()) / 2);
    }
    return PlaceTagWord(run, field.text);
}

TagStep PlacePronounList(ReportTextRun& run, const ReportTag& tag) {
    const QString word = PronounListWord(tag.Trimmed(1), run.page.pupil.currentStudentGender,
                                         run.page.pupil.currentStudentKnownAs, run.nameCount);
    // Raised after the lookup, so a list is chosen by what came before it: the first on a fresh
    // count sees 0, a list right after it sees 1. A list that gives no word counts too.
    ++run.nameCount;
    // An empty word must not change the colour, as no word would follow to set it back. Unlike
    // name fields, lists are not limited to report text and continuation items.
    if (!word.isEmpty() && ShowsNamesInGreen(run)) run.colour = kNameGreen;
    return PlaceTagWord(run, word);
}

}  // namespace

bool IsReportMarkupTag(const QString& name) { return TagMeanings().contains(name); }

TagStep InterpretReportTag(ReportTextRun& run, const QString& text) {
    const ReportTag tag = ReadReportTag(text);
    if (const TagMeaning meaning = TagMeanings().value(tag.name)) return meaning(run, tag);
    FieldWord field;
    // True with an empty text still ends the search: a known field without a value shows nothing
    // instead of its raw tag.
    if (ReportFieldWord(run.page.pupil, tag, run.item, field)) return PlaceField(run, field);
    if (IsPronounList(tag.name)) return PlacePronounList(run, tag);
    run.word = text;
    run.consumes = 0;
    return TagStep::PlaceWord;
}

}  // namespace qm
