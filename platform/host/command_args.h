// Helpers the host's script commands share: argument counts, numbers and window lookups.
#pragma once

#include <string>

#include "script.h"

namespace host {

// True when there are exactly `count` arguments; else the usage goes into `error`.
bool needs(const Args& args, size_t count, const char* usage, std::string& error);
// A whole decimal text as a number.
bool parseNumber(const std::string& text, double& value);
bool onOff(const std::string& text, bool& value, std::string& error);
// A window by title or kind; null with a message when there is none.
Desktop::Object* findWindow(Host& host, const std::string& name, std::string& error);
// The widget args[1] in the window args[0]; null with a message when there is none.
Desktop::Object* findWidget(Host& host, const Args& args, std::string& error);

}  // namespace host
