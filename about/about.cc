/*
 * Adds the product's entry to the host's About menu. The entry goes into a shared group that is
 * found by name among the host's groups, or made when none matches. Choosing the entry runs the
 * About dialog.
 */
#include "about/about.h"

#include <memory>

#include "hdi/core/host_app.h"

qv::About* theAbout = nullptr;

namespace qv {
namespace {

// Every plug-in of the maker adds its entry to this one group; whichever starts first makes it.
constexpr char kAboutGroupName[] = "About Tessery Plugins";
constexpr int kAboutGroupOptions = 1;

}  // namespace

void About::addAboutMenuItem() {
  auto* host = hdi::core::HostApp::instance();
  const int count = host->hostMenuGroupCount();
  for (int index = 0; index < count; ++index) {
    const std::unique_ptr<hdi::core::MenuGroup> group = host->hostMenuGroup(index);
    if (!group || group->isEmpty()) continue;
    // The first non-empty group with the shared name is taken, and the search stops there.
    if (group->name() == kAboutGroupName) {
      aboutMenuGroup.assign(*group);
      break;
    }
  }
  if (aboutMenuGroup.isEmpty())
    aboutMenuGroup.assign(hdi::core::MenuGroup(hdi::core::AboutMenuGroup, kAboutGroupName,
                                               kAboutGroupOptions, false, 0, 0));
  // The entry's callback holds this About box, so choosing the entry calls showAboutDialog on it.
  aboutMenuItem.assign(
      hdi::core::MenuItem(aboutMenuGroup, std::string(kProductWord) + "...",
                          hdi::core::__Callback<About>(this, &About::showAboutDialog)));
}

void About::showAboutDialog() {
  aboutDialog.show();
}

}  // namespace qv
