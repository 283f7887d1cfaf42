// The report text engine's functions on any text, one target per group of
// them (fuzz::kChoice names it). The open pupil's names come from the input
// too: forename, known-as name, surname and pronoun code, then the text, with
// a zero byte after each but the last.

#include "fuzz_support.h"

#include "core/clock.h"
#include "core/markers.h"
#include "model/catalogue_tables.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "text/favourites.h"
#include "text/field_merge.h"
#include "text/generalise.h"
#include "text/grid_definition.h"
#include "text/placeholders.h"
#include "text/pronouns.h"
#include "text/report_rtf.h"
#include "text/rtf_template_merge.h"
#include "text/statement_bank_reader.h"
#include "text/statement_merge.h"
#include "text/text_replace.h"
#include "text/text_state.h"

#include <algorithm>
#include <cstring>

using namespace qm;

namespace {

constexpr qint64 kPageDate = 1'717'243'200;  // a June noon
constexpr qsizetype kWordsTemplatised = 16;

struct PupilText {
    StudentRecord pupil;
    QString text;
};

// The open pupil of the input in a school with one form, its teacher and a
// report set, as the report page opens it.
PupilText OpenPupil(const QByteArray& bytes) {
    const QList<QByteArray> fields = fuzz::Fields(bytes, 5);
    PupilText in;
    in.pupil.id = 12;
    in.pupil.forename = fuzz::Utf8Text(fields[0]);
    in.pupil.knownas = fuzz::Utf8Text(fields[1]);
    in.pupil.surname = fuzz::Utf8Text(fields[2]);
    in.pupil.gender = fields[3].isEmpty() ? 0 : static_cast<unsigned char>(fields[3].at(0)) % 3;
    in.pupil.dob = 1'420'070'400;
    in.pupil.form_id = 5;
    in.pupil.attended = 300;
    in.pupil.late = 4;
    in.pupil.unauthorised = 3;
    in.pupil.total = 320;
    in.text = fuzz::Utf8Text(fields[4]);
    SetOpenPupilValues(in.pupil, kPageDate);
    return in;
}

void SetUpSchool() {
    FillCatalogueTables();
    programClock.secondsNow = [] { return kPageDate; };
    FormRecord form;
    form.id = 5;
    form.name = QStringLiteral("4B");
    form.year = 4;
    schoolRecords.formList = {form};
    UserRecord teacher;
    teacher.id = 9;
    teacher.fullname = QStringLiteral("Ann Oak");
    teacher.access = QStringLiteral("4B");
    schoolRecords.userList = {teacher};
    ReportRecord report;
    report.id = 7;
    report.name = QStringLiteral("Summer");
    schoolRecords.reportList = {report};
    schoolRecords.currentReportId = 7;
    schoolDetails.name = QStringLiteral("Hillside");
    schoolDetails.headteacher = 9;
}

void Placeholders(const QByteArray& bytes) {
    const PupilText in = OpenPupil(bytes);
    ExpandPlaceholders(in.text, true);
    ExpandPlaceholders(in.text, false);
    HasNoSlashTokens(in.text);
    FindEqualsEntry(in.text);
    for (int code = 0; code < 3; ++code) GetNeutralPronoun(in.text, code);
    fuzz::FuzzCheck(StripMarkers(in.text).size() <= in.text.size(), "unwrapping markers never lengthens");
}

void FieldMerge(const QByteArray& bytes) {
    const PupilText in = OpenPupil(bytes);
    MergeReportFields(in.text, false);
    MergeReportFields(in.text, true);
}

void Generalise(const QByteArray& bytes) {
    const PupilText in = OpenPupil(bytes);
    GeneraliseText(in.text, true);
    GeneraliseText(in.text, false);
    ConvertPlaceholderCodesToTags(in.text);
    // Each word as though just typed, with the character that followed it.
    const QStringList words = in.text.split(QLatin1Char(' '));
    qsizetype at = 0;
    for (qsizetype i = 0; i < std::min(words.size(), kWordsTemplatised); ++i) {
        at += words[i].size();
        const QString following = at < in.text.size() ? in.text.mid(at, 1) : QString();
        TemplatiseWord(words[i], following, in.pupil.gender, int(at - words[i].size()));
        ++at;
    }
}

// The export promises that the only groups are the ones its markup opens,
// each closed again (so nothing of the text can open or close one), and
// that it is plain ASCII.
void Rtf(const QByteArray& bytes) {
    const PupilText in = OpenPupil(bytes);
    const RtfSubject subject{in.pupil.knownas, in.pupil.surname, in.pupil.forename};
    const QString rtf = ConvertMarkupToRtf(in.text, subject);
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char16_t c = rtf.at(i).unicode();
        fuzz::FuzzCheck(c < 128, "RTF is ASCII");
        if (c == u'\\') {
            ++i;  // an escaped character or a control word's first letter
        } else if (c == u'{') {
            fuzz::FuzzCheck(i + 1 < rtf.size() && rtf.at(i + 1) == u'\\', "a group opens with its control word");
            ++depth;
        } else if (c == u'}') {
            fuzz::FuzzCheck(--depth >= 0, "no group closes that was not opened");
        }
    }
    fuzz::FuzzCheck(depth == 0, "every group opened is closed");
    RtfExportPupil(in.pupil.forename, in.pupil.surname, in.text, {RtfSection{6, in.text, subject}});
}

