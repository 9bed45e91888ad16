// cscript //B //E:vbscript SCRIPT ARGS: runs shortcut scripts, the small part of VBScript they use:
// Option Explicit, Dim, Set and plain assignments, strings joined with &, WScript.Arguments (Named,
// Unnamed, Count, Item, Exists), WScript.CreateObject("WScript.Shell") or CreateObject, the shell's
// CreateShortcut with TargetPath, Arguments, WorkingDirectory, Description, IconLocation, WindowStyle
// and Save (a real Shell Link file), WScript.Echo and WScript.Quit. Anything else stops the script
// with a message and exit code 1, before the statement has any effect.
#include <windows.h>
#include <winhost/paths.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program_support.h"
#include "shell_link.h"
#include "utf16.h"

namespace {

struct Object;

struct Value {
  enum Kind { Empty, String, Number, Reference } kind = Empty;
  std::u16string text;
  long number = 0;
  std::shared_ptr<Object> object;

  static Value Of(std::u16string s) {
    Value v;
    v.kind = String;
    v.text = std::move(s);
    return v;
  }
  static Value Of(long n) {
    Value v;
    v.kind = Number;
    v.number = n;
    return v;
  }
  static Value Of(std::shared_ptr<Object> o) {
    Value v;
    v.kind = Reference;
    v.object = std::move(o);
    return v;
  }
  std::u16string AsText() const {
    if (kind == Number) return utf16::FromUtf8(std::to_string(number));
    return text;
  }
};

// A failure that ends the script: its message.
struct ScriptError {
  std::u16string message;
};

[[noreturn]] void Fail(const std::u16string& message) { throw ScriptError{message}; }

bool Same(std::u16string_view a, std::u16string_view b) { return utf16::EqualIgnoreCase(a, b); }

struct Object {
  virtual ~Object() = default;
  // A property read or a method call (args empty for a plain read); the name "" is the default member.
  virtual Value Member(const std::u16string& name, const std::vector<Value>& args) = 0;
  virtual void Assign(const std::u16string& name, const Value&) { Fail(u"Object doesn't support this property: " + name); }
};

struct NamedArguments : Object {
  std::vector<std::pair<std::u16string, std::u16string>> items;
  Value Member(const std::u16string& name, const std::vector<Value>& args) override {
    if (Same(name, u"Count") && args.empty()) return Value::Of(static_cast<long>(items.size()));
    if ((name.empty() || Same(name, u"Item") || Same(name, u"Exists")) && args.size() == 1) {
      for (const auto& [key, value] : items) {
        if (Same(key, args[0].AsText())) return Same(name, u"Exists") ? Value::Of(-1L) : Value::Of(value);
      }
      return Same(name, u"Exists") ? Value::Of(0L) : Value{};
    }
    Fail(u"Object doesn't support this property or method: " + name);
  }
};

struct UnnamedArguments : Object {
  std::vector<std::u16string> items;
  Value Member(const std::u16string& name, const std::vector<Value>& args) override {
    if (Same(name, u"Count") && args.empty()) return Value::Of(static_cast<long>(items.size()));
    if ((name.empty() || Same(name, u"Item")) && args.size() == 1 && args[0].kind == Value::Number &&
        args[0].number >= 0 && static_cast<size_t>(args[0].number) < items.size()) {
      return Value::Of(items[static_cast<size_t>(args[0].number)]);
    }
    Fail(u"Subscript out of range");
  }
};

struct Arguments : Object {
  std::shared_ptr<NamedArguments> named = std::make_shared<NamedArguments>();
  std::shared_ptr<UnnamedArguments> unnamed = std::make_shared<UnnamedArguments>();
  std::vector<std::u16string> all;
  Value Member(const std::u16string& name, const std::vector<Value>& args) override {
    // Named("x") reads the collection's default member, as VBScript does for a property with arguments.
    if (Same(name, u"Named")) return args.empty() ? Value::Of(named) : named->Member(u"", args);
    if (Same(name, u"Unnamed")) return args.empty() ? Value::Of(unnamed) : unnamed->Member(u"", args);
    if ((Same(name, u"Count") || Same(name, u"Length")) && args.empty()) return Value::Of(static_cast<long>(all.size()));
    if ((name.empty() || Same(name, u"Item")) && args.size() == 1 && args[0].kind == Value::Number &&
        args[0].number >= 0 && static_cast<size_t>(args[0].number) < all.size()) {
      return Value::Of(all[static_cast<size_t>(args[0].number)]);
    }
    Fail(u"Object doesn't support this property or method: " + name);
  }
};

struct Shortcut : Object {
  std::u16string path;  // full Windows path of the .lnk file
  programs::ShellLink link;
  Value Member(const std::u16string& name, const std::vector<Value>& args) override {
    if (Same(name, u"Save") && args.empty()) {
      std::string host;
      if (winhost::MapToHostPath(path, host) != ERROR_SUCCESS) Fail(u"Unable to save shortcut \"" + path + u"\".");
      const std::vector<uint8_t> bytes = programs::EncodeShellLink(link);
      std::ofstream out(host, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) Fail(u"Unable to save shortcut \"" + path + u"\".");
      return {};
    }
    if (Same(name, u"FullName") && args.empty()) return Value::Of(path);
    if (Same(name, u"TargetPath") && args.empty()) return Value::Of(link.target);
    Fail(u"Object doesn't support this property or method: " + name);
  }
  void Assign(const std::u16string& name, const Value& v) override {
    if (Same(name, u"TargetPath")) {
      link.target = v.AsText();
    } else if (Same(name, u"Arguments")) {
      link.arguments = v.AsText();
    } else if (Same(name, u"WorkingDirectory")) {
      link.workingDirectory = v.AsText();
    } else if (Same(name, u"Description")) {
      link.description = v.AsText();
    } else if (Same(name, u"IconLocation")) {
      // "path,index"
      const std::u16string text = v.AsText();
      const size_t comma = text.rfind(u',');
      link.iconLocation = text.substr(0, comma);
      if (comma != std::u16string::npos) link.iconIndex = std::atoi(utf16::ToUtf8(text.substr(comma + 1)).c_str());
    } else if (Same(name, u"WindowStyle")) {
      if (v.kind != Value::Number || (v.number != 1 && v.number != 3 && v.number != 7)) Fail(u"Invalid WindowStyle");
      link.showCommand = static_cast<uint32_t>(v.number);
    } else {
      Object::Assign(name, v);
    }
  }
};

struct Shell : Object {
  Value Member(const std::u16string& name, const std::vector<Value>& args) override {
    if (Same(name, u"CreateShortcut") && args.size() == 1) {
      const std::u16string given = args[0].AsText();
      const bool lnk = given.size() > 4 && Same(given.substr(given.size() - 4), u".lnk");
      if (!lnk) Fail(u"The shortcut pathname must end with .lnk or .url.");
      auto shortcut = std::make_shared<Shortcut>();
      if (winhost::FullWindowsPath(given, shortcut->path) != ERROR_SUCCESS) Fail(u"Invalid shortcut path " + given);
      return Value::Of(shortcut);
    }
    Fail(u"Object doesn't support this property or method: " + name);
  }
};

struct Host;

struct WScriptObject : Object {
  std::shared_ptr<Arguments> arguments = std::make_shared<Arguments>();
  std::optional<int> quit;
  Value Member(const std::u16string& name, const std::vector<Value>& args) override;
};

Value CreateObject(const std::vector<Value>& args) {
  if (args.size() == 1 && Same(args[0].AsText(), u"WScript.Shell")) return Value::Of(std::make_shared<Shell>());
  Fail(u"ActiveX component can't create object: '" + (args.empty() ? u"" : args[0].AsText()) + u"'");
}

Value WScriptObject::Member(const std::u16string& name, const std::vector<Value>& args) {
  if (Same(name, u"Arguments") && args.empty()) return Value::Of(arguments);
  if (Same(name, u"CreateObject")) return CreateObject(args);
  if (Same(name, u"Echo")) {
    std::u16string line;
    for (size_t i = 0; i < args.size(); ++i) line += (i ? u" " : u"") + args[i].AsText();
    programs::WriteOut(line + u"\r\n");
    return {};
  }
  if (Same(name, u"Quit")) {
    quit = args.empty() ? 0 : static_cast<int>(args[0].number);
    return {};
  }
  Fail(u"Object doesn't support this property or method: WScript." + name);
}

// --- Reading the script -------------------------------------------------------------------------

struct Token {
  enum Kind { Word, Text, Integer, Symbol, End } kind = End;
  std::u16string text;
  long number = 0;
};

std::vector<Token> Tokens(const std::u16string& line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char16_t c = line[i];
    if (c == u' ' || c == u'\t') {
      ++i;
    } else if (c == u'\'') {
      break;  // comment
    } else if (c == u'"') {
      Token t{Token::Text, {}, 0};
      ++i;
      while (true) {
        if (i >= line.size()) Fail(u"Unterminated string constant");
        if (line[i] == u'"') {
          if (i + 1 < line.size() && line[i + 1] == u'"') {
            t.text.push_back(u'"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.text.push_back(line[i++]);
      }
      tokens.push_back(t);
    } else if (c >= u'0' && c <= u'9') {
      Token t{Token::Integer, {}, 0};
      while (i < line.size() && line[i] >= u'0' && line[i] <= u'9') {
        t.number = t.number * 10 + (line[i++] - u'0');
        if (t.number > 0x7FFFFFFF) Fail(u"Overflow");
      }
      tokens.push_back(t);
    } else if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_') {
      Token t{Token::Word, {}, 0};
      while (i < line.size() && ((line[i] >= u'A' && line[i] <= u'Z') || (line[i] >= u'a' && line[i] <= u'z') ||
                                 (line[i] >= u'0' && line[i] <= u'9') || line[i] == u'_')) {
        t.text.push_back(line[i++]);
      }
      if (Same(t.text, u"Rem")) break;
      tokens.push_back(t);
    } else if (std::u16string_view(u"=&.(),").find(c) != std::u16string_view::npos) {
      tokens.push_back({Token::Symbol, std::u16string(1, c), 0});
      ++i;
    } else {
      Fail(u"Invalid character");
    }
  }
  tokens.push_back({});
  return tokens;
}

class Interpreter {
 public:
  explicit Interpreter(std::shared_ptr<WScriptObject> wscript) : wscript_(std::move(wscript)) {}

  void Statement(const std::u16string& line) {
    tokens_ = Tokens(line);
    at_ = 0;
    if (Peek().kind == Token::End) return;
    if (IsWord(u"Option")) {
      ++at_;
      if (!IsWord(u"Explicit")) Fail(u"Expected 'Explicit'");
      ++at_;
    } else if (IsWord(u"Dim")) {
      ++at_;
      do {
        if (Peek().kind != Token::Word) Fail(u"Expected identifier");
        variables_[Upper(Next().text)] = Value{};
      } while (Accept(u","));
    } else {
      const bool set = IsWord(u"Set");
      if (set) ++at_;
      Assignment(set);
    }
    if (Peek().kind != Token::End) Fail(u"Expected end of statement");
  }

 private:
  static std::u16string Upper(const std::u16string& s) { return utf16::ToUpper(s); }
  const Token& Peek() const { return tokens_[at_]; }
  const Token& Next() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
  bool IsWord(std::u16string_view w) const { return Peek().kind == Token::Word && Same(Peek().text, w); }
  bool Accept(std::u16string_view symbol) {
    if (Peek().kind == Token::Symbol && Peek().text == symbol) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(std::u16string_view symbol) {
    if (!Accept(symbol)) Fail(u"Expected '" + std::u16string(symbol) + u"'");
  }

  // "x = e", "a.b.c = e", or a call statement "a.b", "a.b args", "a.b(args)".
  void Assignment(bool set) {
    if (Peek().kind != Token::Word) Fail(u"Syntax error");
    const std::u16string first = Next().text;
    if (Accept(u"=")) {
      const Value v = Expression();
      if (set != (v.kind == Value::Reference)) Fail(set ? u"Object required" : u"Wrong use of an object");
      variables_[Upper(first)] = v;
      return;
    }
    Value target = Lookup(first);
    std::u16string member;
    while (Accept(u".")) {
      if (!member.empty()) target = Call(target, member, {});
      if (Peek().kind != Token::Word) Fail(u"Expected identifier");
      member = Next().text;
      if (Peek().kind == Token::Symbol && Peek().text == u"(" ) {
        // A call with parentheses inside a chain, or as the statement itself.
        ++at_;
        const std::vector<Value> args = ArgumentList(u")");
        target = Call(target, member, args);
        member.clear();
      }
    }
    if (member.empty()) {
      if (Peek().kind == Token::End) return;
      Fail(u"Syntax error");
    }
    if (Accept(u"=")) {
      const Value v = Expression();
      if (set != (v.kind == Value::Reference)) Fail(set ? u"Object required" : u"Wrong use of an object");
      if (target.kind != Value::Reference) Fail(u"Object required");
      target.object->Assign(member, v);
      return;
    }
    // A method call without parentheses: its arguments follow, separated by commas.
    std::vector<Value> args;
    if (Peek().kind != Token::End) {
      do args.push_back(Expression());
      while (Accept(u","));
    }
    Call(target, member, args);
  }

  std::vector<Value> ArgumentList(std::u16string_view close) {
    std::vector<Value> args;
    if (Accept(close)) return args;
    do args.push_back(Expression());
    while (Accept(u","));
    Expect(close);
    return args;
  }

  Value Call(const Value& target, const std::u16string& member, const std::vector<Value>& args) {
    if (target.kind != Value::Reference) Fail(u"Object required: '" + member + u"'");
    return target.object->Member(member, args);
  }

  Value Lookup(const std::u16string& name) {
    if (Same(name, u"WScript")) return Value::Of(wscript_);
    const auto it = variables_.find(Upper(name));
    if (it == variables_.end()) Fail(u"Variable is undefined: '" + name + u"'");
    return it->second;
  }

  Value Expression() {
    Value v = Primary();
    while (Accept(u"&")) v = Value::Of(v.AsText() + Primary().AsText());
    return v;
  }

  Value Primary() {
    const Token t = Next();
    if (t.kind == Token::Text) return Value::Of(t.text);
    if (t.kind == Token::Integer) return Value::Of(t.number);
    if (t.kind == Token::Symbol && t.text == u"(") {
      Value v = Expression();
      Expect(u")");
      return v;
    }
    if (t.kind != Token::Word) Fail(u"Expected expression");
    Value v;
    if (Same(t.text, u"CreateObject")) {
      Expect(u"(");
      v = CreateObject(ArgumentList(u")"));
    } else {
      v = Lookup(t.text);
    }
    while (true) {
      if (Accept(u"(")) {
        v = Call(v, u"", ArgumentList(u")"));  // the default member: args("target")
      } else if (Accept(u".")) {
        if (Peek().kind != Token::Word) Fail(u"Expected identifier");
        const std::u16string member = Next().text;
        std::vector<Value> args;
        if (Accept(u"(")) args = ArgumentList(u")");
        v = Call(v, member, args);
      } else {
        return v;
      }
    }
  }

  std::shared_ptr<WScriptObject> wscript_;
  std::map<std::u16string, Value> variables_;
  std::vector<Token> tokens_;
  size_t at_ = 0;
};

std::u16string ScriptText(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return text;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return utf16::FromUtf8(bytes.substr(3));
  std::u16string text;
  for (char c : bytes) text.push_back(static_cast<uint8_t>(c));
  return text;
}

// Logical lines: physical lines joined at " _", then split at ':' outside strings.
std::vector<std::pair<size_t, std::u16string>> Statements(const std::u16string& text) {
  std::vector<std::pair<size_t, std::u16string>> out;
  std::u16string pending;
  size_t number = 0, first = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (pending.empty()) first = number;
    const size_t last = line.find_last_not_of(u" \t");
    if (last != std::u16string::npos && line[last] == u'_' && last > 0 && (line[last - 1] == u' ' || line[last - 1] == u'\t')) {
      pending += line.substr(0, last) + u" ";
      continue;
    }
    pending += line;
    bool quoted = false;
    std::u16string piece;
    for (char16_t c : pending) {
      if (c == u'"') quoted = !quoted;
      if (c == u'\'' && !quoted) break;
      if (c == u':' && !quoted) {
        out.emplace_back(first, piece);
        piece.clear();
      } else {
        piece.push_back(c);
      }
    }
    out.emplace_back(first, piece);
    pending.clear();
  }
  return out;
}

}  // namespace

int main() {
  std::u16string scriptPath;
  auto wscript = std::make_shared<WScriptObject>();
  for (const std::u16string& arg : programs::Arguments()) {
    if (scriptPath.empty()) {
      if (arg.size() >= 2 && arg[0] == u'/' && arg[1] == u'/') {
        // Host options: //B and //Nologo change nothing here; only VBScript is known.
        if (arg.size() > 4 && Same(arg.substr(0, 4), u"//E:") && !Same(arg.substr(4), u"vbscript")) {
          programs::WriteError(u"Input Error: There is no script engine for \"" + arg.substr(4) + u"\".\r\n");
          return 1;
        }
        continue;
      }
      scriptPath = arg;
      continue;
    }
    wscript->arguments->all.push_back(arg);
    if (arg.size() > 1 && arg[0] == u'/') {
      const size_t colon = arg.find(u':');
      wscript->arguments->named->items.emplace_back(arg.substr(1, colon == std::u16string::npos ? std::u16string::npos : colon - 1),
                                                     colon == std::u16string::npos ? u"" : arg.substr(colon + 1));
    } else {
      wscript->arguments->unnamed->items.push_back(arg);
    }
  }
  if (scriptPath.empty()) {
    programs::WriteError(u"Usage: CScript scriptname.extension [option...] [arguments...]\r\n");
    return 1;
  }
  std::string bytes;
  DWORD error = 0;
  if (!programs::ReadWholeFile(scriptPath, bytes, error)) {
    programs::WriteError(u"Input Error: Can not find script file \"" + scriptPath + u"\".\r\n");
    return 1;
  }
  Interpreter interpreter(wscript);
  for (const auto& [line, statement] : Statements(ScriptText(bytes))) {
    try {
      interpreter.Statement(statement);
    } catch (const ScriptError& e) {
      programs::WriteError(scriptPath + u"(" + utf16::FromUtf8(std::to_string(line)) + u", 1) " + e.message + u"\r\n");
      return 1;
    }
    if (wscript->quit) return *wscript->quit;
  }
  return 0;
}
