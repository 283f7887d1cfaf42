/*
 * Swaps bracketed placeholders in interface texts for the school's words. The one-argument
 * overload reads both choices from schoolDetails and hands them to the other, which works on a
 * copy and runs ReplaceGroup once for the pupil words and once for the class words.
 */
#include "ui/terminology.h"

#include "model/school_details.h"

namespace qm {

namespace {

struct Words {
    const char* capital;
    const char* capitalPlural;
    const char* lower;
    const char* lowerPlural;
};

constexpr Words kPupil{"Pupil", "Pupils", "pupil", "pupils"};
constexpr Words kStudent{"Student", "Students", "student", "students"};
constexpr Words kClass{"Class", "Classes", "class", "classes"};
constexpr Words kForm{"Form", "Forms", "form", "forms"};

// The capitalised placeholders match exactly and run first; the lower-case
// ones then catch every other spelling.
void ReplaceGroup(QString& text, const char* placeholder, const Words& words) {
    const QString word = QString::fromLatin1(placeholder);
    const QString capital = QLatin1Char('[') + word + QLatin1Char(']');
    const QString capitalPlural = QLatin1Char('[') + word + QStringLiteral("s]");
    // The order matters: were the case-insensitive calls first, "[Student]" would lose its
    // capital. With kPupil, "[Student] and [STUDENTS]" becomes "Pupil and pupils". The closing
    // bracket keeps singular and plural apart.
    text.replace(capital, QLatin1String(words.capital), Qt::CaseSensitive);
    text.replace(capitalPlural, QLatin1String(words.capitalPlural), Qt::CaseSensitive);
    text.replace(capital, QLatin1String(words.lower), Qt::CaseInsensitive);
    text.replace(capitalPlural, QLatin1String(words.lowerPlural), Qt::CaseInsensitive);
}

}  // namespace

QString ApplyTerminology(const QString& text, int pupilWords, int classWords) {
    if (!text.contains(QLatin1Char('['))) return text;
    QString result = text;
    ReplaceGroup(result, "Student", pupilWords != 0 ? kPupil : kStudent);
    ReplaceGroup(result, "Form", classWords != 0 ? kClass : kForm);
    return result;
}

QString ApplyTerminology(const QString& text) {
    return ApplyTerminology(text, schoolDetails.pupil, schoolDetails.class_);
}

}  // namespace qm
