// The registry against a model held here: random sequences of creating, opening, setting, querying,
// deleting, enumerating and copying, with random names (empty, long, at and past Windows' limits,
// upper and lower case, non-Latin, surrogate pairs and lone surrogates, backslashes) and random data
// sizes. After every step the registry answers as the model does: the call's result, and the key it
// touched, with its values, subkeys and their order; every 500 steps the whole tree.
//
// REGISTRY_FUZZ_OPERATIONS (default 1000) and REGISTRY_FUZZ_SECONDS (default 0) set how long it runs:
// until both are reached. REGISTRY_FUZZ_SEED picks the sequence (default 1). registry-fuzz.sh runs it
// long.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "registry/registry_resolve.h"
#include "test_machine.h"
#include "utf16.h"

namespace {

using Bytes = std::vector<BYTE>;
using winhost::registry::kMaxKeyNameLength;
using winhost::registry::kMaxValueNameLength;

std::u16string Fold(const std::u16string& name) {
  return utf16::ToUpper(name);
}

// ---------------------------------------------------------------------------------------------------
// The model: what Windows keeps.

struct ModelValue {
  std::u16string name;  // as first set
  DWORD type;
  Bytes data;
};

struct ModelKey {
  std::u16string name;                          // as first created
  std::map<std::u16string, ModelKey> children;  // by upper-case name: Windows' order of code units
  std::vector<ModelValue> values;               // in the order first set

  ModelValue* FindValue(const std::u16string& valueName) {
    for (ModelValue& v : values) {
      if (Fold(v.name) == Fold(valueName)) return &v;
    }
    return nullptr;
  }
  void SetValue(const std::u16string& valueName, DWORD type, const Bytes& data) {
    if (ModelValue* v = FindValue(valueName)) {
      v->type = type;
      v->data = data;
    } else {
      values.push_back({valueName, type, data});
    }
  }
  // Keys and values in this tree.
  size_t Size() const {
    size_t n = 1 + values.size();
    for (const auto& [folded, child] : children) n += child.Size();
    return n;
  }
  // Merges `source` (read whole first) into this key, as SHCopyKeyW does.
  void Merge(const ModelKey& source) {
    for (const ModelValue& v : source.values) SetValue(v.name, v.type, v.data);
    for (const auto& [folded, child] : source.children) {
      auto it = children.find(folded);
      if (it == children.end()) it = children.emplace(folded, ModelKey{child.name, {}, {}}).first;
      it->second.Merge(child);
    }
  }
};

// A subkey string as a call gets it, with what the model makes of it.
struct SubKeyPath {
  std::u16string text;
  std::vector<std::u16string> names;  // without the empty ones
  LONG syntaxError = ERROR_SUCCESS;   // 161 for a leading backslash, 87 for a name past the limit
};

SubKeyPath MakePath(std::u16string text) {
  SubKeyPath p{std::move(text), {}, ERROR_SUCCESS};
  std::u16string name;
  for (size_t i = 0; i <= p.text.size(); ++i) {
    if (i == p.text.size() || p.text[i] == u'\\') {
      if (!name.empty()) p.names.push_back(name);
      name.clear();
    } else {
      name.push_back(p.text[i]);
    }
  }
  if (!p.text.empty() && p.text[0] == u'\\') {
    p.syntaxError = ERROR_BAD_PATHNAME;
  } else {
    for (const std::u16string& n : p.names) {
      if (n.size() > kMaxKeyNameLength) p.syntaxError = ERROR_INVALID_PARAMETER;
    }
  }
  return p;
}

// ---------------------------------------------------------------------------------------------------
// Random input.

class Input {
 public:
  explicit Input(unsigned seed) : random_(seed) {}

