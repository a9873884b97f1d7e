// Calendar dates (no time of day) and periods of whole days.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace hdi::core {

class Duration {
 public:
  Duration() = default;
  explicit Duration(int64_t days) : days_(days) {}

  int64_t days() const { return days_; }

 private:
  int64_t days_ = 0;
};

class Date {
 public:
  // 1 January 1970.
  Date() = default;
  // An impossible date gives 1 January 1970.
  Date(int year, int month, int day);

  // Today as the host's clock sees it (the system's date when no host clock is at hand).
  static Date today();
  // The date a text holds in `format`; a text that is no date gives 1 January 1970.
  static Date fromString(const std::string& text, const std::string& format);

  // "Y" four-digit year, "m" two-digit month, "d" two-digit day; other characters as they
  // stand. "Y-m-d" gives 2025-03-07.
  std::string format(const std::string& format) const;

  int year() const;
  int month() const;
  int day() const;

  Date operator+(const Duration& duration) const;
  // Earlier dates compare less; "on or after" is >=.
  auto operator<=>(const Date&) const = default;

 private:
  int64_t daysSince1970_ = 0;
};

}  // namespace hdi::core
