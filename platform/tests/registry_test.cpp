// The registry functions against a fresh x64 machine (each test runs in a process of its own).
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "registry/registry_views.h"
#include "test_machine.h"

namespace {

using Bytes = std::vector<BYTE>;

// Takes the length from the view, so embedded nulls survive. Each code unit gives two bytes: "abc"
// becomes 6 bytes, or 8 with the terminator. Without the terminator it builds the raw strings that
// a program may store by passing a short size.
Bytes StringBytes(std::u16string_view text, bool terminated = true) {
  Bytes bytes(reinterpret_cast<const BYTE*>(text.data()), reinterpret_cast<const BYTE*>(text.data() + text.size()));
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// Selects whether the process counts as 64-bit. Tests switch this between calls in one process and
// rely on the next registry call following the new setting.
void SetProcess64(bool is64) { setenv("WINHOST_64BIT", is64 ? "1" : "0", 1); }

// Handles obtained through Create and Open belong to the fixture, which closes them after the
// test. A test must not close such a handle itself, or it would be closed twice.
class Registry : public testing::Test {
 protected:
  // Starts each test as a 64-bit process, so paths mean their physical places until a test
  // switches.
  void SetUp() override { SetProcess64(true); }
  void TearDown() override {
    for (HKEY key : open_) RegCloseKey(key);
  }

  HKEY Create(HKEY base, const WCHAR* path, REGSAM sam = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(base, path, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, &key,
                                             disposition));
    open_.push_back(key);
    return key;
  }
  // Returns the error instead of asserting, because some tests expect the open to fail. Only a
  // successful open is recorded for closing.
  LONG Open(HKEY base, const WCHAR* path, REGSAM sam, HKEY* key) {
    const LONG rc = RegOpenKeyExW(base, path, 0, sam, key);
    if (rc == ERROR_SUCCESS) open_.push_back(*key);
    return rc;
  }
  // The assertion leaves only this helper; the test is marked as failed but runs on. An empty
  // vector may pass a null pointer, which goes with a size of 0 here.
  static void Set(HKEY key, const WCHAR* name, DWORD type, const Bytes& data) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())));
  }
  static void SetString(HKEY key, const WCHAR* name, std::u16string_view text) {
    Set(key, name, REG_SZ, StringBytes(text));
  }
  // The value's type and bytes, or the error as the type with no bytes.
  static std::pair<DWORD, Bytes> Query(HKEY key, const WCHAR* name) {
    // Asks for the size first, then reads into a buffer of that size.
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    // The high bits keep an error apart from a value type. ERROR_FILE_NOT_FOUND is 2 and becomes
    // 0xE0000002; a bare 2 would look like REG_EXPAND_SZ.
    if (rc != ERROR_SUCCESS) return {0xE0000000u | static_cast<DWORD>(rc), {}};
    Bytes data(size);
    rc = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    if (rc != ERROR_SUCCESS) return {0xE0000000u | static_cast<DWORD>(rc), {}};
    data.resize(size);
    return {type, data};
  }
  // Lists the names in the order the enumeration gives them, which the sorting tests compare
  // directly. A key name has at most 255 characters, so 256 leaves room for the terminator.
  static std::vector<std::u16string> SubKeys(HKEY key) {
    std::vector<std::u16string> names;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
      // On input this is the capacity with terminator, on output the length without it. Left
      // unset, the length of one name would become the capacity for the next.
      DWORD chars = 256;
      if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, chars);
    }
    return names;
  }
  // Works like SubKeys, but value names may be far longer than key names. A name above 255
  // characters does not fit the buffer and would end the list early, so use this for short names
  // only.
  static std::vector<std::u16string> ValueNames(HKEY key) {
    std::vector<std::u16string> names;
    WCHAR name[256];
    for (DWORD i = 0;; ++i) {
      DWORD chars = 256;
      if (RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, chars);
    }
    return names;
  }
  // Names the 64-bit view by default, so the answer does not depend on the current SetProcess64
  // setting. It closes its own handle and leaves nothing for TearDown.
  static bool Exists(const WCHAR* path, REGSAM sam = KEY_WOW64_64KEY) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | sam, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  std::vector<HKEY> open_;
};

