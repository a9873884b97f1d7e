// This computer's identifiers as Linux gives them (the DMI files, /etc/machine-id, the network
// adapters), read from a tree laid out as "/" is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <memory>

#include "base/machine_identifier.h"
#include "hdi/core/text.h"
#include "support/session.h"

namespace {

using testing_support::TemporaryHome;
using testing_support::writeFile;

constexpr const wchar_t* kProduct = L"Win32_ComputerSystemProduct";

// Each test builds a fake root under a temporary home; TearDown detaches the sources because those
// held in current are destroyed with the fixture.
class LinuxMachineSources : public ::testing::Test {
 protected:
  void TearDown() override { qv::setMachineSources(nullptr); }

  void put(const std::string& relative, const std::string& text) {
    writeFile(root / relative, text);
  }
  void remove(const std::string& relative) { std::filesystem::remove_all(root / relative); }
  // An adapter as sysfs shows it; `type` 772 is the loopback.
  void adapter(const std::string& name, int type, int index, const std::string& address) {
    const std::string folder = "sys/class/net/" + name + "/";
    put(folder + "type", std::to_string(type) + "\n");
    put(folder + "ifindex", std::to_string(index) + "\n");
    put(folder + "addr_len", std::to_string((address.size() + 1) / 3) + "\n");
    put(folder + "address", address + "\n");
  }
  // The sources of the tree, fresh, with nothing cached.
  qv::MachineSources& sources() {
    current = qv::systemMachineSourcesUnder(root);
    qv::setMachineSources(current.get());
    return *current;
  }

  static std::string derived(const std::string& text) {
    return qv::formatAsUuid(hdi::core::sha1Hex(text));
  }

  TemporaryHome home;
  std::filesystem::path root = home.path() / "root";
  std::unique_ptr<qv::MachineSources> current;
};

// Each property maps to one file (UUID to product_uuid, identifying number to product_serial, BIOS
// serial to board_serial, processor id to etc/machine-id) and comes back byte for byte, newline
// and leading space included; trimming is left to the identifier. A pair with no mapped file has
// no value.
TEST_F(LinuxMachineSources, EachPropertyReadsItsOwnFileUntrimmed) {
  put("sys/class/dmi/id/product_uuid", "4c4c4544-0042-3510-8052-b4c04f4e3432\n");
  put("sys/class/dmi/id/product_serial", "PRODUCT-SERIAL\n");
  put("sys/class/dmi/id/board_serial", " BOARD-SERIAL\n");
  put("etc/machine-id", "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
  const struct {
    const wchar_t* className;
    const wchar_t* propertyName;
    std::optional<std::string> expected;
  } cases[] = {
      {kProduct, L"UUID", "4c4c4544-0042-3510-8052-b4c04f4e3432\n"},
      {kProduct, L"IdentifyingNumber", "PRODUCT-SERIAL\n"},
      {L"Win32_BIOS", L"SerialNumber", " BOARD-SERIAL\n"},
      {L"Win32_Processor", L"UniqueId", "3d1219c7c4c5404aaa1f6d2a48adfda4\n"},
      {L"Win32_BIOS", L"UUID", std::nullopt},
  };
  auto& system = sources();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.className, c.className + wcslen(c.className)) + " " +
                 std::string(c.propertyName, c.propertyName + wcslen(c.propertyName)));
    EXPECT_EQ(system.property(c.className, c.propertyName), c.expected);
  }
}

TEST_F(LinuxMachineSources, WhatCannotBeReadHasNoValue) {
  // Nothing there at all, and a folder where a file belongs.
  std::filesystem::create_directories(root / "sys/class/dmi/id/product_uuid");
  auto& system = sources();
  EXPECT_EQ(system.property(kProduct, L"UUID"), std::nullopt);
  EXPECT_EQ(system.property(kProduct, L"IdentifyingNumber"), std::nullopt);
  EXPECT_EQ(system.property(L"Win32_Processor", L"UniqueId"), std::nullopt);
  // Without sys/class/net there are no adapters, and with no source at all the identifier is
  // empty.
  EXPECT_TRUE(system.adapters().empty());
  EXPECT_EQ(qv::machineIdentifier(), "");
}

