// The host clock with its timers, and the queue through which work finished on other threads
// comes back to the main thread. The clock only moves when the host advances it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace host {

struct CalendarDate {
  int year = 1970;
  int month = 1;
  int day = 1;

  // Parses "Y-m-d"; false for anything else.
  static bool parse(const std::string& text, CalendarDate& date);
  CalendarDate plusDays(long days) const;
  std::string text() const;
};

class Clock {
 public:
  using Fire = std::function<void(uint64_t timer, int owner)>;

  Clock();

  double now() const { return now_; }
  // Today is the start date plus the whole days the clock has run.
  CalendarDate today() const;
  void setToday(const CalendarDate& date) { startDate_ = date; }

  uint64_t schedule(double delay, double period, int owner);
  void cancel(uint64_t timer);
  // Cancels every timer of one owner (a plug-in being unloaded).
  void cancelOwner(int owner);

  // Runs every timer due up to now + seconds in time order, then sets the clock there.
  // `beforeEach` runs before each firing (the host delivers finished work there).
  void advance(double seconds, const Fire& fire, const std::function<void()>& beforeEach);

 private:
  struct Entry {
    double period;
    int owner;
  };
  double now_ = 0.0;
  CalendarDate startDate_;
  uint64_t nextId_ = 1;
  uint64_t sequence_ = 0;
  std::map<std::pair<double, uint64_t>, uint64_t> queue_;  // (due, sequence) -> timer
  std::map<uint64_t, Entry> timers_;
  std::map<uint64_t, std::pair<double, uint64_t>> keys_;
};

// Tokens of work in flight off the main thread. `complete` may be called from any thread.
class AsyncQueue {
 public:
  uint64_t begin(int owner);
  void complete(uint64_t token);
  // Takes the finished tokens (with their owners), waiting up to `limit` while any work is
  // still in flight when `waitForAll` is set.
  std::deque<std::pair<uint64_t, int>> take(bool waitForAll, std::chrono::milliseconds limit);
  bool idle();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t next_ = 1;
  std::map<uint64_t, int> inFlight_;
  std::deque<std::pair<uint64_t, int>> done_;
};

}  // namespace host
