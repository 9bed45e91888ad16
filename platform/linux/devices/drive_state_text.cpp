// A drive's state file: one "key value..." line per field, a "track" line per track of the medium.
#include <cstdio>
#include <sstream>

#include "devices/drive_store.h"

namespace winhost::mmc {

// Reads and writes the medium's own fields.
struct MediumText {
  static void Write(const Medium& m, std::ostream& out) {
    out << "medium " << (m.type_ ? m.type_->name : "none") << "\n";
    if (!m.type_) return;
    out << "profile " << m.profile_ << "\ncapacity " << m.capacity_ << "\nsessions-closed " << m.closedSessions_
        << "\nfinalized " << m.finalized_ << "\nformatted " << m.formatted_ << "\nintermediate " << m.intermediate_
        << "\nbackground-format " << int(m.background_) << "\nbdr-formatted " << m.bdrFormatted_ << "\npow " << m.pow_
        << "\nminimally-blanked " << m.minimallyBlanked_ << "\n";
    for (const Track& t : m.tracks_) {
      out << "track " << t.number << ' ' << t.session << ' ' << t.start << ' ' << t.size << ' ' << t.written << ' '
          << int(t.state) << ' ' << t.damaged << ' ' << t.packet << ' ' << t.packetSize << "\n";
    }
    for (const OpcEntry& e : m.opc_) {
      out << "opc " << e.speed;
      for (uint8_t b : e.value) out << ' ' << int(b);
      out << "\n";
    }
  }

