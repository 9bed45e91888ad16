#pragma once
// The product's components, its languages and its uninstall entry: the one table that the engine's
// sequences, its option checks, its usage and the maintenance wizard's pages all read.
#include <windows.h>

#include <initializer_list>

#include "wtext.h"

struct ComponentInfo {
    enum class Condition {
        Always,            // installed unless OMIT= names it
        NotOnWindows2000,  // the same, and never on Windows 2000 (version 5.0)
        OnlyAdded,         // installed only with ADD=<Id>; OMIT= still keeps it at a removal
    };
    LPCWSTR Id;           // the archive in the store and the folder it unpacks into
    LPCWSTR OmitKey;      // the OMIT= value that skips it
    int InstallRank;      // its place in the install order, from 1
    int RemovalRank;      // its place in the removal order, from 1; 0: it has no removal step
    Condition condition;  // when Install installs it
    std::initializer_list<LPCWSTR> LanguageBases;  // its string files <base>_<language>.sres, kept in one language
    const char* FeatureKey;  // the wizard's feature key (the id in mixed case), or null when no feature stands for it
};

// Every component, in install order.
extern const ComponentInfo Components[12];

// The component whose OMIT= value is Key (ignoring case); null for none.
const ComponentInfo* FindComponentByOmitKey(LPCWSTR Key);

// The languages of the product's localized files: the values LANG= may name.
extern const LPCWSTR ProductLanguages[11];

// The product's uninstall entry under HKEY_LOCAL_MACHINE.
extern const LPCWSTR ProductUninstallKey;
