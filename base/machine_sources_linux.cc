// This computer's identifiers on Linux, in place of the firmware and adapter queries.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/machine_identifier.h"

namespace qv {
namespace {

std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// A number in a /sys attribute; 0 when there is none.
unsigned long number(const std::optional<std::string>& text, int base = 10) {
  return text ? std::strtoul(text->c_str(), nullptr, base) : 0;
}

class LinuxMachineSources : public MachineSources {
 public:
  std::optional<std::string> property(const std::wstring& className,
                                      const std::wstring& propertyName) override {
    const std::filesystem::path dmi = "/sys/class/dmi/id";
    if (className == L"Win32_ComputerSystemProduct" && propertyName == L"UUID")
      return readFile(dmi / "product_uuid");
    if (className == L"Win32_ComputerSystemProduct" && propertyName == L"IdentifyingNumber")
      return readFile(dmi / "product_serial");
    if (className == L"Win32_BIOS" && propertyName == L"SerialNumber")
      return readFile(dmi / "board_serial");
    // Linux has no processor id; the system's own stable id stands in for it.
    if (className == L"Win32_Processor" && propertyName == L"UniqueId")
      return readFile("/etc/machine-id");
    return std::nullopt;
  }

  std::vector<Adapter> adapters() override {
    std::vector<Adapter> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
      const auto type = readFile(entry.path() / "type");
      if (!type || number(type) == 772) continue;  // loopback
      const auto index = readFile(entry.path() / "ifindex");
      if (!index) continue;
      Adapter adapter;
      adapter.index = uint32_t(number(index));
      const auto length = readFile(entry.path() / "addr_len");
      const auto address = readFile(entry.path() / "address");
      const size_t bytes = number(length);
      for (size_t i = 0; address && i < bytes && 3 * i + 1 < address->size(); ++i)
        adapter.address.push_back(uint8_t(number(address->substr(3 * i, 2), 16)));
      found.push_back(adapter);
    }
    return found;
  }
};

}  // namespace

MachineSources& systemMachineSources() {
  static LinuxMachineSources sources;
  return sources;
}

}  // namespace qv
