#include "support/acl.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {
namespace {

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

bool setAcl(const std::string& arguments, const std::filesystem::path& file) {
  const std::string command =
      "setfacl " + arguments + " " + shellQuoted(file.string()) + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

std::string aclOf(const std::filesystem::path& file) {
  const std::string command =
      "getfacl --omit-header --absolute-names " + shellQuoted(file.string()) + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[512];
  for (size_t read = 0; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, read);
  return ::pclose(pipe) == 0 ? text : std::string();
}

}  // namespace testing_support
