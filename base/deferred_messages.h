// Messages for the user: until the flush 30 seconds after start-up they wait in the queue of
// `theGlobals` and are then shown together in the message dialog; afterwards each is shown at
// once in an information alert. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace qv {

void postDeferredMessage(std::string text);

// The messages one after another, a blank line between two.
std::string joinMessages(const std::vector<std::string>& messages);

}  // namespace qv
