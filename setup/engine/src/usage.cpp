#include "engine/setup_engine.h"

#include "console.h"

int PrintHelp()
{
    static const LPCWSTR lines[] = {
        WSTR("=============================Commands==========================="),
        WSTR(" Install [TARGET=] [LANG=] [OMIT=] [POWER=] [FORCE=]"),
        WSTR(" Uninstall [POWER=]"),
        WSTR(""),
        WSTR("-----------------------------[OPTIONS]--------------------------"),
        WSTR(" OMIT={Agent, Console, Docs, Mount, Hollowmere}"),
        WSTR(" POWER={Reboot, Shutdown}"),
        WSTR(" FORCE={Yes, No}"),
        WSTR(" \"TARGET=C:\\Some other\\directory\""),
        WSTR(" LANG=Some language identifier such as 'zh-cn'"),
        WSTR(""),
        WSTR(".............................examples..........................."),
        WSTR(" Install OMIT=Console POWER=Reboot TARGET=D:\\Tools LANG=ja-jp"),
        WSTR(" Uninstall POWER=Shutdown"),
        WSTR(""),
        WSTR("..............................notes............................."),
        WSTR(" The ADD option is only functional to include the MWDiagnostic tool with install."),
        WSTR(" The FORCE option is only used to force install if components of Acronis True Image (such as snapman.sys) are present."),
        WSTR(""),
    };
    for (LPCWSTR line : lines) WriteLine(Stream::Out, line);
    return 0;
}
