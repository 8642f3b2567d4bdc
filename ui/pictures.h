// The program-wide pictures, each from its image file among the program's resources.
#pragma once

#include <QPixmap>

namespace ui {

const QPixmap *MyTitle();  // the title banner of the main window
const QPixmap *Quest();    // the question-mark help icon
const QPixmap *Untitled(); // the program's picture, in the About window

} // namespace ui
