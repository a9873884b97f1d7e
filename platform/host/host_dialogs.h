// The host's own progress display and the scripted answer to its next question alert.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct HostDialogs {
  struct Progress {
    bool shown = false;
    std::string text;
    int32_t current = 0;
    int32_t maximum = 0;
    int updates = 0;
  };

  // Set by `answer ok|cancel`, used up by the next question; without one the default button
  // answers.
  std::optional<bool> nextAnswer;
  Progress progress;
};

}  // namespace host
