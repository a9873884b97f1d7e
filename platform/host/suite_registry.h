// The suites the host offers, by name and version, and the basic suite that hands them out.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sdk/sp_basic.h"

namespace host {

class SuiteRegistry {
 public:
  void add(const std::string& name, int32_t version, const void* table);
  // kSPSuiteNotFoundError for an unknown name or version; *table is then left alone.
  SPErr acquire(const std::string& name, int32_t version, const void** table);
  SPErr release(const std::string& name, int32_t version);

  // Every acquisition and release in order, as "acquire NAME VERSION ok|refused".
  const std::vector<std::string>& log() const { return log_; }
  int holds(const std::string& name, int32_t version) const;

 private:
  struct Entry {
    const void* table = nullptr;
    int acquired = 0;
  };
  std::map<std::pair<std::string, int32_t>, Entry> suites_;
  std::vector<std::string> log_;
};

}  // namespace host
