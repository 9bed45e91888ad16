#include "run_options.h"

#include "engine/options.h"
#include "utf16.h"

RunOptions::RunOptions(const WCHAR* const* Argv, int Argc) : argv(Argv), argc(Argc)
{
    for (int i = 1; i < Argc && !targetElement; ++i)
        if (MatchesOption(Argv[i], WSTR("TARGET"))) targetElement = Argv[i];
    target = targetElement ? OptionValueOf(targetElement) : 0;
    language = Find(WSTR("LANG"));
    force = Has(WSTR("FORCE"), WSTR("Yes"));
    modify = Has(WSTR("MODIFY"), WSTR("TRUE"));
    reboot = Has(WSTR("POWER"), WSTR("reboot"));
    shutdown = Has(WSTR("POWER"), WSTR("shutdown"));
    restartNow = Has(WSTR("RESTART"), WSTR("now"));
    for (int i = 0; i < Argc; ++i) {
        if (!IsSecretElement(Argv[i])) stored.push_back(Argv[i]);
        if (i == 0) continue;
        if (!MatchesOption(Argv[i], WSTR("RESTART"))) restart.push_back(Argv[i]);
        if (MatchesOption(Argv[i], WSTR("OMIT"))) omitElements.push_back(Argv[i]);
    }
}

LPCWSTR RunOptions::Find(LPCWSTR Name, LPCWSTR Expected) const
{
    for (int i = 1; i < argc; ++i) {
        if (!MatchesOption(argv[i], Name)) continue;
        const LPCWSTR value = OptionValueOf(argv[i]);
        if (!Expected || utf16::EqualIgnoreCase(value, Expected)) return value;
    }
    return 0;
}
