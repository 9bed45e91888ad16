#pragma once
// Comparing what two machines show, line by line, where some differences follow from what the
// machines are and not from the engine: each of those is named with its reason and printed, any other
// difference fails.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

struct KnownDifference {
    const char* only;  // "simulated" or "wine": the side that has the line
    std::regex line;
    const char* reason;
};

// The two machines' descriptions agree but for the known differences, which are printed with their reasons.
testing::AssertionResult SameButKnownDifferences(const std::set<std::string>& onSimulated,
                                                 const std::set<std::string>& onWine,
                                                 const std::vector<KnownDifference>& knownDifferences);

// Why Wine differs from Windows, where both comparisons meet the same difference.
namespace wine_reasons {
// The stand-ins create their services through Wine's service manager: ImagePath as REG_SZ.
extern const char* const ServiceImagePath;
extern const char* const PreshutdownTimeout;
extern const char* const DriverObjectName;
// Wine's cscript lacks WScript.Arguments.Named: no Marlowen.lnk.
extern const char* const ConsoleShortcut;
// Wine's RegisterTypeLib writes FLAGS 8 for Corvale's library.
extern const char* const TypeLibraryFlags;
}  // namespace wine_reasons
