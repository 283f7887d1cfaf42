#pragma once

// One subject text under its Title, laid out in the offscreen editor area
// with real fonts (the editor's own layout, as on screen) and active, while
// the school's report set is shown; the undo and redo lists start empty.

#include <QString>

#include "editor/editor_area.h"
#include "editor/editor_window_fixture.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/undo_lists_state.h"
#include "render/section_rendering_state.h"
#include "toolkit/font.h"
#include "ui/font_specs.h"

namespace qm::test {

inline constexpr qint32 kActiveTextSet = 5;      // the school's report set
inline constexpr qint32 kActiveTextSubject = 3;  // the text's subject

class ActiveTextTest : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        sectionRendering.measure = nullptr;
        LoadFontSpec(1, QStringLiteral("Arial,12"), kAllVariants, 1);
        LoadFontSpec(17, QStringLiteral("Arial,10"), kAllVariants, 1);
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        schoolDetails.report = kActiveTextSet;
        schoolRecords.currentReportId = kActiveTextSet;

        PageItem& title = pageItemList.Add();
        title.type = kTitleSection;
        title.text = QStringLiteral("English");
        PageItem& text = pageItemList.Add();
        text.type = kReportTextSection;
        text.subjectId = kActiveTextSubject;
        item = &text;
        titleItem = &title;
        ArrangeEditorArea(1);
        item->active = 1;
    }
    void TearDown() override {
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        EditorWindowTest::TearDown();
    }

    PageItem* item = nullptr;
    PageItem* titleItem = nullptr;
};

}  // namespace qm::test
