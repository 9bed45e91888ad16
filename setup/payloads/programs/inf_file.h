#pragma once
// The part of a driver package's INF file that qrvinst reads: sections of "key = value" lines and bare
// lines, ';' comments, and %name% replaced from the [Strings] section (quotation marks removed).
#include <map>

#include "payload.h"

namespace payload {

class InfFile {
 public:
  // Reads the file (8-bit, or UTF-16 with its byte order mark); false with the last error when it cannot.
  bool Load(const String& path);

  // The value of key in section, with strings replaced; empty when there is none.
  String Get(View section, View key) const;
  // The value split at commas, each item trimmed.
  std::vector<String> List(View section, View key) const;
  // The value as a number (decimal or 0x hexadecimal); 0 when there is none.
  DWORD Number(View section, View key) const;
  // The bare lines (those without '=') of a section.
  std::vector<String> Lines(View section) const;

 private:
  struct Line {
    String key;  // empty for a bare line
    String value;
  };
  const std::vector<Line>* Section(View name) const;
  String Expand(const String& text) const;

  std::map<String, std::vector<Line>> sections_;  // by upper-case name
};

}  // namespace payload
