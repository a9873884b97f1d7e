// The ZIP of an archive comes from whatever document a person opens. Whatever its bytes, reading
// its members, their index or their data inflated whole, must neither crash nor leak; the same
// bytes must read the same way again, and members whose data reads whole are those of the index.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "archive/zip_members.h"

namespace {

bool same(const tcask::ZipMember& a, const tcask::ZipMember& b) {
  return a.name == b.name && a.crc == b.crc && a.size == b.size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const auto members = tcask::readZipMembers(bytes, size);
  const auto again = tcask::readZipMembers(bytes, size);
  if (members.has_value() != again.has_value()) __builtin_trap();
  if (members && !std::equal(members->begin(), members->end(), again->begin(), again->end(), same))
    __builtin_trap();
  const auto checked = tcask::readZipMembers(bytes, size, tcask::MemberData::CheckedWhole);
  if (checked && !(members && std::equal(checked->begin(), checked->end(), members->begin(),
                                         members->end(), same)))
    __builtin_trap();
  return 0;
}
