// The question before a rebuild that would leave fonts out of the document's archive.
#pragma once

#include <string>
#include <vector>

namespace tcask {

// Asks whether to rebuild the archive without the named fonts, which lack files on this
// computer (Cancel is the default). False when the user cancels, or when the host offers no way
// to ask. Main thread.
bool askToLeaveOut(const std::vector<std::string>& fonts);

}  // namespace tcask
