// The product's entry in the menu group that the maker's plug-ins share.
#include <memory>

#include "base/base_prefs.h"
#include "hdi/core/callback.h"
#include "hdi/core/host_app.h"

namespace qv {
namespace {

constexpr char kMakerMenuGroup[] = "Tessery Plugins";

}  // namespace

void qvBasePrefs::addMakerMenuItem(const std::string& productWord) {
  auto* host = hdi::core::HostApp::instance();
  // Another of the maker's plug-ins may have made the group already; only the exact name
  // counts.
  for (int index = 0; index < host->hostMenuGroupCount(); ++index) {
    const std::unique_ptr<hdi::core::MenuGroup> group = host->hostMenuGroup(index);
    if (group && !group->isEmpty() && group->name() == kMakerMenuGroup) {
      makerMenuGroup.assign(*group);
      break;
    }
  }
  if (makerMenuGroup.isEmpty())
    makerMenuGroup.assign(
        hdi::core::MenuGroup(hdi::core::PreferencesMenuGroup, kMakerMenuGroup, 1, false, 0, 0));
  makerMenuItem.assign(hdi::core::MenuItem(
      makerMenuGroup, productWord + "...",
      hdi::core::__Callback<qvBasePrefs>(this, &qvBasePrefs::makerMenuItemChosen)));
}

}  // namespace qv
