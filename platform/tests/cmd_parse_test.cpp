// How the command processor reads a /c line: expansion, escapes, operators and redirections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_parse.h"

namespace {

std::optional<std::u16string> Env(std::u16string_view name) {
  if (name == u"TEMP") return u"C:\\Temp";
  if (name == u"EMPTY") return u"";
  return std::nullopt;
}

TEST(CmdParse, ExpandsDefinedVariablesOnly) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"echo %TEMP%\\x", u"echo C:\\Temp\\x"},
      {u"echo %NOPE% 100%", u"echo %NOPE% 100%"},
      {u"echo [%EMPTY%]", u"echo []"},
      {u"echo %NOPE%TEMP%", u"echo %NOPE%TEMP%"},
      {u"echo %%TEMP%", u"echo %C:\\Temp"},
      {u"echo 50^% off", u"echo 50^% off"},
      {u"echo %%", u"echo %%"},
  };
  for (const Case& c : cases) EXPECT_EQ(cmd::ExpandVariables(c.in, Env), c.out);
}

TEST(CmdParse, EscapesQuotesOperatorsAndRedirections) {
  std::vector<cmd::Step> steps;
  std::u16string error;

  ASSERT_TRUE(cmd::ParseLine(u"echo a^&b ^| ^<c^> ^^ >> \"C:\\log file.txt\" 2>>&1", steps, error));
  ASSERT_EQ(steps.size(), 1u);
  // The blanks before each redirection stay in the text, as cmd keeps them.
  EXPECT_EQ(steps[0].command.text, u"echo a&b | <c> ^  ");
  ASSERT_EQ(steps[0].command.redirections.size(), 2u);
  EXPECT_EQ(steps[0].command.redirections[0].handle, 1);
  EXPECT_TRUE(steps[0].command.redirections[0].append);
  EXPECT_EQ(steps[0].command.redirections[0].file, u"C:\\log file.txt");
  EXPECT_EQ(steps[0].command.redirections[1].handle, 2);
  EXPECT_EQ(steps[0].command.redirections[1].toHandle, 1);

  // Inside quotation marks nothing is special, carets included.
  ASSERT_TRUE(cmd::ParseLine(u"echo \"a & b ^ > c\"", steps, error));
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].command.text, u"echo \"a & b ^ > c\"");
  EXPECT_TRUE(steps[0].command.redirections.empty());

  ASSERT_TRUE(cmd::ParseLine(u"a & b && c || d | e", steps, error));
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[1].joiner, cmd::Joiner::Always);
  EXPECT_EQ(steps[2].joiner, cmd::Joiner::IfSucceeded);
  EXPECT_EQ(steps[3].joiner, cmd::Joiner::IfFailed);
  EXPECT_EQ(steps[4].joiner, cmd::Joiner::Pipe);
  EXPECT_EQ(steps[4].command.text, u"e");

  // A digit is a handle only where a word begins.
  ASSERT_TRUE(cmd::ParseLine(u"echo a2>f", steps, error));
  EXPECT_EQ(steps[0].command.text, u"echo a2");
  EXPECT_EQ(steps[0].command.redirections[0].handle, 1);
}

TEST(CmdParse, RefusesBrokenLines) {
  const std::u16string bad[] = {u"echo a >", u"& echo a", u"echo a &&", u"echo a | ", u"echo a 3>f",
                                u"|| b", u"echo a >> \"\""};
  for (const auto& line : bad) {
    std::vector<cmd::Step> steps;
    std::u16string error;
    EXPECT_FALSE(cmd::ParseLine(line, steps, error)) << std::string(line.begin(), line.end());
    EXPECT_FALSE(error.empty());
  }
}

TEST(CmdParse, FindsBuiltinsAndProgramNames) {
  EXPECT_EQ(cmd::MatchBuiltin(u"echo hello ", u"echo"), u"hello ");
  EXPECT_EQ(cmd::MatchBuiltin(u"ECHO.", u"echo"), u"");
  EXPECT_EQ(cmd::MatchBuiltin(u"echo/x", u"echo"), u"x");
  EXPECT_FALSE(cmd::MatchBuiltin(u"echoes", u"echo"));
  EXPECT_FALSE(cmd::MatchBuiltin(u"..\\bale.exe x", u"echo"));
  EXPECT_EQ(cmd::FirstWord(u"\"C:\\a b\\net.exe\" stop x"), u"C:\\a b\\net.exe");
  EXPECT_EQ(cmd::FirstWord(u"..\\bale.exe x A.bale"), u"..\\bale.exe");
}

}  // namespace
