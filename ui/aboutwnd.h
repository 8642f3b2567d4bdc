// The About window: the start-up splash with the long title, the program's picture and the
// rights notice. It hands over to the main window after 4 seconds, on a key or on a click.
#pragma once

#include "app/toolkit/controls.h"
#include "app/toolkit/window.h"

namespace ui {

// The one-line rights notice, shown here and recorded as the application's long version.
extern const char *const kRightsNotice;

class AboutWnd : public tk::Window {
public:
    AboutWnd();

    tk::Label *StaticText5() const;
    tk::Canvas *Canvas1() const;
    tk::Label *Label1() const;
    tk::Timer *Timer1() const { return mTimer1; }

    void Timer1_Action(tk::Timer &timer);
    bool Event_KeyDown(const QString &key) override;
    bool Event_MouseDown(int x, int y) override;

private:
    void CreateControls();
    void CreateControls0();
    static void HandOver();

    tk::Timer *mTimer1 = nullptr;
};

// The one About window, made on first use.
class AboutWnd *AboutWnd();

// The period of the splash's timer for the About window made next, in milliseconds; 4000 unless
// set. Only the window tests set it, before the window is made, so that they wait on the
// timer's event rather than for 4 seconds.
void SetSplashPeriod(int milliseconds);

} // namespace ui
