#pragma once

// The teacher's favourites: one text in the bank file format, lines "T",
// TAB, heading (a NormaliseSubjectName); "L", TAB, sub-heading; "S", TAB,
// statement; each ended by CR. The favourites bank of statementBankList holds
// it as UTF-8 for the statement list. The text itself belongs to the signed-in
// teacher; callers pass it in.

#include <QString>

namespace qm {

// The favourites bank's block becomes `text` as UTF-8 (none when empty);
// nothing happens without a favourites bank. Returns 0.
int SetFavouritesBank(const QString& text);

// Files `statement` under the normalised `heading` and `subHeading` (both
// matched without case): newest first under its sub-heading, a new
// sub-heading first under its heading, a new heading at the end. The
// sub-heading is looked for only up to the next heading line. Then sets the
// bank, stores "LastFavourite" and, with `noRelist` 0, lists the favourites
// at the heading. Returns 0.
int AddToFavourites(QString& favouritesText, const QString& heading, const QString& subHeading,
                    const QString& statement, int noRelist);

// Makes sure the favourites hold a heading for `bankName` and, when
// `statement` is not blank, removes its "S" line under that heading or files
// it there under the last favourite's sub-heading. True when the text changed.
bool ToggleFavouriteStatement(QString& favouritesText, const QString& bankName, const QString& statement);

// With the favourites switch pressed and `flag` set: ToggleFavouriteStatement,
// the bank set again when the text changed, and the favourites listed at the
// bank's heading. Otherwise the curriculum view is pressed when neither it nor
// the general view is, and the bank's statements are listed with `mode` and
// `statement` as the search text. Returns 0.
int ToggleFavourite(QString& favouritesText, const QString& bankName, int mode, const QString& statement, int flag);

}  // namespace qm
