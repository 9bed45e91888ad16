// The verbs of winhost. A new verb is a file of its own with its Verb, declared in cli.h and listed here.
#include "cli.h"

namespace winhost::tool {

const std::vector<Verb>& Verbs() {
  static const std::vector<Verb> verbs = {kCreate, kReg, kRestart, kJournal, kRun, kCheck, kDrive};
  return verbs;
}

}  // namespace winhost::tool
