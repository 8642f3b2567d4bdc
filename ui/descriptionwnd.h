// The Description window: the program's help, one long read-only text with its title in bold.
#pragma once

#include "app/toolkit/controls.h"
#include "app/toolkit/window.h"

namespace ui {

class DescriptionWnd : public tk::Window {
public:
    DescriptionWnd();

    tk::TextArea *DescribeFld() const;
    tk::TextArea *DescribeFld2() const;

    void Event_Open() override;
    void Event_EnableMenuItems() override {}
    bool ControlMenuItem_Action();
    bool AboutMenuItem_Action();
    bool Print_Action();

protected:
    void AddMenuHandlers() override;

private:
    void CreateControls();
    void CreateControls0();
};

// The one Description window, made on first use.
class DescriptionWnd *DescriptionWnd();

} // namespace ui
