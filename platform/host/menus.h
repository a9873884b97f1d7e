// The host's menus: built-in groups, groups that plug-ins add (each the submenu of an entry of
// its name), and plug-in menu items. Changes a person would notice go to the transcript.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "transcript.h"

namespace host {

class Menus {
 public:
  struct Group {
    uint64_t id = 0;
    std::string name;
    uint64_t parent = 0;
    int owner = 0;  // 0 for the host's own groups
  };
  struct Item {
    uint64_t id = 0;
    uint64_t group = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    int owner = 0;
  };

  explicit Menus(Transcript& transcript);

  int groupCount() const { return int(groupOrder_.size()); }
  uint64_t groupAt(int index) const;
  const Group* group(uint64_t id) const;
  uint64_t builtinGroup(int code) const;
  uint64_t createGroup(uint64_t parent, const std::string& name, int owner);
  void destroyGroup(uint64_t id);

  uint64_t createItem(uint64_t group, const std::string& text, int owner);
  void destroyItem(uint64_t id);
  Item* item(uint64_t id);
  void setEnabled(uint64_t id, bool enabled);
  void setChecked(uint64_t id, bool checked);
  // Removes every group and item of one module (it is being unloaded).
  void destroyOwner(int owner);

  // An item by its group's name and its text; null when there is none.
  Item* find(const std::string& group, const std::string& text);
  // A readable path such as "Preferences > Tessery Plugins > Typecask...".
  std::string path(const Item& item) const;
  std::vector<std::string> describe() const;

 private:
  std::string groupPath(uint64_t group) const;

  Transcript& transcript_;
  uint64_t nextId_ = 1;
  std::map<int, uint64_t> builtins_;
  std::map<uint64_t, Group> groups_;
  std::vector<uint64_t> groupOrder_;
  std::map<uint64_t, Item> items_;
  std::vector<uint64_t> itemOrder_;
};

}  // namespace host
