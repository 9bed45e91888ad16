#pragma once
// Windows command lines: splitting one into arguments as CommandLineToArgvW does, and composing one
// from arguments so that it splits back into the same arguments.
#include <string>
#include <string_view>
#include <vector>

namespace winhost {

// Splits by the rules of CommandLineToArgvW: the program name ends at the first white space, or at
// the closing quotation mark when it begins with one; in the arguments, blanks and tabs separate,
// quotation marks group, 2n backslashes before a quotation mark give n backslashes, 2n+1 give n and
// a literal quotation mark, and "" inside a group gives a literal quotation mark. An empty line gives
// no elements (CommandLineToArgvW then answers the program's own path).
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

// One argument quoted for a command line: unchanged when it needs no quoting.
std::u16string QuoteArgument(std::u16string_view argument);

// Arguments joined with blanks, each quoted as needed.
std::u16string JoinCommandLine(const std::vector<std::u16string>& arguments);

}  // namespace winhost
