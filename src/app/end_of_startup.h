#pragma once

// The end of start-up, between the main window's menus and the main loop.
// The first stretch builds what output needs (the requester over the main
// window, the printing window, the report fonts); the catalogues of
// statement banks and layouts follow; the second stretch adds the
// shortcuts, shows the first-run notices and the offline warning, places
// the splitters, starts the timers, shows the window and opens the last
// subject and bank.

#include <QString>

namespace qm {

// Steps 1 to 3. False when the fonts could not be loaded and the program is
// to end.
bool PrepareOutputAndFonts();

// The bank and layout catalogues from the pack and the teacher's statements
// folder, the subject-to-bank map, then the bank combos refilled.
void BuildStartupCatalogues();

// Steps 4 to 20. False when the teacher refused the terms: the program then
// ends without the main loop.
bool FinishStartup();

// The whole end of start-up; false when the program is to end instead of
// running the main loop.
bool RunEndOfStartup();

// Steps of the second stretch that tests reach one by one.
void AddMainWindowShortcuts();
// The first-run terms, or else the newsletter offer; false when the terms
// were refused.
bool ShowFirstRunNotices();
// With an offline sign-in: the report-set combo disabled and the warning.
void AnnounceOfflineMode();
// lastSubject, currentSubjectId and the "LastBank" value from the page.
void ChooseStartSubjectAndBank();

// The message texts, headline and ESC first.
QString TermsAndConditionsText();
QString OfflineModeText();

}  // namespace qm
