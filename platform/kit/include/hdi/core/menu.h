// Host menu groups and menu items, as handles held by value (main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hdi/core/callback.h"

namespace hdi::core {

// Framework codes of the host's built-in menu groups.
enum BuiltinMenuGroup : int {
  AboutMenuGroup = 10,
  PreferencesMenuGroup = 270,
  TypeUtilitiesMenuGroup = 600,
  ToolPalettesMenuGroup = 790,
};

class MenuGroup {
 public:
  MenuGroup() = default;
  // A new group in the built-in group `parentCode`, shown as the submenu of a new entry named
  // `name`. The three last arguments are accepted for the host's sake and not used here.
  MenuGroup(int parentCode, const std::string& name, int options, bool unused1 = false,
            int unused2 = 0, int unused3 = 0);
  // A new group in another group.
  MenuGroup(const MenuGroup& parent, const std::string& name, int options, bool unused1,
            int unused2, int unused3);
  MenuGroup(const MenuGroup&) = default;
  MenuGroup& operator=(const MenuGroup&) = default;

  static MenuGroup fromHandle(uint64_t handle);

  bool isEmpty() const { return handle() == 0; }
  uint64_t handle() const { return id_ ? *id_ : 0; }
  std::string name() const;
  void assign(const MenuGroup& other) { id_ = other.id_; }
  void destroy();

 private:
  std::shared_ptr<uint64_t> id_;
};

class MenuItem {
 public:
  MenuItem() = default;
  // A new item in a built-in group; `callback` runs when the user chooses it.
  MenuItem(int builtinGroupCode, const std::string& text, const Callback& callback);
  MenuItem(const MenuGroup& group, const std::string& text, const Callback& callback);

  bool isEmpty() const { return handle() == 0; }
  uint64_t handle() const { return id_ ? *id_ : 0; }
  void assign(const MenuItem& other) { id_ = other.id_; }
  // Replaces the callback that runs when the user chooses the item.
  void setCallback(const Callback& callback);
  void setEnabled(bool enabled);
  void setCheckMark(bool checked);
  void destroy();

 private:
  void create(uint64_t group, const std::string& text, const Callback& callback);
  std::shared_ptr<uint64_t> id_;
};

}  // namespace hdi::core
