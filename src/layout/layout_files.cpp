/*
 * Turns a layout into a text file of bracketed groups and key lines, and such a file back into a
 * layout on the server. Export splits the profile's section list into records, numbers the
 * subjects they name through exportNumber on the shared subject list, then writes settings,
 * subjects and sections in that order. Import runs over the bytes twice, with the subjects matched
 * or created in between, and uploads the rebuilt section list under the file's layout name. Server
 * calls go through the service object passed in. Import functions return an empty string on
 * success and otherwise the message to show.
 */
#include "layout/layout_files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/credentials.h"
#include "core/field_table.h"
#include "core/preference_file.h"
#include "core/server_text.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/section_editors.h"
#include "model/catalogue_tables.h"
#include "model/record_names.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "net/net_state.h"
#include "sync/other_downloads.h"
#include "sync/record_writes.h"
#include "ui/documents_list.h"
#include "ui/form_lists.h"

namespace qm {

namespace {

// ---------------------------------------------------------------- writing

const QString kUnknown = QStringLiteral("Unknown!");

// The tab and semicolon set off a remark for human readers. The importer passes over it: numbers
// are read from the start of the value, and CodeOf cuts a section type at the semicolon.
QString Labelled(const QString& value, const QString& label) { return value + QStringLiteral("\t; ") + label; }

// The range is tested before the name is looked up, and a type outside it still keeps its number
// in the file: -1 gives "-1\t; Unknown!".
QString TypeLabel(qint32 type) {
    return Labelled(QString::number(type), type >= 0 && type <= kGridSection ? SectionTypeName(type) : kUnknown);
}

// Only borders 0 to 2 have a name to look up; another number is written as it is with the unknown
// label.
QString BorderLabel(qint32 border) {
    return Labelled(QString::number(border), border >= 0 && border <= 2 ? BorderStyleName(border) : kUnknown);
}

// A name or bank stays on its line whatever it holds.
QString OneLine(QString text) {
    // A line break inside a value would end the key line early and leave the rest to be read as a
    // line of its own. A CR LF pair becomes two blanks.
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

// A built-in subject travels under its catalogue name and bank, which every
// school shares, whatever this school has renamed it to.
bool HasCatalogueIdentity(const SubjectRecord& subject) { return subject.id < 0 && !subject.catalogueName.isEmpty(); }

// The pointer leads into the list itself, so it holds only until the list is changed or replaced.
// Null means that no subject has the id, which callers must test.
SubjectRecord* FindSubject(QList<SubjectRecord>& subjects, qint32 id) {
    for (SubjectRecord& subject : subjects)
        if (subject.id == id) return &subject;
    return nullptr;
}

// The subject id a record names, 0 for none.
qint32 RecordSubjectId(const QStringList& fields, bool advanced) {
    // Fields count from 1 here, as in GroupWriter. A record may be shorter than its type allows,
    // because empty fields at its end are dropped, so a field past the end counts as 0.
    auto field = [&](qsizetype n) { return n <= fields.size() ? SectionNumber(fields[n - 1]) : 0; };
    // In the normal form the subject is the second field for each kind that has one. Front pages
    // and breaks have none and give 0.
    if (!advanced) {
        const QString kind = fields.value(0).toLower();
        return kind == u"g" || kind == u"s" || kind == u"<" || kind == u">" ? field(2) : 0;
    }
    // The place of the subject depends on the type: the pre-text and post-text records hold their
    // text third and the subject fourth. These positions must agree with AdvancedRecord and
    // WriteAdvancedSection.
    switch (field(1)) {
    case kTitleSection:
    case kSubHeadingSection:
    case kReportTextSection:
    case kGridSection: return field(3);
    case kPreTextSection:
    case kPostTextSection: return field(4);
    default: return 0;
    }
}

// Collects the key lines of one group.
class GroupWriter {
public:
    // Both arguments are kept by reference, so the file and the field list must outlive the
    // writer; a temporary list would dangle.
    GroupWriter(PreferenceFile& file, const QStringList& fields) : file_(file), fields_(fields) {}

    void Key(const char* key, const QString& value) {
        file_.lines.push_back({PreferenceLine::Key, QLatin1String(key), value});
    }
    // Counts from 1 and gives an empty string past the end, so that short records can be written
    // without a length test at each key.
    QString Field(qsizetype n) const { return n <= fields_.size() ? fields_[n - 1] : QString(); }
    qint32 Number(qsizetype n) const { return SectionNumber(Field(n)); }
    // An empty text gets no key at all. The importer starts every section with empty texts, so the
    // missing key reads back the same.
    void Text(const char* key, qsizetype n) {
        const QString text = DecodeSectionText(Field(n));
        if (!text.isEmpty()) Key(key, text);
    }
    // A 0 is left out because a number the file does not mention is read back as 0.
    void NumberIfSet(const char* key, qsizetype n) {
        if (Number(n) != 0) Key(key, QString::number(Number(n)));
    }
    void NumberAlways(const char* key, qsizetype n) { Key(key, QString::number(Number(n))); }
    // Writes the number the subject has within this file, not the school's id, which means nothing
    // elsewhere. LayoutFileBytes must have numbered the subjects first. An id the list does not
    // hold is written as 0, which the importer turns into subject id 0.
    void Subject(qsizetype n) {
        const qint32 id = Number(n);
        const SubjectRecord* subject = FindSubject(schoolRecords.subjectList, id);
        const QString label =
            subject && HasCatalogueIdentity(*subject) ? subject->catalogueName : GetMarkedSubjectName(id);
        Key("Subject", Labelled(QString::number(subject ? subject->exportNumber : 0), label));
    }

private:
    PreferenceFile& file_;
    const QStringList& fields_;
};

// The field numbers are the positions in which NormalRecord joins the same values, so a change to
// one needs the same change in the other. A kind not listed here leaves its group without keys.
void WriteNormalSection(GroupWriter& group) {
    const QString kind = group.Field(1).toLower();
    if (kind == u"f") {
        group.Key("Type", QStringLiteral("F\t; Front Page"));
        group.Text("Text", 2);
        group.NumberIfSet("Height", 3);
        group.NumberAlways("Break", 4);
    } else if (kind == u"g") {
        // A grid record keeps its text third, the height fourth and the grid settings fifth, while
        // the keys go out with the grid ahead of the height. The importer finds them by name, so
        // key order within a section does not matter.
        group.Key("Type", Labelled(QStringLiteral("G"), SectionTypeName(kGridSection)));
        group.Text("Text", 3);
        group.Text("Grid", 5);
        group.NumberAlways("Height", 4);
        group.Subject(2);
    } else if (kind == u"s") {
        group.Key("Type", QStringLiteral("S\t; Subject"));
        group.Text("PreText", 3);
        group.Text("Text", 4);
        group.Text("PostText", 5);
        group.NumberIfSet("MinHeight", 6);
        group.NumberIfSet("MaxHeight", 7);
        group.NumberIfSet("MinWords", 8);
        group.NumberIfSet("MaxWords", 9);
        group.Subject(2);
    } else if (kind == u"b") {
        group.Key("Type", QStringLiteral("B\t; Break"));
    } else if (kind == u"<" || kind == u">") {
        group.Key("Type", Labelled(kind, SectionTypeName(kind == u"<" ? kPreTextSection : kPostTextSection)));
        group.Text("Text", 3);
        group.Subject(2);
    }
}

// The counterpart of AdvancedRecord: the field numbers here are the positions in which that method
// joins the values.
void WriteAdvancedSection(GroupWriter& group) {
    const qint32 type = group.Number(1);
    group.Key("Type", TypeLabel(type));
    // For a type outside the known range the meaning of the other fields is not known, so only the
    // type line is written.
    if (type < 0 || type > kGridSection) return;
    // These three types consist of the type number alone, so their records have no second field to
    // take a border from.
    if (type != kHeaderSection && type != kFooterSection && type != kPageGapSection)
        group.Key("Border", BorderLabel(group.Number(2)));
    switch (type) {
    case kTitleSection:
    case kSubHeadingSection: group.Subject(3); break;
    case kReportTextSection:
        group.Text("Text", 6);
        group.NumberIfSet("MinHeight", 4);
        group.NumberIfSet("MaxHeight", 5);
        group.NumberIfSet("MinWords", 7);
        group.NumberIfSet("MaxWords", 8);
        group.Subject(3);
        break;
    case kPreTextSection:
    case kPostTextSection:
        group.Text("Text", 3);
        group.Subject(4);
        break;
    case kCustomSurfaceSection:
        group.Text("Text", 4);
        group.NumberIfSet("Height", 3);
        break;
    case kGridSection:
        group.Text("Grid", 5);
        group.Text("Text", 6);
        group.NumberAlways("Height", 4);
        group.Subject(3);
        break;
    // The types that end up here carry nothing beyond the type and, where they have one, the
    // border already written.
    default: break;
    }
}

// The group heading carries exportNumber, the same number the Subject keys of the sections refer
// to.
void WriteSubjectGroup(PreferenceFile& file, const SubjectRecord& subject) {
    file.lines.push_back({PreferenceLine::Group, QStringLiteral("Subject") + QString::number(subject.exportNumber), {}});
    auto key = [&](const char* name, const QString& value) {
        file.lines.push_back({PreferenceLine::Key, QLatin1String(name), OneLine(value)});
    };
    const bool builtIn = HasCatalogueIdentity(subject);
    const QString& listed = builtIn ? subject.catalogueName : subject.name;
    const QString& bank = builtIn ? subject.catalogueBank : subject.bank;
    // One leading exclamation mark, which marks a hidden subject, is dropped, so "!Pottery"
    // travels as "Pottery".
    const QString name = listed.startsWith(u'!') ? listed.mid(1) : listed;
    if (!name.isEmpty()) key("Name", name);
    // A bank equal to the name is left out, since the importer lets the name stand in for a bank
    // that is not given. The comparison uses the name after its mark was dropped.
    if (bank != name) key("Bank", bank);
    // Country and language are written only for a bank whose first nine characters are
    // "languages", in any case. A language equal to the name is left out because the name stands
    // in for it too on import.
    if (bank.left(9).toLower() == u"languages") {
        if (!subject.country.isEmpty()) key("Country", subject.country);
        if (!subject.language.isEmpty() && subject.language != name) key("Language", subject.language);
    }
}

// ---------------------------------------------------------------- reading

struct FileSettings {
    // The numbers stay 64 bits wide as read. The subject count is limited before it sizes or
    // indexes the table, and the form and orientation are narrowed only when the profile is built.
    qint64 advanced = 0;
    qint64 orientation = 0;
    qint64 border = 0;
    qint64 subjectCount = 0;
    QString name;
};

struct FileSubject {
    QString name;
    QString bank;
    QString language;
    QString country;
    // The school's id of the subject, 0 until MatchSubjects finds one. It is set between the two
    // passes and read in the second.
    qint32 id = 0;
    bool bankGiven = false;  // a Bank line, not the name standing in for one
};

// Holds the keys of both forms and of all section types together. Which of them reach the record
// is decided by the type when the section is closed, so a key that does not belong to the type has
// no effect.
struct CollectedSection {
    // Kept as text because it is a letter in the normal form and a number in the advanced one.
    QString type;
    QString text;
    QString preText;
    QString postText;
    QString grid;
    qint64 height = 0;
    qint64 minHeight = 0;
    qint64 maxHeight = 0;
    qint64 minWords = 0;
    qint64 maxWords = 0;
    qint64 pageBreak = 0;
    qint64 border = 0;
    qint64 subject = 0;
    qint64 advanced = 0;  // the form the section was read in
};

enum class GroupKind { None, Settings, Subject, Section };

// The part of a value before its comment, tabs trimmed.
QString CodeOf(const QString& value) {
    // For "F\t; Front Page" the cut at the semicolon leaves "F\t", and trimming the tab leaves
    // "F", which NormalRecord can compare as a whole.
    QString code = value.left(value.indexOf(u';') < 0 ? value.size() : value.indexOf(u';'));
    qsizetype start = 0;
    qsizetype end = code.size();
    while (start < end && code[start] == u'\t') ++start;
    while (end > start && code[end - 1] == u'\t') --end;
    return code.mid(start, end - start);
}

QString Normalised(const QString& text) { return TrimSpaces(text).toLower(); }

// The keys of each group, as the writer spells them. A number is the one its
// value begins with, so a comment after it ("2\t; Round") is passed over.
const RecordField<FileSettings> kSettingsKeys[] = {
    IntegerField<&FileSettings::advanced>("Advanced"),
    IntegerField<&FileSettings::orientation>("Orientation"),
    IntegerField<&FileSettings::border>("Border"),
    TextField<&FileSettings::name>("Name"),
    IntegerField<&FileSettings::subjectCount>("NoSubjects"),
};

const RecordField<FileSubject> kSubjectKeys[] = {
    // The name stands in for a bank and a language the group has not given.
    {"Name", FieldKind::Text, nullptr, nullptr, &field_access::Text<FileSubject, &FileSubject::name>,
     [](FileSubject& entry, const QString& value) {
         entry.name = value;
         // The name fills only what is still empty, so a Bank or Language line keeps its value
         // whether it comes before or after the Name line.
         if (entry.bank.isEmpty()) entry.bank = value;
         if (entry.language.isEmpty()) entry.language = value;
     }},
    {"Bank", FieldKind::Text, nullptr, nullptr, &field_access::Text<FileSubject, &FileSubject::bank>,
     [](FileSubject& entry, const QString& value) {
         entry.bank = value;
         entry.bankGiven = true;
     }},
    TextField<&FileSubject::language>("Language"),
    TextField<&FileSubject::country>("Country"),
};

const RecordField<CollectedSection> kSectionKeys[] = {
    {"Type", FieldKind::Text, nullptr, nullptr, &field_access::Text<CollectedSection, &CollectedSection::type>,
     [](CollectedSection& s, const QString& value) { s.type = CodeOf(value); }},
    TextField<&CollectedSection::text>("Text"),
    TextField<&CollectedSection::preText>("PreText"),
    TextField<&CollectedSection::postText>("PostText"),
    TextField<&CollectedSection::grid>("Grid"),
    IntegerField<&CollectedSection::height>("Height"),
    IntegerField<&CollectedSection::minHeight>("MinHeight"),
    IntegerField<&CollectedSection::maxHeight>("MaxHeight"),
    IntegerField<&CollectedSection::minWords>("MinWords"),
    IntegerField<&CollectedSection::maxWords>("MaxWords"),
    IntegerField<&CollectedSection::pageBreak>("Break"),
    IntegerField<&CollectedSection::border>("Border"),
    IntegerField<&CollectedSection::subject>("Subject"),
};

// The file is read twice, line by line from its bytes: first for its
// settings and subjects, which are resolved (and the missing ones created)
// once the whole file is read, then for its sections, each turned into its
// record with its subject's id at once. So no section is kept, and the
// reader holds the file's bytes, one line and the section list it builds.
class LayoutFileImport {
public:
    // The table gets one entry more than its capacity because file numbers start at 1 and index it
    // directly.
    explicit LayoutFileImport(LayoutImportService& service) : service_(service), subjects_(kInitialCapacity + 1) {}

    QString Run(QByteArray bytes);

private:
    static constexpr qint32 kInitialCapacity = 50;
    enum class Pass { Subjects, Sections };

    void ReadLines(const QByteArray& bytes, Pass pass);
    void HandleLine(const QString& line);
    // Called with the group being left, not the one being entered.
    void FinishGroup(GroupKind kind);
    void HandleKey(const QString& key, const QString& value);
    void HandleSettingsKey(const QString& key, const QString& value);
    void HandleSubjectKey(const QString& key, const QString& value);
    void HandleSectionKey(const QString& key, const QString& value);
    void CloseSection();
    static QString SectionRecord(const CollectedSection& s, qint32 id);
    static QString NormalRecord(const CollectedSection& s, qint32 id);
    static QString AdvancedRecord(const CollectedSection& s, qint32 id);
    qint32 SubjectId(qint64 number) const;
    void ResolveSubjects();
    bool MatchSubjects(qint32 count);
    // Gives an empty string on success, otherwise the message for the user.
    QString Upload();

    // The highest subject number the table can hold: 51 entries give 50.
    qint32 Capacity() const { return qint32(subjects_.size()) - 1; }

    // Kept by reference, so the service must outlive the import.
    LayoutImportService& service_;
    Pass pass_ = Pass::Subjects;
    FileSettings settings_;
    // The section list being built. In the normal form its first character is the border and the
    // first record follows directly.
    QString list_;
    qint64 sectionCount_ = 0;  // sections that make a record since the last settings
    std::vector<FileSubject> subjects_;  // by number; entry 0 unused
    GroupKind group_ = GroupKind::None;
    // The number in the latest heading, whereas sectionNumber_ belongs to the section being
    // collected. When a key arrives and the two differ, the collected section is complete.
    qint64 groupNumber_ = 0;
    // The kind of group the last content line belonged to. It lags behind group_ from a heading
    // until the first content line after it, and that difference triggers FinishGroup.
    GroupKind lastHandled_ = GroupKind::None;
    CollectedSection section_;
    qint64 sectionNumber_ = 0;
};

// True when "[settings]" stands anywhere in the bytes, in any case.
bool HasSettingsGroup(const QByteArray& bytes) {
    static constexpr char kGroup[] = "[settings]";
    constexpr qsizetype kLength = sizeof kGroup - 1;
    // The length test in the loop condition keeps the comparison from reading past the end when a
    // bracket stands in the last nine bytes.
    for (qsizetype at = bytes.indexOf('['); at >= 0 && at + kLength <= bytes.size(); at = bytes.indexOf('[', at + 1))
        if (qstrnicmp(bytes.constData() + at, kGroup, kLength) == 0) return true;
    return false;
}

QString LayoutFileImport::Run(QByteArray bytes) {
    // Cleared first, so that after a failed import no earlier layout's name is left behind.
    layoutFiles.lastImportedLayoutName.clear();
    if (!HasSettingsGroup(bytes)) return QStringLiteral("Not a valid layout file!");
    ReadLines(bytes, Pass::Subjects);
    // Tested before the subjects are resolved, so a file that yields no section creates no
    // subjects on the server.
    if (sectionCount_ == 0) return QStringLiteral("No layout sections to import!");
    ResolveSubjects();
    // The list is at most the file's texts in Base64 and its numbers: made at
    // that size once, not grown by copies. Pages never written stay untouched.
    list_.reserve(bytes.size() / 3 * 4 + 64);
    ReadLines(bytes, Pass::Sections);
    // The bytes are no longer needed, and dropping them here keeps them from being held throughout
    // the upload.
    bytes = QByteArray();
    while (list_.startsWith(u':')) list_.remove(0, 1);
    while (list_.endsWith(u':')) list_.chop(1);
    // Each record was added with a colon after it, so the last one had to go: border 1 and two
    // breaks make "1B:B:" and are sent as "1B:B".
    return Upload();
}

// Resets everything a pass builds except subjects_, whose entries and ids must last from the first
// pass into the second.
void LayoutFileImport::ReadLines(const QByteArray& bytes, Pass pass) {
    pass_ = pass;
    settings_ = FileSettings();
    // Emptied by resizing rather than clearing, because clearing would give up the room Run has
    // reserved for the second pass.
    list_.resize(0);
    sectionCount_ = 0;
    group_ = lastHandled_ = GroupKind::None;
    groupNumber_ = sectionNumber_ = 0;
    section_ = CollectedSection();
    const char* const data = bytes.constData();
    const qsizetype size = bytes.size();
    // A UTF-8 byte order mark takes three bytes and is not part of the first line.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
        // A line ends at either CR or LF, so a CR LF pair yields an empty line in between, which
        // is passed over here.
        if (end > start) HandleLine(QString::fromUtf8(data + start, end - start));
        start = end + 1;
    }
    // The closing group finishes the last real one; its type adds nothing.
    HandleLine(QStringLiteral("[Section0]"));
    // A heading by itself finishes nothing. Only this key line lets HandleLine and
    // HandleSectionKey notice the change of group or number and close the section before it.
    HandleLine(QStringLiteral("Type=*"));
}

void LayoutFileImport::HandleLine(const QString& line) {
    // The folded copy serves to recognise headings and comments. Keys and values are taken from
    // the line itself, so a value keeps its case and its blanks at the end.
    const QString t = Normalised(line);
    if (t.isEmpty()) return;
    // "[subject" and "[section" are both eight characters long, so for "[section12]" the text from
    // there is "12]", and the part before the bracket gives 12.
    const auto groupNumber = [&] { return LeadingInteger(t.mid(8).section(u']', 0, 0)); };
    if (t == u"[settings]") {
        group_ = GroupKind::Settings;
        return;
    }
    if (t.startsWith(u"[subject")) {
        group_ = GroupKind::Subject;
        groupNumber_ = groupNumber();
        return;
    }
    if (t.startsWith(u"[section")) {
        group_ = GroupKind::Section;
        groupNumber_ = groupNumber();
        return;
    }
    // Comes before the comment and key tests, so any line that is neither blank nor a heading
    // finishes the previous group. Between two section groups the kind stays the same, and the
    // change of number in HandleSectionKey closes the first.
    if (group_ != lastHandled_) {
        FinishGroup(lastHandled_);
        lastHandled_ = group_;
    }
    if (t.startsWith(u';')) return;
    // The first equals sign splits the line, so the value may contain more of them.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return;
    QString value = line.mid(equals + 1);
    // Only one blank after the equals sign is dropped; further ones belong to the value.
    if (value.startsWith(u' ')) value.remove(0, 1);
    HandleKey(TrimSpaces(QStringView(line).left(equals)).toLower(), value);
}

void LayoutFileImport::FinishGroup(GroupKind kind) {
    if (kind == GroupKind::Settings) {
        // Sections read before the settings are dropped with their list.
        list_.resize(0);  // keeps its room
        // A normal list starts with its border, and only one character is kept because
        // LayoutFileBytes takes exactly the first character back off as the border.
        if (settings_.advanced == 0) list_ += QString::number(settings_.border).left(1);
        sectionCount_ = 0;
        section_ = CollectedSection();
        sectionNumber_ = 0;
    } else if (kind == GroupKind::Section) {
        CloseSection();
        // With -1 here, a section group that comes after another kind of group starts a new
        // section even when it repeats the last number.
        sectionNumber_ = -1;
    }
}

void LayoutFileImport::HandleKey(const QString& key, const QString& value) {
    switch (group_) {
    case GroupKind::Settings: HandleSettingsKey(key, value); break;
    case GroupKind::Subject: HandleSubjectKey(key, value); break;
    case GroupKind::Section: HandleSectionKey(key, value); break;
    // Keys before the first heading belong to nothing and are dropped.
    case GroupKind::None: break;
    }
}

void LayoutFileImport::HandleSettingsKey(const QString& key, const QString& value) {
    ReadField(settings_, kSettingsKeys, key, value);
    // A crafted count never sizes the table beyond the limit.
    const qint64 wanted = std::min<qint64>(settings_.subjectCount, kLayoutFileSubjectLimit);
    // The table only grows, so subjects already stored keep their places whatever a later count
    // says.
    if (wanted > Capacity()) subjects_.resize(size_t(wanted) + 1);
}

void LayoutFileImport::HandleSubjectKey(const QString& key, const QString& value) {
    // The second pass skips subject groups because their entries are already resolved. Numbers
    // outside the table are ignored, so a subject numbered above 50 is kept only if a NoSubjects
    // line before it has enlarged the table.
    if (pass_ != Pass::Subjects || groupNumber_ < 1 || groupNumber_ > Capacity()) return;
    ReadField(subjects_[size_t(groupNumber_)], kSubjectKeys, key, value);
}

// Keys gather in section_ as long as the number stays the same. The first key under another number
// closes the section before it.
void LayoutFileImport::HandleSectionKey(const QString& key, const QString& value) {
    if (groupNumber_ != sectionNumber_) {
        CloseSection();
        sectionNumber_ = groupNumber_;
    }
    ReadField(section_, kSectionKeys, key, value);
}

// Trailing empty fields disappear with the commas at the ends.
QString Joined(std::initializer_list<QString> fields) {
    // Empty fields in the middle keep their commas, since every field is found by its position. A
    // pre-text without text for subject 5 shrinks from "<,5," to "<,5", while a zero is written as
    // "0" and stays.
    QString record = QStringList(fields).join(u',');
    while (record.startsWith(u',')) record.remove(0, 1);
    while (record.endsWith(u',')) record.chop(1);
    return record;
}

QString NumberText(qint64 number) { return QString::number(number); }

QString LayoutFileImport::SectionRecord(const CollectedSection& s, qint32 id) {
    return s.advanced == 0 ? NormalRecord(s, id) : AdvancedRecord(s, id);
}

// Gives an empty string for a type that is not known, which CloseSection takes as no section. The
// order of the fields must match the positions used by WriteNormalSection and RecordSubjectId.
QString LayoutFileImport::NormalRecord(const CollectedSection& s, qint32 id) {
    const QString kind = s.type.toUpper();
    const QString subject = NumberText(id);
    if (kind == u"B") return QStringLiteral("B");
    if (kind == u"F")
        return Joined({kind, EncodeImportedLayoutText(s.text), NumberText(s.height), NumberText(s.pageBreak)});
    if (kind == u"G")
        return Joined({kind, subject, EncodeImportedLayoutText(s.text), NumberText(s.height),
                       EncodeImportedLayoutText(s.grid)});
    if (kind == u"S")
        return Joined({kind, subject, EncodeImportedLayoutText(s.preText), EncodeImportedLayoutText(s.text),
                       EncodeImportedLayoutText(s.postText), NumberText(s.minHeight), NumberText(s.maxHeight),
                       NumberText(s.minWords), NumberText(s.maxWords)});
    if (kind == u"<" || kind == u">") return Joined({kind, subject, EncodeImportedLayoutText(s.text)});
    return QString();
}

// The order of fields differs from type to type: report text has its heights before the text, and
// a grid has its settings before its text. LayoutFileBytes relies on the same positions when it
// writes the layout out again.
QString LayoutFileImport::AdvancedRecord(const CollectedSection& s, qint32 id) {
    const qint64 type = LeadingInteger(s.type);
    const QString t = NumberText(type);
    const QString border = NumberText(s.border);
    const QString subject = NumberText(id);
    switch (type) {
    case kHeaderSection:
    case kFooterSection:
    case kPageGapSection: return t;
    case kSubjectStartSection:
    case kBlankLineSection:
    case kSubjectEndSection: return Joined({t, border});
    case kTitleSection:
    case kSubHeadingSection: return Joined({t, border, subject});
    case kReportTextSection:
        return Joined({t, border, subject, NumberText(s.minHeight), NumberText(s.maxHeight),
                       EncodeImportedLayoutText(s.text), NumberText(s.minWords), NumberText(s.maxWords)});
    case kPreTextSection:
    case kPostTextSection: return Joined({t, border, EncodeImportedLayoutText(s.text), subject});
    case kCustomSurfaceSection: return Joined({t, border, NumberText(s.height), EncodeImportedLayoutText(s.text)});
    case kGridSection:
        return Joined({t, border, subject, NumberText(s.height), EncodeImportedLayoutText(s.grid),
                       EncodeImportedLayoutText(s.text)});
    default: return QString();
    }
}

qint32 LayoutFileImport::SubjectId(qint64 number) const {
    // A number outside the table gives 0, and so does an entry whose subject was not found.
    return number >= 1 && number <= Capacity() ? subjects_[size_t(number)].id : 0;
}

// A section that makes no record whatever its subject is left out.
void LayoutFileImport::CloseSection() {
    // Set before a record is built, because SectionRecord chooses between the two forms by the
    // section's own copy.
    section_.advanced = settings_.advanced;
    if (!section_.type.isEmpty() && section_.type != u"*") {
        if (pass_ == Pass::Subjects) {
            // The subject ids are not known in this pass. Zero will do, since whether a record
            // comes out empty depends on the type alone.
            if (!SectionRecord(section_, 0).isEmpty()) ++sectionCount_;
        } else if (const QString record = SectionRecord(section_, SubjectId(section_.subject)); !record.isEmpty()) {
            list_ += record;
            list_ += u':';
        }
    }
    // Starts the next section from defaults, otherwise a key it does not give would carry over
    // from this one.
    section_ = CollectedSection();
}

// A subject's name (or bank) as one key, as the school's records compare
// names: the hidden marks before it and the blanks around left out, case and
// composed accents aside, so that "Pottery", "pottery", "!Pottery",
// "! Pottery" and "Pottery " are one subject. A missing subject is created
// once per name, so a Bank line (or its absence) never makes a second one.
QString SubjectKey(const QString& name) {
    const QString trimmed = TrimSpaces(name);
    qsizetype marks = 0;
    while (marks < trimmed.size() && trimmed[marks] == u'!') ++marks;
    return RecordNameKey(TrimSpaces(trimmed.mid(marks)));
}

// True when every entry found its subject. The school's subjects are keyed
// once, so that a file of many subjects costs no more than one pass of each.
bool LayoutFileImport::MatchSubjects(qint32 count) {
    // The first subject of each key in list order wins. A name and bank the
    // school has exactly come first: built-in subjects share names across
    // banks. Then the name alone, as the records know a subject.
    QHash<QString, qint32> catalogueBanked, listedBanked, catalogueNames, listedNames;
    const auto keep = [](QHash<QString, qint32>& keys, const QString& k, qint32 id) {
        // Inserting into the hash replaces an existing value, so the test is what lets the first
        // subject in the list win.
        if (!keys.contains(k)) keys.insert(k, id);
    };
    const auto banked = [](const QString& name, const QString& bank) {
        // The null character keeps name and bank apart; without it "ab" with "c" and "a" with "bc"
        // would share a key.
        return SubjectKey(name) + QChar(0) + SubjectKey(bank);
    };
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (HasCatalogueIdentity(subject)) {
            keep(catalogueBanked, banked(subject.catalogueName, subject.catalogueBank), subject.id);
            keep(catalogueNames, SubjectKey(subject.catalogueName), subject.id);
        }
        // A hidden subject's mark is left out on both sides, as the list shows it.
        keep(listedBanked, banked(subject.name, subject.bank), subject.id);
        keep(listedNames, SubjectKey(subject.name), subject.id);
    }
    bool all = true;
    for (qint32 n = 1; n <= count; ++n) {
        FileSubject& entry = subjects_[size_t(n)];
        // On the second call, after the download, entries already matched keep their id. Unnamed
        // entries are passed over and do not count as missing.
        if (entry.id != 0 || entry.name.isEmpty()) continue;
        const QString exact = banked(entry.name, entry.bank);
        const QString name = SubjectKey(entry.name);
        // Each lookup runs only while the id is still 0, so the order is the priority: catalogue
        // name with bank, listed name with bank, then the catalogue name alone, then the listed
        // name alone.
        for (const auto* keys : {&catalogueBanked, &listedBanked})
            if (entry.id == 0) entry.id = keys->value(exact, 0);
        for (const auto* keys : {&catalogueNames, &listedNames})
            if (entry.id == 0) entry.id = keys->value(name, 0);
        if (entry.id == 0) all = false;
    }
    return all;
}

void LayoutFileImport::ResolveSubjects() {
    // The count may be negative or larger than the table, so it is clamped before it serves as the
    // upper index in the loops.
    const qint32 count = qint32(std::clamp<qint64>(settings_.subjectCount, 0, Capacity()));
    if (count == 0 || MatchSubjects(count)) return;
    ScopedTransferProgress progress(QStringLiteral("Adding subjects"), count);
    // Entries that name one missing subject create it once, as the first of
    // them spells it, in the first bank any of them gives.
    QHash<QString, const FileSubject*> givenBank;
    // Runs downwards because a later insert replaces an earlier one. If entries 3 and 7 both give
    // a bank for one name, 7 goes in first and 3 takes its place. The stored pointers hold because
    // the table is not resized in this method.
    for (qint32 n = count; n >= 1; --n) {
        const FileSubject& entry = subjects_[size_t(n)];
        if (entry.id == 0 && entry.bankGiven && !entry.name.isEmpty()) givenBank.insert(SubjectKey(entry.name), &entry);
    }
    QSet<QString> created;
    for (qint32 n = 1; n <= count; ++n) {
        FileSubject& entry = subjects_[size_t(n)];
        // A number the file never filled names no subject to create.
        if (entry.name.isEmpty()) continue;
        progress.Show(QStringLiteral("Adding ") + entry.name);
        if (entry.id != 0) continue;
        const QString key = SubjectKey(entry.name);
        if (created.contains(key)) continue;
        created.insert(key);
        // When no entry of that name gives a bank, the entry itself is used, and its bank is then
        // the name standing in.
        const FileSubject& banked = *givenBank.value(key, &entry);
        QString bank = TrimSpaces(banked.bank);
        // A plain languages bank gets its language and country added after commas: "Languages"
        // with French and France becomes "Languages,French,France".
        if (bank.toLower() == u"languages")
            bank += u',' + banked.language + u',' + banked.country;
        service_.UploadNewSubject(TrimSpaces(entry.name), bank);
    }
    progress.Hide();
    progress.Show(QStringLiteral("Downloading latest subjects list"));
    // The new subjects' ids reach the import through the shared list, so the download has to come
    // before the second matching.
    service_.DownloadSubjects();
    progress.Hide();
    FillSubjectsList();
    // Finds the ids of the subjects just added. An entry that still has no match keeps id 0, and
    // its sections are written with that.
    MatchSubjects(count);
}

// A layout whose name matches one of the school's, case and outer blanks aside, is updated under
// its existing id; otherwise a new one is added.
QString LayoutFileImport::Upload() {
    const QString wanted = Normalised(settings_.name);
    // Points into the shared profile list, so it is used only before DownloadProfiles runs.
    const ProfileRecord* existing = nullptr;
    for (const ProfileRecord& profile : schoolRecords.profileList) {
        if (Normalised(profile.name) == wanted) {
            existing = &profile;
            break;
        }
    }
    const QString sent = KeepLayoutNameChars(TrimSpaces(settings_.name));
    const RequestResult done =
        existing ? service_.UploadChangedProfile(existing->id, sent, list_, settings_.advanced, settings_.orientation)
                 : service_.UploadNewProfile(sent, list_, settings_.advanced, settings_.orientation);
    // Returning here leaves the lists as they were and lastImportedLayoutName empty, as Run set
    // it.
    if (!done) {
        const QString failure =
            existing ? QStringLiteral("Unable to update layout.") : QStringLiteral("Unable to add layout.");
        const QString& reason = done.reason;
        return reason.isEmpty() ? failure : failure + QStringLiteral("\r\r") + reason;
    }
    // The name as it was sent, which can differ from the one in the file once KeepLayoutNameChars
    // has been applied.
    layoutFiles.lastImportedLayoutName = sent;
    {
        // The inner block ends the progress display before the lists are filled again.
        const ScopedTransferProgress progress(QStringLiteral("Downloading latest layouts list"));
        service_.DownloadProfiles();
    }
    FillLayoutsList();
    FillFormsList();
    FillDocumentsList();
    return QString();
}

}  // namespace

