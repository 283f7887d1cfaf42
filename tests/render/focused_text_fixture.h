#pragma once

// The Report Text item being edited, laid out on screen by the report text
// renderer on the recording output: every character 10 wide, every line 40
// high, the text between x 10 and a right limit. The editor's overlay state
// (scroll target, quick-replace words, word positions, the dictionary) starts
// empty for each test.

#include <gtest/gtest.h>

#include <QString>

#include <vector>

#include "fixed_width_output.h"
#include "model/page_items.h"
#include "model/section_list.h"
#include "page_fixture.h"
#include "render/editor_overlay_state.h"
#include "render/report_text.h"
#include "render/word_positions_state.h"
#include "text/text_state.h"

namespace qm::test {

// Empties what the renderer keeps for the editor between calls.
inline void ResetEditorOverlays() {
    caretScroll.reset();
    highlightWords.reset();
    wordPositions.wordPositionList.clear();
    spellingState.reset();
    spellingFlags.reset();
}

class FocusedText : public PageTest {
protected:
    static constexpr int kLeft = 10;
    static constexpr quint32 kInk = 0x102030;

    void SetUp() override {
        PageTest::SetUp();
        ResetEditorOverlays();
        item.type = kReportTextSection;
        item.active = 1;
    }
    void TearDown() override {
        ResetEditorOverlays();
        PageTest::TearDown();
    }
    int Render(const QString& text, int right = 1000, int draw = 1, int record = 0) {
        return RenderReportText(item, text, 0, kLeft, right, 1, kInk, 0xFFFFFF,
                                {.draw = draw == 1, .record = record == 1, .caret = caretSteps});
    }
    // The boxes drawn in one colour, as "x,y wxh".
    std::vector<std::string> BoxesIn(quint32 colour) const {
        std::vector<std::string> found;
        for (const FilledBox& b : out.boxes) {
            if (b.colour != colour) continue;
            found.push_back(
                QStringLiteral("%1,%2 %3x%4").arg(b.x).arg(b.y).arg(b.width).arg(b.height).toStdString());
        }
        return found;
    }

    FixedWidthOutput out;
    ScopedTextOutput inPlace{out};
    PageItem item;
    const CaretSteps* caretSteps = nullptr;  // the editor's, where a test draws them
};

}  // namespace qm::test
