// System time, file times and the host's time zone.
#include <time.h>

#include <windows.h>

#include <cerrno>
#include <cstring>

#include <winhost/machine.h>

#include "utf16.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;
// FILETIME counts 100-nanosecond ticks since 1601-01-01; the Unix epoch is this many ticks later.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;
// Has to agree with kUnixEpochTicks: 134774 days * 86400 seconds * 10000000 ticks is
// 116444736000000000.
constexpr std::int64_t kDaysFrom1601To1970 = 134774;

std::uint64_t ToTicks(const FILETIME& ft) {
  // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FromTicks(std::uint64_t ticks) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil calendar algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is first moved down by 399 to land in the
  // right 400-year era.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March counts as month 0, and (153 * month + 2) / 5 gives the days before it. For January 1st
  // the month is 10 and the day of the year 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 moves the zero point to 1970-01-01. That date gives era 4 and day 135080 within it: 4 *
  // 146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far, so that a plain division by 365 gives the year of the
  // era. Day 135080 becomes 134991, which is year 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// The month must be 1 to 12, since it indexes the table without a check.
unsigned DaysInMonth(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// Knows nothing of zones: callers that want local time add the offset to the ticks first. The day
// count comes from whole days since 1601, the clock fields from the remainder within the day.
void TicksToSystemTime(std::uint64_t ticks, SYSTEMTIME& st) {
  const std::int64_t days = static_cast<std::int64_t>(ticks / (kTicksPerSecond * 86400));
  const std::uint64_t rest = ticks % (kTicksPerSecond * 86400);
  std::int64_t y;
  unsigned m, d;
  CivilFromDays(days - kDaysFrom1601To1970, y, m, d);
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<WORD>(rest / (kTicksPerSecond * 3600));
  st.wMinute = static_cast<WORD>(rest / (kTicksPerSecond * 60) % 60);
  st.wSecond = static_cast<WORD>(rest / kTicksPerSecond % 60);
  st.wMilliseconds = static_cast<WORD>(rest / 10000 % 1000);
}

void CopyName(WCHAR (&target)[32], const char* name) {
  const std::u16string w = utf16::FromUtf8(name ? name : "");
  // Keeps at most 31 units, so the terminator fits in the 32-unit field. A null name gives an
  // empty one.
  const std::size_t n = w.size() < 31 ? w.size() : 31;
  std::memcpy(target, w.data(), n * sizeof(WCHAR));
  target[n] = 0;
}

// A zone transition as Windows describes it: month, weekday, its occurrence in the month (5 = the last),
// and the local wall-clock time before the change.
SYSTEMTIME TransitionRule(time_t when, long offsetBefore) {
  SYSTEMTIME st{};
  // The offset in force before the change is applied, so a change from 02:00 to 03:00 is reported
  // as 02:00.
  const std::uint64_t ticks = static_cast<std::uint64_t>((static_cast<std::int64_t>(when) + offsetBefore) * kTicksPerSecond +
                                                         kUnixEpochTicks);
  SYSTEMTIME local;
  TicksToSystemTime(ticks, local);
  st.wMonth = local.wMonth;
  st.wDayOfWeek = local.wDayOfWeek;
  // If a week later falls outside the month, this is the last such weekday: the 31st of March
  // gives 5. Otherwise the 10th gives (10 - 1) / 7 + 1 = 2, the second one.
  st.wDay = static_cast<WORD>(local.wDay + 7 > static_cast<int>(DaysInMonth(local.wYear, local.wMonth))
                                  ? 5
                                  : (local.wDay - 1) / 7 + 1);
  st.wHour = local.wHour;
  st.wMinute = local.wMinute;
  return st;
}

// The first second at or after `from` and before `to` whose daylight flag differs from that at `from`.
time_t FindChange(time_t from, time_t to) {
  struct tm t;
  localtime_r(&from, &t);
  const int dst = t.tm_isdst;
  time_t lo = from, hi = to;
  // Binary search: lo keeps the flag of `from` and hi has the other one, so the flag must differ
  // between the two ends on entry. A window of one day takes about 17 steps.
  while (hi - lo > 1) {
    const time_t mid = lo + (hi - lo) / 2;
    localtime_r(&mid, &t);
    (t.tm_isdst == dst ? lo : hi) = mid;
  }
  return hi;
}

}  // namespace

void WINAPI GetSystemTimeAsFileTime(LPFILETIME result) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  *result = FromTicks(static_cast<std::uint64_t>(ts.tv_sec * kTicksPerSecond + ts.tv_nsec / 100 + kUnixEpochTicks));
}

