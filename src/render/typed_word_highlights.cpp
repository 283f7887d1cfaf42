#include "render/typed_word_highlights.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/markup_words.h"
#include "model/page_items.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "render/editor_overlay_state.h"
#include "render/report_text.h"
#include "render/report_text_hooks.h"
#include "text/text_state.h"

namespace qm {

namespace {

// A word that begins with one of these is never marked; after a space the
// character is split off, so that the word behind it is tested on its own.
constexpr QStringView kLeadingPunctuation = u"-'=_+\\?,.<>!@\u00A3$%^&*(){};:|/\"";

constexpr QStringView kGenderedWords[] = {u"he",  u"his", u"him",  u"himself", u"boy",
                                          u"she", u"hers", u"her", u"herself", u"girl"};

bool HighlightsWanted(const ReportTextRun& run) {
    const PageItem& item = run.item;
    if (run.draw != 1 || item.type != kReportTextSection || run.page.screenRendering != 1) return false;
    if (item.readOnly != 0) return false;
    return userSettings.RenderPronouns != 0 || userSettings.RenderQuickReplace != 0 ||
           userSettings.RenderSpellingErrors != 0;
}

bool SameLowerCase(const QString& lower, const QString& name) {
    return !name.isEmpty() && QString::compare(lower, name, Qt::CaseInsensitive) == 0;
}

bool IsPupilWord(const OpenPupilValues& pupil, const QString& lower) {
    if (schoolDetails.dumb != 0 || userSettings.RenderPronouns == 0) return false;
    if (SameLowerCase(lower, pupil.currentStudentKnownAs) || SameLowerCase(lower, pupil.currentStudentForename))
        return true;
    return std::find(std::begin(kGenderedWords), std::end(kGenderedWords), QStringView(lower)) !=
           std::end(kGenderedWords);
}

bool IsMisspelt(const QString& letters) {
    if (userSettings.RenderSpellingErrors == 0 || !DictionaryIsReady()) return false;
    const DictionaryWordSet& words = spellingState.dictionaryWordSet;
    return !words.containsLowerCase(letters) && !words.contains(letters);
}

// The colour the word's letters are marked in, the first test that holds.
std::optional<quint32> HighlightOf(const OpenPupilValues& pupil, const QString& letters) {
    const QString lower = letters.toLower();
    if (IsPupilWord(pupil, lower)) return kTypedNameColour;
    if (userSettings.RenderQuickReplace != 0 && highlightWords.quickReplaceWords.contains(letters))
        return kQuickReplaceColour;
    if (IsMisspelt(letters)) return kMisspeltColour;
    return std::nullopt;
}

}  // namespace

void FillQuickReplaceWords() {
    QHash<QString, qint32>& words = highlightWords.quickReplaceWords;
    words.clear();
    words.reserve(rendererWordAlternatives.size());
    for (auto it = rendererWordAlternatives.cbegin(); it != rendererWordAlternatives.cend(); ++it)
        words.insert(it.key(), it.value());
}

// Cost: one lower-cased copy and up to two dictionary lookups per word.
void HighlightTypedWord(ReportTextRun& run) {
    if (!HighlightsWanted(run) || run.rightToLeft) return;
    const QStringView token = run.word;
    qsizetype from = 0;
    while (from < token.size() && token[from] == u' ') ++from;
    if (from == token.size()) return;
    // The mark takes the blanks before the letters, unless a punctuation
    // mark stands between: then it is the word behind a space and that mark.
    qsizetype markFrom = 0;
    if (kLeadingPunctuation.contains(token[from])) {
        if (from == 0) return;
        markFrom = ++from;
    }
    const QString letters = LeadingWordLetters(token.mid(from));
    if (letters.isEmpty()) return;
    const std::optional<quint32> colour = HighlightOf(run.page.pupil, letters);
    if (!colour) return;
    run.markFrom = markFrom;
    run.markLength = from + letters.size() - markFrom;
    run.markColour = *colour;
}

}  // namespace qm