// ---------------------------------------------------------------- service

ServiceLayoutImport::ServiceLayoutImport(const QString& accountCode, const Credentials& credentials)
    : accountCode_(accountCode), credentials_(credentials) {}

RequestResult ServiceLayoutImport::UploadNewSubject(const QString& name, const QString& bank) {
    // The qualifier is needed: inside this method the plain name would find the member itself, not
    // the free function. The same holds for the methods below.
    return qm::UploadNewSubject(credentials_, name, bank, 0);
}

RequestResult ServiceLayoutImport::UploadNewProfile(const QString& name, const QString& sectionList,
                                                    qint64 advanced, qint64 orientation) {
    ProfileRecord profile;
    profile.name = name;
    profile.sectionlist = sectionList;
    profile.advanced = qint32(advanced);
    profile.orientation = qint32(orientation);
    return qm::UploadNewProfile(credentials_, profile, 0);
}

RequestResult ServiceLayoutImport::UploadChangedProfile(qint32 profileId, const QString& name,
                                                        const QString& sectionList, qint64 advanced,
                                                        qint64 orientation) {
    ProfileRecord profile;
    // The id tells which stored profile is changed; the method for a new one leaves it unset.
    profile.id = profileId;
    profile.name = name;
    profile.sectionlist = sectionList;
    profile.advanced = qint32(advanced);
    profile.orientation = qint32(orientation);
    return qm::UploadChangedProfile(credentials_, profile, 0);
}

