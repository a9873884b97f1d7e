// What the user is asked or told when a rebuild would lose files of the document's archive.
#pragma once

#include <string>
#include <vector>

namespace tcask {

// What a rebuild of the archive would lose.
struct RebuildLoss {
  std::vector<std::string> fontsLackingFiles;  // fonts of the text without a file here
  std::vector<std::string> lostFiles;          // members of the archive's ZIP it leaves out
  bool unreadable = false;                     // the archive's ZIP cannot be read
};

// Asks whether to rebuild the archive all the same (Cancel is the default). False when the user
// cancels, or when the host offers no way to ask. Main thread.
bool askToLeaveOut(const RebuildLoss& loss);

// Tells that the update before a save left the archive as it was, and why.
void tellArchiveKeptBack(const RebuildLoss& loss);

}  // namespace tcask
