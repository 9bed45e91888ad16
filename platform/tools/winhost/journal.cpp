// winhost journal: prints what happened on a machine outside its files and registry.
#include <cstdio>

#include <winhost/machine.h>

#include "cli.h"

namespace winhost::tool {
namespace {

const char kHelp[] =
    "usage: winhost journal DIR\n"
    "\n"
    "Prints the journal of the machine in DIR: one line per event, in the order they happened, with\n"
    "the process id, the event and its details separated by tabs (services started and stopped,\n"
    "processes ended, shutdown and restart requests, restarts).\n";

int PrintJournal(const Args& given) {
  const Args args = Arguments(given, {}).AllWords();
  if (args.size() != 1) throw UsageError{args.empty() ? "DIR is missing" : "too many arguments"};
  EnterMachine(args[0]);
  for (const JournalEntry& e : ReadJournal(args[0])) {
    std::printf("%ld\t%s\t%s\n", e.pid, e.event.c_str(), e.details.c_str());
  }
  return kOk;
}

}  // namespace

const Verb kJournal = {"journal", "print a machine's journal", kHelp, PrintJournal};

}  // namespace winhost::tool
