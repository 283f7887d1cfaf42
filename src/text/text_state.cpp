// Puts every global of this folder back to its start value.
#include "text/text_state.h"

#include "text/favourites_state.h"
#include "text/misspelt_word.h"

namespace qm {

void ResetTextState() {
    statementListNeeds.reset();
    misspeltWord.reset();
    spellingState.reset();
    spellingFlags.reset();
    openPupil.reset();
}

}  // namespace qm