  // One line of the medium's; false when the key is not the medium's or the line is malformed.
  static bool Read(Medium& m, const std::string& key, std::istringstream& in, bool* ok) {
    int value = 0;
    if (key == "medium") {
      std::string name;
      in >> name;
      m = Medium(name == "none" ? nullptr : FindMediumType(name));
      m.tracks_.clear();
      *ok = name == "none" || m.type_;
    } else if (key == "profile") {
      *ok = static_cast<bool>(in >> m.profile_);
    } else if (key == "capacity") {
      *ok = static_cast<bool>(in >> m.capacity_);
    } else if (key == "sessions-closed") {
      *ok = static_cast<bool>(in >> m.closedSessions_);
    } else if (key == "finalized") {
      *ok = static_cast<bool>(in >> m.finalized_);
    } else if (key == "formatted") {
      *ok = static_cast<bool>(in >> m.formatted_);
    } else if (key == "intermediate") {
      *ok = static_cast<bool>(in >> m.intermediate_);
    } else if (key == "minimally-blanked") {
      *ok = static_cast<bool>(in >> m.minimallyBlanked_);
    } else if (key == "background-format") {
      *ok = static_cast<bool>(in >> value) && value >= 0 && value <= 3;
      m.background_ = static_cast<BackgroundFormat>(value);
    } else if (key == "bdr-formatted") {
      *ok = static_cast<bool>(in >> m.bdrFormatted_);
    } else if (key == "pow") {
      *ok = static_cast<bool>(in >> m.pow_);
    } else if (key == "track") {
      Track t;
      *ok = static_cast<bool>(in >> t.number >> t.session >> t.start >> t.size >> t.written >> value >> t.damaged >>
                              t.packet >> t.packetSize) &&
            value >= 0 && value <= 2;
      t.state = static_cast<Track::State>(value);
      m.tracks_.push_back(t);
    } else if (key == "opc") {
      OpcEntry e;
      *ok = static_cast<bool>(in >> e.speed);
      for (uint8_t& b : e.value)
        *ok = *ok && static_cast<bool>(in >> value) && value >= 0 && value <= 255, b = uint8_t(value);
      m.opc_.push_back(e);
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace winhost::mmc

namespace winhost::devices {
namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    s += two;
  }
  return s.empty() ? "-" : s;
}

bool FromHex(const std::string& text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (text == "-") return true;
  if (text.size() % 2) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    char* end = nullptr;
    const std::string two = text.substr(i, 2);
    const unsigned long v = std::strtoul(two.c_str(), &end, 16);
    if (*end) return false;
    bytes->push_back(uint8_t(v));
  }
  return true;
}

}  // namespace

std::string StateText(const StoredState& s) {
  const mmc::DriveState& d = s.drive;
  std::ostringstream out;
  out << "tray " << (d.trayOpen ? "open" : "closed") << "\nprevented " << d.prevented << "\nunit-attention "
      << d.unitAttention << "\noperation " << d.operation.start << ' ' << d.operation.end << ' '
      << int(d.operation.ascq) << "\nbackground-format-end " << d.backgroundFormatEnd << "\nbuffer " << d.bufferFill
      << ' ' << d.bufferTime << "\nstreaming " << d.streaming << "\nwrite-speed " << d.writeSpeed << "\nrotation "
      << int(d.rotation) << "\nlead-in-track " << d.leadInTrack << "\nwrite-page " << Hex(d.writePage)
      << "\npending-sense " << int(d.pendingSense.key) << ' ' << int(d.pendingSense.asc) << ' '
      << int(d.pendingSense.ascq) << "\n";
  out << "calls";
  for (std::size_t op = 0; op < d.calls.size(); ++op) {
    if (d.calls[op]) out << ' ' << op << ':' << d.calls[op];
  }
  out << "\n";
  mmc::MediumText::Write(d.medium, out);
  const ClassState& c = s.device;
  if (c.lockPid)
    out << "exclusive " << c.lockPid << ' ' << c.lockHandle << ' ' << Hex({c.lockCaller.begin(), c.lockCaller.end()})
        << "\n";
  for (const auto& [pid, count] : c.ejectionHolders) out << "ejection " << pid << ' ' << count << "\n";
  for (const auto& [pid, count] : c.notificationOff) out << "notification-off " << pid << ' ' << count << "\n";
  return out.str();
}

bool ParseStateText(const std::string& text, StoredState* state, std::string* error) {
  StoredState s;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (line.empty()) continue;
    std::istringstream in(line);
    std::string key, word;
    in >> key;
    mmc::DriveState& d = s.drive;
    bool ok = true;
    int a = 0, b = 0, c = 0;
    if (mmc::MediumText::Read(d.medium, key, in, &ok)) {
    } else if (key == "tray") {
      ok = static_cast<bool>(in >> word) && (word == "open" || word == "closed");
      d.trayOpen = word == "open";
    } else if (key == "prevented") {
      ok = static_cast<bool>(in >> d.prevented);
    } else if (key == "unit-attention") {
      ok = static_cast<bool>(in >> d.unitAttention);
    } else if (key == "operation") {
      ok = static_cast<bool>(in >> d.operation.start >> d.operation.end >> a);
      d.operation.ascq = uint8_t(a);
    } else if (key == "background-format-end") {
      ok = static_cast<bool>(in >> d.backgroundFormatEnd);
    } else if (key == "buffer") {
      ok = static_cast<bool>(in >> d.bufferFill >> d.bufferTime);
    } else if (key == "streaming") {
      ok = static_cast<bool>(in >> d.streaming);
    } else if (key == "write-speed") {
      ok = static_cast<bool>(in >> d.writeSpeed);
    } else if (key == "rotation") {
      ok = static_cast<bool>(in >> a);
      d.rotation = uint8_t(a);
    } else if (key == "lead-in-track") {
      ok = static_cast<bool>(in >> d.leadInTrack);
    } else if (key == "write-page") {
      ok = static_cast<bool>(in >> word) && FromHex(word, &d.writePage);
    } else if (key == "pending-sense") {
      ok = static_cast<bool>(in >> a >> b >> c);
      d.pendingSense = mmc::Code(uint8_t(a), uint8_t(b), uint8_t(c));
    } else if (key == "calls") {
      while (ok && in >> word) {
        const std::size_t colon = word.find(':');
        const unsigned long op = std::strtoul(word.substr(0, colon).c_str(), nullptr, 10);
        ok = colon != std::string::npos && op < d.calls.size();
        if (ok) d.calls[op] = static_cast<uint32_t>(std::strtoul(word.substr(colon + 1).c_str(), nullptr, 10));
      }
    } else if (key == "exclusive") {
      std::vector<uint8_t> caller;
      ok = static_cast<bool>(in >> s.device.lockPid >> s.device.lockHandle >> word) && FromHex(word, &caller);
      s.device.lockCaller.assign(caller.begin(), caller.end());
    } else if (key == "ejection" || key == "notification-off") {
      long pid = 0;
      uint32_t count = 0;
      ok = static_cast<bool>(in >> pid >> count);
      (key == "ejection" ? s.device.ejectionHolders : s.device.notificationOff).emplace_back(pid, count);
    } else {
      ok = false;
    }
    if (!ok) {
      *error = "line " + std::to_string(number) + " cannot be read: " + line;
      return false;
    }
  }
  *state = s;
  return true;
}

}  // namespace winhost::devices