TEST_F(Registry, KeyNamesIgnoreCaseAndKeepIt) {
  DWORD disposition = 0;
  Create(HKEY_CURRENT_USER, u"Software\\Vendor\\MixedCase", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(static_cast<DWORD>(REG_CREATED_NEW_KEY), disposition);
  // The disposition is the proof here: a spelling that differs only in case must open the first
  // key, not make a second.
  Create(HKEY_CURRENT_USER, u"SOFTWARE\\VENDOR\\mixedcase", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);
  Create(HKEY_CURRENT_USER, u"Software\\Vendor\\\u00C4rger", KEY_ALL_ACCESS, &disposition);
  // The two names differ in case in the letter outside ASCII as well, so folding only A to Z would
  // create a new key and fail the check below.
  Create(HKEY_CURRENT_USER, u"Software\\Vendor\\\u00E4RGER", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(static_cast<DWORD>(REG_OPENED_EXISTING_KEY), disposition);

  HKEY vendor = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, Open(HKEY_CURRENT_USER, u"software\\vendor", KEY_READ, &vendor));
  // Sorted by the upper-case names' code units, as Windows keeps them.
  EXPECT_EQ((std::vector<std::u16string>{u"MixedCase", u"\u00C4rger"}), SubKeys(vendor));
}

TEST_F(Registry, ValueNamesIgnoreCaseAndKeepFirstSpellingAndPlace) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Vendor");
  SetString(key, u"InstallDir", u"C:\\One");
  SetString(key, u"Second", u"x");
  // Writes to the value made first: the data changes to the second path, while the name stays
  // InstallDir and keeps its place before Second.
  SetString(key, u"INSTALLDIR", u"C:\\Two");
  EXPECT_EQ((std::vector<std::u16string>{u"InstallDir", u"Second"}), ValueNames(key));
  EXPECT_EQ(StringBytes(u"C:\\Two"), Query(key, u"installdir").second);

  // The default value answers to a null and to an empty name.
  SetString(key, nullptr, u"default");
  EXPECT_EQ(StringBytes(u"default"), Query(key, u"").second);
}

// One value to store and read back. The label becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct TypedValue {
  const char* what;
  DWORD type;
  Bytes data;
};

class ValueTypes : public Registry, public testing::WithParamInterface<TypedValue> {};

TEST_P(ValueTypes, StoredAsTheirBytesWithWindowsSizes) {
  const TypedValue& v = GetParam();
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Types");
  Set(key, u"Value", v.type, v.data);

  DWORD type = 0, size = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"Value", nullptr, &type, nullptr, &size)) << "size query";
  EXPECT_EQ(v.type, type);
  EXPECT_EQ(v.data.size(), size);

  // The four extra bytes give the call a non-null buffer even for an empty value. The size passed
  // is still the exact one, so an unterminated string has no room for an added null and must come
  // back byte for byte.
  Bytes exact(size + 4, 0xCC);
  size = static_cast<DWORD>(v.data.size());
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"Value", nullptr, &type, exact.data(), &size));
  EXPECT_EQ(v.data, Bytes(exact.begin(), exact.begin() + size));

  // Offers one byte too few. An empty value has no smaller buffer, and subtracting 1 from its size
  // would wrap around, so it is left out.
  if (!v.data.empty()) {
    Bytes shortBuffer(v.data.size());
    size = static_cast<DWORD>(v.data.size() - 1);
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(key, u"Value", nullptr, &type, shortBuffer.data(), &size));
    EXPECT_EQ(v.data.size(), size) << "the size needed";
    EXPECT_EQ(v.type, type);
  }

  // Enumeration reports the same type and size.
  WCHAR name[16];
  DWORD chars = 16;
  // With a null data pointer the call only reports the size, so the starting 0 is no capacity that
  // could be too small.
  size = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(key, 0, name, &chars, nullptr, &type, nullptr, &size));
  EXPECT_EQ(v.type, type);
  EXPECT_EQ(v.data.size(), size);
}

// The multi_sz row gives its length because a view built from the pointer alone would stop after
// "one". Its 9 units include the literal's own final null; StringBytes adds another, making 10
// units or 20 bytes. An empty string still holds its 2-byte terminator, unlike the binary value
// with no bytes at all.
INSTANTIATE_TEST_SUITE_P(
    All, ValueTypes,
    testing::Values(TypedValue{"sz", REG_SZ, StringBytes(u"C:\\Program Files\\Vendor")},
                    TypedValue{"sz_empty", REG_SZ, StringBytes(u"")},
                    TypedValue{"sz_unterminated", REG_SZ, StringBytes(u"abc", false)},
                    TypedValue{"expand_sz", REG_EXPAND_SZ, StringBytes(u"%SystemRoot%\\system32")},
                    TypedValue{"multi_sz", REG_MULTI_SZ, StringBytes(std::u16string_view(u"one\0two\0", 9))},
                    TypedValue{"dword", REG_DWORD, {7, 0, 0, 0}},
                    TypedValue{"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
                    TypedValue{"binary_one_byte", REG_BINARY, {0}},
                    TypedValue{"binary_empty", REG_BINARY, {}},
                    TypedValue{"none", REG_NONE, {1, 2}}),
    [](const testing::TestParamInfo<TypedValue>& info) { return std::string(info.param.what); });

TEST_F(Registry, UnterminatedStringGetsATerminatorWhenTheBufferHasRoom) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Vendor");
  Set(key, u"Raw", REG_SZ, StringBytes(u"abc", false));
  WCHAR text[8];
  // Fills the buffer with non-zero bytes, so the null that ends "abc" below can come only from the
  // query.
  std::memset(text, 0xFF, sizeof text);
  DWORD size = sizeof text;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"Raw", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size));
  // The size stays at the 6 bytes stored. The added terminator is not counted, though it takes up
  // two more bytes of the 16-byte buffer.
  EXPECT_EQ(6u, size);
  EXPECT_EQ(std::u16string(u"abc"), std::u16string(text));
}

