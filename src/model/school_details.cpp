/*
 * Turns a details reply, or an archive's copy of one, into the school's settings, and writes the
 * settings block, the grade table and the action table back as text. ReadSchoolDetails drives the
 * reading: it starts a fresh record, carries over what KeepAcrossReads names, then sends each
 * member to the block reader, a table reader or the field row that matches its key. The record is
 * built aside and replaces the global at the end, while the grades, actions and list stamps are
 * written in place as their members come. One list of block keys serves both reading and writing.
 */
#include "model/school_details.h"

#include <QHash>
#include <QStringList>

#include "core/date_masks.h"
#include "core/field_table.h"
#include "core/json.h"
#include "core/outside_text.h"
#include "core/preference_file.h"
#include "core/reply_helpers.h"
#include "core/server_text.h"
#include "core/text_utilities.h"
#include "model/records_state.h"
#include "model/settings_state.h"
#include "model/subject_catalogue.h"

namespace qm {

namespace {

// Ends a line in the settings block, in the grade and action texts and in a stored address. An LF
// is no line end here, which is why ReadSchoolSettingsVars takes it out of the keys.
constexpr QChar kCr = u'\r';

// How a settings-block value travels: as it stands, as a number, or as a
// server text value ("D" texts of an archive use the archive's key, "S"
// texts never do).
enum class VarKind { Integer, Plain, TextD, TextS, Font };

// One key of the settings block and the place of its value. `kind` decides which target is valid:
// `integer` for Integer, `text` for Plain, TextD and TextS, `font` (a slot number) for Font.
// Reader and writer use the target without testing it, so a row whose kind and target disagree
// would go through a null member pointer or index slot -1.
struct VarField {
    const char* key;
    VarKind kind;
    qint32 SchoolDetails::*integer = nullptr;
    QString SchoolDetails::*text = nullptr;
    int font = -1;
};

VarField SchoolInt(const char* key, qint32 SchoolDetails::*m) { return {key, VarKind::Integer, m, nullptr, -1}; }
VarField Plain(const char* key, QString SchoolDetails::*m) { return {key, VarKind::Plain, nullptr, m, -1}; }
VarField TextD(const char* key, QString SchoolDetails::*m) { return {key, VarKind::TextD, nullptr, m, -1}; }
VarField TextS(const char* key, QString SchoolDetails::*m) { return {key, VarKind::TextS, nullptr, m, -1}; }

// The block's keys in the order the details upload writes them.
const std::vector<VarField>& VarFields() {
    // Built once, on the first call, and constant from then on: FindVarField keeps pointers to
    // these elements, and a row added later could move them. The order matters to
    // WriteSchoolSettingsVars alone, as reading finds its keys through a hash.
    static const std::vector<VarField> fields = [] {
        using S = SchoolDetails;
        std::vector<VarField> f = {
            SchoolInt("top", &S::top),
            SchoolInt("bottom", &S::bottom),
            SchoolInt("header", &S::header),
            SchoolInt("footer", &S::footer),
            SchoolInt("left", &S::left),
            SchoolInt("right", &S::right),
            SchoolInt("start", &S::start),
            SchoolInt("page0", &S::page0),
            SchoolInt("subbreaks", &S::subbreaks),
            SchoolInt("twospaces", &S::twospaces),
            SchoolInt("translate", &S::translate),
            SchoolInt("dumb", &S::dumb),
            SchoolInt("forcedlimits", &S::forcedlimits),
            SchoolInt("assessment", &S::assessment),
            SchoolInt("studentadd", &S::studentadd),
            SchoolInt("studentedit", &S::studentedit),
            Plain("oheader", &S::oheader),
            Plain("eheader", &S::eheader),
            Plain("ofooter", &S::ofooter),
            Plain("efooter", &S::efooter),
            Plain("fheader", &S::fheader),
            Plain("ffooter", &S::ffooter),
            SchoolInt("boxw", &S::boxw),
            SchoolInt("boxc", &S::boxc),
            SchoolInt("boxb", &S::boxb),
            SchoolInt("boxm", &S::boxm),
            SchoolInt("borderw", &S::borderw),
            SchoolInt("borderd", &S::borderd),
            SchoolInt("borderc", &S::borderc),
            SchoolInt("border0", &S::border0),
            SchoolInt("border1", &S::border1),
            SchoolInt("bullet", &S::bullet),
        };
        // The font rows stand between "bullet" and "smtpserver", slot 0 ("headerf") to slot 22
        // ("signaturef"). A new slot needs an entry at the same index in both SchoolFontKeys and
        // SchoolFontDefaults.
        for (int slot = 0; slot < kSchoolFontSlots; ++slot)
            f.push_back(VarField{SchoolFontKeys()[slot], VarKind::Font, nullptr, nullptr, slot});
        const std::vector<VarField> tail = {
            TextD("smtpserver", &S::smtpserver),
            SchoolInt("smtpport", &S::smtpport),
            SchoolInt("smtpemailhq", &S::smtpemailhq),
            SchoolInt("smtppdf", &S::smtppdf),
            SchoolInt("smtpssl", &S::smtpssl),
            TextD("smtpuser", &S::smtpuser),
            TextD("smtpfrom", &S::smtpfrom),
            TextD("smtpsubject", &S::smtpsubject),
            TextD("smtpcomment", &S::smtpcomment),
            SchoolInt("pupil", &S::pupil),
            SchoolInt("class", &S::class_),
            TextS("lportraits", &S::lportraits),
            TextS("lportraitsosx", &S::lportraitsosx),
            TextS("openaiorg", &S::openaiorg),
            TextS("openaikey", &S::openaikey),
        };
        f.insert(f.end(), tail.begin(), tail.end());
        return f;
    }();
    return fields;
}

const VarField* FindVarField(const QString& key) {
    // Lookup is exact and ReadSchoolSettingsVars lower-cases what it looks up, so the keys in
    // VarFields have to be in lower case.
    static const QHash<QString, const VarField*> byKey = [] {
        QHash<QString, const VarField*> map;
        for (const VarField& field : VarFields()) map.insert(QLatin1String(field.key), &field);
        // Has to follow the loop, as it copies the pointer stored there for "custom0f". Both keys
        // fill slot 12; the alias is not in VarFields, so a written block says "custom0f".
        map.insert(QStringLiteral("customf"), map.value(QStringLiteral("custom0f")));
        return map;
    }();
    return byKey.value(key, nullptr);
}

// The integer a text begins with, cut to 32 bits as the record holds it.
qint32 IntegerOf(const QString& text) { return qint32(quint32(quint64(LeadingInteger(text)))); }

// The index is the action's slot and the text is the prompt itself. kBuiltInAiActions fixes the
// size, so the constant and the list change together: a shorter list would leave null pointers at
// its end.
const char* const kBuiltInActions[kBuiltInAiActions] = {
    "using different words",
    "as if they wrote it about themself",
    "with more enthusiasm",
    "reversing the meaning",
    "reducing the word count",
    "with more feeling",
    "in a more sarcastic style",
    "making each sentence rhyme",
    "in Spanish",
    "as a poem",
    "as a fairy tale",
    "as the plot of a horror movie",
    "in a suspenseful and mysterious style",
    "in the style of a pirate",
    "more formal",
    "less formal",
};

// Values of the legacy contact members, applied once the whole reply is read
// so that member order does not change the result.
struct ContactMembers {
    // Each flag tells a member that came empty from one that did not come, which the text alone
    // cannot show. An empty "address" clears the address kept from the last read; a missing one
    // leaves it.
    bool address = false;
    QString addressText;
    bool address2 = false;
    QString address2Text;
    bool postcode = false;
    QString postcodeText;
    bool name2 = false, telephone2 = false, email2 = false;
    QString name2Text, telephone2Text, email2Text;
};

// Settles which address counts. A non-empty "address" is taken as it is, and "address2" and
// "postcode" are ignored. Otherwise "address2" replaces the address, its backslashes turned into
// line ends, and the postcode follows as the last line: "a\b" with the postcode "c" gives the
// three lines a, b and c.
void ApplyContactMembers(const ContactMembers& c, SchoolDetails& d) {
    if (c.address) d.address = c.addressText;
    const bool ownAddress = c.address && !c.addressText.isEmpty();
    if (!ownAddress) {
        if (c.address2) d.address = QString(c.address2Text).replace(u'\\', kCr);
        // A postcode alone would be appended to the address kept from the
        // last read, growing it on every download; it only completes an
        // address this reply gave.
        if (c.postcode && (c.address || c.address2)) d.address += kCr + c.postcodeText;
    }
    // These fill gaps: a name, telephone or email that is already there, kept from the last read
    // or set by its own member of this reply, wins over the numbered one.
    if (c.name2 && d.name.isEmpty()) d.name = c.name2Text;
    if (c.telephone2 && d.telephone.isEmpty()) d.telephone = c.telephone2Text;
    if (c.email2 && d.email.isEmpty()) d.email = c.email2Text;
}

// A contact member counts as given even when empty.
template <bool ContactMembers::*Given, QString ContactMembers::*Text>
RecordField<ContactMembers> ContactField(const char* name, FieldKind kind = FieldKind::Text) {
    // The two members are template arguments, so the setter needs no capture. It raises the flag
    // together with the text, also for an empty value.
    return {name, kind, nullptr, nullptr, &field_access::Text<ContactMembers, Text>,
            [](ContactMembers& c, const QString& value) {
                c.*Given = true;
                c.*Text = value;
            }};
}

// "address" is the one row of server text here, so it alone takes the archive path in
// ReadDetailsMember; the other five are read as plain text from an archive as well.
const RecordField<ContactMembers> kContactFields[] = {
    ContactField<&ContactMembers::address, &ContactMembers::addressText>("address", FieldKind::ServerText),
    ContactField<&ContactMembers::address2, &ContactMembers::address2Text>("address2"),
    ContactField<&ContactMembers::postcode, &ContactMembers::postcodeText>("postcode"),
    ContactField<&ContactMembers::name2, &ContactMembers::name2Text>("name2"),
    ContactField<&ContactMembers::telephone2, &ContactMembers::telephone2Text>("telephone2"),
    ContactField<&ContactMembers::email2, &ContactMembers::email2Text>("email2"),
};

// These rows write to the global listStamps, and a list the reply does not name keeps its stamp.
// Keys are matched whole, so "reports" and "images" here do not clash with "report" and "image" in
// kDetailsFields.
const RecordField<ListStamps> kStampFields[] = {
    TextField<&ListStamps::usersStamp>("users"),       TextField<&ListStamps::formsStamp>("forms"),
    TextField<&ListStamps::profilesStamp>("profiles"), TextField<&ListStamps::studentsStamp>("students"),
    TextField<&ListStamps::subjectsStamp>("subjects"), TextField<&ListStamps::reportsStamp>("reports"),
    TextField<&ListStamps::imagesStamp>("images"),
};

qint32 ServerDate(const QString& text) {
    return ParseDateTrimmed(workingValues.serverDateMask, text, DateZone::Utc);
}

// A date the service stores as "yyyy-mm-dd hh:ii:ss" in UTC.
template <qint32 SchoolDetails::*Member>
RecordField<SchoolDetails> DateField(const char* name) {
    // Writing and reading share one mask and UTC, so the time zone of the computer plays no part
    // in the stored value.
    return {name, FieldKind::Text, nullptr, nullptr,
            [](const SchoolDetails& d) { return FormatDateMask(workingValues.serverDateMask, d.*Member, DateZone::Utc); },
            [](SchoolDetails& d, const QString& value) { d.*Member = ServerDate(value); }};
}

// The details' own members; the texts are in the service's encoding, and an
// archive's copy of them is under the archive's key.
const RecordField<SchoolDetails> kDetailsFields[] = {
    // The school's name is never enciphered: it reads with the school's key
    // from an archive as well.
    {"name", FieldKind::Text, nullptr, nullptr, [](const SchoolDetails& d) { return EncodeServerText(d.name); },
     [](SchoolDetails& d, const QString& value) { d.name = WithoutControlCharacters(DecodeServerText(value)); }},
    ServerTextField<&SchoolDetails::telephone>("telephone"),
    ServerTextField<&SchoolDetails::website>("website"),
    ServerTextField<&SchoolDetails::email>("email"),
    ServerTextField<&SchoolDetails::alert>("alert"),
    ServerTextField<&SchoolDetails::banks>("banks"),
    // No renamings given keeps the ones held.
    {"vsubjects", FieldKind::ServerText, nullptr, nullptr, &field_access::Text<SchoolDetails, &SchoolDetails::vsubjects>,
     [](SchoolDetails& d, const QString& value) {
         if (!value.isEmpty()) d.vsubjects = value;
     }},
    ServerTextField<&SchoolDetails::gdprname>("gdprname"),
    ServerTextField<&SchoolDetails::gdprdelname>("gdprdelname"),
    DateField<&SchoolDetails::gdprbackup>("gdprbackup"),
    DateField<&SchoolDetails::gdprdate>("gdprdate"),
    DateField<&SchoolDetails::gdprdelete>("gdprdelete"),
    WrappedIntegerField<&SchoolDetails::sessions>("sessions"),
    WrappedIntegerField<&SchoolDetails::report>("report"),
    WrappedIntegerField<&SchoolDetails::headteacher>("headteacher"),
    WrappedIntegerField<&SchoolDetails::deputyhead>("deputyhead"),
    WrappedIntegerField<&SchoolDetails::encrypt>("encrypt"),
    WrappedIntegerField<&SchoolDetails::encrypt2>("encrypt2"),
    WrappedIntegerField<&SchoolDetails::image>("image"),
};

// Reads `value` into the row named `key` (lower-cased); false when no row is.
template <typename Record>
bool ReadDetailsMember(Record& record, FieldRows<Record> rows, const QString& key, const QString& value,
                       bool archiveValues) {
    // The comparison is exact, so row names have to be in lower case. True means that a row had
    // this key, not that its value was usable; ReadSchoolDetails uses it to stop before the next
    // table.
    for (const RecordField<Record>& row : rows) {
        if (key != QLatin1String(row.name)) continue;
        // Server text from an archive is decoded here and given to the row's setter directly.
        // Anything else goes through ReadField with a table of just this row, so the row's kind
        // decides the conversion. A row marked Text, such as "name", therefore does not change its
        // reading for an archive.
        if (archiveValues && row.kind == FieldKind::ServerText) row.setText(record, DecodeStoredField(value));
        else ReadField(record, FieldRows<Record>(&row, 1), key, value);
        return true;
    }
    return false;
}

}  // namespace

const std::array<const char*, kSchoolFontSlots>& SchoolFontKeys() {
    // The index is the SchoolFontSlot value: "custom0f" at 12 is kCustomFont0. Moving an entry
    // without the enum and SchoolFontDefaults would give a font another slot's settings.
    static const std::array<const char*, kSchoolFontSlots> keys = {
        "headerf",  "titlef",   "subtitlef", "pref",     "reportf",  "postf",    "footerf",  "commandf",
        "rulerf",   "gridhf",   "gridtf",    "gradesf",  "custom0f", "custom1f", "custom2f", "custom3f",
        "custom4f", "custom5f", "custom6f",  "custom7f", "custom8f", "custom9f", "signaturef",
    };
    return keys;
}

const std::array<const char*, kSchoolFontSlots>& SchoolFontDefaults() {
    // Same index as SchoolFontKeys, so "Arial,20,b" at 12 belongs to "custom0f". Parts may be
    // empty, as the size is in slot 7, but their commas stay to keep the later parts in place.
    static const std::array<const char*, kSchoolFontSlots> specs = {
        "Arial,10",          "Arial,11,b",  "Arial,10,b",  "Arial,10",   "Arial,10",
        "Arial,10",          "Arial,10",    "Courier New,,b,#a00000",   "Courier New,6,b,#a00000",
        "Arial,9,b",         "Arial,9",     "Arial,8,,#002050",         "Arial,20,b",
        "Arial,18,b",        "Arial,16,b",  "Arial,14,b",  "Arial,12,b", "Arial,10,b",
        "Arial,8,b",         "Arial,24,b",  "Arial,26,b",  "Arial,28,b", "Lucida Handwriting,12,#101040",
    };
    return specs;
}

std::array<SchoolFont, kSchoolFontSlots> SchoolDetails::DefaultFonts() {
    // Runs as the initialiser of SchoolDetails::fonts, so each new record starts with these specs
    // and with colours of 0.
    std::array<SchoolFont, kSchoolFontSlots> fonts{};
    for (int slot = 0; slot < kSchoolFontSlots; ++slot) fonts[slot].spec = QLatin1String(SchoolFontDefaults()[slot]);
    return fonts;
}

std::span<const RecordField<SchoolDetails>> SchoolDetailsFields() { return kDetailsFields; }

// Saves values from being lost when a reply leaves them out. A field missing from this list falls
// back to its initialiser: without a "top" line `top` is 200 again, while without a "smtpport"
// line the port stays as it was. A field added to SchoolDetails needs a decision here.
void KeepAcrossReads(const SchoolDetails& from, SchoolDetails& to) {
    to.name = from.name;
    to.address = from.address;
    to.telephone = from.telephone;
    to.website = from.website;
    to.email = from.email;
    to.sessions = from.sessions;
    to.report = from.report;
    to.headteacher = from.headteacher;
    to.deputyhead = from.deputyhead;
    to.encrypt = from.encrypt;
    to.image = from.image;
    to.smtpfrom = from.smtpfrom;
    to.smtpsubject = from.smtpsubject;
    to.smtpcomment = from.smtpcomment;
    to.smtpserver = from.smtpserver;
    to.smtpport = from.smtpport;
    to.smtppdf = from.smtppdf;
    to.smtpuser = from.smtpuser;
    // None of the key tables above has a row for the password, so this copy is what carries it
    // from one read to the next.
    to.smtppassword = from.smtppassword;
    to.smtpssl = from.smtpssl;
    to.alert = from.alert;
    to.banks = from.banks;
    // The specs are left at the defaults of `to`, or at what the reply then gives. The colours are
    // derived from them, so they have to be computed again after a read to match.
    for (int slot = 0; slot < kSchoolFontSlots; ++slot) to.fonts[slot].colour = from.fonts[slot].colour;
}

void ReadSchoolSettingsVars(const QString& vars, SchoolDetails& details, bool archiveValues) {
    for (QStringView line : QStringView(vars).split(kCr)) {
        // The first "=" divides the line, so a value may hold more of them. Lines without one are
        // skipped, among them the empty piece after the last CR.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        QString key = TrimSpaces(line.left(eq)).toLower();
        // With CR LF line ends the split leaves the LF in front of the next key: LF, "Top = 250"
        // becomes the key "top" and the value "250".
        key.remove(u'\n');
        const VarField* field = FindVarField(key);
        if (field == nullptr) continue;
        const QString value = TrimSpaces(line.mid(eq + 1));
        switch (field->kind) {
        // IntegerOf keeps the low 32 bits instead of limiting the value: "4294967295" is stored as
        // -1.
        case VarKind::Integer: details.*(field->integer) = IntegerOf(value); break;
        case VarKind::Plain: details.*(field->text) = value; break;
        case VarKind::TextD:
            details.*(field->text) = archiveValues ? DecodeStoredField(value) : DecodeServerText(value);
            break;
        case VarKind::TextS: details.*(field->text) = DecodeServerText(value); break;
        case VarKind::Font: details.fonts[field->font].spec = value; break;
        }
    }
}

QString FormatKeyValueLine(QString key, QString value) {
    key.remove(u'=').remove(kCr);
    value.remove(u'=').remove(kCr);
    return key + u'=' + value + kCr;
}

QString WriteSchoolSettingsVars(const SchoolDetails& details) {
    QString out;
    // The whole block is written, values still at their defaults included. TextD and TextS are
    // encoded alike, as the archive's key matters to reading alone.
    for (const VarField& field : VarFields()) {
        QString value;
        switch (field.kind) {
        case VarKind::Integer: value = QString::number(details.*(field.integer)); break;
        case VarKind::Plain: value = details.*(field.text); break;
        case VarKind::TextD:
        case VarKind::TextS: value = EncodeServerText(details.*(field.text)); break;
        case VarKind::Font: value = details.fonts[field.font].spec; break;
        }
        out += FormatKeyValueLine(QLatin1String(field.key), value);
    }
    return out;
}

void ReadGradesText(const QString& text, GradeEntry* grades, int slots) {
    const QStringList lines = text.split(kCr);
    for (int i = 0; i < slots && i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty()) continue;
        GradeEntry& grade = grades[i];
        grade.enabled = line[0] == u'1' ? 1 : 0;
        const QStringView rest = QStringView(line).mid(1);
        // Without an "=" the rest of the line is the text and the name is emptied: "0abc" gives no
        // name and the text "abc".
        const qsizetype eq = rest.indexOf(u'=');
        grade.name = eq < 0 ? QString() : rest.left(eq).toString();
        grade.text = eq < 0 ? rest.toString() : rest.mid(eq + 1).toString();
    }
}

