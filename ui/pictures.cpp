// The program-wide pictures; see pictures.h.
#include "ui/pictures.h"

#include "app/toolkit/controls.h"

namespace ui {

const QPixmap *MyTitle() {
    return tk::Picture(QStringLiteral("MyTitle.png"));
}
const QPixmap *Quest() {
    return tk::Picture(QStringLiteral("Quest.png"));
}
const QPixmap *Untitled() {
    return tk::Picture(QStringLiteral("64.png"));
}

} // namespace ui
