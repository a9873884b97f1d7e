#include "hdi/core/preferences.h"

#include <cmath>
#include <limits>

#include "files/own_path.h"
#include "files/reading.h"
#include "files/replacing_file.h"
#include "pref_tree.h"
#include "user_data.h"

namespace hdi::core {
namespace {

using internal::PrefNode;
using Kind = PrefNode::Kind;

constexpr char kPrefsMember[] = "Prefs";

// The file's bytes; empty when it cannot be read (missing, not a regular file, no access), or
// when it lies in the user's data folder off the user's own path. A pipe is never waited on.
std::string readWholeFile(const std::string& path) {
  std::string text, reason;
  if (internal::inUserDataHome(path))
    files::readOwnFile(internal::userDataHome(), path, text);
  else
    files::readRegularFile(path, text, reason);
  return text;
}

// The "Prefs" object of a tree, or null when the tree has none.
PrefNode* prefsOf(const std::shared_ptr<PrefNode>& root) {
  if (!root || root->kind != Kind::Object) return nullptr;
  auto it = root->members.find(kPrefsMember);
  if (it == root->members.end() || it->second->kind != Kind::Object) return nullptr;
  return it->second.get();
}

std::shared_ptr<PrefNode> emptyTree() {
  auto root = PrefNode::make(Kind::Object);
  root->members.emplace(kPrefsMember, PrefNode::make(Kind::Object));
  return root;
}

void addBookkeeping(PrefNode& prefs) {
  prefs.members.emplace("__vn", PrefNode::makeInteger(0));
  prefs.members.emplace("__vs", PrefNode::makeText(std::string()));
  prefs.members.emplace("SaveCount", PrefNode::makeInteger(0));
}

// The key's node when it holds `kind` (or is added with `fallback`); otherwise a node of its
// own holding `fallback`, which the store never sees.
template <typename Matches>
std::shared_ptr<PrefNode> getOrCreate(PrefNode& prefs, const std::string& key,
                                      const std::shared_ptr<PrefNode>& fallback, Matches matches,
                                      bool& stored) {
  auto [it, added] = prefs.members.emplace(key, fallback);
  stored = added || matches(*it->second);
  return stored ? it->second : fallback;
}

}  // namespace

bool BoolPref::boolValue() const {
  return node_ && node_->boolean;
}

void BoolPref::setBoolValue(bool value) {
  if (node_) node_->boolean = value;
}

int64_t NumberPref::intValue() const {
  if (!node_) return 0;
  if (node_->kind == Kind::Integer) return node_->integer;
  constexpr double kLimit = 9.2e18;  // inside int64_t, so the rounding below is defined
  if (std::isnan(node_->real)) return 0;
  if (node_->real >= kLimit) return std::numeric_limits<int64_t>::max();
  if (node_->real <= -kLimit) return std::numeric_limits<int64_t>::min();
  return std::llround(node_->real);
}

void NumberPref::setIntValue(int64_t value) {
  if (!node_) return;
  node_->kind = Kind::Integer;
  node_->integer = value;
}

std::string StringPref::stringValue() const {
  return node_ ? node_->text : std::string();
}

void StringPref::setStringValue(const std::string& value) {
  if (node_) node_->text = value;
}

Preferences::Preferences() : root_(emptyTree()) {
  addBookkeeping(*prefsOf(root_));
}

bool Preferences::load(const std::string& path) {
  auto root = internal::parsePrefText(readWholeFile(path));
  if (!prefsOf(root)) root = emptyTree();
  addBookkeeping(*prefsOf(root));
  root_ = root;
  return true;
}

bool Preferences::save(const std::string& path) {
  PrefNode& prefs = *prefsOf(root_);
  if (auto it = prefs.members.find("SaveCount"); it != prefs.members.end()) {
    PrefNode& count = *it->second;
    // Stops at the largest integer rather than wrapping round to a negative count.
    if (count.kind == Kind::Integer && count.integer < std::numeric_limits<int64_t>::max())
      ++count.integer;
    if (count.kind == Kind::Real) count.real += 1;
  }
  const std::string text = internal::formatPrefText(*root_);
  // The file holds the password in clear: whatever the file there allowed, it is the user's
  // alone before the password reaches it.
  const auto access = files::ReplacingFile::NewFileAccess::OwnerAloneAlways;
  if (internal::inUserDataHome(path))
    return files::replaceOwnFile(internal::userDataHome(), path, text, false, access).own();
  std::string reason;
  return files::replaceFile(path, text, access, reason);
}

bool Preferences::getOrCreateBoolPref(const std::string& key, bool defaultValue, BoolPref& pref) {
  bool stored = false;
  pref.node_ = getOrCreate(
      *prefsOf(root_), key, PrefNode::makeBool(defaultValue),
      [](const PrefNode& node) { return node.kind == Kind::Bool; }, stored);
  return stored;
}

bool Preferences::getOrCreateNumberPref(const std::string& key, int64_t defaultValue,
                                        NumberPref& pref) {
  bool stored = false;
  pref.node_ = getOrCreate(
      *prefsOf(root_), key, PrefNode::makeInteger(defaultValue),
      [](const PrefNode& node) { return node.isNumber(); }, stored);
  return stored;
}

bool Preferences::getOrCreateStringPref(const std::string& key, const std::string& defaultValue,
                                        StringPref& pref) {
  bool stored = false;
  pref.node_ = getOrCreate(
      *prefsOf(root_), key, PrefNode::makeText(defaultValue),
      [](const PrefNode& node) { return node.kind == Kind::Text; }, stored);
  return stored;
}

}  // namespace hdi::core