  size_t Below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(random_) : 0; }
  bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }

  // A name of up to about `limit` characters, sometimes exactly at it or just past it.
  std::u16string Name(size_t limit, bool backslashes) {
    static const std::u16string kLetters =
        u"aAbBzZ09 .-_\u00E4\u00C4\u00DF\u03A9\u03C9\u0416\u0436\uFF41\uFF21\uE000\uFFFD";
    size_t length;
    const size_t kind = Below(100);
    if (kind < 4) {
      length = 0;
    } else if (kind < 80) {
      length = 1 + Below(6);
    } else if (kind < 86) {
      length = limit;
    } else if (kind < 92) {
      length = limit + 1 + Below(3);
    } else {
      length = 20 + Below(100);
    }
    std::u16string name;
    while (name.size() < length) {
      const size_t pick = Below(kLetters.size() + 3);
      if (pick < kLetters.size()) {
        name.push_back(kLetters[pick]);
      } else if (pick == kLetters.size() && name.size() + 2 <= length) {
        name += u"\U0001F600";  // a surrogate pair
      } else if (pick == kLetters.size() + 1) {
        name.push_back(u'\xD800');  // a lone surrogate: Windows keeps any code units
      } else if (backslashes) {
        name.push_back(u'\\');
      } else {
        name.push_back(u'k');
      }
    }
    return name;
  }

  Bytes Data(DWORD* typeOut) {
    static const DWORD kTypes[] = {REG_NONE,  REG_SZ,       REG_EXPAND_SZ, REG_BINARY,
                                   REG_DWORD, REG_MULTI_SZ, REG_QWORD,     0x1234};
    *typeOut = kTypes[Below(std::size(kTypes))];
    const size_t kind = Below(100);
    const size_t size = kind < 10 ? 0 : kind < 85 ? 1 + Below(64) : kind < 98 ? Below(20000) : 100000 + Below(200000);
    Bytes data(size);
    for (BYTE& b : data) b = static_cast<BYTE>(Below(256));
    return data;
  }

  std::u16string InOtherCase(const std::u16string& name) {
    std::u16string out = name;
    for (char16_t& c : out) {
      if (Chance(50))
        c = utf16::ToUpper(c);
      else if (c >= u'A' && c <= u'Z')
        c = static_cast<char16_t>(c + 32);
    }
    return out;
  }

 private:
  std::mt19937 random_;
};

// ---------------------------------------------------------------------------------------------------
// The registry as it answers.

struct Answer {
  LONG rc = ERROR_SUCCESS;
  std::vector<std::u16string> subKeys;
  std::vector<ModelValue> values;
};

std::string Describe(const std::u16string& text) {
  std::string out;
  for (char16_t c : text.substr(0, 40)) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escaped[12];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  if (text.size() > 40) out += "...(" + std::to_string(text.size()) + " chars)";
  return out;
}

class Fuzz : public testing::Test {
 protected:
  static constexpr const char16_t* kRootPath = u"SOFTWARE\\Fuzz";
  // Past this many keys and values, copies (which double a tree) are left out and growth turns to removal.
  static constexpr size_t kMaxModelSize = 3000;

