/*
 * Counts acquisitions of suite tables keyed by name and version and logs every acquire and
 * release, refused ones included, for checks after a run.
 */
#include "suite_registry.h"

namespace host {

void SuiteRegistry::add(const std::string& name, int32_t version, const void* table) {
  // Re-adding a name and version replaces its table and resets the count to zero.
  suites_[{name, version}] = Entry{table, 0};
}

SPErr SuiteRegistry::acquire(const std::string& name, int32_t version, const void** table) {
  auto it = suites_.find({name, version});
  // A null out-pointer is refused and logged like an unknown suite.
  const bool found = it != suites_.end() && table;
  log_.push_back("acquire \"" + name + "\" " + std::to_string(version) +
                 (found ? " ok" : " refused"));
  if (!found) return kSPSuiteNotFoundError;
  *table = it->second.table;
  ++it->second.acquired;
  return kSPNoError;
}

SPErr SuiteRegistry::release(const std::string& name, int32_t version) {
  auto it = suites_.find({name, version});
  // Release without an outstanding acquire is refused, so counts never go negative.
  const bool found = it != suites_.end() && it->second.acquired > 0;
  log_.push_back("release \"" + name + "\" " + std::to_string(version) +
                 (found ? " ok" : " refused"));
  if (!found) return kSPSuiteNotFoundError;
  --it->second.acquired;
  return kSPNoError;
}

int SuiteRegistry::holds(const std::string& name, int32_t version) const {
  auto it = suites_.find({name, version});
  return it == suites_.end() ? 0 : it->second.acquired;
}

}  // namespace host