void ServiceLayoutImport::DownloadSubjects() {
    qm::DownloadSubjects(accountCode_, credentials_, kTransferStatusBar, 1);
}

void ServiceLayoutImport::DownloadProfiles() {
    qm::DownloadProfiles(accountCode_, credentials_, kTransferStatusBar, 1);
}

// ---------------------------------------------------------------- entry points

QString EncodeImportedLayoutText(const QString& text) {
    if (text.isEmpty()) return QString();
    // A value in the file has to fit on one line, so line breaks inside a text are spelled as
    // characters: the plus-minus sign stands for LF and the section sign for CR. They are turned
    // back before encoding.
    QString plain = text;
    plain.replace(QChar(0x00B1), u'\n').replace(QChar(0x00A7), u'\r');
    return EncodeServerText(plain);
}

QString ImportLayoutFile(const QString& text, LayoutImportService& service) {
    // The reader works on bytes, so text already in memory is converted to the UTF-8 it expects.
    return ImportLayoutFileBytes(text.toUtf8(), service);
}

QString ImportLayoutFileBytes(QByteArray bytes, LayoutImportService& service) {
    LayoutFileImport import(service);
    // Moved on rather than copied, so that Run can really release the bytes before the upload.
    return import.Run(std::move(bytes));
}

QString ImportLayoutFile(const QString& text, const QString& accountCode, const Credentials& credentials, int frontPage) {
    Q_UNUSED(frontPage);
    ServiceLayoutImport service(accountCode, credentials);
    return ImportLayoutFile(text, service);
}

