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

// The members in the ZIP's order; none when the bytes are not a whole ZIP.
std::optional<std::vector<ZipMember>> readZipMembers(const char* bytes, size_t size);

}  // namespace tcask