TEST_F(LinuxMachineSources, AdaptersLeaveOutTheLoopbackAndThoseWithoutAnIndex) {
  adapter("lo", 772, 1, "00:00:00:00:00:00");
  adapter("eth0", 1, 4, "02:fc:00:00:00:01");
  adapter("wlan0", 1, 2, "5e:b4:d7:c2:ce:28");
  adapter("noindex0", 1, 3, "36:08:38:9d:71:41");
  // Adapters without an ifindex or a type file are left out, as is the loopback by its type; the
  // one with an empty address is kept with an empty byte list.
  remove("sys/class/net/noindex0/ifindex");
  adapter("notype0", 1, 5, "36:08:38:9d:71:42");
  remove("sys/class/net/notype0/type");
  adapter("bare0", 1, 6, "");
  auto found = sources().adapters();
  // Sorted so the checks do not depend on the order in which adapters() returns them.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.index < b.index; });
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].index, 2u);
  EXPECT_EQ(found[0].address, (std::vector<uint8_t>{0x5e, 0xb4, 0xd7, 0xc2, 0xce, 0x28}));
  EXPECT_EQ(found[1].index, 4u);
  EXPECT_EQ(found[1].address, (std::vector<uint8_t>{0x02, 0xfc, 0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(found[2].index, 6u);
  EXPECT_TRUE(found[2].address.empty());
  // The lowest remaining index is 2, wlan0, whose address comes back in upper case.
  EXPECT_EQ(qv::adapterMacAddress(), "5E:B4:D7:C2:CE:28");
}

// Each source in turn is taken away; the next one gives the identifier.
TEST_F(LinuxMachineSources, TheIdentifierComesFromTheFirstUsableSourceOfTheTree) {
  put("sys/class/dmi/id/product_uuid", "4c4c4544-0042-3510-8052-b4c04f4e3432\n");
  put("sys/class/dmi/id/product_serial", "PRODUCT-SERIAL\n");
  put("sys/class/dmi/id/board_serial", "BOARD-SERIAL\n");
  put("etc/machine-id", "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
  adapter("lo", 772, 1, "00:00:00:00:00:00");
  adapter("eth0", 1, 3, "02:fc:00:00:00:01");
  adapter("eth1", 1, 2, "5e:b4:d7:c2:ce:28");
  // Removals accumulate across steps, and each step builds fresh sources, so nothing cached in the
  // step before is seen. Only the product UUID is used as it stands; every later source is hashed,
  // with an adapter's address first put in upper case.
  const struct {
    const char* taken;  // before this step
    std::string expected;
  } steps[] = {
      {"", "4c4c4544-0042-3510-8052-b4c04f4e3432"},
      {"sys/class/dmi/id/product_uuid", derived("PRODUCT-SERIAL")},
      {"sys/class/dmi/id/product_serial", derived("BOARD-SERIAL")},
      {"sys/class/dmi/id/board_serial", derived("3d1219c7c4c5404aaa1f6d2a48adfda4")},
      {"etc/machine-id", derived("5E:B4:D7:C2:CE:28")},
      {"sys/class/net/eth1", derived("02:FC:00:00:00:01")},
      {"sys/class/net/eth0", ""},  // the loopback alone is no source
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("without ") + step.taken);
    // The first step has an empty path and removes nothing.
    if (*step.taken) remove(step.taken);
    sources();
    EXPECT_EQ(qv::machineIdentifier(), step.expected);
  }
}

// Machines whose adapters report zeros would otherwise all share one identifier.
TEST_F(LinuxMachineSources, AnAdapterOfZerosGivesNoIdentifier) {
  // Once trimmed, the machine-id is empty and rejected; eth0 has the lowest index, and its
  // all-zero address has only one character besides colons, so the identifier is empty rather than
  // coming from eth1.
  put("etc/machine-id", "\n");
  adapter("eth0", 1, 2, "00:00:00:00:00:00");
  adapter("eth1", 1, 3, "02:fc:00:00:00:01");
  sources();
  EXPECT_EQ(qv::adapterMacAddress(), "00:00:00:00:00:00");
  EXPECT_EQ(qv::machineIdentifier(), "");
}

}  // namespace
