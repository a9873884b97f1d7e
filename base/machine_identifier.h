// The per-computer identifier: the system UUID as the firmware reports it, else a UUID-shaped
// SHA-1 of the first usable of four further hardware identifiers, else empty text.
// Main thread only: the property cache has no lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Where the identifiers come from. A property answers nullopt when the system has no value
// for it (not cached, asked again next time) and a text, possibly empty, when it has one.
class MachineSources {
 public:
  struct Adapter {
    uint32_t index = 0;
    std::vector<uint8_t> address;
  };
  virtual ~MachineSources() = default;
  virtual std::optional<std::string> property(const std::wstring& className,
                                              const std::wstring& propertyName) = 0;
  // The network adapters in the system's list order.
  virtual std::vector<Adapter> adapters() = 0;
};

// The sources of this computer (Linux: DMI, /etc/machine-id, /sys/class/net).
MachineSources& systemMachineSources();
// The same sources read from a tree laid out as "/" is, under `root`. For tests.
std::unique_ptr<MachineSources> systemMachineSourcesUnder(const std::filesystem::path& root);

// Replaces the sources and empties the property cache; null restores the system's. For tests.
void setMachineSources(MachineSources* sources);

std::string machineIdentifier();
std::string buildMachineIdentifier();
std::string queryWmiProperty(const std::wstring& className, const std::wstring& propertyName);
std::string adapterMacAddress();
// 40 digest characters reshaped to 8-4-4-4-12 upper case; empty for any other length.
std::string formatAsUuid(const std::string& digest);
std::string upperCaseAscii(const std::string& text);

}  // namespace qv
