/*
 * Argument checks shared by the host's script commands; each returns false or null and puts a
 * message for the script in error.
 */
#include "command_args.h"

#include <cstdlib>

namespace host {

bool needs(const Args& args, size_t count, const char* usage, std::string& error) {
  if (args.size() == count) return true;
  error = std::string("usage: ") + usage;
  return false;
}

bool parseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // strtod must use up every character, so empty text or a trailing unit such as "2s" fails.
  // Leading spaces are accepted.
  return !text.empty() && *end == 0;
}

bool onOff(const std::string& text, bool& value, std::string& error) {
  // Only lowercase "on" and "off" are accepted.
  if (text != "on" && text != "off") {
    error = "expected on or off, not \"" + text + "\"";
    return false;
  }
  value = text == "on";
  return true;
}

Desktop::Object* findWindow(Host& host, const std::string& name, std::string& error) {
  Desktop::Object* w = host.desktop.findWindow(name);
  if (!w) error = "no window \"" + name + "\"";
  return w;
}

Desktop::Object* findWidget(Host& host, const Args& args, std::string& error) {
  Desktop::Object* w = findWindow(host, args[0], error);
  if (!w) return nullptr;
  // args needs at least two entries. When the window is missing, its message is kept.
  Desktop::Object* found = host.desktop.findWidget(*w, args[1]);
  if (!found) error = "no widget \"" + args[1] + "\" in \"" + args[0] + "\"";
  return found;
}

}  // namespace host
