#include "DisplayCheck.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QtMessageHandler previousHandler = nullptr;

const char *variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// Qt's fatal message when no platform could start: the display named could not be opened.
void startHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr,
                     "Uninstall: cannot show the maintenance wizard: the display could not be opened "
                     "(DISPLAY=%s, WAYLAND_DISPLAY=%s, QT_QPA_PLATFORM=%s).\n",
                     variable("DISPLAY"), variable("WAYLAND_DISPLAY"), variable("QT_QPA_PLATFORM"));
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

}  // namespace

bool reportMissingDisplay(int argc, char **argv)
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return false;  // a Windows program always has its desktop
#else
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    }
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (*variable(name))
            return false;
    }
    std::fprintf(stderr, "Uninstall: there is no display to show the maintenance wizard on: neither DISPLAY "
                         "nor WAYLAND_DISPLAY is set. Start it in a desktop session; in a simulated machine, "
                         "run it with winhost run from a desktop session (see the README).\n");
    return true;
#endif
}

DisplayStartGuard::DisplayStartGuard()
{
    previousHandler = qInstallMessageHandler(startHandler);
}

DisplayStartGuard::~DisplayStartGuard()
{
    qInstallMessageHandler(previousHandler);
}
