#pragma once

// The school's settings as the "getdetails" reply gives them: one record with
// its settings block ("variables"), the grade and AI action tables and the
// change stamps of the other lists. The globals are in app/app_state.h
// (schoolDetails, listStamps, vocabularyState).

#include <QString>
#include <QtGlobal>
#include <array>
#include <span>

namespace qm {

struct JsonValue;
template <typename Record>
struct RecordField;
struct GradeEntry;
struct ActionEntry;

// The school's 23 report fonts, in slot order.
enum SchoolFontSlot : int {
    kHeaderFont,
    kTitleFont,
    kSubtitleFont,
    kPreTextFont,
    kReportFont,
    kPostTextFont,
    kFooterFont,
    kCommandFont,
    kRulerFont,
    kGridHeaderFont,
    kGridTextFont,
    kGradesFont,
    kCustomFont0,  // custom fonts 0 to 9 follow in order
    kSignatureFont = kCustomFont0 + 10,
    kSchoolFontSlots,
};

struct SchoolFont {
    QString spec;        // "name,size,styles,#rrggbb"
    qint32 colour = 0;   // 0xBBGGRR, derived from spec by ComputeFontColours
};

// Key of each font slot in the settings block ("headerf" ... "signaturef").
const std::array<const char*, kSchoolFontSlots>& SchoolFontKeys();
// Spec a slot is reset to on every read.
const std::array<const char*, kSchoolFontSlots>& SchoolFontDefaults();

// Field order and names follow the reply. Lengths in tenths of a millimetre,
// colours 0xBBGGRR, dates seconds since 1970 (-1 = unreadable). The member
// initialisers are the values every ReadSchoolDetails starts from; fields it
// keeps are listed in KeepAcrossReads.
struct SchoolDetails {
    QString name;
    QString address;  // lines separated by CR
    QString telephone;
    QString website;
    QString email;
    qint32 sessions = 0;
    qint32 report = 0;
    qint32 headteacher = 0;
    qint32 deputyhead = 0;
    qint32 encrypt = 0;
    qint32 encrypt2 = 1;
    qint32 assessment = 0;
    qint32 image = 0;
    qint32 studentadd = 0;
    qint32 studentedit = 1;
    QString smtpfrom;
    QString smtpsubject;
    QString smtpcomment;
    QString smtpserver;
    qint32 smtpport = 0;
    qint32 smtpemailhq = 0;
    qint32 smtppdf = 0;
    QString smtpuser;
    QString smtppassword;  // held in memory only: never sent, stored or logged
    qint32 smtpssl = 0;    // 0 none, 1 SSL/TLS, 2 STARTTLS
    QString alert;
    QString banks;  // lines "subject|bank", CR-separated
    qint32 top = 200;
    qint32 bottom = 200;
    qint32 header = 50;
    qint32 footer = 50;
    qint32 left = 100;
    qint32 right = 100;
    qint32 start = 0;
    qint32 page0 = 0;
    QString oheader = QStringLiteral("[r][school]");
    QString eheader = QStringLiteral("[r][school]");
    QString ofooter = QStringLiteral("[forename] [surname][r][pageno,Page ]");
    QString efooter = QStringLiteral("[forename] [surname][r][pageno,Page ]");
    QString fheader;
    QString ffooter;
    QString vsubjects;  // CR-separated "code TAB name TAB bank" renamings of built-in subjects
    qint32 gdprbackup = 0;
    QString gdprname;  // "name|position"
    QString gdprdelname;
    qint32 gdprdate = 0;
    qint32 gdprdelete = 0;
    qint32 subbreaks = 1;
    qint32 twospaces = 1;
    qint32 forcedlimits = 0;
    qint32 boxw = 3;
    qint32 boxc = 0x404040;
    qint32 boxb = 0xFFFFFF;
    qint32 boxm = 20;
    qint32 borderw = 3;
    qint32 borderd = 70;
    qint32 borderc = 0;
    qint32 border0 = 0;
    qint32 border1 = 0;
    qint32 bullet = 14;
    std::array<SchoolFont, kSchoolFontSlots> fonts = DefaultFonts();
    qint32 pupil = 1;
    qint32 class_ = 1;  // key "class"
    qint32 translate = 0;
    qint32 dumb = 0;
    QString lportraits;
    QString lportraitsosx;
    QString openaiorg;
    QString openaikey;  // the school's own AI key: never logged

    static std::array<SchoolFont, kSchoolFontSlots> DefaultFonts();
    void reset() { *this = SchoolDetails(); }
};

// The members of the "getdetails" reply that are the record's own, as
// ReadSchoolDetails takes them (the settings block, the grade and action
// tables, the list stamps and the legacy contact members have rules of their
// own).
std::span<const RecordField<SchoolDetails>> SchoolDetailsFields();

// Copies the fields that a details read keeps (identity, contacts, ids, SMTP,
// alert, banks and the derived font colours) from `from` into `to`.
void KeepAcrossReads(const SchoolDetails& from, SchoolDetails& to);

// ---- the settings block: "key=value" lines, each ended by CR ----
// Reads every known key into `details`; unknown keys are ignored, a later
// line wins, "customf" is "custom0f". Keys are trimmed and lower-cased with
// LF removed; values trimmed of spaces. `archiveValues` reads the texts an
// archive's details carry (the "D" texts) with the archive's key.
void ReadSchoolSettingsVars(const QString& vars, SchoolDetails& details, bool archiveValues = false);
// One line of the block: key, "=", value, CR, with every "=" and CR taken
// out of key and value so that the line splits where it was made.
QString FormatKeyValueLine(QString key, QString value);
// The block as the details upload sends it, keys in their fixed order; "="
// and CR are removed from keys and values.
QString WriteSchoolSettingsVars(const SchoolDetails& details);

// ---- grade and AI action tables ----
inline constexpr int kBuiltInAiActions = 16;
// Fills `grades` from CR-separated lines: "1"/"0", name, "=", options. An
// empty line, or a slot past the text's last line, keeps its entry.
void ReadGradesText(const QString& text, GradeEntry* grades, int slots);
QString WriteGradesText(const GradeEntry* grades, int slots);
// Fills all `slots` from CR-separated "1"/"0"+prompt lines; empty lines clear
// their slot. Returns false when every line was empty (the caller then sets
// the built-in actions).
bool ReadActionsText(const QString& text, ActionEntry* actions, int slots);
// Only actions with a prompt, trimmed, so they close up from slot 0.
QString WriteActionsText(const ActionEntry* actions, int slots);
// Slots 0-15 get the built-in prompts (enabled), the others are cleared.
void SetBuiltInAiActions(ActionEntry* actions, int slots);

// Resets schoolDetails to its read defaults and fills it, the grade and
// action tables and the list change stamps from the members of `json` in
// document order. Texts are decoded as server values, or, with an empty
// `cacheFile` (an archive's details), as archive values. Built-in subjects
// get the school's renamings. Returns 1 when `json` is an object, else 0 and
// nothing changes. The download has already cached the reply; this only reads.
int ReadSchoolDetails(const JsonValue& json, const QString& cacheFile);

// The school's details and the lists' change stamps.
inline SchoolDetails schoolDetails;

}  // namespace qm
