/*
 * Checks how the machine identifier is chosen and shaped. The sources are asked lazily in a fixed
 * order: the product UUID, used trimmed and as it stands; then the identifying number, the BIOS
 * serial, the processor id and the lowest-indexed adapter address, each hashed with SHA-1 and laid
 * out as an upper-case UUID. A text is rejected when it has fewer than two different characters.
 * FakeSources answers from a map and counts queries; the fixture installs it before each test, and
 * installing sources empties the property cache.
 */
#include "base/machine_identifier.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>

#include "hdi/core/text.h"

namespace {

// Sources a test sets up; counts how often each property is asked for.
class FakeSources : public qv::MachineSources {
 public:
  // Counts every query, misses included; a property set to an empty string counts as found, which
  // matters for caching, unlike an absent one.
  std::optional<std::string> property(const std::wstring& className,
                                      const std::wstring& propertyName) override {
    ++queries[{className, propertyName}];
    auto it = values.find({className, propertyName});
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  std::vector<Adapter> adapters() override {
    ++adapterReads;
    return adapterList;
  }

  void set(const wchar_t* className, const wchar_t* propertyName, std::string value) {
    values[{className, propertyName}] = std::move(value);
  }

  std::map<std::pair<std::wstring, std::wstring>, std::string> values;
  std::map<std::pair<std::wstring, std::wstring>, int> queries;
  std::vector<Adapter> adapterList;
  int adapterReads = 0;
};

class MachineIdentifier : public ::testing::Test {
 protected:
  void SetUp() override { qv::setMachineSources(&sources); }
  void TearDown() override { qv::setMachineSources(nullptr); }

  // What a hashed source is expected to give: the SHA-1 hex digest of the text in UUID layout.
  static std::string derived(const std::string& text) {
    return qv::formatAsUuid(hdi::core::sha1Hex(text));
  }

  FakeSources sources;
};

constexpr const wchar_t* kProduct = L"Win32_ComputerSystemProduct";

TEST(FormatAsUuid, ReshapesFortyDigitsIntoTheUuidLayout) {
  EXPECT_EQ(hdi::core::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // The expected value is the digest's first 36 characters in upper case, with those at indices 8,
  // 13, 18 and 23 turned into hyphens; the 4 at index 8 gives way to the first hyphen, so the
  // second group reads 7068. Digests of 0, 8, 39 or 41 characters yield an empty string.
  EXPECT_EQ(qv::formatAsUuid(hdi::core::sha1Hex("abc")), "A9993E36-7068-6ABA-E257-7850C26C9CD0");
  for (const std::string& digest :
       {std::string(), std::string("a9993e36"), std::string(39, 'a'), std::string(41, 'a')})
    EXPECT_EQ(qv::formatAsUuid(digest), "") << digest.size() << " characters";
}

TEST(UpperCaseAscii, LeavesMultiByteSequencesAlone) {
  EXPECT_EQ(qv::upperCaseAscii("ab:cd-ef"), "AB:CD-EF");
  // A lead byte takes its continuation bytes with it, unchanged, even ASCII ones.
  EXPECT_EQ(qv::upperCaseAscii("\xC3\xA9t\xC3"
                               "a"),
            "\xC3\xA9T\xC3"
            "a");
  EXPECT_EQ(qv::upperCaseAscii("\xE2"
                               "ab"
                               "c"),
            "\xE2"
            "ab"
            "C");
  EXPECT_EQ(qv::upperCaseAscii("x\xF0"
                               "ab"),
            "X\xF0"
            "ab");  // cut short by the end
}

TEST_F(MachineIdentifier, UsesTheSystemUuidTrimmedAndUnhashed) {
  // Leading spaces and the trailing CR LF are trimmed, the lower case is kept, and the serial
  // behind it is never used.
  sources.set(kProduct, L"UUID", "  4c4c4544-0042-3510-8052-b4c04f4e3432 \r\n");
  sources.set(kProduct, L"IdentifyingNumber", "SERIAL-1");
  EXPECT_EQ(qv::machineIdentifier(), "4c4c4544-0042-3510-8052-b4c04f4e3432");
}

TEST_F(MachineIdentifier, RejectsTextsWithoutTwoDifferentCharacters) {
  const std::string rejected[] = {
      "",
      "-:-",
      "00000000-0000-0000-0000-000000000000",
      "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF",
      "ffffffffffffffffffffffffffffffff",
      "00:00:00:00:00:00",
      "0:0-0",
      "7",
      "aaaa",
      " \t ",
  };
  // Hyphens, colons and surrounding whitespace do not count: -:-, 0:0-0 and a tab between spaces
  // all fail, so each case falls through to the hashed serial.
  for (const auto& uuid : rejected) {
    sources.set(kProduct, L"UUID", uuid);
    sources.set(kProduct, L"IdentifyingNumber", "SN-42");
    EXPECT_EQ(qv::machineIdentifier(), derived("SN-42")) << '"' << uuid << '"';
    qv::setMachineSources(&sources);  // empties the cache for the next case
  }
  sources.set(kProduct, L"UUID", "ab");  // two different characters are enough
  EXPECT_EQ(qv::machineIdentifier(), "ab");
}

TEST_F(MachineIdentifier, TakesTheFirstUsableSourceInOrder) {
  // The UUID and the identifying number both fail the rule, so the trimmed BIOS serial is hashed;
  // because sources are asked lazily, the processor and the adapters are never read.
  sources.set(kProduct, L"UUID", "0000");
  sources.set(kProduct, L"IdentifyingNumber", "1111");
  sources.set(L"Win32_BIOS", L"SerialNumber", " BIOS-77 ");
  sources.set(L"Win32_Processor", L"UniqueId", "CPU-1");
  sources.adapterList = {{3, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}}};
  EXPECT_EQ(qv::machineIdentifier(), derived("BIOS-77"));
  // Later sources were not consulted.
  EXPECT_EQ((sources.queries[{L"Win32_Processor", L"UniqueId"}]), 0);
  EXPECT_EQ(sources.adapterReads, 0);
}

TEST_F(MachineIdentifier, HashesTheTextNotTheSource) {
  sources.set(L"Win32_Processor", L"UniqueId", "SAME");
  const std::string fromProcessor = qv::machineIdentifier();
  FakeSources other;
  other.set(kProduct, L"IdentifyingNumber", "SAME");
  qv::setMachineSources(&other);
  EXPECT_EQ(qv::machineIdentifier(), fromProcessor);
}

TEST_F(MachineIdentifier, FallsBackToTheLowestIndexedAdapter) {
  // Index 2 is the lowest; of its two entries the earlier one in list order wins, printed as
  // upper-case hex pairs joined by colons.
  sources.adapterList = {{7, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0x01}},
                         {2, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}},
                         {2, {0x11, 0x11, 0x11, 0x11, 0x11, 0x12}}};
  EXPECT_EQ(qv::adapterMacAddress(), "00:1A:2B:3C:4D:5E");
  EXPECT_EQ(qv::machineIdentifier(), derived("00:1A:2B:3C:4D:5E"));
}

