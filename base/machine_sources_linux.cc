// This computer's identifiers on Linux, in place of the firmware and adapter queries.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "base/machine_identifier.h"

namespace qv {
namespace {

// The whole file; nullopt when it is not a regular file or cannot be read. Reads through the
// stream (not its buffer), so a read error ends as the bad bit rather than an exception.
std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    text.append(buffer, size_t(in.gcount()));
  if (in.bad()) return std::nullopt;
  return text;
}

// A number in a /sys attribute; 0 when there is none.
unsigned long number(const std::optional<std::string>& text, int base = 10) {
  return text ? std::strtoul(text->c_str(), nullptr, base) : 0;
}

class LinuxMachineSources : public MachineSources {
 public:
  explicit LinuxMachineSources(std::filesystem::path root) : root_(std::move(root)) {}

  std::optional<std::string> property(const std::wstring& className,
                                      const std::wstring& propertyName) override {
    const std::filesystem::path dmi = root_ / "sys/class/dmi/id";
    if (className == L"Win32_ComputerSystemProduct" && propertyName == L"UUID")
      return readFile(dmi / "product_uuid");
    if (className == L"Win32_ComputerSystemProduct" && propertyName == L"IdentifyingNumber")
      return readFile(dmi / "product_serial");
    if (className == L"Win32_BIOS" && propertyName == L"SerialNumber")
      return readFile(dmi / "board_serial");
    // Linux has no processor id; the system's own stable id stands in for it.
    if (className == L"Win32_Processor" && propertyName == L"UniqueId")
      return readFile(root_ / "etc/machine-id");
    return std::nullopt;
  }

  std::vector<Adapter> adapters() override {
    std::vector<Adapter> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / "sys/class/net", error)) {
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

 private:
  std::filesystem::path root_;
};

}  // namespace

MachineSources& systemMachineSources() {
  static LinuxMachineSources sources("/");
  return sources;
}

std::unique_ptr<MachineSources> systemMachineSourcesUnder(const std::filesystem::path& root) {
  return std::make_unique<LinuxMachineSources>(root);
}

}  // namespace qv
