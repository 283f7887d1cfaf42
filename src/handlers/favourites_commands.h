#pragma once

// The favourites commands of the menu bar, the page popup and the statement
// list's popup: new favourites from the page's selection (414-419) or from
// the clicked statement (420-425), under the headings General, Excellent,
// Good, Satisfactory, Paragraphs and Targets; deleting the clicked favourite
// (426) or all of them (427); and "favourites.txt" written to (428) or read
// from (429) a folder the teacher chooses. The favourites are the signed-in
// teacher's (teacherLists.favouritesText). User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kFirstNewFavouriteCommand = 414;
inline constexpr int kFirstListFavouriteCommand = 420;
inline constexpr int kDeleteFavouriteCommand = 426;
inline constexpr int kDeleteAllFavouritesCommand = 427;
inline constexpr int kExportFavouritesCommand = 428;
inline constexpr int kImportFavouritesCommand = 429;

// The favourites file the teacher imports: read whole, so larger files are
// refused rather than cut.
inline constexpr long long kFavouritesImportLimit = 4LL * 1024 * 1024;

// Runs the command of the event's menu number (414-429); any other number
// does nothing.
void HandleFavouritesCommand(const tk::Event& event);

}  // namespace qm
