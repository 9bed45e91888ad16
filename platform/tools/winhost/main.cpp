// winhost: makes simulated Windows machines and works on them from outside.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli.h"

using namespace winhost::tool;

namespace {

void PrintOverview(std::FILE* out) {
  std::fprintf(out, "usage: winhost VERB ARGS...\n\nverbs:\n");
  for (const Verb& v : Verbs()) std::fprintf(out, "  %-10s %s\n", v.name, v.summary);
  std::fprintf(out, "\n'winhost VERB --help' tells more about a verb.\n");
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintOverview(stderr);
    return kUsage;
  }
  const std::string name = argv[1];
  if (IsHelp(name) || name == "help") {
    PrintOverview(stdout);
    return kOk;
  }
  for (const Verb& verb : Verbs()) {
    if (name != verb.name) continue;
    try {
      return verb.run(Args(argv + 2, argv + argc));
    } catch (const HelpRequested&) {
      std::fputs(verb.help, stdout);
      return kOk;
    } catch (const UsageError& e) {
      std::fprintf(stderr, "winhost %s: %s\nTry 'winhost %s --help'.\n", verb.name, e.message.c_str(), verb.name);
      return kUsage;
    } catch (const Failure& e) {
      return Fail(e.message);
    }
  }
  std::fprintf(stderr, "winhost: unknown verb '%s'\nTry 'winhost --help'.\n", name.c_str());
  return kUsage;
}
