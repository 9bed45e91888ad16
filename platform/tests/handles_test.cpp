// The kernel-object handle table.
#include <gtest/gtest.h>

#include <windows.h>
#include <winhost/handles.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace winhost {
namespace {

struct Counted : KernelObject {
  explicit Counted(int* alive) : alive(alive) { ++*alive; }
  ~Counted() override { --*alive; }
  int* alive;
};

struct Other : KernelObject {};

TEST(HandlesTest, CloseDestroysTheObjectAfterItsLastHandle) {
  int alive = 0;
  HANDLE h = RegisterHandle(std::make_shared<Counted>(&alive));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  HANDLE dup = DuplicateKernelHandle(h, true);
  ASSERT_NE(dup, h);
  EXPECT_TRUE(IsHandleInheritable(dup));
  EXPECT_FALSE(IsHandleInheritable(h));

  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(alive, 1);
  EXPECT_TRUE(CloseHandle(dup));
  EXPECT_EQ(alive, 0);

  SetLastError(0);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(HandlesTest, LookupIsTyped) {
  int alive = 0;
  HANDLE h = RegisterHandle(std::make_shared<Counted>(&alive));
  EXPECT_NE(LookupHandleAs<Counted>(h), nullptr);
  EXPECT_EQ(LookupHandleAs<Other>(h), nullptr);
  EXPECT_EQ(LookupHandle(reinterpret_cast<HANDLE>(0x3)), nullptr);
  // An object still in use by a caller outlives the close of its handle.
  auto held = LookupHandleAs<Counted>(h);
  CloseHandle(h);
  EXPECT_EQ(alive, 1);
  held.reset();
  EXPECT_EQ(alive, 0);
}

TEST(HandlesTest, ThreadsRegisterAndCloseAtOnce) {
  std::vector<std::thread> threads;
  std::vector<std::vector<HANDLE>> seen(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < 500; ++i) seen[t].push_back(RegisterHandle(std::make_shared<Other>()));
      for (HANDLE h : seen[t]) EXPECT_TRUE(CloseHandle(h));
    });
  }
  for (auto& th : threads) th.join();
  std::vector<HANDLE> all;
  for (auto& s : seen) all.insert(all.end(), s.begin(), s.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a handle value was given twice";
}

TEST(HandlesTest, PseudoHandlesCloseWithoutEffect) {
  EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1))));
  EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2))));
}

}  // namespace
}  // namespace winhost
