// The host's desktop commands: pictures of windows, and the host's own panel controls.
#include "command_args.h"
#include "script.h"
#include "snapshot.h"

namespace host {
namespace {

bool snapshot(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 2, "snapshot WINDOW FILE.png", error)) return false;
  const Desktop::Object* w = findWindow(host, args[0], error);
  // When no window matches, false is returned and nothing is written; the picture uses the host's
  // current dark-interface flag and scale factor.
  return w && writeSnapshot(host.desktop, *w, SnapshotLook{host.darkInterface, host.scaleFactor},
                            args[1], error);
}

bool closePanel(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 1, "close-panel WINDOW", error)) return false;
  Desktop::Object* w = findWindow(host, args[0], error);
  // Desktop::closePanel refuses a non-panel, a hidden panel or an open modal dialog, and ends a
  // field edit in progress before hiding.
  return w && host.desktop.closePanel(*w, error);
}

}  // namespace

void registerDesktopCommands(CommandTable& table) {
  table.add("snapshot", "snapshot WINDOW FILE.png", snapshot);
  table.add("close-panel", "close-panel WINDOW", closePanel);
}

}  // namespace host
