// The one menu bar every window shows: File, Edit, Window and Help.
#pragma once

#include "app/toolkit/menubar.h"

namespace app {

class Menu : public tk::MenuBar {
public:
    Menu();
};

// The shared bar, built on the first call.
class Menu *Menu();

} // namespace app
