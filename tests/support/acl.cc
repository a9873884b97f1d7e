/*
 * Wraps the setfacl and getfacl command-line tools so tests can set a file's ACL and read it back;
 * each path is shell-quoted and error output is discarded.
 */
#include "support/acl.h"

#include <cstdlib>

#include "support/documents.h"

namespace testing_support {

bool setAcl(const std::string& arguments, const std::filesystem::path& file) {
  const std::string command =
      "setfacl " + arguments + " " + shellQuoted(file.string()) + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

std::string aclOf(const std::filesystem::path& file) {
  int status = -1;
  const std::string text = commandOutput(
      "getfacl --omit-header --absolute-names " + shellQuoted(file.string()) + " 2>/dev/null",
      &status);
  return status == 0 ? text : std::string();
}

}  // namespace testing_support
