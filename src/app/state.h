#pragma once

// Global state of the start-up, data model, login and main loops. Each group
// of globals is one plain struct with a reset() that tests call; the groups
// are added by the files that own them.

#include <QString>
#include <QStringList>

#include <array>

namespace qm {

// ---- start-up hand-over (startup.cpp) ----
// Filled by StartProgram, read by the login loop.
struct StartupState {
    int autoSignIn = 0;
    int signedIn = 0;
    int quitRequested = 0;
    int signInAttempts = 0;
    int loginMode = 0;
    void reset() { *this = StartupState(); }
};
inline StartupState startupState;

// ---- grades and AI actions (vocabulary_tables.cpp) ----
// Empty at start-up; the school details fill them after sign-in.
struct GradeEntry {
    qint32 enabled = 0;  // 1 = the grade is in use
    QString name;
    QString text;  // choice text the grade menus are built from
};

struct ActionEntry {
    qint32 enabled = 0;  // 1 = offered
    QString prompt;      // an ability word holds the word
};

inline constexpr int kGradeSlots = 49;
inline constexpr int kAiActionSlots = 23;

struct VocabularyState {
    std::array<GradeEntry, kGradeSlots> grades{};
    std::array<ActionEntry, kAiActionSlots> aiActions{};
    void reset() { *this = VocabularyState(); }
};
inline VocabularyState vocabularyState;

}  // namespace qm
