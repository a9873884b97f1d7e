// The user's data folder, where the kit keeps the plug-in's own state (its preferences): what
// lies in it is read and written only along the user's own path (files/own_path.h).
#pragma once

#include <string>

namespace hdi::core::internal {

// $XDG_DATA_HOME where it is an absolute path, else ~/.local/share; no trailing separator.
std::string userDataHome();

// Whether `path` is the data folder or lies in it.
bool inUserDataHome(const std::string& path);

}  // namespace hdi::core::internal