void WINAPI GetSystemTime(LPSYSTEMTIME result) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  TicksToSystemTime(ToTicks(ft), *result);
}

void WINAPI GetLocalTime(LPSYSTEMTIME result) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t;
  localtime_r(&ts.tv_sec, &t);
  // Adding the zone offset before the conversion makes the zone-free TicksToSystemTime produce the
  // local wall clock.
  const std::int64_t local = static_cast<std::int64_t>(ts.tv_sec) + t.tm_gmtoff;
  TicksToSystemTime(static_cast<std::uint64_t>(local * kTicksPerSecond + ts.tv_nsec / 100 + kUnixEpochTicks), *result);
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  const std::uint64_t ticks = ToTicks(*fileTime);
  // Values with the top bit set are refused; the rest fit the signed arithmetic of the conversion.
  if (ticks > 0x7FFFFFFFFFFFFFFFULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TicksToSystemTime(ticks, *systemTime);
  return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime) {
  // The month is tested before DaysInMonth uses it as an index. wDayOfWeek is not looked at, and a
  // leap second (60) is refused.
  if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
      st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDaysFrom1601To1970;
  const std::int64_t seconds = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
  *fileTime = FromTicks(static_cast<std::uint64_t>(seconds * kTicksPerSecond + st->wMilliseconds * 10000LL));
  return TRUE;
}

DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
  // Loads the zone settings, on which localtime_r and tzname below depend.
  tzset();
  // The zeroed dates and DaylightBias are what a zone without changes returns.
  std::memset(info, 0, sizeof *info);
  const time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  const bool daylightNow = t.tm_isdst > 0;

  // The zone's rules for this year: its standard and daylight offsets and the two changes between them.
  struct tm jan{};
  jan.tm_year = t.tm_year;
  jan.tm_mday = 1;
  jan.tm_isdst = -1;
  const time_t yearStart = timegm(&jan);
  jan.tm_year += 1;
  const time_t yearEnd = timegm(&jan);
  long standardOffset = t.tm_gmtoff, daylightOffset = t.tm_gmtoff;
  time_t toDaylight = 0, toStandard = 0;
  int previous = -1;
  // Samples the year once a day. Two neighbouring samples with different flags enclose a change,
  // which FindChange then narrows to the second. This works whichever change comes first in the
  // year.
  for (time_t day = yearStart; day < yearEnd; day += 86400) {
    struct tm d;
    localtime_r(&day, &d);
    if (d.tm_isdst > 0) daylightOffset = d.tm_gmtoff;
    else standardOffset = d.tm_gmtoff;
    if (previous >= 0 && (d.tm_isdst > 0) != (previous > 0)) {
      (d.tm_isdst > 0 ? toDaylight : toStandard) = FindChange(day - 86400, day);
    }
    previous = d.tm_isdst;
  }
  // Windows counts the bias from local time to UTC, the reverse of tm_gmtoff: an offset of 3600
  // seconds gives -60.
  info->Bias = static_cast<LONG>(-standardOffset / 60);
  CopyName(info->StandardName, tzname[0]);
  CopyName(info->DaylightName, tzname[1]);
  if (!toDaylight || !toStandard) return TIME_ZONE_ID_UNKNOWN;
  info->DaylightBias = static_cast<LONG>(-(daylightOffset - standardOffset) / 60);
  // Each rule takes the offset that ends with the change: standard time before the switch to
  // daylight, daylight time before the switch back.
  info->DaylightDate = TransitionRule(toDaylight, standardOffset);
  info->StandardDate = TransitionRule(toStandard, daylightOffset);
  return daylightNow ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

void WINAPI Sleep(DWORD milliseconds) {
  // A program on a faster clock (winhost::ClockSpeed) waits that much less.
  const auto ns = static_cast<std::int64_t>(double(milliseconds) * 1e6 / winhost::ClockSpeed());
  timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  // An interrupted nanosleep leaves the remaining time in ts, so the loop goes on with the rest
  // instead of starting over.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// The monotonic clock keeps the count free of wall-clock changes. The cast keeps the low 32 bits,
// so it wraps after about 49.7 days and callers should compare by unsigned subtraction.
DWORD WINAPI GetTickCount() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}
