// The option reader that the engine and the wizard share: the matching rule, the value part, and the
// stored install line read back into its elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/install_string.h"
#include "engine/options.h"
#include "utf16.h"

namespace {

using WString = std::basic_string<WCHAR>;

WString W(const char* text)
{
    return utf16::FromUtf8(text);
}

std::string U(const WString& text)
{
    return utf16::ToUtf8(text);
}

struct MatchCase {
    const char* element;
    const char* name;
    bool matches;
};

TEST(OptionMatching, NameOverTheShorterLengthIgnoringCase)
{
    const MatchCase cases[] = {
        {"OMIT=CONSOLE", "OMIT", true},
        {"omit=console", "OMIT", true},
        {"TARGETDIR=x", "TARGET", true},  // the name is the shorter
        {"LA", "LANG", true},             // the element is the shorter
        {"LANG", "LANG", true},
        {"", "LANG", true},  // nothing to compare: an empty element names every option
        {"LOG=x", "LANG", false},
        {"XOMIT=AGENT", "OMIT", false},
        {"Install", "INSTALL", true},
        {"PWORD=s3cret", "PWORD", true},
        {"pw", "PWORD", true},
        {"POWER=reboot", "PWORD", false},
        {"RESTART=now", "RESTART", true},
        {"REST", "RESTART", true},
        {"RESTORE=1", "RESTART", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(MatchesOption(W(c.element).c_str(), W(c.name).c_str()), c.matches) << c.element << " / " << c.name;
}

TEST(OptionMatching, ValueIsTheTextAfterTheLastEquals)
{
    const struct {
        const char* element;
        const char* value;
    } cases[] = {
        {"TARGET=C:\\Tools", "C:\\Tools"}, {"TARGET=C:\\a=b", "b"}, {"TARGET=", ""}, {"LANG", ""}, {"=x", "x"},
    };
    for (const auto& c : cases) {
        const WString element = W(c.element);
        EXPECT_EQ(U(OptionValueOf(element.c_str())), c.value) << c.element;
    }
    EXPECT_TRUE(MatchesOptionValue(W("force=yes").c_str(), W("FORCE").c_str(), W("Yes").c_str()));
    EXPECT_FALSE(MatchesOptionValue(W("FORCE=No").c_str(), W("FORCE").c_str(), W("Yes").c_str()));
    EXPECT_FALSE(MatchesOptionValue(W("FORK=Yes").c_str(), W("FORCE").c_str(), W("Yes").c_str()));
}

struct SplitCase {
    const char* name;
    const char* line;
    bool storedForm;
    std::vector<std::string> elements;
};

TEST(InstallStringReader, ElementsOfTheStoredForm)
{
    const SplitCase cases[] = {
        {"plain",
         "'C:\\Setup.exe' 'Install' 'OMIT=Console' 'LANG=fr' 'TARGET=C:\\X' ",
         true,
         {"C:\\Setup.exe", "Install", "OMIT=Console", "LANG=fr", "TARGET=C:\\X"}},
        {"empty element kept", "'Setup.exe' 'Install' '' 'LANG=de' ", true, {"Setup.exe", "Install", "", "LANG=de"}},
        {"blank inside an element",
         "'Setup.exe' 'Install' 'TARGET=C:\\Some other\\dir' ",
         true,
         {"Setup.exe", "Install", "TARGET=C:\\Some other\\dir"}},
        {"restart command in front",
         "\"C:\\Setup\\Setup.exe\" Install \"TARGET=C:\\a b\" OMIT=DOCS 'C:\\Setup\\Setup.exe' 'Install' "
         "'RESTART=now' 'TARGET=C:\\a b' 'OMIT=DOCS' 'LANG=en' ",
         true,
         {"C:\\Setup\\Setup.exe", "Install", "RESTART=now", "TARGET=C:\\a b", "OMIT=DOCS", "LANG=en"}},
        {"restart command with an apostrophe quoted",
         "\"C:\\Setup.exe\" Install \"TARGET=C:\\Bob's\" 'C:\\Setup.exe' 'Install' 'TARGET=C:\\Bob's' ",
         true,
         {"C:\\Setup.exe", "Install", "TARGET=C:\\Bob's"}},
        {"restart command with an escaped quotation mark",
         "\"C:\\Setup.exe\" \"A=\\\" '\" 'C:\\Setup.exe' 'Install' ",
         true,
         {"C:\\Setup.exe", "Install"}},
        {"empty", "", false, {}},
        {"no final apostrophe and blank", "'Setup.exe' 'Install'", false, {}},
        {"no final apostrophe", "'Setup.exe' 'Install ", false, {}},
        {"text in front", "Setup.exe 'Install' ", false, {}},
        {"restart command never closed", "\"C:\\Setup.exe Install 'x' ", false, {}},
        {"restart command and no elements", "\"C:\\Setup.exe\" Install ' ", false, {}},
        {"only the closing", "' ", false, {}},
    };
    for (const SplitCase& c : cases) {
        std::vector<WString> elements = {W("left over")};
        EXPECT_EQ(SplitInstallString(W(c.line).c_str(), elements), c.storedForm) << c.name;
        std::vector<std::string> got;
        for (const WString& e : elements) got.push_back(U(e));
        EXPECT_EQ(got, c.elements) << c.name;
    }
}

}  // namespace
