// The pupils of a school data transfer file as the wizard's rows, read in one
// pass of expat. The file is outside input: a document that declares
// entities is refused before any is expanded, and nothing but the given bytes
// is ever read.

#include "model/pupil_import.h"

#include <QStringList>

#include <expat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "core/date_masks.h"
#include "core/outside_text.h"
#include "model/record_names.h"
#include "model/records_state.h"
#include "model/school_records.h"

namespace qm {

namespace {

// Expat keeps the part of a call's bytes it has not yet parsed, the whole
// call's when it ends inside an element: calls of a quarter megabyte keep
// that copy small beside the file.
constexpr qsizetype kCtfChunkBytes = 256 * 1024;
// A school's file nests a few levels: far deeper nesting is refused before
// its open elements fill the memory.
constexpr size_t kCtfNestingLimit = 256;

struct CtfPupil {
    QString upn, forename, knownas, surname, pronoun, dob, reggroup, email, ncyear;
};

struct CtfReader {
    XML_Parser parser = nullptr;
    std::vector<QString> path;        // open elements, names lower-cased
    std::vector<QByteArray> texts;    // each open element's own text
    QString rootName;
    int pupilDataSeen = 0;            // ctfpupildata elements of ctfile opened so far
    bool inPupil = false;
    CtfPupil pupil;
    bool refused = false;
    CtfOutcome outcome;
    const CtfRowTaker* take = nullptr;  // rows kept in the batch without one
};

bool PathIs(const CtfReader& r, std::initializer_list<const char16_t*> names) {
    if (r.path.size() != names.size()) return false;
    return std::equal(names.begin(), names.end(), r.path.begin(),
                      [](const char16_t* name, const QString& open) { return open == QStringView(name); });
}

// The pupils are those of the first ctfpupildata under the document element.
bool InFirstPupilData(const CtfReader& r) {
    return r.path.size() >= 3 && r.path[0] == u"ctfile" && r.path[1] == u"ctfpupildata" && r.path[2] == u"pupil" &&
           r.pupilDataSeen == 1;
}

// The year group id of an NCyearActual value: "N1" -2, "N2" -1, "R" 0, a
// number itself; none for "X" (outside the national curriculum's years) or
// any other text, so that no form is guessed from it.
std::optional<qint64> CtfYearGroup(QStringView text) {
    text = text.trimmed();
    if (text.compare(u"n1", Qt::CaseInsensitive) == 0) return -2;
    if (text.compare(u"n2", Qt::CaseInsensitive) == 0) return -1;
    if (text.compare(u"r", Qt::CaseInsensitive) == 0) return 0;
    if (text.isEmpty() || !text.front().isDigit()) return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = 0; i < text.size() && text[i].isDigit() && value < 100000; ++i) value = value * 10 + text[i].digitValue();
    return value;
}

// Hidden forms are never chosen: a pupil placed in one vanishes from every list.
QString CtfFormName(const CtfPupil& p, ImportCounts& counts) {
    const auto visible = [](const FormRecord& form) { return !form.name.startsWith(u'!'); };
    if (!p.reggroup.isEmpty()) {
        const QString wanted = p.reggroup.toLower();
        for (const FormRecord& form : std::as_const(schoolRecords.formList))
            if (visible(form) && form.name.toLower() == wanted) return form.name;
        ++counts.unknownForms;
        return QString::fromUtf16(kImportNoValue);
    }
    // Without a year there is nothing to guess from; year 0 would be Reception.
    if (const std::optional<qint64> year = CtfYearGroup(p.ncyear)) {
        for (const FormRecord& form : std::as_const(schoolRecords.formList))
            if (visible(form) && form.year == *year) {
                ++counts.guessedForms;
                return form.name;
            }
    }
    ++counts.unplaced;
    return QString::fromUtf16(kImportNoValue);
}

void FinishPupil(CtfReader& r) {
    CtfPupil& p = r.pupil;
    bool cleaned = false;
    for (QString* name : {&p.forename, &p.knownas, &p.surname})
        *name = ImportedPupilName(*name, &cleaned);
    if (p.knownas.isEmpty()) p.knownas = p.forename;
    ImportBatch& batch = r.outcome.batch;
    if (p.forename.isEmpty()) {
        ++batch.counts.noForename;
        return;
    }
    ImportRow row;
    row.upn = p.upn;
    row.forename = p.forename;
    row.knownas = p.knownas;
    row.surname = p.surname;
    const qint32 dob = p.dob.isEmpty() ? -1 : ParseDateMask(QStringLiteral("%yyyy-%mm-%dd"), p.dob, DateZone::Utc);
    row.dob = dob == -1 ? QString::fromUtf16(kImportNoValue) : FormatDateMask(QStringLiteral("%dd/%mm/%yyyy"), dob, DateZone::Utc);
    if (dob == -1 && !p.dob.isEmpty()) ++batch.counts.badDates;
    row.pronoun = ImportPronounWord(p.pronoun.toLower(), p.forename);
    row.form = CtfFormName(p, batch.counts);
    row.email = p.email;
    ++batch.counts.added;
    if (row.upn.isEmpty()) ++batch.counts.missingUpn;
    if (cleaned) ++batch.counts.changedNames;
    if (r.take != nullptr) (*r.take)(row, batch.counts);
    else batch.rows.push_back(std::move(row));
}

// A value of the pupil or of its basicdetails; a later one replaces an earlier.
void TakePupilValue(CtfReader& r, const QString& name, const QString& text) {
    CtfPupil& p = r.pupil;
    const qsizetype depth = qsizetype(r.path.size());
    if (depth == 5 && r.path[3] == u"basicdetails") {
        if (name == u"ncyearactual") p.ncyear = text.toLower();
        else if (name == u"reggroup") p.reggroup = text;
        return;
    }
    if (depth != 4) return;
    if (name == u"upn") p.upn = text;
    else if (name == u"forename") p.forename = text;
    else if (name == u"knownas") p.knownas = text;
    else if (name == u"surname") p.surname = text;
    else if (name == u"gender" || name == u"pronoun" || name == u"pronouns") p.pronoun = text;
    else if (name == u"dob") p.dob = text;
    else if (name == u"reggroup") p.reggroup = text;
    else if (name == u"email") p.email = text;
}

void CtfRefuseAt(CtfReader& r, const QString& reason);

void XMLCALL CtfOnStart(void* data, const XML_Char* name, const XML_Char**) {
    auto& r = *static_cast<CtfReader*>(data);
    if (r.path.size() >= kCtfNestingLimit) {
        CtfRefuseAt(r, QStringLiteral("Elements are nested more than %1 deep.").arg(kCtfNestingLimit));
        return;
    }
    const QString lowered = QString::fromUtf8(name).trimmed().toLower();
    if (r.path.empty() && r.rootName.isNull()) r.rootName = lowered;
    r.path.push_back(lowered);
    r.texts.emplace_back();
    if (PathIs(r, {u"ctfile", u"ctfpupildata"})) ++r.pupilDataSeen;
    if (PathIs(r, {u"ctfile", u"ctfpupildata", u"pupil"}) && r.pupilDataSeen == 1) {
        r.inPupil = true;
        r.pupil = CtfPupil();
    }
}

void XMLCALL CtfOnEnd(void* data, const XML_Char*) {
    auto& r = *static_cast<CtfReader*>(data);
    if (r.path.empty()) return;
    if (r.inPupil && InFirstPupilData(r)) {
        if (r.path.size() == 3) {
            FinishPupil(r);
            r.inPupil = false;
        } else {
            TakePupilValue(r, r.path.back(), QString::fromUtf8(r.texts.back()).trimmed());
        }
    }
    r.path.pop_back();
    r.texts.pop_back();
}

void XMLCALL CtfOnText(void* data, const XML_Char* text, int length) {
    auto& r = *static_cast<CtfReader*>(data);
    // Only a pupil's values are kept; the rest of the file costs nothing.
    if (r.inPupil && !r.texts.empty() && length > 0) r.texts.back().append(text, length);
}

// A refused file imports none of its pupils.
void CtfRefuseAt(CtfReader& r, const QString& reason) {
    if (r.refused) return;
    r.refused = true;
    r.outcome.read = CtfRead::Error;
    r.outcome.error = reason;
    r.outcome.batch = ImportBatch();
    r.outcome.line = qint64(XML_GetCurrentLineNumber(r.parser));
    r.outcome.position = qint64(XML_GetCurrentColumnNumber(r.parser)) + 1;
    XML_StopParser(r.parser, XML_FALSE);
}

void XMLCALL CtfOnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
    CtfRefuseAt(*static_cast<CtfReader*>(data), QStringLiteral("Entity declarations are not allowed."));
}

