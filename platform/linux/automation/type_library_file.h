#pragma once
// What registration needs of a type library file in the format MIDL and widl write ("MSFT"): the
// library's identity and, for each type, its kind, flags, name and GUID.
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <vector>

namespace winhost::automation {

// TYPEKIND and TYPEFLAGS values that registration looks at.
enum : WORD { kTypeInterface = 3, kTypeDispatch = 4 };
enum : WORD { kTypeFlagDual = 0x40, kTypeFlagOleAutomation = 0x100 };

struct TypeEntry {
  WORD kind = 0;
  WORD flags = 0;
  GUID guid{};
  std::u16string name;
};

struct TypeLibraryFile {
  TLIBATTR attributes{};
  std::u16string name;        // the library's name
  std::u16string helpString;  // its description, empty when it has none
  std::vector<TypeEntry> types;
};

// Reads the file's bytes; false when they are not a well-formed type library.
bool ReadTypeLibrary(std::string_view bytes, TypeLibraryFile& library);

}  // namespace winhost::automation
