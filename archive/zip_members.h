// What a ZIP held in memory stores: each member's name, CRC-32 and size, the facts by which a
// rebuilt archive is compared with the one it would replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tcask {

struct ZipMember {
  std::string name;
  uint32_t crc = 0;
  uint64_t size = 0;
};

// How far the members are read: their index alone, as comparing two archives needs, or also
// their data, inflated whole so that each CRC-32 is checked, as extraction needs: a document is
// far more often damaged in its data than in the ZIP's index.
enum class MemberData { IndexOnly, CheckedWhole };

// The members in the ZIP's order; none when the bytes are not a whole ZIP, or when a member's
// data does not read whole to its CRC-32 (`MemberData::CheckedWhole`).
std::optional<std::vector<ZipMember>> readZipMembers(const char* bytes, size_t size,
                                                     MemberData data = MemberData::IndexOnly);

}  // namespace tcask
