// ai::Error: how the C++ wrappers of the host's string and path suites report a failed call.
#pragma once

#include <exception>

#include "sdk/ai_types.h"

namespace ai {

class Error : public std::exception {
 public:
  explicit Error(AIErr code) noexcept : code_(code) {}
  AIErr code() const noexcept { return code_; }
  const char* what() const noexcept override { return "a host suite call failed"; }

 private:
  AIErr code_;
};

// Raises ai::Error for a non-zero result.
inline void check(AIErr result) {
  if (result != kAINoError) throw Error(result);
}

// The suite table, or ai::Error when the plug-in holds none.
template <typename Suite>
const Suite& suiteOrThrow(const Suite* suite) {
  if (!suite) throw Error(kSPSuiteNotFoundError);
  return *suite;
}

}  // namespace ai
