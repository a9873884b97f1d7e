// Commands on whole windows: resizing a panel as a person drags its edge.
#include <algorithm>
#include <cstdlib>

#include "command_args.h"
#include "script.h"

namespace host {
namespace {

// resize PANEL WIDTH HEIGHT: a direction the panel cannot be resized in keeps its size, and
// neither goes below the panel's minimum. The panel's plug-in hears of a change.
bool resize(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 3, "resize PANEL WIDTH HEIGHT", error)) return false;
  double width = 0, height = 0;
  if (!parseNumber(args[1], width) || !parseNumber(args[2], height) || width <= 0 || height <= 0) {
    error = "the width and height must be positive numbers";
    return false;
  }
  Desktop::Object* panel = host.desktop.findWindow(args[0]);
  if (!panel || panel->kind != "panel") {
    error = "no panel \"" + args[0] + "\"";
    return false;
  }
  if (panel->number("visible") == 0) {
    error = "the panel \"" + args[0] + "\" is not shown";
    return false;
  }
  if (!host.desktop.modalStack().empty()) {
    error = "a modal dialog is open";
    return false;
  }
  const double oldWidth = panel->number("width");
  const double oldHeight = panel->number("height");
  if (panel->number("resizableH") == 0) width = oldWidth;
  if (panel->number("resizableV") == 0) height = oldHeight;
  width = std::max(width, panel->number("minWidth"));
  height = std::max(height, panel->number("minHeight"));
  if (width == oldWidth && height == oldHeight) return true;
  const uint64_t id = panel->id;
  const int owner = panel->owner;
  host.desktop.setNumber(id, "width", width);
  host.desktop.setNumber(id, "height", height);
  host.send(owner, kCallerDesktop, kSelectorDesktopEvent, id, "resize");
  return true;
}

}  // namespace

void registerWindowCommands(CommandTable& table) {
  table.add("resize", "resize PANEL WIDTH HEIGHT", resize);
}

}  // namespace host
