#include "reg_parse.h"

#include <algorithm>
#include <optional>

#include "utf16.h"

namespace reg {

namespace {

constexpr uint32_t kRegSz = 1, kRegExpandSz = 2, kRegDword = 4, kRegMultiSz = 7;

// The physical lines of a file (CR LF or LF ended), decoded a piece at a time: UTF-16LE after its
// byte-order mark, else Windows-1252.
class LineReader {
 public:
  explicit LineReader(const ByteSource& source) : source_(source) {
    while (bytes_.size() < 2 && !ended_) Fill();  // the byte-order mark, however the source hands it out
    unicode_ = bytes_.size() >= 2 && static_cast<uint8_t>(bytes_[0]) == 0xFF && static_cast<uint8_t>(bytes_[1]) == 0xFE;
    if (unicode_) bytes_.erase(0, 2);
    Decode();
  }

  bool unicode() const { return unicode_; }
  size_t number() const { return number_; }

  // The next line without its LF; false after the last (the text after the last LF, empty or not).
  bool Next(std::u16string* line) {
    if (done_) return false;
    for (;;) {
      const size_t end = text_.find(u'\n', start_);
      if (end != std::u16string::npos || ended_) {
        const size_t stop = end == std::u16string::npos ? text_.size() : end;
        line->assign(text_, start_, stop - start_);
        start_ = stop + 1;
        done_ = end == std::u16string::npos;
        ++number_;
        return true;
      }
      text_.erase(0, start_);  // what is read already goes, so that only the line at hand is held
      start_ = 0;
      Fill();
      Decode();
    }
  }

 private:
  void Fill() {
    const size_t have = bytes_.size();
    bytes_.resize(have + kPiece);
    const size_t got = source_(bytes_.data() + have, kPiece);
    bytes_.resize(have + got);
    ended_ = got == 0;
  }

  void Decode() {
    if (unicode_) {
      size_t i = 0;
      for (; i + 1 < bytes_.size(); i += 2) {
        const unsigned low = static_cast<uint8_t>(bytes_[i]), high = static_cast<uint8_t>(bytes_[i + 1]);
        text_.push_back(static_cast<char16_t>(low | (high << 8)));
      }
      bytes_.erase(0, i);
      if (ended_ && !bytes_.empty()) {  // a stray last byte
        text_.push_back(0xFFFD);
        bytes_.clear();
      }
    } else {
      text_ += utf16::FromCp1252(bytes_);
      bytes_.clear();
    }
  }

  static constexpr size_t kPiece = 64 * 1024;
  const ByteSource& source_;
  std::string bytes_;  // read, not yet decoded (half a UTF-16 unit at most)
  std::u16string text_;
  size_t start_ = 0;   // of the next line in text_
  size_t number_ = 0;  // of the last line given
  bool unicode_ = false, ended_ = false, done_ = false;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == u'\r')) --e;
  return std::u16string(s.substr(b, e - b));
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::optional<Root> RootByName(std::u16string_view name) {
  struct Known {
    const char16_t* name;
    Root root;
  };
  static const Known known[] = {
      {u"HKEY_LOCAL_MACHINE", Root::LocalMachine}, {u"HKLM", Root::LocalMachine},
      {u"HKEY_CURRENT_USER", Root::CurrentUser},   {u"HKCU", Root::CurrentUser},
      {u"HKEY_CLASSES_ROOT", Root::ClassesRoot},   {u"HKCR", Root::ClassesRoot},
      {u"HKEY_USERS", Root::Users},                {u"HKU", Root::Users},
  };
  for (const Known& k : known) {
    if (SameIgnoringCase(name, k.name)) return k.root;
  }
  return std::nullopt;
}

class Parser {
 public:
  explicit Parser(bool unicode) : unicode_(unicode) {}

  // One logical line (continuations joined). False with error_ set.
  bool Line(const std::u16string& line) {
    if (line.empty() || line[0] == u';') return true;
    if (line[0] == u'[') return KeyLine(line);
    if (!haveKey_) return Fail("a value outside any key");
    return ValueLine(line);
  }

  std::vector<Operation> operations;
  std::string error;

 private:
  bool Fail(const char* what) {
    error = what;
    return false;
  }