// Find, value and text; without case on ASCII the result is what a
// case-insensitive replace gives.
void Replace(const QByteArray& bytes) {
    const QList<QByteArray> fields = fuzz::Fields(bytes, 3);
    const QString find = fuzz::Utf8Text(fields[0]);
    const QString value = fuzz::Utf8Text(fields[1]);
    const QString text = fuzz::Utf8Text(fields[2]);
    QString withCase = text;
    ReplaceWithCase(withCase, find, value);
    QString withoutCase = text;
    ReplaceWithoutCase(withoutCase, find, value);
    fuzz::FuzzCheck(FoldCase(text).size() == text.size(), "folding keeps the length");
    const auto ascii = [](const QString& s) { return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 128; }); };
    if (!find.isEmpty() && ascii(find) && ascii(text) && ascii(value))
        fuzz::FuzzCheck(withoutCase == QString(text).replace(find, value, Qt::CaseInsensitive),
                        "replacing without case matches on ASCII");
}

// A bank file's bytes, as a subject's bank and as the favourites.
void StatementBank(const QByteArray& bytes) {
    for (const bool favourites : {false, true}) {
        const BankReading reading = ReadStatementBank(bytes, favourites);
        qint32 previous = 0;
        for (const BankLine& line : reading.lines) {
            fuzz::FuzzCheck(line.line > previous, "bank lines are counted upwards");
            previous = line.line;
        }
    }
}

// Bank name, statement and the teacher's favourites: the statement filed
// under the bank's heading and, toggled again, taken out.
void Favourites(const QByteArray& bytes) {
    const QList<QByteArray> fields = fuzz::Fields(bytes, 3);
    const QString bank = fuzz::Utf8Text(fields[0]);
    const QString statement = fuzz::Utf8Text(fields[1]);
    QString favourites = fuzz::Utf8Text(fields[2]);
    ToggleFavouriteStatement(favourites, bank, statement);
    ToggleFavouriteStatement(favourites, bank, statement);
}

// A template and a subject's text: the template's bytes merge into what
// its text, one character a byte, merges into, and a template without a
// "[" comes back as it was (a subject text has no colour to add).
void RtfTemplateMerge(const QByteArray& bytes) {
    const QList<QByteArray> fields = fuzz::Fields(bytes, 2);
    const QString text = fuzz::Utf8Text(fields[1]);
    const RtfSubject subject{QStringLiteral("English"), QStringLiteral("United Kingdom"), QStringLiteral("Maths")};
    const QList<RtfSection> sections = {{9, text, subject}, {6, text, subject}, {10, text, subject}};
    const QByteArray merged = MergeRtfTemplateBytes(fields[0], sections, qm::openPupil);
    fuzz::FuzzCheck(merged == MergeRtfTemplate(QString::fromLatin1(fields[0]), sections, qm::openPupil).toLatin1(),
                    "the bytes merge as their text");
    if (!fields[0].contains('[') && !RtfMarkupHasColour(text))
        fuzz::FuzzCheck(merged == fields[0], "a template without fields comes back as it was");
    SubjectFieldKey(fuzz::Utf8Text(fields[0]));
}

// A statement merged for the open pupil, as the name and as a pronoun: a
// text with no "[" comes back as it was.
void StatementMerge(const QByteArray& bytes) {
    const PupilText in = OpenPupil(bytes);
    for (const bool nameFirst : {false, true}) {
        StatementMergeValues values;
        values.school = QStringLiteral("Hillside");
        values.subject = QStringLiteral("Maths");
        values.knownAs = in.pupil.knownas;
        values.pronounCode = in.pupil.gender;
        values.nameFirst = nameFirst;
        const QString merged = MergeStatementText(in.text, values);
        if (!in.text.contains(u'['))
            fuzz::FuzzCheck(merged == in.text, "a statement without brackets comes back as it was");
    }
}

// A grid's settings, its cells split by the settings' own rows and columns
// (kept small), and each cell read through its prefixes.
void Grid(const QByteArray& bytes) {
    const QList<QByteArray> fields = fuzz::Fields(bytes, 2);
    const GridSettings settings = ReadGridSettings(fuzz::Utf8Text(fields[0]));
    const int rows = std::clamp(settings.rows, 0, 16);
    const int columns = std::clamp(settings.columns, 0, 16);
    const std::vector<QStringList> cells = SplitGridCells(fuzz::Utf8Text(fields[1]), rows, columns);
    fuzz::FuzzCheck(cells.size() == size_t(rows), "a list of cells for each row");
    for (const QStringList& row : cells) {
        fuzz::FuzzCheck(row.size() == columns, "a cell for each column");
        for (const QString& cell : row) ReadGridCell(cell);
    }
    for (int row = 0; row <= rows; ++row) settings.IsHeaderCell(row, 1);
}

struct TextFunction {
    const char* name;
    void (*run)(const QByteArray& bytes);
};

constexpr TextFunction kFunctions[] = {
    {"placeholders", Placeholders}, {"field_merge", FieldMerge}, {"generalise", Generalise},
    {"rtf", Rtf},                   {"replace", Replace},        {"statement_bank", StatementBank},
    {"favourites", Favourites},     {"rtf_template_merge", RtfTemplateMerge}, {"statement_merge", StatementMerge},
    {"grid", Grid},
};

const TextFunction* chosen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    SetUpSchool();
    chosen = fuzz::ChosenEntry(kFunctions, "the target names a text function");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    chosen->run(fuzz::Bytes(data, size));
    return 0;
}
