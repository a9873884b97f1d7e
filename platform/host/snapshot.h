// Pictures of windows as a person would see them (`snapshot WINDOW FILE.png`): the window's
// title bar (with a panel's icon), its content and its visible widgets, disabled ones greyed.
#pragma once

#include <filesystem>
#include <string>

#include "desktop.h"

namespace host {

struct SnapshotLook {
  bool dark = false;   // the dark interface
  double scale = 1.0;  // pixels per point
};

// The height of the title bar above a window's content, in points.
inline constexpr double kTitleBarHeight = 25;

// The size of a window's picture in points: its width, and the title bar and its height. A
// modal dialog also shows the framework's button row placed below its content area.
void snapshotSize(const Desktop& desktop, const Desktop::Object& window, double& width,
                  double& height);

// The window drawn as PNG bytes, at `look.scale` pixels per point; empty when it is too large
// to draw.
std::string snapshotPng(const Desktop& desktop, const Desktop::Object& window,
                        const SnapshotLook& look);

// Writes the picture to `file`; false with a reason when it cannot.
bool writeSnapshot(const Desktop& desktop, const Desktop::Object& window, const SnapshotLook& look,
                   const std::filesystem::path& file, std::string& error);

}  // namespace host