TEST_F(MachineIdentifier, IsEmptyWhenNothingIsUsable) {
  // The lowest adapter has no address, even though another one has.
  sources.adapterList = {{1, {}}, {2, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}}};
  sources.set(kProduct, L"UUID", "");
  EXPECT_EQ(qv::adapterMacAddress(), "");
  EXPECT_EQ(qv::machineIdentifier(), "");
}

// The empty UUID and the BIOS serial are each read once over two calls, so the change to the
// serial goes unseen; the identifying number, never set, is asked for on both calls.
TEST_F(MachineIdentifier, CachesFoundPropertiesButAsksAgainForMissingOnes) {
  sources.set(kProduct, L"UUID", "");  // found, though empty: cached
  sources.set(L"Win32_BIOS", L"SerialNumber", "B-1");
  const std::string first = qv::machineIdentifier();
  sources.set(L"Win32_BIOS", L"SerialNumber", "changed");  // cached: not seen
  EXPECT_EQ(qv::machineIdentifier(), first);
  EXPECT_EQ((sources.queries[{kProduct, L"UUID"}]), 1);
  EXPECT_EQ((sources.queries[{L"Win32_BIOS", L"SerialNumber"}]), 1);
  EXPECT_EQ((sources.queries[{kProduct, L"IdentifyingNumber"}]), 2);  // no value: asked again
}

// 8-4-4-4-12 hexadecimal digits.
bool hasUuidLayout(const std::string& text) {
  // Expects hyphens at 8, 13, 18 and 23 and hex digits of either case elsewhere.
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool separator = i == 8 || i == 13 || i == 18 || i == 23;
    if (separator ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
      return false;
  }
  return true;
}

TEST(SystemMachineIdentifier, IsStableAndWellFormedOnThisComputer) {
  const std::string id = qv::machineIdentifier();
  EXPECT_EQ(qv::machineIdentifier(), id);
  // The firmware's UUID as it stands, or a derived one in upper case.
  const auto uuid = qv::systemMachineSources().property(kProduct, L"UUID");
  if (!uuid || id != hdi::core::trimWhitespace(*uuid)) {
    EXPECT_TRUE(id.empty() || hasUuidLayout(id)) << id;
    EXPECT_EQ(id, qv::upperCaseAscii(id));
  }
  // A computer with a system id of its own always has an identifier.
  std::ifstream machineId("/etc/machine-id");
  std::string systemId;
  std::getline(machineId, systemId);
  // Runs only when the first line has two different characters; a missing file gives an empty
  // line, for which find_first_not_of finds nothing, just as it does for a line like aaaa.
  if (systemId.find_first_not_of(systemId.substr(0, 1)) != std::string::npos) {
    EXPECT_TRUE(hasUuidLayout(id))
        << "\"" << id << "\" on a computer whose system id is " << systemId;
  }
}

}  // namespace
