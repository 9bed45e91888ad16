#pragma once
// The wizard needs a display to show its window on. Without one Qt aborts with a message about
// platform plugins that does not tell the user what is missing; these checks say it plainly, on the
// standard error stream, and the program ends with exit code 1.

// True, after the message, when there is evidently no display: no -platform option, no QT_QPA_PLATFORM,
// and neither DISPLAY nor WAYLAND_DISPLAY. A platform chosen by option or variable is taken as given.
bool reportMissingDisplay(int argc, char **argv);

// Held while the application object starts: when Qt cannot open the display it names (an X server
// that refuses, a Wayland socket that is gone), the program says so and ends instead of aborting.
class DisplayStartGuard
{
public:
    DisplayStartGuard();
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard &) = delete;
    DisplayStartGuard &operator=(const DisplayStartGuard &) = delete;
};
