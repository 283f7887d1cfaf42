// The Favourites view of the statement list shows each favourite as the page
// will read it for the open pupil: its field tags filled in, as the other
// views show their statements.

#include "app/session_window_fixture.h"

#include "editor/statement_list.h"
#include "editor/statement_list_drawing.h"
#include "editor/statement_list_state.h"
#include "model/editor_choices_state.h"
#include "text/text_state.h"
#include "ui/main_window_controls.h"

namespace {

using namespace qm;

struct FavouritesView : session_test::SessionWindow {
    static QImage ListGrab() {
        QWidget* canvas = Widget(kStatementCanvas);
        DrawStatementList(-1000);
        QApplication::processEvents();
        return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(FavouritesView, AFavouriteShowsThePupilsNameInPlaceOfItsFieldTag) {
    WireProgram();
    Settle();
    tk::SetState(kFavouritesToggle, 1);
    tk::SetState(kCurriculumToggle, 0);
    tk::SetState(kGeneralToggle, 0);
    editorChoices.lastSubject = QStringLiteral("English");
    SetStatementSelect(0, 0);
    Settle();
    qint32 found = -1;
    for (qint32 i = 0; i < statementList.statementHitCount; ++i)
        if (statementListTables.statementHits[size_t(i)].text == QLatin1String("[Forename] reads with expression."))
            found = i;
    ASSERT_GE(found, 0) << "the demo teacher's favourite";
    ASSERT_FALSE(openPupil.currentStudentForename.isEmpty());

    const QImage shown = ListGrab();
    shown.save(qm_test::BinaryPath(u"/favourites_view.png"));
    // The same list with the favourite written out for the pupil by hand.
    StatementHit& hit = statementListTables.statementHits[size_t(found)];
    const QString raw = hit.text;
    hit.text = openPupil.currentStudentForename + QStringLiteral(" reads with expression.");
    const QImage filled = ListGrab();
    hit.text = openPupil.currentStudentForename + QStringLiteral(" reads with care.");
    const QImage other = ListGrab();
    hit.text = raw;
    EXPECT_EQ(shown, filled) << "the name, as the page inserts it";
    EXPECT_NE(shown, other) << "the grab shows the favourite";
}

}  // namespace
