#pragma once
// The name patterns of FindFirstFileW.
#include <string_view>

namespace winhost {

// True when `name` matches `pattern` ignoring case, with Windows' rules: '*' matches any run, '?' one
// character, and the DOS forms that FindFirstFileW keeps: "*.*" matches every name, '?' before a dot or at
// the end may match nothing ("file?.txt" matches "file.txt"), "*." matches names without an extension,
// and "*.ext" looks at the last extension only.
bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace winhost