// One call that must fail and the exact code it must return. The call is a plain function pointer,
// so the lambdas in the table cannot capture anything and get the prepared key as their argument.
struct Failure {
  const char* what;
  LONG expected;
  LONG (*call)(HKEY work);
};

class Failures : public Registry, public testing::WithParamInterface<Failure> {};

// Each case starts from the same content: Sub is the only subkey, with Deeper below it, and
// Present is the only value. The cases count on this for their indexes and buffer lengths. The key
// named in a case must exist wherever the expected error is about something else, such as access
// rights.
TEST_P(Failures, ReturnTheWindowsError) {
  HKEY work = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Failures");
  HKEY sub = Create(work, u"Sub\\Deeper");
  (void)sub;
  SetString(work, u"Present", u"here");
  EXPECT_EQ(GetParam().expected, GetParam().call(work));
}

INSTANTIATE_TEST_SUITE_P(
    All, Failures,
    testing::Values(
        Failure{"open_missing_key", ERROR_FILE_NOT_FOUND,
                [](HKEY w) {
                  HKEY k;
                  return RegOpenKeyExW(w, u"Missing\\Key", 0, KEY_READ, &k);
                }},
        Failure{"query_missing_value", ERROR_FILE_NOT_FOUND,
                [](HKEY w) { return RegQueryValueExW(w, u"Absent", nullptr, nullptr, nullptr, nullptr); }},
        Failure{"query_unset_default_value", ERROR_FILE_NOT_FOUND,
                [](HKEY w) { return RegQueryValueExW(w, nullptr, nullptr, nullptr, nullptr, nullptr); }},
        Failure{"delete_missing_value", ERROR_FILE_NOT_FOUND, [](HKEY w) { return RegDeleteValueW(w, u"Absent"); }},
        Failure{"delete_missing_key", ERROR_FILE_NOT_FOUND, [](HKEY w) { return RegDeleteKeyW(w, u"Absent"); }},
        Failure{"delete_key_with_subkeys", ERROR_ACCESS_DENIED, [](HKEY w) { return RegDeleteKeyW(w, u"Sub"); }},
        Failure{"delete_hive", ERROR_ACCESS_DENIED, [](HKEY) { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SYSTEM"); }},
        Failure{"shell_delete_missing_tree", ERROR_FILE_NOT_FOUND, [](HKEY w) { return SHDeleteKeyW(w, u"Absent"); }},
        Failure{"delete_missing_tree", ERROR_FILE_NOT_FOUND, [](HKEY w) { return RegDeleteTreeW(w, u"Absent"); }},
        Failure{"delete_tree_of_a_hive", ERROR_ACCESS_DENIED,
                [](HKEY) { return RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE"); }},
        Failure{"delete_tree_through_a_handle_without_enumeration", ERROR_ACCESS_DENIED,
                [](HKEY w) {
                  HKEY k;
                  // Deeper exists and the handle may query and set values, so the refusal comes
                  // from the enumeration right that is left out.
                  RegOpenKeyExW(w, u"Sub", 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &k);
                  const LONG rc = RegDeleteTreeW(k, u"Deeper");
                  RegCloseKey(k);
                  return rc;
                }},
        Failure{"clear_values_through_a_read_only_handle", ERROR_ACCESS_DENIED,
                [](HKEY w) {
                  HKEY k;
                  // A null subkey opens the same key again with fewer rights. The key holds
                  // Present, so there is a value to clear, and KEY_READ does not include the right
                  // to do so.
                  RegOpenKeyExW(w, nullptr, 0, KEY_READ, &k);
                  const LONG rc = RegDeleteTreeW(k, nullptr);
                  RegCloseKey(k);
                  return rc;
                }},
        Failure{"shell_copy_missing_source", ERROR_FILE_NOT_FOUND,
                [](HKEY w) { return SHCopyKeyW(w, u"Absent", w, 0); }},
        Failure{"enumerate_past_the_end", ERROR_NO_MORE_ITEMS,
                [](HKEY w) {
                  WCHAR name[64];
                  DWORD chars = 64;
                  // Sub has index 0, which makes 1 the first index past the end.
                  return RegEnumKeyExW(w, 1, name, &chars, nullptr, nullptr, nullptr, nullptr);
                }},
        Failure{"key_name_buffer_too_short", ERROR_MORE_DATA,
                [](HKEY w) {
                  WCHAR name[3];
                  DWORD chars = 3;  // "Sub" needs 4 with its terminator
                  return RegEnumKeyExW(w, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
                }},
        Failure{"value_name_buffer_too_short", ERROR_MORE_DATA,
                [](HKEY w) {
                  WCHAR name[7];
                  DWORD chars = 7;  // "Present" needs 8
                  return RegEnumValueW(w, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
                }},
        Failure{"set_through_a_read_only_handle", ERROR_ACCESS_DENIED,
                [](HKEY w) {
                  HKEY k;
                  RegOpenKeyExW(w, u"Sub", 0, KEY_READ, &k);
                  // The two bytes are the terminator of the empty string, so the data is valid and
                  // only the handle's rights can make the call fail.
                  const LONG rc = RegSetValueExW(k, u"x", 0, REG_SZ, reinterpret_cast<const BYTE*>(u""), 2);
                  RegCloseKey(k);
                  return rc;
                }},
        Failure{"create_below_a_read_only_handle", ERROR_ACCESS_DENIED,
                [](HKEY w) {
                  HKEY k, created;
                  // KEY_READ does not include KEY_CREATE_SUB_KEY, which making a key below this
                  // handle requires.
                  RegOpenKeyExW(w, u"Sub", 0, KEY_READ, &k);
                  const LONG rc =
                      RegCreateKeyExW(k, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr);
                  RegCloseKey(k);
                  return rc;
                }},
        Failure{"closed_handle", ERROR_INVALID_HANDLE,
                [](HKEY w) {
                  HKEY k;
                  RegOpenKeyExW(w, u"Sub", 0, KEY_READ, &k);
                  RegCloseKey(k);
                  return RegQueryValueExW(k, u"x", nullptr, nullptr, nullptr, nullptr);
                }},
        Failure{"handle_of_a_deleted_key", ERROR_KEY_DELETED,
                [](HKEY w) {
                  HKEY k;
                  RegOpenKeyExW(w, u"Sub\\Deeper", 0, KEY_ALL_ACCESS, &k);
                  // Deletes the key through another handle while k is still open. After that k
                  // still has to be closed, but calls on it report ERROR_KEY_DELETED, not
                  // ERROR_INVALID_HANDLE as for a closed one.
                  RegDeleteKeyW(w, u"Sub\\Deeper");
                  const LONG rc = RegSetValueExW(k, u"x", 0, REG_SZ, reinterpret_cast<const BYTE*>(u""), 2);
                  RegCloseKey(k);
                  return rc;
                }},
        Failure{"both_view_flags", ERROR_INVALID_PARAMETER,
                [](HKEY w) {
                  HKEY k;
                  // The two flags ask for opposite views, and the call must refuse rather than
                  // prefer one of them.
                  return RegOpenKeyExW(w, u"Sub", 0, KEY_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY, &k);
                }},
        Failure{"null_data_with_a_size", ERROR_NOACCESS,
                [](HKEY w) { return RegSetValueExW(w, u"x", 0, REG_BINARY, nullptr, 4); }},
        // Windows' limits: 255 characters for a key's name, 16,383 for a value's; a subkey is relative.
        Failure{"create_key_name_past_the_limit", ERROR_INVALID_PARAMETER,
                [](HKEY w) {
                  HKEY k;
                  // The long name sits in the middle of the path, so checking only the last part
                  // would not catch it.
                  const std::u16string path = u"New\\" + std::u16string(256, u'k') + u"\\Deeper";
                  return RegCreateKeyExW(w, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
                }},
        Failure{"nothing_made_on_the_way_to_a_name_past_the_limit", ERROR_FILE_NOT_FOUND,
                [](HKEY w) {
                  HKEY k;
                  const std::u16string path = u"New\\" + std::u16string(256, u'k');
                  // The result is ignored because the open below is the real check: the whole path
                  // must be judged before its first key is made, or New would be left behind.
                  RegCreateKeyExW(w, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
                  return RegOpenKeyExW(w, u"New", 0, KEY_READ, &k);
                }},
        Failure{"open_key_name_past_the_limit", ERROR_INVALID_PARAMETER,
                [](HKEY w) {
                  HKEY k;
                  return RegOpenKeyExW(w, std::u16string(300, u'k').c_str(), 0, KEY_READ, &k);
                }},
        Failure{"delete_key_name_past_the_limit", ERROR_INVALID_PARAMETER,
                [](HKEY w) { return SHDeleteKeyW(w, std::u16string(256, u'k').c_str()); }},
        Failure{"subkey_with_a_leading_backslash", ERROR_BAD_PATHNAME,
                [](HKEY w) {
                  HKEY k;
                  return RegOpenKeyExW(w, u"\\Sub", 0, KEY_READ, &k);
                }},
        Failure{"copy_from_a_leading_backslash", ERROR_BAD_PATHNAME,
                [](HKEY w) { return SHCopyKeyW(w, u"\\Sub", w, 0); }},
        Failure{"value_name_past_the_limit", ERROR_INVALID_PARAMETER,
                [](HKEY w) {
                  // 16384 characters is one more than the limit; the test of names at the limits
                  // stores one of 16383.
                  return RegSetValueExW(w, std::u16string(16384, u'v').c_str(), 0, REG_BINARY,
                                        reinterpret_cast<const BYTE*>("x"), 1);
                }}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.what); });

TEST_F(Registry, NamesAtWindowsLimitsAreKeptExactly) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Limits");
  // Both names have the greatest length allowed, one less than the lengths that the failure cases
  // refuse.
  const std::u16string longKey(255, u'k'), longValue(16383, u'v');
  // Any code units: a surrogate pair, a lone surrogate, and the order of code units that Windows sorts
  // by (U+D83D of the pair before U+FF21).
  const std::u16string odd = u"\U0001F600", lone = u"x\xD800", fullWidth = u"\uFF21";
  for (const std::u16string& name : {longKey, odd, lone, fullWidth}) Create(key, name.c_str());
  SetString(key, longValue.c_str(), u"long");
  SetString(key, lone.c_str(), u"lone");
  // The first units compare as K (U+004B), X (U+0058), U+D83D and U+FF21. Sorting by code point
  // would put the pair last, since it stands for U+1F600. The lone surrogate has no valid UTF-8
  // form, so a strict conversion on the way to storage would lose it.
  EXPECT_EQ((std::vector<std::u16string>{longKey, lone, odd, fullWidth}), SubKeys(key));
  EXPECT_EQ(StringBytes(u"long"), Query(key, longValue.c_str()).second);
  EXPECT_EQ(StringBytes(u"lone"), Query(key, lone.c_str()).second);
  WCHAR name[256];
  DWORD chars = 255;  // a 255-character name needs 256 with its terminator
  // Index 0 is the 255-character name, since it sorts first.
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr));
  DWORD maxSubKey = 0, maxValueName = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &maxSubKey, nullptr, nullptr,
                                            &maxValueName, nullptr, nullptr, nullptr));
  // Both maximums count characters without the terminator, unlike the capacities passed to the
  // enumeration calls.
  EXPECT_EQ(255u, maxSubKey);
  EXPECT_EQ(16383u, maxValueName);
}

TEST_F(Registry, EnumeratesKeysSortedAndValuesInTheirOrder) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Order");
  for (const WCHAR* name : {u"beta", u"Alpha", u"GAMMA"}) Create(key, name);
  for (const WCHAR* name : {u"zulu", u"Alpha", u"mike"}) SetString(key, name, u"v");
  // Keys are sorted without regard to case, whatever the order of creation. Values keep the order
  // in which they were set, so zulu stays first.
  EXPECT_EQ((std::vector<std::u16string>{u"Alpha", u"beta", u"GAMMA"}), SubKeys(key));
  EXPECT_EQ((std::vector<std::u16string>{u"zulu", u"Alpha", u"mike"}), ValueNames(key));

  // A short data buffer still names the value and tells the size needed.
  WCHAR name[16];
  DWORD chars = 16, type = 0, size = 2;
  BYTE data[2];
  // Index 1 is Alpha. Its data "v" takes 4 bytes with the terminator, twice what the buffer holds.
  EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(key, 1, name, &chars, nullptr, &type, data, &size));
  EXPECT_EQ(4u, size);

  // Lengths of names are in characters and exclude the terminator, so Alpha gives 5. The longest
  // data is in bytes and includes it, so "v" gives 4.
  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                                            &maxValueName, &maxValue, nullptr, nullptr));
  EXPECT_EQ(3u, subKeys);
  EXPECT_EQ(5u, maxSubKey);
  EXPECT_EQ(3u, values);
  EXPECT_EQ(5u, maxValueName);
  EXPECT_EQ(4u, maxValue);
}

