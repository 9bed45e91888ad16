#include "expectation.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine.h"

namespace fs = std::filesystem;

testing::AssertionResult MatchesExpectation(const std::string& Name, const std::string& Actual)
{
    const fs::path file = fs::path(RequiredEnv("ENGINE_EXPECTED_DIR")) / (Name + ".txt");
    const char* update = getenv("ENGINE_EXPECTED_UPDATE");
    if (update && std::string(update) == "1") {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << Actual;
        return testing::AssertionSuccess() << "rewrote " << file;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return testing::AssertionFailure() << file << " is missing (ENGINE_EXPECTED_UPDATE=1 writes it)";
    std::ostringstream expected;
    expected << in.rdbuf();
    if (expected.str() == Actual) return testing::AssertionSuccess();

    const fs::path actualFile =
        fs::temp_directory_path() / ("engine-actual-" + fs::path(Name).filename().string() + ".txt");
    std::ofstream(actualFile, std::ios::binary) << Actual;
    const RunResult diff =
        RunHost({"diff", "-u", "--label", "expected " + Name, "--label", "actual", file.string(), actualFile.string()});
    fs::remove(actualFile);
    return testing::AssertionFailure() << "the run differs from " << file
                                       << " (ENGINE_EXPECTED_UPDATE=1 rewrites it):\n"
                                       << diff.out;
}