  void SetUp() override {
    setenv("WINHOST_64BIT", "1", 1);
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRootPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr));
  }
  void TearDown() override { RegCloseKey(root_); }

  // The model's key at `names`, or null.
  ModelKey* Find(const std::vector<std::u16string>& names) {
    ModelKey* key = &model_;
    for (const std::u16string& n : names) {
      auto it = key->children.find(Fold(n));
      if (it == key->children.end()) return nullptr;
      key = &it->second;
    }
    return key;
  }

  // A path to a key of the model, picked by a random walk, with the names in another case at times.
  std::vector<std::u16string> ExistingPath() {
    std::vector<std::u16string> names;
    ModelKey* key = &model_;
    while (!key->children.empty() && in_.Chance(70)) {
      auto it = key->children.begin();
      std::advance(it, static_cast<long>(in_.Below(key->children.size())));
      names.push_back(in_.Chance(20) ? in_.InOtherCase(it->second.name) : it->second.name);
      key = &it->second;
    }
    return names;
  }

  // A subkey string below the root: an existing key, often with a new name or two added.
  SubKeyPath RandomPath() {
    std::vector<std::u16string> names = ExistingPath();
    const size_t added = names.size() >= 4 ? 0 : in_.Below(3);
    for (size_t i = 0; i < added; ++i) {
      std::u16string n = in_.Name(kMaxKeyNameLength, false);
      if (!n.empty()) names.push_back(n);
    }
    std::u16string text = in_.Chance(3) ? u"\\" : u"";
    for (size_t i = 0; i < names.size(); ++i) {
      if (i) text += in_.Chance(5) ? u"\\\\" : u"\\";
      text += names[i];
    }
    if (in_.Chance(5)) text += u"\\";
    return MakePath(text);
  }

  // What the registry holds at a key: its subkeys and values, read with buffers from RegQueryInfoKeyW.
  Answer Read(HKEY key) {
    Answer a;
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    a.rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                            &maxValue, nullptr, nullptr);
    if (a.rc != ERROR_SUCCESS) return a;
    std::vector<WCHAR> name(std::max(maxSubKey, maxValueName) + 1);
    for (DWORD i = 0; i < subKeys; ++i) {
      DWORD chars = static_cast<DWORD>(name.size());
      a.rc = RegEnumKeyExW(key, i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
      if (a.rc != ERROR_SUCCESS) return a;
      a.subKeys.emplace_back(name.data(), chars);
    }
    Bytes data(maxValue);
    for (DWORD i = 0; i < values; ++i) {
      DWORD chars = static_cast<DWORD>(name.size()), type = 0, size = maxValue;
      a.rc = RegEnumValueW(key, i, name.data(), &chars, nullptr, &type, data.data(), &size);
      if (a.rc != ERROR_SUCCESS) return a;
      a.values.push_back({std::u16string(name.data(), chars), type, Bytes(data.begin(), data.begin() + size)});
    }
    // Both lists end where the counts say.
    DWORD chars = static_cast<DWORD>(name.size());
    a.rc = RegEnumKeyExW(key, subKeys, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
    if (a.rc == ERROR_NO_MORE_ITEMS) {
      chars = static_cast<DWORD>(name.size());
      a.rc = RegEnumValueW(key, values, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
    }
    a.rc = a.rc == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : (a.rc == ERROR_SUCCESS ? ERROR_MORE_DATA : a.rc);
    return a;
  }

  // Compares the key at `names` with the model; a divergence fails the test with the step's account.
  void Compare(const std::vector<std::u16string>& names, const std::string& step) {
    const ModelKey* expected = Find(names);
    std::u16string text;
    for (const std::u16string& n : names) text += (text.empty() ? u"" : u"\\") + n;
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(root_, text.c_str(), 0, KEY_READ, &key);
    ASSERT_EQ(expected ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND, opened) << step << ": opening " << Describe(text);
    if (!expected) return;
    const Answer a = Read(key);
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, a.rc) << step << ": reading " << Describe(text);
    std::vector<std::u16string> subKeys;
    for (const auto& [folded, child] : expected->children) subKeys.push_back(child.name);
    ASSERT_EQ(subKeys.size(), a.subKeys.size()) << step << ": subkeys of " << Describe(text);
    for (size_t i = 0; i < subKeys.size(); ++i) {
      ASSERT_EQ(subKeys[i], a.subKeys[i]) << step << ": subkey " << i << " of " << Describe(text) << ": "
                                          << Describe(a.subKeys[i]) << " instead of " << Describe(subKeys[i]);
    }
    ASSERT_EQ(expected->values.size(), a.values.size()) << step << ": values of " << Describe(text);
    for (size_t i = 0; i < a.values.size(); ++i) {
      const ModelValue& e = expected->values[i];
      ASSERT_EQ(e.name, a.values[i].name) << step << ": value " << i << " of " << Describe(text);
      ASSERT_EQ(e.type, a.values[i].type) << step << ": type of " << Describe(e.name);
      ASSERT_EQ(e.data, a.values[i].data) << step << ": data of " << Describe(e.name);
    }
  }

  void CompareTree(std::vector<std::u16string>& names, const std::string& step) {
    Compare(names, step);
    if (testing::Test::HasFatalFailure()) return;
    const ModelKey* key = Find(names);
    std::vector<std::u16string> children;
    for (const auto& [folded, child] : key->children) children.push_back(child.name);
    for (const std::u16string& child : children) {
      names.push_back(child);
      CompareTree(names, step);
      names.pop_back();
      if (testing::Test::HasFatalFailure()) return;
    }
  }

  // One random step; returns its account for messages, and the key to compare afterwards.
  std::string Step(std::vector<std::u16string>* touched);

  HKEY root_ = nullptr;
  ModelKey model_;
  Input in_{1};
};

