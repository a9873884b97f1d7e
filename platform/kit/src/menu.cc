/*
 * Wraps host menu groups and items as handles kept in a shared_ptr<uint64_t>, so destroy's zeroing
 * of that cell is seen by every holder of the pointer. Creation goes through the menu suite; an
 * item also registers a copy of its callback with the current plugin's dispatcher under the item's
 * handle, and destroy removes it. Without a menu suite, a plugin or a dispatcher, the objects stay
 * empty and their calls do nothing.
 */
#include "hdi/core/menu.h"

#include "hdi/core/host_app.h"
#include "hdi/core/plugin.h"
#include "host_proxy.h"

namespace hdi::core {
namespace {

const PlatformMenuSuite* menus() {
  return internal::host().menu;
}

// A zero handle means creation failed, so no shared cell is made and the object stays empty.
std::shared_ptr<uint64_t> share(uint64_t handle) {
  return handle ? std::make_shared<uint64_t>(handle) : nullptr;
}

}  // namespace

// The trailing unnamed parameters are ignored; a parent code that the suite does not know gives no
// group.
MenuGroup::MenuGroup(int parentCode, const std::string& name, int options, bool, int, int) {
  if (!menus()) return;
  const uint64_t parent = menus()->builtinGroup(parentCode);
  if (parent) id_ = share(menus()->createGroup(parent, name.c_str(), options));
}

MenuGroup::MenuGroup(const MenuGroup& parent, const std::string& name, int options, bool, int,
                     int) {
  if (menus() && !parent.isEmpty())
    id_ = share(menus()->createGroup(parent.handle(), name.c_str(), options));
}

// Wraps a handle the host already owns, such as one from HostApp::hostMenuGroup, without creating
// anything.
MenuGroup MenuGroup::fromHandle(uint64_t handle) {
  MenuGroup group;
  group.id_ = share(handle);
  return group;
}

std::string MenuGroup::name() const {
  return isEmpty() || !menus() ? std::string() : std::string(menus()->groupName(handle()));
}

void MenuGroup::destroy() {
  if (isEmpty()) return;
  if (menus()) menus()->destroyGroup(handle());
  *id_ = 0;
}

MenuItem::MenuItem(int builtinGroupCode, const std::string& text, const Callback& callback) {
  if (menus()) create(menus()->builtinGroup(builtinGroupCode), text, callback);
}

MenuItem::MenuItem(const MenuGroup& group, const std::string& text, const Callback& callback) {
  // create rejects a zero group handle.
  create(group.handle(), text, callback);
}

void MenuItem::create(uint64_t group, const std::string& text, const Callback& callback) {
  Plugin* plugin = Plugin::current();
  if (!group || !menus() || !plugin || !plugin->dispatcher()) return;
  id_ = share(menus()->createItem(group, text.c_str()));
  // The callback is registered only once the host item exists, keyed by its handle.
  if (!isEmpty()) plugin->dispatcher()->addMenuHandler(handle(), callback.cloned());
}

// Registers a new copy of the callback under the item's existing handle.
void MenuItem::setCallback(const Callback& callback) {
  Plugin* plugin = Plugin::current();
  if (!isEmpty() && plugin && plugin->dispatcher())
    plugin->dispatcher()->addMenuHandler(handle(), callback.cloned());
}

void MenuItem::setEnabled(bool enabled) {
  if (!isEmpty() && menus()) menus()->setItemEnabled(handle(), enabled);
}

void MenuItem::setCheckMark(bool checked) {
  if (!isEmpty() && menus()) menus()->setItemChecked(handle(), checked);
}

void MenuItem::destroy() {
  if (isEmpty()) return;
  if (menus()) menus()->destroyItem(handle());
  // The handler is removed even when the menu suite is gone, so the dispatcher keeps no callback
  // for a dead item.
  if (Plugin* plugin = Plugin::current(); plugin && plugin->dispatcher())
    plugin->dispatcher()->removeMenuHandler(handle());
  *id_ = 0;
}

}  // namespace hdi::core
