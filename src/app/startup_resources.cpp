/*
 * Fills the state that later code reads: the version text, the translation map, the numbered
 * images and the interface fonts. LoadStartupResources runs the parts in order and stops at the
 * first one start-up cannot do without; a missing version or phrase table does not stop it. Icon
 * bytes may already wait in iconsReadAhead, put there by ReadIconEntriesAhead; LoadIconImages
 * takes them, or reads the pack itself. The resized copies come after the icons they are made
 * from, and a font failure is learnt from the program-end request rather than from a return value.
 */
#include "app/startup_resources.h"

#include <QDateTime>
#include <QStringBuilder>
#include <QStringList>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "app/dictionary_start.h"
#include "app/startup_message.h"
#include "core/program_end.h"
#include "editor/status_icons_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/subject_catalogue.h"
#include "model/translation.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/system.h"
#include "ui/font_specs.h"
#include "ui/ui_state.h"

namespace qm {

// The position is the image number, and the tables below refer to it by bare number (218 is
// "ai.ico"), so a name inserted or removed in the middle shifts every later image. A name may
// repeat: "shaded.ico" fills slots 0, 65 and 123, each kept separately. Too few names would still
// compile and leave null pointers at the end.
const char* const iconNameTable[kIconTableSlots] = {
    "shaded.ico", "m_browse.ico", "o_browse.ico", "m_add.ico", "o_add.ico", "m_ok.ico",
    "o_ok.ico", "m_edit.ico", "o_edit.ico", "m_delete.ico", "o_delete.ico", "m_error.ico",
    "o_error.ico", "m_warning.ico", "o_warning.ico", "m_information.ico", "o_information.ico", "m_question.ico",
    "o_question.ico", "m_alert.ico", "o_alert.ico", "m_in.ico", "o_in.ico", "m_out.ico",
    "o_out.ico", "m_like.ico", "o_like.ico", "m_star.ico", "o_star.ico", "m_arrowup.ico",
    "o_arrowup.ico", "m_arrowdown.ico", "o_arrowdown.ico", "m_arrowleft.ico", "o_arrowleft.ico", "m_arrowright.ico",
    "o_arrowright.ico", "m_codes.ico", "o_codes.ico", "t_created.ico", "t_empty.ico", "t_started.ico",
    "t_started25.ico", "t_started50.ico", "t_started75.ico", "t_finished.ico", "login.ico", "download.ico",
    "copy.ico", "art_up.ico", "art_down.ico", "round.ico", "refresh.ico", "ok.ico",
    "cancel.ico", "autopick.ico", "curl.ico", "direct.ico", "windows.ico", "http.ico",
    "socks4.ico", "socks5.ico", "logo.ico", "importtd.ico", "help.ico", "shaded.ico",
    "search.ico", "proxy.ico", "ssl.ico", "ssloff.ico", "tunnel.ico", "options.ico",
    "paused.ico", "gdprbackup.ico", "password.ico", "warning.ico", "comment.ico", "messenger.ico",
    "whatsapp.ico", "internet.ico", "messages.ico", "slate.ico", "smile1.ico", "smile2.ico",
    "smile3.ico", "smile4.ico", "smile5.ico", "tick1.ico", "tick2.ico", "tick3.ico",
    "tick4.ico", "cross1.ico", "cross2.ico", "cross3.ico", "cross4.ico", "save.ico",
    "save2.ico", "searchfiles.ico", "browse.ico", "admin.ico", "desktop.ico", "network.ico",
    "downloads.ico", "usb.ico", "applications.ico", "quickstart.ico", "sample.png", "portrait.png",
    "classlogo.jpg", "separator.ico", "b_header.ico", "b_footer.ico", "b_pagegap.ico", "b_subjecttop.ico",
    "b_subjectbottom.ico", "b_heading.ico", "b_subheading.ico", "b_reporttext.ico", "b_blankline.ico", "b_posttext.ico",
    "b_pretext.ico", "b_custom.ico", "b_grid.ico", "shaded.ico", "quillmark.ico", "tandaro.ico",
    "group.ico", "spellcheck.ico", "clock.ico", "censor.ico", "autoscale.ico", "notepad.ico",
    "pdf.ico", "text.ico", "wexport.ico", "rexport.ico", "favourite1.ico", "favourite2.ico",
    "sort.ico", "print.ico", "backup.ico", "attendance.ico", "assessment.ico", "subscribe.ico",
    "importqm.ico", "importvx.ico", "importta.ico", "import.ico", "export.ico", "editmenu.ico",
    "cut.ico", "pasteai.ico", "paste.ico", "undo.ico", "redo.ico", "bold.ico",
    "italic.ico", "underline.ico", "strike.ico", "left.ico", "right.ico", "view.ico",
    "tools.ico", "manual.ico", "debug.ico", "stack.ico", "portrait.ico", "landscape.ico",
    "facebook.ico", "facebooklike.ico", "twitter.ico", "twitterlike.ico", "feedback.ico", "image.ico",
    "bullet0.ico", "bullet1.ico", "bullet2.ico", "bullet3.ico", "bullet4.ico", "bullet5.ico",
    "bullet6.ico", "bullet7.ico", "bullet8.ico", "bullet9.ico", "bullet10.ico", "bullet11.ico",
    "bullet12.ico", "bullet13.ico", "bullet14.ico", "bullet15.ico", "trash.ico", "setup.ico",
    "ctf.ico", "excel.ico", "tidy.ico", "grades.ico", "encrypt.ico", "girl.ico",
    "boy.ico", "nonbinary.ico", "plus.ico", "edit.ico", "clone.ico", "remove.ico",
    "up.ico", "down.ico", "wizard.ico", "empty.ico", "square.ico", "male.ico",
    "female.ico", "malefemale.ico", "gender.ico", "photoid.ico", "gdprwelcome.ico", "gdprwarning.ico",
    "gdpr.ico", "smtp.ico", "ai.ico", "header.ico", "footer.ico", "pagegap.ico",
    "subjecttop.ico", "subjectbottom.ico", "heading.ico", "subheading.ico", "reporttext.ico", "space.ico",
    "custom.ico", "grid.ico", "signature.ico", "tutorial.ico", "play.ico", "pause.ico",
    "previous.ico", "next.ico", "quit.ico", "hruler.ico", "vruler.ico", "document.ico",
    "details.ico", "font.ico", "colour.ico", "fontscolours.ico", "margins.ico", "advanced.ico",
    "past.ico", "art_image.ico", "art_logo.ico", "art_portrait.ico", "art_text.ico", "art_frame.ico",
    "art_circle.ico", "art_box.ico", "teachers.ico", "students.ico", "support.ico", "forms.ico",
    "banks.ico", "subjects.ico", "profiles.ico", "reports.ico", "documents.ico", "management.ico",
    "referral.ico", "fullpage.ico", "smaller.ico", "larger.ico",
};

namespace {

// Hours of a leap year (8784) onto 0-10000.
constexpr double kHourOfYearScale = 1.138433515482696;
// The release is printed as exactly four digits, so this is the largest value that fits.
constexpr int kLargestRelease = 9999;

struct DerivedImage {
    int source;
    int target;  // 0: a new number, kept in stateIcons
    int size;
};
// Sources are slots of iconNameTable: "ai.ico" and "copy.ico" become 25 by 25 buttons,
// "art_up.ico" and "art_down.ico" 12 by 12 arrows.
constexpr DerivedImage kDerivedImages[] = {
    {218, kPageItemAiButton, 25},  {48, kPageItemCopyButton, 25}, {49, kPageItemUpArrow, 12},
    {50, kPageItemDownArrow, 12},
};
// Icons of the paragraph states 0 to 4, drawn 20 by 20.
constexpr int kStateIconSources[kStateIconSlots] = {51, 39, 40, 41, 45};
constexpr int kStateIconSize = 20;

void LoadVersion(const ResourcePack& pack) {
    const QByteArray entry = LoadPackEntry(pack, QStringLiteral("Version"));
    // Without the entry the version keeps its earlier value; an entry of the wrong size replaces
    // it with an empty text.
    if (!entry.isNull()) startupResources.programVersion = ProgramVersionFromEntry(entry);
}

void LoadTranslations(const ResourcePack& pack) {
    // The reset has to come first, as it would otherwise discard the text assigned next. A missing
    // entry reaches the normaliser as an empty string and does not end start-up.
    translationState.reset();
    translationState.translateText =
        NormaliseTranslateText(QString::fromUtf8(LoadPackEntry(pack, QStringLiteral("translate.txt"))));
    BuildTranslationMap(0);
}

// Keeps the entry as image `slot`, decoded when first drawn; false when it
// is missing, damaged or no picture.
bool KeepEntry(const QByteArray& bytes, int slot) {
    return !bytes.isNull() && tk::StoreEncodedImage(bytes, slot);
}

// Every slot's plain entry and its variant, in the order of IconEntries:
// slot s at 2s and 2s + 1. Both editions' names, so that it can be read
// before the edition is known. Touches nothing but the pack: safe on a worker
// while the application object is made.
std::vector<QByteArray> ReadIconEntries(const ResourcePack& pack) {
    QStringList names;
    names.reserve(2 * kIconTableSlots);
    for (int slot = 0; slot < kIconTableSlots; ++slot) {
        IconEntryNames entries = IconEntries(slot);
        names.append(std::move(entries.plain));
        names.append(std::move(entries.variant));
    }
    // One lookup for all 536 names. LoadIconImages finds an entry purely by its position, so the
    // places must stay in the order of the names, with missing ones keeping their position.
    const std::vector<PackEntryPlace> places = FindPackEntries(pack, names);
    std::vector<QByteArray> entries;
    entries.reserve(places.size());
    for (const PackEntryPlace& place : places) entries.push_back(LoadPackEntryAt(pack, place));
    return entries;
}

// The icons read ahead: walking and checking the pack is a millisecond or
// two the login window would wait for.
struct IconsReadAhead {
    ResourcePack pack;
    std::vector<QByteArray> entries;
};
// Has no lock: the reader must have finished before LoadIconImages takes the contents.
IconsReadAhead iconsReadAhead;

// What was read ahead for `pack`; empty when another pack or none was read.
std::vector<QByteArray> TakeReadIconEntries(const ResourcePack& pack) {
    // Emptied whether or not the pack matches, so the bytes serve one load at most and are not
    // held for the rest of the run. A second load reads the pack again.
    IconsReadAhead read = std::exchange(iconsReadAhead, {});
    // Compares where the pack lies in memory, not what it contains.
    const bool same = read.pack.start == pack.start && read.pack.end == pack.end;
    return same ? std::move(read.entries) : std::vector<QByteArray>{};
}

}  // namespace

void ReadIconEntriesAhead(const ResourcePack& pack) { iconsReadAhead = {pack, ReadIconEntries(pack)}; }

QString LoadIconImages(const ResourcePack& pack) {
    const bool secondEdition = programIdentity.secondEditionFlag != 0;
    std::vector<QByteArray> entries = TakeReadIconEntries(pack);
    if (entries.empty()) entries = ReadIconEntries(pack);
    for (int slot = 0; slot < kIconTableSlots; ++slot) {
        // A variant that is missing or no picture falls through to the plain entry, so the second
        // edition needs variants only where its image differs. For slot 46, "login.ico", the
        // variant is entries[93] and the plain one entries[92].
        if (secondEdition && KeepEntry(entries[size_t(2 * slot + 1)], slot)) continue;
        // Stops at the first failure and names the plain entry even when a variant was tried too.
        // Slots before it stay filled.
        if (!KeepEntry(entries[size_t(2 * slot)], slot)) return IconEntries(slot).plain;
    }
    return QString();
}

namespace {

// Each made from its icon when first drawn; the Update button's badged icon
// too (UpdateHighlightImage).
void KeepDerivedImages() {
    for (const DerivedImage& image : kDerivedImages)
        tk::CopyImageResized(image.source, image.target, image.size, image.size);
    // These copies get new image numbers, which later code can find only through stateIcons.
    for (int state = 0; state < kStateIconSlots; ++state)
        startupResources.stateIcons[state] =
            tk::CopyImageResized(kStateIconSources[state], tk::kNewImage, kStateIconSize, kStateIconSize);
}

// The interface fonts with their substitution messages; start-up then ends in
// order, rather than at once, when not even the substitute font loads.
bool LoadInterfaceFontsAtStartup() {
    LoadInterfaceFonts(ShowStartupMessage);
    // Any end request counts, including one made before the fonts were loaded.
    return !ProgramEndRequested();
}

}  // namespace

// `slot` must lie in 0 to 267; it is not checked. Slot 1, "m_browse.ico", gives
// "icons/m_browse.png" and "icons/ta_m_browse.png"; slot 106, "sample.png", gives
// "images/sample.png" and "images/ta_sample.png".
IconEntryNames IconEntries(int slot) {
    const QLatin1StringView file(iconNameTable[slot]);
    const bool icon = file.endsWith(QLatin1StringView("ico"));
    const QLatin1StringView folder(icon ? "icons/" : "images/");
    // Cuts "ico" but leaves the dot, which is why the type is added without one.
    const QLatin1StringView stem = icon ? file.chopped(3) : file;
    const QLatin1StringView type(icon ? "png" : "");
    return {folder % stem % type, folder % QLatin1StringView("ta_") % stem % type};
}

QString ProgramVersionFromBuildTime(qint32 seconds) {
    // A wall-clock time: its day and hour are taken as they stand.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const int day = time.date().dayOfYear();
    const int hour = time.time().hour();
    // Days count from 1, so the first hour of a year is 24, not 0, and gives release 27. For 27
    // August 2024 at 15:00, day 240: 240 * 24 + 15 = 5775, scaled 6574.45, release 6574, text
    // "2024r6.5.74".
    const double scaled = (day * 24 + hour) * kHourOfYearScale;
    // Only day 366 reaches the limit: at 23:00 it gives 8807 hours, scaled 10026, which would
    // print as "1.0.02" and sort below earlier builds. Day 365 at 23:00 still gives 9998.
    const int release = qMin(int(std::floor(scaled)), kLargestRelease);
    // Padded with zeros because the digits are picked by position: 27 becomes "0027" and prints as
    // "0.0.27".
    const QString f = QStringLiteral("%1").arg(release, 4, 10, QLatin1Char('0'));
    return QString::number(time.date().year()) + QLatin1Char('r') + f[0] + QLatin1Char('.') + f[1] +
           QLatin1Char('.') + f.mid(2, 2);
}

QString ProgramVersionFromEntry(const QByteArray& entry) {
    if (entry.size() != 4) return QString();
    const auto* b = reinterpret_cast<const unsigned char*>(entry.constData());
    // Lowest byte first, whatever the machine's byte order: 10 27 00 00 in hex is 10000 seconds.
    // The bytes are read as unsigned because a negative char would spread its sign over the higher
    // bytes.
    const quint32 value = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    return ProgramVersionFromBuildTime(qint32(value));
}

StepResult LoadStartupResources(const ResourcePack& pack) {
    firstValues.darkMode = tk::IsDarkMode() ? 1 : 0;
    firstValues.appearanceChangeNoticed = 0;
    tk::CreateImage(tk::kScratchImage, 1, 1, 24);
    LoadVersion(pack);
    LoadTranslations(pack);

    // Unpacked once the login window is on screen (StartLoadersBehindLoginWindow).
    if (FindPackEntry(pack, QString::fromLatin1(kDictionaryEntry)) == nullptr)
        return EndStartup(StartupExit::NoDictionary);

    // Read when a pronoun is first guessed (model/first_names.h).
    if (FindPackEntry(pack, QStringLiteral("names.dat")) == nullptr) return EndStartup(StartupExit::NoNames);

    LoadBankSubjects();
    startupResources.customPreviewZoom = 0;
    startupResources.gridPreviewZoom = 0;

    // The missing entry's name becomes the detail of the exit message. Resized copies are set up
    // only once every source slot is known to be filled.
    const QString missing = LoadIconImages(pack);
    if (!missing.isEmpty()) return EndStartup(StartupExit::MissingImage, missing);
    KeepDerivedImages();

    if (!LoadInterfaceFontsAtStartup()) {
        // StartupExit has no reason for fonts, so the exit code is set here instead of by
        // EndStartup. Font messages have already gone out through ShowStartupMessage.
        startupState.exitCode = 1;
        return StepResult::EndProgram;
    }
    return StepResult::Continue;
}

}  // namespace qm