std::string Fuzz::Step(std::vector<std::u16string>* touched) {
  std::ostringstream account;
  size_t what = in_.Below(100);
  // A registry that only grows makes every later step slower (a key of thousands of values is read
  // whole after each step): past the size limit, creating a key or setting a value becomes removing one.
  const bool shrinking = model_.Size() > kMaxModelSize;
  if (shrinking && (what < 20 || (what >= 30 && what < 55))) what = in_.Chance(50) ? 55 : 65;
  if (what < 20) {  // create
    const SubKeyPath p = RandomPath();
    account << "RegCreateKeyExW " << Describe(p.text);
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LONG rc = RegCreateKeyExW(root_, p.text.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
    LONG expected = p.syntaxError;
    DWORD expectedDisposition = REG_OPENED_EXISTING_KEY;
    if (expected == ERROR_SUCCESS) {
      ModelKey* k = &model_;
      for (const std::u16string& n : p.names) {
        auto it = k->children.find(Fold(n));
        if (it == k->children.end()) {
          it = k->children.emplace(Fold(n), ModelKey{n, {}, {}}).first;
          expectedDisposition = REG_CREATED_NEW_KEY;
        }
        k = &it->second;
      }
      *touched = p.names;
    }
    EXPECT_EQ(expected, rc) << account.str();
    if (rc == ERROR_SUCCESS) {
      EXPECT_EQ(expectedDisposition, disposition) << account.str();
      RegCloseKey(key);
    }
  } else if (what < 30) {  // open
    const SubKeyPath p = RandomPath();
    account << "RegOpenKeyExW " << Describe(p.text);
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyExW(root_, p.text.c_str(), 0, KEY_READ, &key);
    const LONG expected = p.syntaxError != ERROR_SUCCESS ? p.syntaxError
                          : Find(p.names)                ? ERROR_SUCCESS
                                                         : ERROR_FILE_NOT_FOUND;
    EXPECT_EQ(expected, rc) << account.str();
    if (rc == ERROR_SUCCESS) RegCloseKey(key);
  } else if (what < 55) {  // set a value, often one that exists
    const std::vector<std::u16string> names = ExistingPath();
    ModelKey* k = Find(names);
    std::u16string valueName = !k->values.empty() && in_.Chance(40)
                                   ? in_.InOtherCase(k->values[in_.Below(k->values.size())].name)
                                   : in_.Name(in_.Chance(3) ? kMaxValueNameLength : 12, true);
    DWORD type = 0;
    const Bytes data = in_.Data(&type);
    account << "RegSetValueExW " << Describe(valueName) << " (" << data.size() << " bytes)";
    HKEY key = nullptr;
    std::u16string text;
    for (const std::u16string& n : names) text += (text.empty() ? u"" : u"\\") + n;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(root_, text.c_str(), 0, KEY_SET_VALUE, &key)) << account.str();
    const LONG rc = RegSetValueExW(key, valueName.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    const LONG expected = valueName.size() > kMaxValueNameLength ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    EXPECT_EQ(expected, rc) << account.str();
    if (expected == ERROR_SUCCESS) k->SetValue(valueName, type, data);
    *touched = names;
  } else if (what < 65) {  // query or delete a value
    const std::vector<std::u16string> names = ExistingPath();
    ModelKey* k = Find(names);
    const std::u16string valueName = !k->values.empty() && (shrinking || in_.Chance(70))
                                         ? in_.InOtherCase(k->values[in_.Below(k->values.size())].name)
                                         : in_.Name(12, true);
    std::u16string text;
    for (const std::u16string& n : names) text += (text.empty() ? u"" : u"\\") + n;
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(root_, text.c_str(), 0, KEY_ALL_ACCESS, &key));
    ModelValue* v = k->FindValue(valueName);
    if (!shrinking && in_.Chance(60)) {
      account << "RegQueryValueExW " << Describe(valueName);
      DWORD type = 0, size = 0;
      LONG rc = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size);
      EXPECT_EQ(v ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND, rc) << account.str();
      if (v && rc == ERROR_SUCCESS) {
        EXPECT_EQ(v->data.size(), size) << account.str();
        if (size > 0) {
          // One byte short: the size needed; enough: the bytes.
          Bytes data(size);
          DWORD shortSize = size - 1;
          EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data.data(), &shortSize));
          EXPECT_EQ(size, shortSize) << account.str();
          rc = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data.data(), &size);
          EXPECT_EQ(ERROR_SUCCESS, rc) << account.str();
          EXPECT_EQ(v->data, data) << account.str();
        }
        EXPECT_EQ(v->type, type) << account.str();
      }
    } else {
      account << "RegDeleteValueW " << Describe(valueName);
      EXPECT_EQ(v ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND, RegDeleteValueW(key, valueName.c_str())) << account.str();
      if (v) std::erase_if(k->values, [&](const ModelValue& x) { return &x == v; });
      *touched = names;
    }
    RegCloseKey(key);
  } else if (what < 75) {  // delete a key: alone, or with its subkeys
    SubKeyPath p = RandomPath();
    if (p.names.empty()) return "nothing (the root stays)";
    const bool tree = in_.Chance(50);
    account << (tree ? "SHDeleteKeyW " : "RegDeleteKeyW ") << Describe(p.text);
    const LONG rc = tree ? SHDeleteKeyW(root_, p.text.c_str()) : RegDeleteKeyW(root_, p.text.c_str());
    LONG expected = p.syntaxError;
    std::vector<std::u16string> parent(p.names.begin(), p.names.end() - 1);
    ModelKey* k = expected == ERROR_SUCCESS ? Find(p.names) : nullptr;
    if (expected == ERROR_SUCCESS) {
      if (!k) {
        expected = ERROR_FILE_NOT_FOUND;
      } else if (!tree && !k->children.empty()) {
        expected = ERROR_ACCESS_DENIED;
      } else {
        Find(parent)->children.erase(Fold(p.names.back()));
      }
      *touched = parent;
    }
    EXPECT_EQ(expected, rc) << account.str();
  } else if (what < 83) {  // copy a tree into another key (made first when missing)
    const SubKeyPath source = RandomPath();
    const std::vector<std::u16string> dest = ExistingPath();
    if (source.syntaxError == ERROR_SUCCESS && Find(source.names) &&
        Find(source.names)->Size() + model_.Size() > kMaxModelSize) {
      return "nothing (the tree is large enough)";
    }
    std::u16string destText;
    for (const std::u16string& n : dest) destText += (destText.empty() ? u"" : u"\\") + n;
    account << "SHCopyKeyW " << Describe(source.text) << " into " << Describe(destText);
    HKEY destKey = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(root_, destText.c_str(), 0, KEY_ALL_ACCESS, &destKey));
    const LONG rc = SHCopyKeyW(root_, source.text.c_str(), destKey, 0);
    RegCloseKey(destKey);
    LONG expected = source.syntaxError;
    if (expected == ERROR_SUCCESS) {
      const ModelKey* from = Find(source.names);
      if (!from) {
        expected = ERROR_FILE_NOT_FOUND;
      } else {
        const ModelKey snapshot = *from;
        Find(dest)->Merge(snapshot);
      }
    }
    EXPECT_EQ(expected, rc) << account.str();
    *touched = dest;
  } else {  // enumerate a key (the comparison does it)
    *touched = ExistingPath();
    account << "enumerate";
  }
  return account.str();
}