// An external entity is never fetched, whatever it names.
int XMLCALL CtfOnExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    CtfRefuseAt(*static_cast<CtfReader*>(XML_GetUserData(parser)), QStringLiteral("Entity declarations are not allowed."));
    return XML_STATUS_ERROR;
}

struct CtfParserOwner {
    XML_Parser parser;
    ~CtfParserOwner() { XML_ParserFree(parser); }
};

}  // namespace

namespace {

// A tag longer than this is refused before expat reads it: expat keeps each
// attribute of a tag in structures several times its bytes, so one element
// of a million attributes would cost many times the file. A school's tags
// are a few dozen bytes.
constexpr qsizetype kCtfTagBytes = 64 * 1024;

// The outcome for the first tag longer than kCtfTagBytes, if there is one.
std::optional<CtfOutcome> OverlongTag(const QByteArray& bytes) {
    qsizetype open = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '<' && open < 0) open = i;
        else if (c == '>') open = -1;
        if (open < 0 || i - open <= kCtfTagBytes) continue;
        CtfOutcome outcome;
        outcome.read = CtfRead::Error;
        outcome.error = QStringLiteral("A tag is longer than %1 bytes.").arg(kCtfTagBytes);
        const QByteArrayView before(bytes.constData(), open);
        outcome.line = before.count('\n') + 1;
        outcome.position = open - (before.lastIndexOf('\n') + 1) + 1;
        return outcome;
    }
    return std::nullopt;
}

}  // namespace