QString WriteGradesText(const GradeEntry* grades, int slots) {
    // Empty slots are written too, as "0=" and CR, because a grade is found again by its line
    // number.
    QString out;
    for (int i = 0; i < slots; ++i) {
        // A CR would shift every later grade, an "=" in the name its options.
        QString name = grades[i].name;
        name.remove(kCr).remove(u'=');
        const QString options = QString(grades[i].text).remove(kCr);
        out += QLatin1String(grades[i].enabled != 0 ? "1" : "0") + name + u'=' + options + kCr;
    }
    return out;
}

bool ReadActionsText(const QString& text, ActionEntry* actions, int slots) {
    const QStringList lines = text.split(kCr);
    bool any = false;
    for (int i = 0; i < slots; ++i) {
        ActionEntry& action = actions[i];
        // A slot past the last line counts as empty and is cleared, so no action of an earlier
        // read stays behind, unlike in ReadGradesText. A line of just "1" is not empty: it counts
        // as given, with an empty prompt.
        const QString line = i < lines.size() ? lines[i] : QString();
        if (line.isEmpty()) {
            action = ActionEntry();
            continue;
        }
        any = true;
        action.enabled = line[0] == u'1' ? 1 : 0;
        action.prompt = line.mid(1);
    }
    return any;
}

