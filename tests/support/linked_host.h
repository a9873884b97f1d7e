// A stand-in host in this process with the product's entry point linked in as its one plug-in,
// so a test can look at the product's objects and the desktop while a session runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host.h"

namespace testing_support {

// A host (not yet started) whose clock starts on `today` ("YYYY-MM-DD"); its transcript is
// kept, not printed. Make it after the TemporaryHome it is to use.
std::unique_ptr<host::Host> makeLinkedHost(const std::string& today);

// The transcript lines from index `mark` on.
std::vector<std::string> linesFrom(const host::Host& host, size_t mark);

}  // namespace testing_support