QString LoadLayoutFile(const QString& path, LayoutImportService& service) {
    const QFileInfo info(path);
    // A missing file and one of zero length give the same message.
    if (!info.exists() || info.size() <= 0) return QStringLiteral("File is empty!");
    if (info.size() > kLayoutFileSizeLimit) return QStringLiteral("Unable to allocate memory, file too big?");
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) return QStringLiteral("Unable to open file!");
    // The limit applies to the read as well, since the size was taken earlier and the file may
    // have grown since.
    QByteArray bytes = file.read(kLayoutFileSizeLimit);
    file.close();
    // The text ends at the first zero byte, and whatever follows it is not parsed.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    return ImportLayoutFileBytes(std::move(bytes), service);
}

QString LoadLayoutFile(const QString& path, const QString& accountCode, const Credentials& credentials) {
    ServiceLayoutImport service(accountCode, credentials);
    return LoadLayoutFile(path, service);
}

// Writes exportNumber into the shared subject list as it goes, so the numbers found there are
// those of the latest export.
QByteArray LayoutFileBytes(const ProfileRecord& profile) {
    const bool advanced = profile.advanced != 0;
    qint32 border = 0;
    QString sections = profile.sectionlist;
    if (!advanced) {
        // Only a normal list starts with its border; in an advanced one each section has its own,
        // so nothing is cut off there.
        border = SectionNumber(sections.left(1));
        sections.remove(0, 1);
    }
    const QStringList records = UsedSectionRecords(sections);
    std::vector<QStringList> fields;
    fields.reserve(size_t(records.size()));
    for (const QString& record : records) fields.push_back(record.split(u','));

    QList<SubjectRecord>& subjects = schoolRecords.subjectList;
    // Numbers left from an earlier export would otherwise pull subjects into this file that it
    // does not use.
    for (SubjectRecord& subject : subjects) subject.exportNumber = 0;
    qint32 numbered = 0;
    for (const QStringList& record : fields) {
        const qint32 id = RecordSubjectId(record, advanced);
        if (id == 0) continue;
        for (SubjectRecord& subject : subjects) {
            if (subject.id != id) continue;
            // Subjects are numbered in the order the sections first name them: ids 40, 12 and 40
            // again give 40 the number 1 and 12 the number 2, and NoSubjects becomes 2.
            if (subject.exportNumber == 0) subject.exportNumber = ++numbered;
            break;
        }
    }

    PreferenceFile file;
    file.groupSeparator = true;
    auto key = [&](const char* name, const QString& value) {
        file.lines.push_back({PreferenceLine::Key, QLatin1String(name), value});
    };
    // The settings go first because the importer needs the form and the subject count ahead of the
    // rest, and drops sections it has read before them.
    file.lines.push_back({PreferenceLine::Group, QStringLiteral("Settings"), {}});
    key("Advanced", QString::number(profile.advanced));
    key("Orientation", QString::number(profile.orientation));
    key("Name", OneLine(profile.name));
    key("NoSubjects", QString::number(numbered));
    key("NoSections", QString::number(records.size()));
    if (!advanced) key("Border", BorderLabel(border));
    // Built-in subjects first, in catalogue order, so that a layout's file
    // does not depend on how a school has named or sorted them.
    for (const SubjectCatalogueEntry& entry : subjectCatalogue) {
        for (const SubjectRecord& subject : subjects) {
            // A built-in subject's id is the negative of its catalogue code, so code 12 belongs to
            // id -12.
            if (subject.id != -entry.code) continue;
            if (subject.exportNumber != 0 && HasCatalogueIdentity(subject)) WriteSubjectGroup(file, subject);
            break;
        }
    }
    // The school's own subjects follow in list order. The identity test is the reverse of the one
    // above, so no subject is written twice.
    for (const SubjectRecord& subject : subjects)
        if (subject.exportNumber != 0 && !HasCatalogueIdentity(subject)) WriteSubjectGroup(file, subject);
    qint32 number = 0;
    for (const QStringList& record : fields) {
        // Sections are numbered from 1 in list order. Neighbours need different numbers, because
        // the importer tells them apart by the change.
        file.lines.push_back({PreferenceLine::Group, QStringLiteral("Section") + QString::number(++number), {}});
        GroupWriter group(file, record);
        if (advanced)
            WriteAdvancedSection(group);
        else
            WriteNormalSection(group);
    }
    return PreferenceFileBytes(file);
}

QString ProposedLayoutFileName(const QString& layoutName) {
    QString name = layoutName;
    // Path separators and control characters become hyphens, so "Year 7/8" proposes "Year 7-8.pfl"
    // and not a file in a folder.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'-';
    return name + QStringLiteral(".pfl");
}

QString WithLayoutFileExtension(const QString& name) {
    // The ending is compared in any case, so "report.PFL" stays as it is.
    return name.right(4).toLower() == u".pfl" ? name : name + QStringLiteral(".pfl");
}

}  // namespace qm
