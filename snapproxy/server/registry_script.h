// The registration script: its text parsed into the keys and values it names. The syntax is that of
// the registrar scripts COM servers carry as "REGISTRY" resources:
//
//   ROOT { [ForceRemove|NoRemove] name [= s value] [{ ... }]   val name = s value ... }
//
// Tokens are separated by white space; a token in single quotes may hold blanks, and '' stands for
// one apostrophe inside it. Names and values may also stand bare (a braced GUID is a bare name).
#pragma once

#include <windows.h>

#include <vector>

#include "utf16.h"

namespace corvale {

enum class KeyRemoval
{
    Default,      // deleted with its subtree on unregistration
    ForceRemove,  // also deleted with its subtree before it is created on registration
    NoRemove,     // never deleted; only what the script names below it is
};

struct ScriptValue
{
    utf16::String name;
    utf16::String data;
};

struct ScriptKey
{
    KeyRemoval removal = KeyRemoval::Default;
    utf16::String name;
    bool hasDefault = false;
    utf16::String defaultValue;
    std::vector<ScriptValue> values;
    std::vector<ScriptKey> subkeys;
};

struct ScriptRoot
{
    HKEY root = nullptr;
    std::vector<ScriptKey> keys;
};

// Parses a whole script; a syntax error gives HRESULT_FROM_WIN32(ERROR_BAD_FORMAT).
HRESULT ParseRegistryScript(utf16::View text, std::vector<ScriptRoot> &roots);

// Puts the module path in place of every %MODULE%. The script uses it inside quoted strings, so every
// apostrophe of the path is doubled: a path can then never end the string and add script text.
utf16::String SubstituteModulePath(utf16::View text, utf16::View modulePath);

}  // namespace corvale