QString WriteActionsText(const ActionEntry* actions, int slots) {
    QString out;
    for (int i = 0; i < slots; ++i) {
        const QString prompt = QString(actions[i].prompt).remove(kCr).trimmed();
        // Skipping closes the gaps: actions in slots 0 and 2 are read back into slots 0 and 1.
        if (prompt.isEmpty()) continue;
        out += QLatin1String(actions[i].enabled != 0 ? "1" : "0") + prompt + kCr;
    }
    return out;
}

void SetBuiltInAiActions(ActionEntry* actions, int slots) {
    for (int i = 0; i < slots; ++i)
        actions[i] = i < kBuiltInAiActions ? ActionEntry{1, QLatin1String(kBuiltInActions[i])} : ActionEntry();
}

int ReadSchoolDetails(const JsonValue& json, const QString& cacheFile) {
    // Not an object: nothing changes (a damaged reply keeps the details).
    if (json.type != JsonValue::Object) return 0;
    const bool archiveValues = cacheFile.isEmpty();

    // Filled aside so that schoolDetails keeps its old values until the whole reply is read.
    SchoolDetails next;
    KeepAcrossReads(schoolDetails, next);
    ContactMembers contact;

    for (const auto& member : json.Members()) {
        const QString key = member.first.toLower();
        const QString value = GetJsonMemberText(member);
        if (key == u"variables") {
            ReadSchoolSettingsVars(value, next, archiveValues);
        } else if (key == u"actions") {
            // The table is changed in place, and only when the reply has this member; without it
            // the present actions stay. The text is decoded as a server value for an archive too.
            auto& actions = vocabularyState.aiActions;
            if (!ReadActionsText(DecodeServerText(value), actions.data(), int(actions.size())))
                SetBuiltInAiActions(actions.data(), int(actions.size()));
        } else if (key == u"grades") {
            ReadGradesText(value, vocabularyState.grades.data(), int(vocabularyState.grades.size()));
        } else if (!ReadDetailsMember<SchoolDetails>(next, kDetailsFields, key, value, archiveValues) &&
                   !ReadDetailsMember<ContactMembers>(contact, kContactFields, key, value, archiveValues)) {
            ReadDetailsMember<ListStamps>(listStamps, kStampFields, key, value, archiveValues);
        }
    }
    // Needs the finished loop, since it looks at the name, telephone and email that the reply may
    // give after their numbered forms.
    ApplyContactMembers(contact, next);
    schoolDetails = next;
    // Takes no arguments, so the new record has to be in schoolDetails before this call for its
    // renamings to count.
    ApplyBuiltInSubjectEdits();
    return 1;
}

}  // namespace qm
