/*
 * Implements calendar dates, the host's simulated clock and the queue for work finished on other
 * threads. Dates go through a day count from 1970-01-01, so that parsing can check them and adding
 * days crosses months and years. Timers sit in queue_, ordered by due time and then by scheduling
 * sequence. keys_ maps each timer back to its queue key, and timers_ holds its period and owner,
 * so all three must change together. AsyncQueue guards its in-flight map and done list with one
 * mutex, so other threads can complete tokens that the main thread later takes.
 */
#include "clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace host {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date, and back.
long daysFromCivil(int y, int m, int d) {
  // Years are shifted to begin in March, which puts the leap day last. An era is 400 years, or
  // 146097 days, and 719468 is the day count from 0000-03-01 to 1970-01-01. Example: 1970-01-01
  // gives 0.
  y -= m <= 2;
  // Rounds toward minus infinity for negative years.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate civilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next year of the March-based count.
  return CalendarDate{int(yoe + era * 400 + (m <= 2)), m, d};
}

}  // namespace

bool CalendarDate::parse(const std::string& text, CalendarDate& date) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // %c must find nothing, so any trailing text, even a space, makes the count 4 and fails.
  if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return false;
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  // The round trip catches days the month lacks: 2023-02-30 comes back as 2023-03-02, so it is
  // rejected.
  const CalendarDate checked = civilFromDays(daysFromCivil(y, m, d));
  if (checked.month != m || checked.day != d) return false;
  date = checked;
  return true;
}

CalendarDate CalendarDate::plusDays(long days) const {
  return civilFromDays(daysFromCivil(year, month, day) + days);
}

std::string CalendarDate::text() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return buffer;
}

Clock::Clock() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  startDate_ = CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CalendarDate Clock::today() const {
  // now_ counts seconds from the clock's start, so 90000 seconds gives the start date plus one
  // day.
  return startDate_.plusDays(long(std::floor(now_ / 86400)));
}

uint64_t Clock::schedule(double delay, double period, int owner) {
  const uint64_t id = nextId_++;
  // Negative delays count as due now. The sequence number orders timers that fall due at the same
  // moment by when they were scheduled.
  const auto key = std::make_pair(now_ + (delay > 0 ? delay : 0), sequence_++);
  queue_[key] = id;
  keys_[id] = key;
  timers_[id] = Entry{period, owner};
  return id;
}

void Clock::cancel(uint64_t timer) {
  auto it = keys_.find(timer);
  if (it == keys_.end()) return;
  queue_.erase(it->second);
  keys_.erase(it);
  timers_.erase(timer);
}

// The iterator moves on before cancel erases the current entry, so the loop never steps from an
// erased iterator.
void Clock::cancelOwner(int owner) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    const uint64_t id = it->first;
    ++it;
    if (timers_[id].owner == owner) cancel(id);
  }
}

void Clock::advance(double seconds, const Fire& fire, const std::function<void()>& beforeEach) {
  const double target = now_ + (seconds > 0 ? seconds : 0);
  while (true) {
    if (beforeEach) beforeEach();
    // beforeEach also runs before the check that ends the loop, so it runs once more after the
    // last firing, and once even when nothing is due.
    if (queue_.empty() || queue_.begin()->first.first > target) break;
    const auto [key, id] = *queue_.begin();
    // The entry leaves every map before fire runs, so the callback may cancel or schedule timers,
    // this one included.
    queue_.erase(queue_.begin());
    keys_.erase(id);
    // max keeps the clock from moving back when an overdue timer fires.
    now_ = std::max(now_, key.first);
    const Entry entry = timers_[id];
    if (entry.period > 0) {
      // The next due time counts from the previous due time, not from now. A periodic timer
      // therefore fires once per period inside the window. Example: period 1 due at 0, advancing 3
      // seconds, fires at 0, 1, 2 and 3.
      const auto next = std::make_pair(key.first + entry.period, sequence_++);
      queue_[next] = id;
      keys_[id] = next;
    } else {
      timers_.erase(id);
    }
    fire(id, entry.owner);
  }
  // The clock ends exactly at the target, even when the last firing was earlier.
  now_ = target;
}

uint64_t AsyncQueue::begin(int owner) {
  std::lock_guard lock(mutex_);
  const uint64_t token = next_++;
  inFlight_[token] = owner;
  return token;
}

void AsyncQueue::complete(uint64_t token) {
  {
    std::lock_guard lock(mutex_);
    auto it = inFlight_.find(token);
    // Unknown or already completed tokens are ignored.
    if (it == inFlight_.end()) return;
    done_.emplace_back(token, it->second);
    inFlight_.erase(it);
  }
  // Waiters are woken after the lock is released.
  changed_.notify_all();
}

std::deque<std::pair<uint64_t, int>> AsyncQueue::take(bool waitForAll,
                                                      std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // Waits until nothing is in flight or the limit passes. Either way, whatever is done is then
  // taken.
  if (waitForAll) changed_.wait_for(lock, limit, [this] { return inFlight_.empty(); });
  std::deque<std::pair<uint64_t, int>> taken;
  taken.swap(done_);
  return taken;
}

bool AsyncQueue::idle() {
  std::lock_guard lock(mutex_);
  return inFlight_.empty() && done_.empty();
}

}  // namespace host