TEST_F(Registry, ShellCopyMergesIntoAnExistingKey) {
  HKEY source = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\CopySource");
  SetString(source, u"Shared", u"from source");
  SetString(source, u"OnlySource", u"s");
  SetString(Create(source, u"Sub\\Deep"), u"Leaf", u"deep");

  HKEY dest = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\CopyDest");
  // Shared and Sub exist on both sides in different case, so the copy has to match names as the
  // registry does. The value on both sides takes the source's data, while what only the
  // destination has must survive, also inside the shared subkey.
  SetString(dest, u"SHARED", u"from dest");
  SetString(dest, u"OnlyDest", u"d");
  SetString(Create(dest, u"sub"), u"Kept", u"k");

  ASSERT_EQ(ERROR_SUCCESS, SHCopyKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\CopySource", dest, 0));
  EXPECT_EQ(StringBytes(u"from source"), Query(dest, u"Shared").second);
  EXPECT_EQ(StringBytes(u"d"), Query(dest, u"OnlyDest").second);
  EXPECT_EQ(StringBytes(u"s"), Query(dest, u"OnlySource").second);
  HKEY sub = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, Open(dest, u"Sub", KEY_READ, &sub));
  EXPECT_EQ(StringBytes(u"k"), Query(sub, u"Kept").second);
  HKEY deep = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, Open(dest, u"Sub\\Deep", KEY_READ, &deep));
  EXPECT_EQ(StringBytes(u"deep"), Query(deep, u"Leaf").second);
  // The source stays as it was.
  EXPECT_EQ(StringBytes(u"from source"), Query(source, u"Shared").second);
  // Lists only the direct subkeys of the source; Deep lies one level further down.
  EXPECT_EQ((std::vector<std::u16string>{u"Sub"}), SubKeys(source));
}

