/*
 * Stores a calendar date as a count of days since 1 January 1970 and converts it to and from year,
 * month and day through the std::chrono civil calendar. Parsing and formatting share one small
 * format language: 'Y' is a four-digit year, 'm' and 'd' are two-digit month and day, and any
 * other character stands for itself. Adding a Duration shifts only the day count.
 */
#include "hdi/core/date.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "host_proxy.h"

namespace hdi::core {
namespace {

namespace chrono = std::chrono;

// Maps a day count to its civil date: 0 gives 1970-01-01, 31 gives 1970-02-01, and negative counts
// fall before 1970.
chrono::year_month_day calendar(int64_t daysSince1970) {
  return chrono::year_month_day(chrono::sys_days(chrono::days(daysSince1970)));
}

// Reads exactly `width` digits at `position`.
bool readDigits(const std::string& text, size_t& position, size_t width, int& value) {
  // The width is checked first, so a shorter remainder fails instead of yielding a partial number
  // or reading past the end.
  if (text.size() - position < width) return false;
  value = 0;
  for (size_t i = 0; i < width; ++i) {
    const char c = text[position + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  position += width;
  return true;
}

}  // namespace

Date::Date(int year, int month, int day) {
  const chrono::year_month_day date{chrono::year(year), chrono::month(unsigned(month)),
                                    chrono::day(unsigned(day))};
  // The explicit ranges guard the unsigned casts, and ok() rejects impossible dates such as
  // 2023-02-29; on failure the day count keeps its starting value.
  if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && date.ok())
    daysSince1970_ = chrono::sys_days(date).time_since_epoch().count();
}

Date Date::today() {
  if (const auto* clock = internal::host().clock) {
    // These values reach the Date constructor for any field the host call leaves unwritten.
    int32_t year = 1970, month = 1, day = 1;
    clock->today(&year, &month, &day);
    return Date(year, month, day);
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // struct tm counts years from 1900 and months from 0, hence the +1900 and +1.
  localtime_r(&now, &local);
  return Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

Date Date::fromString(const std::string& text, const std::string& format) {
  // -1 marks a field that was never read, so a format without all of Y, m and d fails the check
  // after the loop.
  int year = -1, month = -1, day = -1;
  size_t position = 0;
  for (char field : format) {
    bool ok = true;
    if (field == 'Y')
      ok = readDigits(text, position, 4, year);
    else if (field == 'm')
      ok = readDigits(text, position, 2, month);
    else if (field == 'd')
      ok = readDigits(text, position, 2, day);
    else
      ok = position < text.size() && text[position++] == field;
    // For "2024-03-05" with "Y-m-d", the fields read 2024, 03 and 05, and each '-' is matched
    // literally, leaving the position at 10.
    if (!ok) return Date();
  }
  // Trailing text is rejected, so "2024-03-05x" fails even though every field matched.
  if (position != text.size() || year < 0 || month < 0 || day < 0) return Date();
  return Date(year, month, day);
}

// For 2024-03-05, the format "d.m.Y" gives "05.03.2024"; characters other than Y, m and d are
// copied as they are.
std::string Date::format(const std::string& format) const {
  std::string out;
  for (char field : format) {
    char number[16];
    if (field == 'Y')
      std::snprintf(number, sizeof number, "%04d", year());
    else if (field == 'm')
      std::snprintf(number, sizeof number, "%02d", month());
    else if (field == 'd')
      std::snprintf(number, sizeof number, "%02d", day());
    else
      number[0] = field, number[1] = 0;
    out += number;
  }
  return out;
}

int Date::year() const {
  return int(calendar(daysSince1970_).year());
}

int Date::month() const {
  return int(unsigned(calendar(daysSince1970_).month()));
}

int Date::day() const {
  return int(unsigned(calendar(daysSince1970_).day()));
}

// No validity check is applied; a negative duration.days() moves the date earlier.
Date Date::operator+(const Duration& duration) const {
  Date later;
  later.daysSince1970_ = daysSince1970_ + duration.days();
  return later;
}

}  // namespace hdi::core
