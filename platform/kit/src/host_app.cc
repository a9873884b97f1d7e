/*
 * Answers questions about the host application and reads or writes its preferences, through the
 * app and menu suites that host_proxy acquired. Each method looks the suite up again on every
 * call. When the suite is null, getters return a fixed fallback (0, 64 bits, empty text or false)
 * and actions and setters do nothing, so HostApp can be called before start-up or after shut-down.
 */
#include "hdi/core/host_app.h"

#include "hdi/core/menu.h"
#include "host_proxy.h"

namespace hdi::core {
namespace {

const PlatformAppSuite* app() {
  return internal::host().app;
}

}  // namespace

// One process-wide instance, built on the first call; C++ makes that first initialisation
// thread-safe.
HostApp* HostApp::instance() {
  static HostApp theHostApp;
  return &theHostApp;
}

int16_t HostApp::versionMajor() const {
  // The suite's value is narrowed to int16_t; with no app suite the major version reads 0.
  return app() ? int16_t(app()->versionMajor()) : 0;
}
int HostApp::bitness() const {
  // With no suite the answer is 64, not 0, so callers always get a usable bitness.
  return app() ? app()->bitness() : 64;
}
uint32_t HostApp::modifierKeys() const {
  return app() ? app()->modifierKeys() : 0;
}

void HostApp::openURL(const std::string& url) const {
  if (app()) app()->openURL(url.c_str());
}

// The suite's text is copied into a std::string at once; with no suite the path is empty.
std::string HostApp::folderPath(int code) const {
  return app() ? std::string(app()->folderPath(code)) : std::string();
}

int HostApp::hostMenuGroupCount() const {
  const auto* menus = internal::host().menu;
  return menus ? menus->groupCount() : 0;
}

std::unique_ptr<MenuGroup> HostApp::hostMenuGroup(int index) const {
  const auto* menus = internal::host().menu;
  const uint64_t handle = menus ? menus->groupAt(index) : 0;
  // A zero handle means there is no group at `index`, or no menu suite, so the caller gets nullptr
  // rather than an empty MenuGroup.
  if (!handle) return nullptr;
  return std::make_unique<MenuGroup>(MenuGroup::fromHandle(handle));
}

bool HostApp::getIntegerPref(const std::string& section, const std::string& key,
                             int32_t& value) const {
  // Succeeds only when the suite exists and reports kSPNoError; the suite writes straight into
  // `value`.
  return app() && app()->getIntegerPref(section.c_str(), key.c_str(), &value) == kSPNoError;
}

bool HostApp::getRealPref(const std::string& section, const std::string& key, double& value) const {
  return app() && app()->getRealPref(section.c_str(), key.c_str(), &value) == kSPNoError;
}

bool HostApp::getBoolPref(const std::string& section, const std::string& key, bool& value) const {
  // The suite reports a byte, read into a local so `value` changes only on success; any nonzero
  // byte counts as true.
  uint8_t raw = 0;
  if (!app() || app()->getBooleanPref(section.c_str(), key.c_str(), &raw) != kSPNoError)
    return false;
  value = raw != 0;
  return true;
}

bool HostApp::getStringPref(const std::string& section, const std::string& key,
                            std::string& value) const {
  const char* text = app() ? app()->getStringPref(section.c_str(), key.c_str()) : nullptr;
  // A null text means the preference is missing or there is no suite, and `value` is then left as
  // it was.
  if (!text) return false;
  value = text;
  return true;
}

bool HostApp::setIntegerPref(const std::string& section, const std::string& key,
                             int32_t value) const {
  return app() && app()->setIntegerPref(section.c_str(), key.c_str(), value) == kSPNoError;
}

bool HostApp::setRealPref(const std::string& section, const std::string& key, double value) const {
  return app() && app()->setRealPref(section.c_str(), key.c_str(), value) == kSPNoError;
}

bool HostApp::setBoolPref(const std::string& section, const std::string& key, bool value) const {
  return app() && app()->setBooleanPref(section.c_str(), key.c_str(), value) == kSPNoError;
}

bool HostApp::setStringPref(const std::string& section, const std::string& key,
                            const std::string& value) const {
  return app() && app()->setStringPref(section.c_str(), key.c_str(), value.c_str()) == kSPNoError;
}

// Shows nothing when the app suite is absent.
void alert(const std::string& text) {
  if (app()) app()->alert(text.c_str());
}

}  // namespace hdi::core
