// System time, file times and the time zone from the host's rules.
#include <gtest/gtest.h>
#include <time.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

FILETIME Ticks(ULONGLONG t) { return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)}; }
ULONGLONG Ticks(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

TEST(DateTimeTest, FileTimesAndSystemTimesConvertBothWays) {
  struct Case {
    ULONGLONG ticks;
    SYSTEMTIME st;  // year, month, day of week, day, hour, minute, second, milliseconds
  } cases[] = {
      {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
      {132354729425670000ULL, {2020, 6, 1, 1, 8, 15, 42, 567}},
      {116444736000000000ULL, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {125963423999990000ULL, {2000, 2, 2, 29, 23, 59, 59, 999}},  // a leap day, a Tuesday
  };
  for (const Case& c : cases) {
    SYSTEMTIME st{};
    const FILETIME ft = Ticks(c.ticks);
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << c.ticks;
    EXPECT_EQ(std::memcmp(&st, &c.st, sizeof st), 0) << c.ticks << ": " << st.wYear << "-" << st.wMonth << "-"
                                                     << st.wDay << " dow " << st.wDayOfWeek;
    FILETIME back{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &back));
    EXPECT_EQ(Ticks(back), c.ticks);
  }
  const FILETIME tooLate = Ticks(0x8000000000000000ULL);
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  const SYSTEMTIME february30{2021, 2, 0, 30, 0, 0, 0, 0};
  FILETIME ft;
  EXPECT_FALSE(SystemTimeToFileTime(&february30, &ft));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // The clock: now, after 2020 and in step with the host.
  GetSystemTimeAsFileTime(&ft);
  const ULONGLONG host = static_cast<ULONGLONG>(time(nullptr)) * 10000000ULL + 116444736000000000ULL;
  EXPECT_GT(Ticks(ft), 132354729425670000ULL);
  EXPECT_LT(Ticks(ft) > host ? Ticks(ft) - host : host - Ticks(ft), 20000000ULL);
}

class TimeZoneTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
  static bool DaylightNow() {
    const time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    return t.tm_isdst > 0;
  }
};

TEST_F(TimeZoneTest, ComesFromTheHostsZoneRules) {
  struct Case {
    const char* tz;  // POSIX rules, so that no zone database is needed
    LONG bias, daylightBias;
    WORD daylightMonth, daylightHour, standardMonth, standardHour;
    WORD daylightWeek, standardWeek;  // occurrence in the month, 5 = the last
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, 3, 2, 10, 3, 5, 5},
      {"EST5EDT,M3.2.0,M11.1.0", 300, -60, 3, 2, 11, 2, 2, 1},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", -600, -60, 10, 2, 4, 3, 1, 1},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    tzset();
    TIME_ZONE_INFORMATION tz;
    const DWORD id = GetTimeZoneInformation(&tz);
    EXPECT_EQ(id, DaylightNow() ? static_cast<DWORD>(TIME_ZONE_ID_DAYLIGHT) : static_cast<DWORD>(TIME_ZONE_ID_STANDARD))
        << c.tz;
    EXPECT_EQ(tz.Bias, c.bias) << c.tz;
    EXPECT_EQ(tz.StandardBias, 0) << c.tz;
    EXPECT_EQ(tz.DaylightBias, c.daylightBias) << c.tz;
    EXPECT_EQ(tz.DaylightDate.wMonth, c.daylightMonth) << c.tz;
    EXPECT_EQ(tz.DaylightDate.wDayOfWeek, 0) << c.tz;
    EXPECT_EQ(tz.DaylightDate.wDay, c.daylightWeek) << c.tz;
    EXPECT_EQ(tz.DaylightDate.wHour, c.daylightHour) << c.tz;
    EXPECT_EQ(tz.StandardDate.wMonth, c.standardMonth) << c.tz;
    EXPECT_EQ(tz.StandardDate.wDay, c.standardWeek) << c.tz;
    EXPECT_EQ(tz.StandardDate.wHour, c.standardHour) << c.tz;
  }
  setenv("TZ", "UTC0", 1);
  tzset();
  TIME_ZONE_INFORMATION tz;
  EXPECT_EQ(GetTimeZoneInformation(&tz), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  EXPECT_EQ(tz.Bias, 0);
  EXPECT_EQ(tz.DaylightBias, 0);
  EXPECT_EQ(std::u16string(tz.StandardName), u"UTC");
}

}  // namespace
