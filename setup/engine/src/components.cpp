#include "engine/components.h"

#include "utf16.h"

using C = ComponentInfo::Condition;

// clang-format off
const ComponentInfo Components[12] = {
    // id                 OMIT key               install removal condition           language bases                       feature key
    {WSTR("DOCS"),        WSTR("DOCS"),          1,      6,      C::Always,           {},                                  nullptr},
    {WSTR("DEFAULT"),     WSTR("DEFAULT"),       2,      11,     C::Always,           {},                                  nullptr},
    {WSTR("CONSOLE"),     WSTR("CONSOLE"),       3,      8,      C::Always,           {WSTR("Marlowen"), WSTR("Lockwright")}, "Console"},
    {WSTR("SNAPSHOT"),    WSTR("SNAPSHOT"),      4,      4,      C::Always,           {},                                  "Snapshot"},
    {WSTR("AGENT"),       WSTR("AGENT"),         5,      1,      C::Always,           {WSTR("MarlowenSvc")},               "Agent"},
    {WSTR("MOUNT"),       WSTR("MOUNT"),         6,      5,      C::Always,           {WSTR("kymntwiz")},                  "Mount"},
    {WSTR("LUMENFALL"),   WSTR("LUMENFALL"),     7,      9,      C::NotOnWindows2000, {},                                  "Lumenfall"},
    {WSTR("PELLUCID"),    WSTR("PELLUCID"),      8,      10,     C::NotOnWindows2000, {},                                  "Pellucid"},
    {WSTR("HOLLOWMERE"),  WSTR("HOLLOWMERE"),    9,      2,      C::Always,           {WSTR("Hollowmere")},                "Hollowmere"},
    {WSTR("TIDEWRIT"),    WSTR("TIDEWRIT"),      10,     3,      C::Always,           {},                                  nullptr},
    {WSTR("DIAGNOSTICS"), WSTR("DIAGNOSTICS"),   11,     7,      C::OnlyAdded,        {},                                  nullptr},
    {WSTR("UNINSTALL"),   WSTR("UNINSTALLER"),   12,     0,      C::Always,           {},                                  nullptr},
};
// clang-format on

const ComponentInfo* FindComponentByOmitKey(LPCWSTR Key)
{
    for (const ComponentInfo& component : Components)
        if (utf16::EqualIgnoreCase(Key, component.OmitKey)) return &component;
    return nullptr;
}

const LPCWSTR ProductLanguages[11] = {WSTR("de"), WSTR("en"),    WSTR("es"), WSTR("fr"),    WSTR("it"),   WSTR("ja"),
                                      WSTR("ko"), WSTR("pt-PT"), WSTR("tr"), WSTR("zh-CN"), WSTR("zh-TW")};

const LPCWSTR ProductUninstallKey = WSTR("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Marlowen");