  bool KeyLine(const std::u16string& line) {
    if (line.back() != u']') return Fail("a key line without its closing bracket");
    std::u16string path = line.substr(1, line.size() - 2);
    const bool remove = !path.empty() && path[0] == u'-';
    if (remove) path.erase(0, 1);
    const size_t slash = path.find(u'\\');
    const auto root = RootByName(path.substr(0, slash));
    if (!root) return Fail("an unknown root key");
    std::u16string key = slash == std::u16string::npos ? u"" : path.substr(slash + 1);
    // Every component must have a name; a trailing backslash is forgiven as regedit does.
    if (!key.empty() && key.back() == u'\\') key.pop_back();
    if (!key.empty() && (key.front() == u'\\' || key.find(u"\\\\") != std::u16string::npos)) {
      return Fail("an empty key name");
    }
    if (key.size() > 32767) return Fail("a key path that is too long");
    Operation op;
    op.kind = remove ? Operation::DeleteKey : Operation::CreateKey;
    op.root = *root;
    op.key = key;
    if (remove && key.empty()) return Fail("a root key cannot be deleted");
    root_ = *root;
    key_ = key;
    // Values after a [-KEY] line have no key to go into.
    haveKey_ = !remove;
    if (!remove && key.empty()) return true;  // values straight under a root key
    operations.push_back(std::move(op));
    return true;
  }

  // A quoted string starting at pos; on success pos is after the closing quotation mark.
  bool QuotedString(const std::u16string& line, size_t& pos, std::u16string& out) {
    if (pos >= line.size() || line[pos] != u'"') return false;
    ++pos;
    while (pos < line.size()) {
      const char16_t c = line[pos++];
      if (c == u'"') return true;
      if (c == u'\\') {
        if (pos >= line.size()) return false;
        const char16_t e = line[pos++];
        if (e == u'\\' || e == u'"') {
          out.push_back(e);
        } else if (e == u'n') {
          out.push_back(u'\n');
        } else if (e == u'r') {
          out.push_back(u'\r');
        } else if (e == u'0') {
          out.push_back(u'\0');
        } else {
          return false;
        }
      } else {
        out.push_back(c);
      }
    }
    return false;
  }

  static void PushUtf16(std::vector<uint8_t>& data, std::u16string_view text) {
    for (char16_t c : text) {
      data.push_back(static_cast<uint8_t>(c & 0xFF));
      data.push_back(static_cast<uint8_t>(c >> 8));
    }
  }

  static int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  }

  bool HexBytes(std::u16string_view list, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (true) {
      while (i < list.size() && IsBlank(list[i])) ++i;
      if (i >= list.size()) return true;
      int value = 0, digits = 0;
      while (i < list.size() && HexDigit(list[i]) >= 0) {
        value = value * 16 + HexDigit(list[i++]);
        if (++digits > 2) return false;
      }
      if (digits == 0) return false;
      out.push_back(static_cast<uint8_t>(value));
      while (i < list.size() && IsBlank(list[i])) ++i;
      if (i < list.size()) {
        if (list[i] != u',') return false;
        ++i;
        // A trailing comma ends the list.
      }
    }
  }

  bool ValueLine(const std::u16string& line) {
    Operation op;
    op.root = root_;
    op.key = key_;
    size_t pos = 0;
    if (line[0] == u'@') {
      pos = 1;
    } else if (!QuotedString(line, pos, op.name)) {
      return Fail("a value name that is not a quoted string");
    }
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != u'=') return Fail("a value without '='");
    ++pos;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const std::u16string data = Trim(std::u16string_view(line).substr(pos));

