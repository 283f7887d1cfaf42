#pragma once

// Global state of the report text engine. Each group of globals is one plain
// struct with a reset() that tests call; the groups are added by the files
// that own them.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>

#include "text/dictionary_words.h"

namespace qm {

// ---- spelling dictionary (spelling_dictionary.cpp, spelling_suggestions.cpp) ----

struct SpellingSuggestion {
    QString word;
    qint32 score = 0;  // lower is better
};

// Written only by the loader thread until dictionaryReady is set, then only by
// the user-interface thread (the listed words' keys: dictionary_words.h).
struct SpellingState {
    DictionaryWords dictionaryWords;
    DictionaryWordSet dictionaryWordSet{dictionaryWords};  // the same keys, membership only
    QList<SpellingSuggestion> spellingSuggestions;
    QStringList userWordList;  // the teacher's own words, each a key of dictionaryWords
    QString userSpelling;      // userWordList sorted, CR between words
    static constexpr int kMetaphoneMatchLength = 4;
    static constexpr int kSoundexMatchLength = 10;
    int suggestionMetaphoneLength = kMetaphoneMatchLength;
    int suggestionSoundexLength = kSoundexMatchLength;
    // Frees the store in a few blocks, never word by word.
    void reset() {
        dictionaryWords.clear();
        spellingSuggestions = {};
        userWordList = {};
        userSpelling = {};
        suggestionMetaphoneLength = kMetaphoneMatchLength;
        suggestionSoundexLength = kSoundexMatchLength;
    }
};
inline SpellingState spellingState;

// The hand-over between the loader and its readers: set with release, read
// with acquire, so a reader that sees dictionaryReady also sees every word.
struct SpellingFlags {
    std::atomic<int> dictionaryReady{0};        // set once, after the last word
    std::atomic<int> spellingRedrawPending{0};  // report texts to be redrawn
    std::atomic<int> userWordsAdded{0};         // the own words are in
    std::atomic<int> loaderAtWork{0};           // a loader started and not yet ended
    // Called by the loader, on its thread, right after it set dictionaryReady
    // (tests watch the hand-over here).
    std::function<void()> readyHook;
    void reset() {
        dictionaryReady.store(0, std::memory_order_release);
        spellingRedrawPending.store(0, std::memory_order_release);
        userWordsAdded.store(0, std::memory_order_release);
        loaderAtWork.store(0, std::memory_order_release);
        readyHook = nullptr;
    }
};
inline SpellingFlags spellingFlags;

inline bool DictionaryIsReady() { return spellingFlags.dictionaryReady.load(std::memory_order_acquire) != 0; }

// ---- the open pupil's values (field_merge.cpp) ----
// Set together whenever a pupil's page is built (SetOpenPupilValues); read by
// the field merge, the placeholder expansion and the generaliser as they stand
// at the moment of the call. Dates are seconds since 1970.
struct OpenPupilValues {
    QString currentStudentForename;
    QString currentStudentSurname;
    QString currentStudentKnownAs;  // known-as name, else the forename
    QString currentStudentUpn;
    int currentStudentGender = 0;  // 0 He, 1 She, 2 They
    qint32 currentStudentDob = 0;  // a calendar date at 00:00 UTC; 0 = none
    qint32 pageDate = 0;           // the moment the page was built
    QString currentStudentYearName;
    QString currentStudentFormName;
    QString currentReportName;
    QString currentFormTeachers;
    QString teachersSuffix;  // "s" for two or more teachers
    QString headTeacherName;
    QString deputyHeadName;
    QString attendanceUnit;  // "sessions" or "days"
    qint64 currentStudentAttended = 0;
    qint64 currentStudentLate = 0;
    qint64 currentStudentUnauthorised = 0;
    qint64 currentStudentTotal = 0;
    qint64 currentStudentAuthorised = 0;
    qint64 currentStudentAbsences = 0;
    double currentStudentAttendedPercent = 0;
    double currentStudentAuthorisedPercent = 0;
    double currentStudentUnauthorisedPercent = 0;
    double currentStudentLatePercent = 0;
    double currentStudentAbsencesPercent = 0;
    // No sessions, or figures that cannot all be true: the percentages are
    // written as nothing rather than as a figure nobody attended.
    bool currentStudentPercentsUnknown = false;
    void reset() { *this = OpenPupilValues(); }
};
inline OpenPupilValues openPupil;

// Every global of this folder back to its start value, hooks emptied
// included: a test starts from here.
void ResetTextState();

}  // namespace qm