TEST_F(Registry, ShellCopyIntoItsOwnSubkeyCopiesTheTreeOnce) {
  HKEY source = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Nested");
  SetString(Create(source, u"A"), u"v", u"1");
  // Puts the destination inside the tree to be copied. A copy that enumerated keys while adding
  // them would keep finding its own output and descend without end.
  HKEY inside = Create(source, u"A\\Copy");
  ASSERT_EQ(ERROR_SUCCESS, SHCopyKeyW(source, nullptr, inside, 0));
  // The tree is taken as it was before the copy: A with its empty Copy. Both appear once below the
  // destination, and the inner Copy stays empty.
  EXPECT_TRUE(Exists(u"SOFTWARE\\Nested\\A\\Copy\\A\\Copy"));
  EXPECT_FALSE(Exists(u"SOFTWARE\\Nested\\A\\Copy\\A\\Copy\\A"));
}

TEST_F(Registry, ShellDeleteRemovesTheWholeTreeAndNothingElse) {
  HKEY root = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tree");
  SetString(Create(root, u"Doomed\\A\\B"), u"v", u"1");
  SetString(Create(root, u"Doomed\\C"), u"v", u"2");
  HKEY doomed = nullptr;
  // Keeps a handle open across the deletion, to see afterwards what it reports.
  ASSERT_EQ(ERROR_SUCCESS, Open(root, u"Doomed", KEY_ALL_ACCESS, &doomed));
  SetString(doomed, u"top", u"t");
  SetString(Create(root, u"Kept"), u"v", u"3");

  // The path is spelled in lower case, so the whole route to the tree has to be found without
  // regard to case.
  ASSERT_EQ(ERROR_SUCCESS, SHDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\tree\\doomed"));
  EXPECT_FALSE(Exists(u"SOFTWARE\\Tree\\Doomed"));
  EXPECT_FALSE(Exists(u"SOFTWARE\\Tree\\Doomed\\A\\B"));
  EXPECT_EQ((std::vector<std::u16string>{u"Kept"}), SubKeys(root));
  // The old handle must report the deletion, not an absent value.
  EXPECT_EQ(ERROR_KEY_DELETED, RegQueryValueExW(doomed, u"top", nullptr, nullptr, nullptr, nullptr));
  // A new key of the same name starts empty.
  HKEY again = Create(root, u"Doomed");
  EXPECT_TRUE(SubKeys(again).empty());
  EXPECT_TRUE(ValueNames(again).empty());
}

// RegDeleteTreeW: a named subkey goes whole; without one the key stays and loses everything below it.
TEST_F(Registry, DeleteTreeRemovesASubkeyOrEmptiesTheKeyItself) {
  HKEY root = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\DeleteTree");
  SetString(Create(root, u"Doomed\\A\\B"), u"v", u"1");
  SetString(Create(root, u"Kept"), u"v", u"2");
  SetString(root, u"own", u"3");
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(root, u"doomed"));
  EXPECT_FALSE(Exists(u"SOFTWARE\\DeleteTree\\Doomed"));
  EXPECT_EQ((std::vector<std::u16string>{u"Kept"}), SubKeys(root));
  EXPECT_EQ((std::vector<std::u16string>{u"own"}), ValueNames(root));

  // Through a handle that may read and enumerate but not set values, a key without values empties.
  HKEY kept = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, Open(root, u"Kept", KEY_ALL_ACCESS, &kept));
  // The value has to go first: clearing values through a read-only handle is refused with
  // ERROR_ACCESS_DENIED, as one of the failure cases checks.
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueW(kept, u"v"));
  Create(kept, u"X\\Y");
  HKEY readOnly = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, Open(root, u"Kept", KEY_READ, &readOnly));
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(readOnly, nullptr));
  EXPECT_TRUE(SubKeys(kept).empty());

  // At this point the key still has the subkey Kept and the value own, so both kinds of content
  // are there to be removed, while the key itself stays.
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(root, nullptr));
  EXPECT_TRUE(Exists(u"SOFTWARE\\DeleteTree"));
  EXPECT_TRUE(SubKeys(root).empty());
  EXPECT_TRUE(ValueNames(root).empty());
}