    if (data == u"-") {
      op.kind = Operation::DeleteValue;
    } else if (!data.empty() && data[0] == u'"') {
      size_t p = 0;
      std::u16string text;
      if (!QuotedString(data, p, text) || !Trim(std::u16string_view(data).substr(p)).empty()) {
        return Fail("a malformed string value");
      }
      op.kind = Operation::SetValue;
      op.type = kRegSz;
      PushUtf16(op.data, text);
      PushUtf16(op.data, std::u16string(1, u'\0'));
    } else if (data.size() > 6 && SameIgnoringCase(data.substr(0, 6), u"dword:")) {
      const std::u16string digits = data.substr(6);
      if (digits.empty() || digits.size() > 8) return Fail("a malformed dword value");
      uint32_t v = 0;
      for (char16_t c : digits) {
        if (HexDigit(c) < 0) return Fail("a malformed dword value");
        v = v * 16 + static_cast<uint32_t>(HexDigit(c));
      }
      op.kind = Operation::SetValue;
      op.type = kRegDword;
      for (int k = 0; k < 4; ++k) op.data.push_back(static_cast<uint8_t>(v >> (8 * k)));
    } else if (data.size() >= 4 && SameIgnoringCase(data.substr(0, 3), u"hex")) {
      size_t p = 3;
      uint32_t type = 3;  // REG_BINARY
      if (data[p] == u'(') {
        const size_t close = data.find(u')', p);
        if (close == std::u16string::npos || close == p + 1 || close - p - 1 > 8) {
          return Fail("a malformed hex type");
        }
        type = 0;
        for (size_t k = p + 1; k < close; ++k) {
          if (HexDigit(data[k]) < 0) return Fail("a malformed hex type");
          type = type * 16 + static_cast<uint32_t>(HexDigit(data[k]));
        }
        p = close + 1;
      }
      if (p >= data.size() || data[p] != u':') return Fail("a hex value without ':'");
      std::vector<uint8_t> bytes;
      if (!HexBytes(std::u16string_view(data).substr(p + 1), bytes)) return Fail("a malformed hex list");
      // An 8-bit file holds the text of string types in its code page; the registry keeps UTF-16.
      if (!unicode_ && (type == kRegSz || type == kRegExpandSz || type == kRegMultiSz)) {
        std::u16string text;
        for (uint8_t b : bytes) text.push_back(utf16::FromCp1252(b));
        bytes.clear();
        PushUtf16(bytes, text);
      }
      op.kind = Operation::SetValue;
      op.type = type;
      op.data = std::move(bytes);
    } else {
      return Fail("a value of an unknown form");
    }
    operations.push_back(std::move(op));
    return true;
  }

  bool unicode_;
  bool haveKey_ = false;
  Root root_ = Root::LocalMachine;
  std::u16string key_;
};

}  // namespace

StreamResult ParseEach(const ByteSource& source, const OperationSink& sink) {
  StreamResult result;
  LineReader lines(source);
  const auto failAt = [&](size_t line, const std::string& what) {
    result.errorLine = line;
    result.error = what;
    return result;
  };

  // The header is the first line that is not empty.
  std::u16string line, header;
  while (header.empty() && lines.Next(&line)) header = Trim(line);
  if (header.empty()) return failAt(1, "an empty file");
  const bool v5 = header == u"Windows Registry Editor Version 5.00";
  if (!(v5 && lines.unicode()) && !(header == u"REGEDIT4" && !lines.unicode())) {
    return failAt(lines.number(), "not a registration file of either version");
  }

  Parser parser(lines.unicode());
  bool more = lines.Next(&line);
  while (more) {
    const size_t first = lines.number();
    std::u16string logical = Trim(line);
    more = lines.Next(&line);
    // A value line ending in a backslash goes on in the next line.
    while (more && !logical.empty() && logical.back() == u'\\' && logical[0] != u'[') {
      logical.pop_back();
      logical += Trim(line);
      more = lines.Next(&line);
    }
    if (!parser.Line(logical)) return failAt(first, parser.error);
    for (const Operation& op : parser.operations) {
      if ((result.status = sink(op)) != 0) {
        result.statusKey = op.key;
        return result;
      }
    }
    parser.operations.clear();
  }
  result.ok = true;
  return result;
}

ParseResult Parse(std::string_view fileBytes) {
  ParseResult result;
  size_t at = 0;
  const StreamResult read = ParseEach(
      [&](char* buffer, size_t size) {
        const size_t n = std::min(size, fileBytes.size() - at);
        std::copy_n(fileBytes.data() + at, n, buffer);
        at += n;
        return n;
      },
      [&](const Operation& op) {
        result.operations.push_back(op);
        return 0u;
      });
  result.ok = read.ok;
  result.errorLine = read.errorLine;
  result.error = read.error;
  if (!result.ok) result.operations.clear();
  return result;
}

}  // namespace reg
