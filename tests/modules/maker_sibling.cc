// MakerSibling: a second plug-in of the maker, for tests only. At start-up it makes its own
// menu group in the host's Preferences menu, named by the host preference
// [MakerSibling] groupName (default "Tessery Plugins"), and puts the item "Sibling..." in it.
#include <string>

#include "hdi/core/callback.h"
#include "hdi/core/host_app.h"
#include "hdi/core/menu.h"
#include "hdi/core/plugin.h"

namespace {

class Sibling {
 public:
  void onStartup() {
    std::string name = "Tessery Plugins";
    hdi::core::HostApp::instance()->getStringPref("MakerSibling", "groupName", name);
    group_.assign(hdi::core::MenuGroup(hdi::core::PreferencesMenuGroup, name, 1, false, 0, 0));
    item_.assign(hdi::core::MenuItem(group_, "Sibling...",
                                     hdi::core::__Callback<Sibling>(this, &Sibling::onItem)));
  }
  void onItem() { hdi::core::alert("MakerSibling chosen"); }

 private:
  hdi::core::MenuGroup group_;
  hdi::core::MenuItem item_;
};

Sibling* theSibling = nullptr;

}  // namespace

bool pluginSetup(hdi::core::Plugin* plugin) {
  plugin->setName("MakerSibling");
  theSibling = new Sibling();
  plugin->setStartupCallback(hdi::core::__Callback<Sibling>(theSibling, &Sibling::onStartup));
  return true;
}

void pluginTeardown(hdi::core::Plugin*) {
  delete theSibling;
  theSibling = nullptr;
}