CtfOutcome ReadCtfRows(const QByteArray& bytes) { return ReadCtfRows(bytes, CtfRowTaker()); }

CtfOutcome ReadCtfRows(const QByteArray& bytes, const CtfRowTaker& take) {
    if (std::optional<CtfOutcome> refused = OverlongTag(bytes)) return std::move(*refused);
    CtfReader r;
    if (take) r.take = &take;
    r.parser = XML_ParserCreate(nullptr);
    if (r.parser == nullptr) {
        r.outcome.read = CtfRead::Error;
        r.outcome.error = QStringLiteral("out of memory");
        return r.outcome;
    }
    const CtfParserOwner owner{r.parser};
    XML_SetUserData(r.parser, &r);
    XML_SetElementHandler(r.parser, CtfOnStart, CtfOnEnd);
    XML_SetCharacterDataHandler(r.parser, CtfOnText);
    XML_SetEntityDeclHandler(r.parser, CtfOnEntityDeclaration);
    XML_SetExternalEntityRefHandler(r.parser, CtfOnExternalEntity);
    XML_SetParamEntityParsing(r.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    qsizetype offset = 0;
    do {
        const qsizetype length = std::min(kCtfChunkBytes, bytes.size() - offset);
        const bool last = offset + length >= bytes.size();
        const XML_Status status = XML_Parse(r.parser, bytes.constData() + offset, int(length), last ? 1 : 0);
        if (r.refused) return std::move(r.outcome);
        if (status != XML_STATUS_OK) {
            r.outcome.read = CtfRead::Error;
            r.outcome.error = QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(r.parser)));
            r.outcome.line = qint64(XML_GetCurrentLineNumber(r.parser));
            r.outcome.position = qint64(XML_GetCurrentColumnNumber(r.parser)) + 1;
            r.outcome.batch = ImportBatch();
            return std::move(r.outcome);
        }
        offset += length;
    } while (offset < bytes.size());
    if (r.rootName != u"ctfile") {
        r.outcome.read = CtfRead::NotCtfFile;
        r.outcome.batch = ImportBatch();
    }
    return std::move(r.outcome);
}

}  // namespace qm
