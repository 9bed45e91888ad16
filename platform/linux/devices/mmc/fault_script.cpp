#include "devices/mmc/fault_script.h"

#include <cstdlib>
#include <sstream>

#include "devices/mmc/cdb.h"

namespace winhost::mmc {
namespace {

bool ParseNumber(const std::string& text, int base, uint32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, base);
  if (*end != '\0' || v > 0xFFFFFFFFul) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

bool ParseCalls(const std::string& text, FaultRule* rule) {
  if (text == "*") {
    rule->first = 1, rule->last = 0;
    return true;
  }
  if (!text.empty() && text.back() == '+') {
    rule->last = 0;
    return ParseNumber(text.substr(0, text.size() - 1), 10, &rule->first) && rule->first > 0;
  }
  const std::size_t dash = text.find('-');
  if (dash != std::string::npos) {
    return ParseNumber(text.substr(0, dash), 10, &rule->first) && ParseNumber(text.substr(dash + 1), 10, &rule->last) &&
           rule->first > 0 && rule->last >= rule->first;
  }
  return ParseNumber(text, 10, &rule->first) && rule->first > 0 && (rule->last = rule->first, true);
}

// The answer words after COMMAND CALLS; an empty string when they are well formed, else why not.
std::string ParseAnswer(const std::vector<std::string>& w, FaultAnswer* a) {
  using K = FaultAnswer::Kind;
  const std::string& verb = w[0];
  if (verb == "sense") {
    a->kind = K::Sense;
    if (w.size() != 2 && !(w.size() == 4 && w[2] == "progress")) return "sense K/ASC/ASCQ [progress P]";
    if (!ParseSense(w[1], &a->sense)) return "bad sense data '" + w[1] + "'";
    if (w.size() == 4) {
      uint32_t p = 0;
      if (!ParseNumber(w[3], 10, &p) || p > 0xFFFF) return "bad progress '" + w[3] + "'";
      a->sense = WithProgress(a->sense, uint16_t(p));
    }
    return "";
  }
  if (verb == "no-sense-data") {
    a->kind = K::NoSenseData;
    if (w.size() > 2) return "no-sense-data [K/ASC/ASCQ]";
    if (w.size() == 2 && !ParseSense(w[1], &a->sense)) return "bad sense data '" + w[1] + "'";
    return "";
  }
  if (verb == "empty") {
    a->kind = K::Empty;
    return w.size() == 1 ? "" : "empty takes nothing";
  }
  if (verb == "another-medium") {
    a->kind = K::AnotherMedium;
    return w.size() == 1 ? "" : "another-medium takes nothing";
  }
  if (verb == "patch") {
    a->kind = K::Patch;
    if (w.size() != 2) return "patch OFFSET=BYTE[,...]";
    std::istringstream in(w[1]);
    std::string item;
    while (std::getline(in, item, ',')) {
      const std::size_t eq = item.find('=');
      uint32_t offset = 0, byte = 0;
      if (eq == std::string::npos || !ParseNumber(item.substr(0, eq), 0, &offset) ||
          !ParseNumber(item.substr(eq + 1), 0, &byte) || byte > 0xFF) {
        return "bad patch '" + item + "'";
      }
      a->patches.emplace_back(offset, uint8_t(byte));
    }
    return a->patches.empty() ? "patch OFFSET=BYTE[,...]" : "";
  }
  const struct {
    const char* name;
    K kind;
    int base;
  } valued[] = {{"status", K::Status, 16}, {"error", K::Error, 10}, {"delay", K::Delay, 10}, {"short", K::Short, 10}};
  for (const auto& v : valued) {
    if (verb != v.name) continue;
    a->kind = v.kind;
    if (w.size() != 2 || !ParseNumber(w[1], v.base, &a->value)) return std::string(v.name) + " takes one number";
    if (v.kind == K::Status && a->value > 0xFF) return "a status is one byte";
    if (v.kind == K::Delay) {
      if (a->value > 1000000) return "delay too long";
      a->value *= 1000;
    }
    return "";
  }
  return "unknown answer '" + verb + "'";
}

}  // namespace

const FaultAnswer* FaultScript::Match(uint8_t opcode, uint32_t call) const {
  for (const FaultRule& r : rules) {
    if (!r.anyOpcode && r.opcode != opcode) continue;
    if (call >= r.first && (r.last == 0 || call <= r.last)) return &r.answer;
  }
  return nullptr;
}

std::optional<FaultScript> ParseFaultScript(const std::string& text, std::string* error) {
  FaultScript script;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) continue;
    const std::string joined = w.size() == 2 ? w[0] + " " + w[1] : "";
    if (joined == "medium absent") {
      script.mediumAbsent = true;
    } else if (joined == "removal prevented") {
      script.removalPrevented = true;
    } else if (joined == "device disk") {
      script.disk = true;
    } else if (joined == "interface absent") {
      script.noInterface = true;
    } else if (w.size() >= 3) {
      FaultRule rule;
      if (w[0] == "any") {
        rule.anyOpcode = true;
      } else {
        const int opcode = OpcodeOfName(w[0].c_str());
        if (opcode < 0) {
          *error = "line " + std::to_string(number) + ": unknown command '" + w[0] + "'";
          return std::nullopt;
        }
        rule.opcode = uint8_t(opcode);
      }
      if (!ParseCalls(w[1], &rule)) {
        *error = "line " + std::to_string(number) + ": bad calls '" + w[1] + "' (N, N+, N-M or *)";
        return std::nullopt;
      }
      const std::string why = ParseAnswer(std::vector<std::string>(w.begin() + 2, w.end()), &rule.answer);
      if (!why.empty()) {
        *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
      }
      script.rules.push_back(rule);
    } else {
      *error = "line " + std::to_string(number) +
               ": expected COMMAND CALLS ANSWER, 'medium absent', "
               "'removal prevented' or 'device disk'";
      return std::nullopt;
    }
  }
  return script;
}

}  // namespace winhost::mmc
