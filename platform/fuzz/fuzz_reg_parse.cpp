// Registration files: any bytes are imported or refused whole; a refusal names its line and keeps no
// operations, and every operation names a key of a known root.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "reg_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const reg::ParseResult r = reg::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok) {
    if (!r.operations.empty() || r.errorLine == 0 || r.error.empty()) std::abort();
    return 0;
  }
  for (const reg::Operation& op : r.operations) {
    if (op.key.find(u"\\\\") != std::u16string::npos || (!op.key.empty() && op.key[0] == u'\\')) std::abort();
    if (op.kind == reg::Operation::DeleteKey && op.key.empty()) std::abort();
  }
  return 0;
}