size_t Setting(const char* name, size_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

TEST_F(Fuzz, TheRegistryAnswersAsTheModel) {
  const size_t operations = Setting("REGISTRY_FUZZ_OPERATIONS", 1000);
  const auto seconds = std::chrono::seconds(Setting("REGISTRY_FUZZ_SECONDS", 0));
  const unsigned seed = static_cast<unsigned>(Setting("REGISTRY_FUZZ_SEED", 1));
  in_ = Input(seed);
  const auto start = std::chrono::steady_clock::now();
  size_t done = 0;
  for (; done < operations || std::chrono::steady_clock::now() - start < seconds; ++done) {
    std::vector<std::u16string> touched;
    const std::string step = "seed " + std::to_string(seed) + ", step " + std::to_string(done) + ": " + Step(&touched);
    if (HasFailure()) {
      ADD_FAILURE() << "diverged at " << step;
      return;
    }
    Compare(touched, step);
    if (HasFatalFailure()) return;
    if (done % 500 == 499) {
      std::vector<std::u16string> names;
      CompareTree(names, step + " (whole tree)");
      if (HasFatalFailure()) return;
    }
  }
  std::vector<std::u16string> names;
  CompareTree(names, "at the end");
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu operations in %.1f s with seed %u, no divergence\n", done, elapsed, seed);
}

}  // namespace
