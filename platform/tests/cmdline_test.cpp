// Windows command-line rules: splitting and composing.
#include <gtest/gtest.h>
#include <winhost/cmdline.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::u16string>;

TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case {
    std::u16string line;
    Args args;
  } cases[] = {
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"\"C:\\Program Files\\x.exe\" a", {u"C:\\Program Files\\x.exe", u"a"}},
      {u"C:\\dir\\p.exe \"hello there.txt\"", {u"C:\\dir\\p.exe", u"hello there.txt"}},
      {u"p \"C:\\Hello there.txt\"", {u"p", u"C:\\Hello there.txt"}},
      {u"p \"hello\\\"there\"", {u"p", u"hello\"there"}},
      {u"p \"hello\\\\\"", {u"p", u"hello\\"}},
      {u"p a\\\\\\b", {u"p", u"a\\\\\\b"}},
      {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},
      {u"p \"a\"\"b\" c", {u"p", u"a\"b c"}},  // "" ends the group
      {u"p \"x\"\"\"y z\"", {u"p", u"x\"y z"}},
      {u"p \t a   \t", {u"p", u"a"}},
      {u"p \"\"", {u"p", u""}},
      {u"p \"unterminated group", {u"p", u"unterminated group"}},
      {u"C:\\a\\b\\\"x", {u"C:\\a\\b\\\"x"}},  // no escapes in the program name
      {u"\"a b\"c d", {u"a b", u"c", u"d"}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(winhost::SplitCommandLine(c.line), c.args) << std::string(c.line.begin(), c.line.end());
  }
}

TEST(CommandLine, JoinedArgumentsSplitBackUnchanged) {
  const Args tricky[] = {
      {u"C:\\Program Files\\App\\app.exe", u"plain", u"two words", u"", u"quote\"inside"},
      {u"p", u"trailing\\", u"trailing space\\", u"\\\\server\\share\\", u"a\\\"b", u"\t"},
      {u"p", u"TARGET=C:\\Some other\\directory", u"\"already quoted\""},
      {u"prog\x11name", u"a"},  // a control character would end an unquoted program name
      {u"", u"empty program name"},
  };
  for (const Args& args : tricky) {
    EXPECT_EQ(winhost::SplitCommandLine(winhost::JoinCommandLine(args)), args);
  }
  EXPECT_EQ(winhost::QuoteArgument(u"simple"), u"simple");
  EXPECT_EQ(winhost::QuoteArgument(u"a b\\"), u"\"a b\\\\\"");
}

}  // namespace
