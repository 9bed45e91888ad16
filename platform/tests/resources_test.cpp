// The program's own resources as linked by winhost_add_resources (see CMakeLists.txt).
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Bytes(HRSRC r) {
  const HGLOBAL data = LoadResource(nullptr, r);
  const auto* p = static_cast<const char*>(LockResource(data));
  return std::string(p, SizeofResource(nullptr, r));
}

std::u16string Quoted(const char16_t* name) { return std::u16string(u"\"") + name + u"\""; }

TEST(Resources, FindsByNameIgnoringCaseAndById) {
  struct Case {
    std::u16string name;
    std::string bytes;
  } cases[] = {
      {Quoted(u"AGENT"), "first archive"},
      {Quoted(u"agent"), "first archive"},
      {Quoted(u"Console"), "second"},
      {Quoted(u"EMPTY"), ""},
  };
  for (const Case& c : cases) {
    const HRSRC r = FindResourceW(nullptr, c.name.c_str(), u"bale");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Bytes(r), c.bytes);
  }
  // An integer id, directly or written "#101"; en-US is the user's language outside a machine.
  EXPECT_EQ(Bytes(FindResourceW(nullptr, MAKEINTRESOURCEW(101), u"TEXT")), "english");
  EXPECT_EQ(Bytes(FindResourceW(GetModuleHandleW(nullptr), u"#101", u"TEXT")), "english");
  EXPECT_EQ(Bytes(FindResourceExW(nullptr, u"TEXT", MAKEINTRESOURCEW(101), 1031)), "deutsch");
}

TEST(Resources, MissingOnesFailWithWindowsCodes) {
  struct Case {
    HMODULE module;
    const char16_t* type;
    std::u16string name;
    DWORD error;
  } cases[] = {
      {nullptr, u"BALE", u"AGENT", ERROR_RESOURCE_NAME_NOT_FOUND},  // without its quotation marks
      {nullptr, u"NOPE", Quoted(u"AGENT"), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {GetModuleHandleW(u"kernel32.dll"), u"BALE", Quoted(u"AGENT"), ERROR_RESOURCE_DATA_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FindResourceW(c.module, c.name.c_str(), c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  EXPECT_EQ(FindResourceExW(nullptr, u"TEXT", MAKEINTRESOURCEW(101), 1036), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
}

BOOL CALLBACK Collect(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto* names = reinterpret_cast<std::vector<std::u16string>*>(param);
  names->push_back(IS_INTRESOURCE(name) ? u"#" + std::u16string(1, char16_t(u'0' + reinterpret_cast<ULONG_PTR>(name) % 10))
                                        : std::u16string(name));
  return names->size() < 2 || (*names)[0] != u"stop";
}

TEST(Resources, EnumerateInBuildOrder) {
  std::vector<std::u16string> names;
  ASSERT_TRUE(EnumResourceNamesW(nullptr, u"BALE", Collect, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(names, (std::vector<std::u16string>{Quoted(u"CONSOLE"), Quoted(u"AGENT"), Quoted(u"Empty"),
                                                Quoted(u"LARGE")}));
  // One name linked in two languages is enumerated once.
  names.clear();
  ASSERT_TRUE(EnumResourceNamesW(nullptr, u"TEXT", Collect, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(names, std::vector<std::u16string>{u"#1"});

  SetLastError(0);
  EXPECT_FALSE(EnumResourceNamesW(nullptr, u"NOPE", Collect, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));

  // A callback that answers FALSE ends the enumeration.
  names = {u"stop"};
  EXPECT_FALSE(EnumResourceNamesW(nullptr, u"BALE", Collect, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(names.size(), 2u);
}

// The bytes of a large resource are read where the program file is mapped: nothing was copied.
TEST(Resources, LargeResourceStaysInTheProgramMapping) {
  const HRSRC r = FindResourceW(nullptr, u"\"LARGE\"", u"BALE");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, r), 16u << 20);
  const auto address = reinterpret_cast<uintptr_t>(LockResource(LoadResource(nullptr, r)));

  std::string exe(4096, '\0');
  exe.resize(static_cast<size_t>(readlink("/proc/self/exe", exe.data(), exe.size())));
  std::ifstream maps("/proc/self/maps");
  std::string line;
  bool inProgramFile = false;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms, offset, dev, inode, path;
    fields >> range >> perms >> offset >> dev >> inode >> path;
    const uintptr_t begin = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    const uintptr_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
    if (address >= begin && address + (16u << 20) <= end) inProgramFile = path == exe && perms[1] == '-';
  }
  EXPECT_TRUE(inProgramFile);
}

}  // namespace