// A route to a key, made of the process's bitness, a base, a path and an optional view, and the
// physical place where the key must end up.
struct ViewCase {
  const char* what;
  bool process64;
  HKEY base;
  const WCHAR* path;
  // 0 means that the call names no view. It also decides how the key is deleted, since
  // SHDeleteKeyW cannot be told a view.
  REGSAM view;
  const WCHAR* physical;  // below HKEY_LOCAL_MACHINE or HKEY_USERS\<user>, as the 64-bit view sees it
  // When given, `path` is taken relative to a handle of base\parent opened in parentView.
  const WCHAR* parent = nullptr;
  REGSAM parentView = 0;
};

class Views : public Registry, public testing::WithParamInterface<ViewCase> {};

// A key made by a route lands where Windows 7 puts it, and deleting it by the same route (SHDeleteKeyW,
// or RegDeleteKeyExW where the route names a view) removes that key.
TEST_P(Views, KeysLandAndGoWhereWindows7PutsThem) {
  const ViewCase& c = GetParam();
  SetProcess64(c.process64);
  // The parent key is created along with its handle, and the view given for it applies only to
  // this call.
  const HKEY base = c.parent ? Create(c.base, c.parent, KEY_ALL_ACCESS | c.parentView) : c.base;
  HKEY key = Create(base, c.path, KEY_ALL_ACCESS | c.view);
  SetString(key, u"Marker", u"here");

  // Checks from a 64-bit process, where the physical path is not redirected. Looking from the
  // 32-bit side would apply the same redirection again and could hide a key in the wrong place.
  SetProcess64(true);
  // Classes-root cases are looked up below HKEY_LOCAL_MACHINE, as their physical paths begin with
  // SOFTWARE\Classes.
  const HKEY physicalBase = c.base == HKEY_CURRENT_USER ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  HKEY found = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, Open(physicalBase, c.physical, KEY_READ, &found));
  EXPECT_EQ(StringBytes(u"here"), Query(found, u"Marker").second);

  // Returns to the process kind that made the key, because the deletion has to take the same
  // route.
  SetProcess64(c.process64);
  EXPECT_EQ(ERROR_SUCCESS, c.view ? RegDeleteKeyExW(base, c.path, c.view, 0) : SHDeleteKeyW(base, c.path));
  SetProcess64(true);
  // Overwriting found loses nothing: Open recorded the earlier handle for closing.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, Open(physicalBase, c.physical, KEY_READ, &found));
}

