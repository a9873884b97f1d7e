// The running host application as the framework presents it (main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hdi::core {

class CurrentDocument;
class MenuGroup;

class HostApp {
 public:
  enum ModifierKey : uint32_t { ShiftKey = 1, AltKey = 2, CtrlKey = 4 };

  // The one host application object; never null.
  static HostApp* instance();

  int16_t versionMajor() const;
  int bitness() const;
  uint32_t modifierKeys() const;
  void openURL(const std::string& url) const;
  // A host folder by code with a trailing separator; empty for an unknown code. 1060 is the
  // host's per-user temporary folder.
  std::string folderPath(int code) const;

  // The number of open documents, and the one the user works on (empty when none is open).
  int documentCount() const;
  CurrentDocument currentDocument() const;

  // The host's menu groups at this moment; a group handle is the caller's, null past the end.
  int hostMenuGroupCount() const;
  std::unique_ptr<MenuGroup> hostMenuGroup(int index) const;

  // Host preferences by section and key. A getter answers whether the read succeeded; on
  // success the value is stored, on failure it is left as it was.
  bool getIntegerPref(const std::string& section, const std::string& key, int32_t& value) const;
  bool getRealPref(const std::string& section, const std::string& key, double& value) const;
  bool getBoolPref(const std::string& section, const std::string& key, bool& value) const;
  bool getStringPref(const std::string& section, const std::string& key, std::string& value) const;
  bool setIntegerPref(const std::string& section, const std::string& key, int32_t value) const;
  bool setRealPref(const std::string& section, const std::string& key, double value) const;
  bool setBoolPref(const std::string& section, const std::string& key, bool value) const;
  bool setStringPref(const std::string& section, const std::string& key,
                     const std::string& value) const;

 private:
  HostApp() = default;
};

// The path separator of the platform; product code never spells one.
inline constexpr char kPathSeparator = '/';

// A modal information alert with one OK button; returns when the user closes it.
void alert(const std::string& text);

}  // namespace hdi::core
