// Kavo's menu commands, each named once: the menu model places them, the windows and the
// application register their handlers under them and decide from them what can run now.
#pragma once

#include "app/toolkit/command.h"

namespace ui::cmd {

using tk::Command;
using tk::EditAction;

inline constexpr Command OpenSolutionA{"OpenSolutionA"};
inline constexpr Command OpenSolutionB{"OpenSolutionB"};
inline constexpr Command SaveResults{"SaveResults"};
inline constexpr Command Print{"Print"};
inline constexpr Command CompareNow{"CompareNow"};
inline constexpr Command FileQuit{"FileQuit"};
inline constexpr Command EditUndo{"EditUndo", EditAction::Undo};
inline constexpr Command EditCut{"EditCut", EditAction::Cut};
inline constexpr Command EditCopy{"EditCopy", EditAction::Copy};
inline constexpr Command EditPaste{"EditPaste", EditAction::Paste};
inline constexpr Command EditClear{"EditClear", EditAction::Clear};
inline constexpr Command ControlMenuItem{"ControlMenuItem"};
inline constexpr Command DescriptionMenuItem{"DescriptionMenuItem"};
inline constexpr Command ReportMenuItem{"ReportMenuItem"};
inline constexpr Command CompareMenuItem{"CompareMenuItem"};
inline constexpr Command ManyMenuItem{"ManyMenuItem"};
inline constexpr Command AboutMenuItem{"AboutMenuItem"};

} // namespace ui::cmd
