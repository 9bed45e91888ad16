#pragma once
// The options of one run, read once from its argument vector: element 0 a program name, element 1 the
// command, NAME=VALUE options from element 1 on (engine/options.h has the matching rule).
#include <windows.h>

#include <string>
#include <vector>

#include "wtext.h"

// Whether Value names one of the product's languages (ignoring case).
bool IsProductLanguage(LPCWSTR Value);

class RunOptions {
public:
    RunOptions(const WCHAR* const* Argv, int Argc);

    // The value part of the first element naming Name; with Expected, of the first one whose value
    // equals Expected (so a repeated option finds each of its values). Null when none qualifies.
    LPCWSTR Find(LPCWSTR Name, LPCWSTR Expected = 0) const;
    bool Has(LPCWSTR Name, LPCWSTR Expected = 0) const { return Find(Name, Expected) != 0; }

    bool Omitted(LPCWSTR OmitKey) const { return Has(WSTR("OMIT"), OmitKey); }
    bool Added(LPCWSTR Id) const { return Has(WSTR("ADD"), Id); }

    // The values of TARGET= and LANG=, null when not given; the element that gave TARGET=.
    LPCWSTR Target() const { return target; }
    LPCWSTR TargetElement() const { return targetElement; }
    LPCWSTR Language() const { return language; }
    bool Force() const { return force; }
    bool Modify() const { return modify; }
    bool Reboot() const { return reboot; }
    bool Shutdown() const { return shutdown; }
    bool RestartNow() const { return restartNow; }

    // Every element naming OMIT, in order (the values are checked against the component table).
    const std::vector<LPCWSTR>& OmitElements() const { return omitElements; }
    // The elements that the log and InstallString may hold: all, passwords left out.
    const std::vector<LPCWSTR>& StoredElements() const { return stored; }
    // What cannot be used among the options, in the order it is told, each with its report site:
    // unknown OMIT= values (90) and a LANG= outside the product's languages (91) are told and the
    // run goes on; a TARGET= that is not a full path on a drive (93) and a LANG= that is not a
    // language tag (92) end an Install before anything changes.
    struct Finding {
        int Site;
        bool EndsRun;
        std::basic_string<WCHAR> Reason;
    };
    const std::vector<Finding>& Findings() const { return findings; }

    // The elements that repeat the run after a restart: all after the program name but RESTART=,
    // passwords included (only the run-once value holds them; logs and InstallString never do).
    const std::vector<LPCWSTR>& RestartElements() const { return restart; }

private:
    void FindUnusable();

    const WCHAR* const* argv;
    int argc;
    LPCWSTR target = 0;
    LPCWSTR targetElement = 0;
    LPCWSTR language = 0;
    bool force = false;
    bool modify = false;
    bool reboot = false;
    bool shutdown = false;
    bool restartNow = false;
    std::vector<LPCWSTR> omitElements;
    std::vector<LPCWSTR> stored;
    std::vector<LPCWSTR> restart;
    std::vector<Finding> findings;
};
