#include "known_differences.h"

#include <iostream>

testing::AssertionResult SameButKnownDifferences(const std::set<std::string>& onSimulated,
                                                 const std::set<std::string>& onWine,
                                                 const std::vector<KnownDifference>& knownDifferences)
{
    std::vector<std::string> unexplained;
    auto compare = [&](const std::set<std::string>& mine, const std::set<std::string>& other, const std::string& side) {
        for (const std::string& line : mine) {
            if (other.count(line)) continue;
            const KnownDifference* why = nullptr;
            for (const auto& known : knownDifferences)
                if (side == known.only && std::regex_search(line, known.line)) why = &known;
            if (why)
                std::cout << "only on the " << side << " machine: " << line << "\n    because " << why->reason << "\n";
            else
                unexplained.push_back("only on the " + side + " machine: " + line);
        }
    };
    compare(onSimulated, onWine, "simulated");
    compare(onWine, onSimulated, "wine");
    if (unexplained.empty()) return testing::AssertionSuccess();
    std::string all;
    for (const std::string& line : unexplained) all += line + "\n";
    return testing::AssertionFailure() << unexplained.size() << " differences without a reason:\n" << all;
}

namespace wine_reasons {
const char* const ServiceImagePath =
    "under wine the stand-ins create their services and the driver's through Wine's service manager, which "
    "stores ImagePath as REG_SZ; Windows' service manager stores REG_EXPAND_SZ, as the stand-ins write it "
    "themselves on the simulated machine";
const char* const PreshutdownTimeout = "Wine's service manager adds PreshutdownTimeout to every service that it creates";
const char* const DriverObjectName =
    "Wine's service manager names the account LocalSystem for a kernel driver too; Windows' leaves ObjectName out "
    "for drivers, as the driver installer does on the simulated machine";
const char* const ConsoleShortcut =
    "Wine's cscript lacks WScript.Arguments.Named, which mkshortcut.vbs reads, so under wine the script stops "
    "(reported at site 41) and the console's shortcut is not made";
const char* const TypeLibraryFlags =
    "Wine's RegisterTypeLib adds its own flag for a library that has a file on disk (LIBFLAG_FHASDISKIMAGE, 8) to "
    "FLAGS; Windows writes the flags the library declares, 0 for Corvale's, as the simulated machine does";
}  // namespace wine_reasons
