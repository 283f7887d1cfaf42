#pragma once

// The AI popup's commands: rewriting the active subject text with one of the
// school's AI actions (menus 557 to 579), or writing a paragraph or
// suggestions for the parents from an ability word when the text is empty
// (580 to 590). User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kFirstAiRewriteMenu = 557;
inline constexpr int kLastAiRewriteMenu = 579;
inline constexpr int kFirstAiAbilityMenu = 580;
inline constexpr int kLastAiAbilityMenu = 590;

void HandleAiMenu(const tk::Event& event);

}  // namespace qm
