/*
 * Keeps menu groups and items in maps keyed by id, with vectors that hold their order of creation;
 * groups and items draw their ids from one counter starting at 1, so 0 always means "none". The
 * constructor adds four built-in groups owned by the host, which builtinGroup finds by their code.
 * Creating or removing a group or item, and each real change of an item's state, writes a "menu"
 * line to the transcript. Creation returns 0 when the parent or target group is unknown.
 * destroyOwner removes a module's items before its groups, and each group it removes takes any
 * remaining items of other owners with it.
 */
#include "menus.h"

#include <algorithm>

namespace host {

Menus::Menus(Transcript& transcript) : transcript_(transcript) {
  // The built-ins take ids 1 to 4 in this order, with parent 0 and owner 0, and write no
  // transcript line.
  const std::pair<int, const char*> builtins[] = {
      {10, "About"}, {270, "Preferences"}, {600, "Type Utilities"}, {790, "Tool Palettes"}};
  for (const auto& [code, name] : builtins) {
    const uint64_t id = nextId_++;
    groups_[id] = Group{id, name, 0, 0};
    groupOrder_.push_back(id);
    builtins_[code] = id;
  }
}

uint64_t Menus::groupAt(int index) const {
  // An index out of range gives 0, which names no group.
  return index >= 0 && index < groupCount() ? groupOrder_[index] : 0;
}

const Menus::Group* Menus::group(uint64_t id) const {
  auto it = groups_.find(id);
  return it == groups_.end() ? nullptr : &it->second;
}

uint64_t Menus::builtinGroup(int code) const {
  auto it = builtins_.find(code);
  return it == builtins_.end() ? 0 : it->second;
}

uint64_t Menus::createGroup(uint64_t parent, const std::string& name, int owner) {
  // group(0) is null, so every created group hangs under an existing one.
  if (!group(parent)) return 0;
  const uint64_t id = nextId_++;
  groups_[id] = Group{id, name, parent, owner};
  groupOrder_.push_back(id);
  transcript_.line("menu", "added group " + groupPath(id));
  return id;
}

void Menus::destroyGroup(uint64_t id) {
  const Group* g = group(id);
  // Owner 0 marks the host's own groups, which are never removed.
  if (!g || !g->owner) return;
  // The items go with their group, also those of other plug-ins, and a person sees each go.
  std::vector<uint64_t> doomed;
  for (uint64_t item : itemOrder_)
    if (items_[item].group == id) doomed.push_back(item);
  for (uint64_t item : doomed) destroyItem(item);
  // The path is built before the erase, since groupPath needs the group to exist.
  transcript_.line("menu", "removed group " + groupPath(id));
  groups_.erase(id);
  groupOrder_.erase(std::remove(groupOrder_.begin(), groupOrder_.end(), id), groupOrder_.end());
}

uint64_t Menus::createItem(uint64_t group, const std::string& text, int owner) {
  if (!this->group(group)) return 0;
  const uint64_t id = nextId_++;
  // A new item starts enabled and unchecked.
  items_[id] = Item{id, group, text, true, false, owner};
  itemOrder_.push_back(id);
  transcript_.line("menu", "added " + path(items_[id]));
  return id;
}

void Menus::destroyItem(uint64_t id) {
  Item* i = item(id);
  if (!i) return;
  // The line is written before the erase, since path reads the item.
  transcript_.line("menu", "removed " + path(*i));
  items_.erase(id);
  itemOrder_.erase(std::remove(itemOrder_.begin(), itemOrder_.end(), id), itemOrder_.end());
}

Menus::Item* Menus::item(uint64_t id) {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : &it->second;
}

void Menus::setEnabled(uint64_t id, bool enabled) {
  Item* i = item(id);
  // Setting the state it already has writes nothing, so repeated calls stay silent.
  if (!i || i->enabled == enabled) return;
  i->enabled = enabled;
  transcript_.line("menu", path(*i) + (enabled ? " enabled" : " disabled"));
}

void Menus::setChecked(uint64_t id, bool checked) {
  Item* i = item(id);
  if (!i || i->checked == checked) return;
  i->checked = checked;
  transcript_.line("menu", path(*i) + (checked ? " checked" : " unchecked"));
}

void Menus::destroyOwner(int owner) {
  std::vector<uint64_t> doomed;
  for (uint64_t id : itemOrder_)
    if (items_[id].owner == owner) doomed.push_back(id);
  for (uint64_t id : doomed) destroyItem(id);
  doomed.clear();
  // Groups go after items, so each of this owner's items is reported once, by destroyItem, before
  // its group goes.
  for (uint64_t id : groupOrder_)
    if (groups_[id].owner == owner) doomed.push_back(id);
  for (uint64_t id : doomed) destroyGroup(id);
}

Menus::Item* Menus::find(const std::string& groupName, const std::string& text) {
  // The first match in creation order wins; a group is matched by its name alone, so two groups of
  // one name share a search.
  for (uint64_t id : itemOrder_) {
    Item& i = items_[id];
    if (i.text == text && group(i.group) && group(i.group)->name == groupName) return &i;
  }
  return nullptr;
}

std::string Menus::groupPath(uint64_t id) const {
  const Group* g = group(id);
  if (!g) return {};
  // The path walks up through parents; a group "Typecask" under the built-in "Preferences" gives
  // "Preferences > Typecask".
  return g->parent ? groupPath(g->parent) + " > " + g->name : g->name;
}

std::string Menus::path(const Item& item) const {
  return groupPath(item.group) + " > " + item.text;
}

std::vector<std::string> Menus::describe() const {
  std::vector<std::string> lines;
  for (uint64_t id : itemOrder_) {
    const Item& i = items_.at(id);
    // Each line is indented by two spaces, e.g. "  Preferences > X (disabled)".
    lines.push_back("  " + path(i) + (i.enabled ? "" : " (disabled)") +
                    (i.checked ? " (checked)" : ""));
  }
  return lines;
}

}  // namespace host
