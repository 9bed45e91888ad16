// Marlowen.exe stands in for the management console: it records its start and runs until it is ended
// (the installer ends it with taskkill before replacing its files).
#include "services.h"

using namespace payload;

int Main() {
  if (!Arguments().empty()) {
    Say("Marlowen", WSTR("usage: Marlowen.exe"));
    return 1;
  }
  Journal("Marlowen", WSTR("console running"));
  RunUntilEnded();
}