// Two rows with the same base show how the path decides. For a 32-bit process img.viewer\shell
// below the classes root is shared and stays in SOFTWARE\Classes, but CLSID\{0001} goes to
// SOFTWARE\Classes\Wow6432Node\CLSID\{0001}. The rows with a parent make SOFTWARE\Vendor in one
// view and then ask for Sub below it, with or without naming a view again.
INSTANTIATE_TEST_SUITE_P(
    X64Machine, Views,
    testing::Values(
        ViewCase{"wow64_software", false, HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor", 0,
                 u"SOFTWARE\\Wow6432Node\\Vendor"},
        ViewCase{"wow64_asks_for_64", false, HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor", KEY_WOW64_64KEY,
                 u"SOFTWARE\\Vendor"},
        ViewCase{"native_software", true, HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor", 0, u"SOFTWARE\\Vendor"},
        ViewCase{"native_asks_for_32", true, HKEY_LOCAL_MACHINE, u"Software\\Vendor", KEY_WOW64_32KEY,
                 u"SOFTWARE\\Wow6432Node\\Vendor"},
        ViewCase{"wow64_uninstall_entry", false, HKEY_LOCAL_MACHINE,
                 u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Product", 0,
                 u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Product"},
        ViewCase{"wow64_shared_classes", false, HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\.img", 0,
                 u"SOFTWARE\\Classes\\.img"},
        ViewCase{"wow64_classes_root", false, HKEY_CLASSES_ROOT, u"img.viewer\\shell", 0,
                 u"SOFTWARE\\Classes\\img.viewer\\shell"},
        ViewCase{"wow64_clsid", false, HKEY_CLASSES_ROOT, u"CLSID\\{0001}", 0,
                 u"SOFTWARE\\Classes\\Wow6432Node\\CLSID\\{0001}"},
        ViewCase{"wow64_shared_profile_list", false, HKEY_LOCAL_MACHINE,
                 u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\X", 0,
                 u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\X"},
        ViewCase{"wow64_system_not_redirected", false, HKEY_LOCAL_MACHINE,
                 u"SYSTEM\\CurrentControlSet\\Services\\Svc", 0, u"SYSTEM\\CurrentControlSet\\Services\\Svc"},
        ViewCase{"wow64_user_software_shared", false, HKEY_CURRENT_USER, u"Software\\Vendor", 0,
                 u"Software\\Vendor"},
        ViewCase{"wow64_user_clsid", false, HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\{0002}", 0,
                 u"Software\\Classes\\Wow6432Node\\CLSID\\{0002}"},
        ViewCase{"native_through_the_old_wow_classes_link", true, HKEY_LOCAL_MACHINE,
                 u"SOFTWARE\\Wow6432Node\\Classes\\CLSID\\{0003}", 0,
                 u"SOFTWARE\\Classes\\Wow6432Node\\CLSID\\{0003}"},
        // A handle does not carry its view to the calls made through it (SHDeleteKeyW takes none): a call
        // that names no view works in the program's own view, from where the handle physically is. So a
        // 32-bit regedit names the 64-bit view on every call.
        ViewCase{"wow64_below_a_64bit_handle", false, HKEY_LOCAL_MACHINE, u"Sub", 0,
                 u"SOFTWARE\\Wow6432Node\\Vendor\\Sub", u"SOFTWARE\\Vendor", KEY_WOW64_64KEY},
        ViewCase{"wow64_below_a_64bit_handle_names_the_view", false, HKEY_LOCAL_MACHINE, u"Sub", KEY_WOW64_64KEY,
                 u"SOFTWARE\\Vendor\\Sub", u"SOFTWARE\\Vendor", KEY_WOW64_64KEY},
        ViewCase{"native_below_a_32bit_handle", true, HKEY_LOCAL_MACHINE, u"Sub", 0,
                 u"SOFTWARE\\Wow6432Node\\Vendor\\Sub", u"SOFTWARE\\Vendor", KEY_WOW64_32KEY}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.what); });

TEST_F(Registry, HandlesKeepTheirViewForSubkeys) {
  SetProcess64(false);
  // In a 32-bit process this handle physically stands at SOFTWARE\Wow6432Node, yet it was asked
  // for as SOFTWARE. The two steps below depend on that difference.
  HKEY software = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE");
  // Continuing in the same view follows the view's rules from the path asked for ...
  SetString(Create(software, u"Classes\\.abc"), u"v", u"shared");
  SetString(Create(software, u"Vendor"), u"v", u"32");
  // ... and asking for the other view goes on from where the handle physically is.
  SetString(Create(software, u"Other", KEY_ALL_ACCESS | KEY_WOW64_64KEY), u"v", u"other");
  SetProcess64(true);
  // Classes is shared although the handle is in the 32-bit part: the path asked for counts as
  // SOFTWARE\Classes\.abc, not as a Classes key below Wow6432Node.
  EXPECT_TRUE(Exists(u"SOFTWARE\\Classes\\.abc"));
  EXPECT_TRUE(Exists(u"SOFTWARE\\Wow6432Node\\Vendor"));
  // Naming the 64-bit view does not lead back to SOFTWARE\Other, because the search goes on from
  // the handle's physical place.
  EXPECT_TRUE(Exists(u"SOFTWARE\\Wow6432Node\\Other"));
  EXPECT_FALSE(Exists(u"SOFTWARE\\Vendor"));
}

TEST_F(Registry, NoSubkeyIsTheHandlesOwnKeyInEitherView) {
  SetProcess64(false);
  // A 32-bit process holds a key of the 64-bit view. Redirecting a call without a subkey would
  // lead to SOFTWARE\Wow6432Node\Vendor, which is never made here.
  HKEY vendor64 = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor", KEY_ALL_ACCESS | KEY_WOW64_64KEY);
  SetString(vendor64, u"v", u"64");
  SetString(Create(vendor64, u"Sub", KEY_ALL_ACCESS | KEY_WOW64_64KEY), u"w", u"sub");
  // A new handle to the same key, also from a call that names no view ...
  HKEY again = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, Open(vendor64, nullptr, KEY_READ, &again));
  EXPECT_EQ(StringBytes(u"64"), Query(again, u"v").second);
  // Even naming the 32-bit view changes nothing, since an empty subkey leaves no path to redirect;
  // the value read must still be "64".
  ASSERT_EQ(ERROR_SUCCESS, Open(vendor64, u"", KEY_READ | KEY_WOW64_32KEY, &again));
  EXPECT_EQ(StringBytes(u"64"), Query(again, u"v").second);
  // ... and the source of a copy.
  HKEY copy = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Copy", KEY_ALL_ACCESS | KEY_WOW64_64KEY);
  ASSERT_EQ(ERROR_SUCCESS, SHCopyKeyW(vendor64, nullptr, copy, 0));
  SetProcess64(true);
  EXPECT_TRUE(Exists(u"SOFTWARE\\Copy\\Sub"));
  // Also shows that none of the calls above made the redirected key by accident.
  EXPECT_FALSE(Exists(u"SOFTWARE\\Wow6432Node\\Vendor"));
}

// Checks the choice of view directly, without any key. On an x86 machine the answer is the same
// whatever the flags say. On x64 a flag decides, and without one the process's own bitness does.
TEST(RegistryViews, AnX86MachineHasOneViewAndIgnoresTheFlags) {
  struct Case {
    REGSAM sam;
    bool machineX64, process64;
    // The expected answer, true for the 32-bit view. It is false in the x86 rows, where the single
    // view needs no redirection.
    bool view32;
  };
  const Case cases[] = {
      {0, false, false, false},
      {KEY_WOW64_32KEY, false, false, false},
      {KEY_WOW64_64KEY, false, false, false},
      {0, true, false, true},
      {0, true, true, false},
      {KEY_WOW64_64KEY, true, false, false},
      {KEY_WOW64_32KEY, true, true, true},
  };
  for (const Case& c : cases) {
    // Starts from the opposite of the expected answer, so a call that succeeds without writing its
    // result fails the comparison.
    bool view32 = !c.view32;
    ASSERT_EQ(ERROR_SUCCESS, winhost::registry::ChooseView(c.sam, c.machineX64, c.process64, &view32));
    EXPECT_EQ(c.view32, view32) << "sam " << c.sam << " x64 machine " << c.machineX64 << " 64-bit "
                                << c.process64;
  }
}

}  // namespace
