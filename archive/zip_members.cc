#include "archive/zip_members.h"

#include <zip.h>

namespace tcask {
namespace {

// libzip checks a member's CRC-32 once its data is read to the end, so it is read until the end
// is reported, not only `size` bytes.
bool readsWhole(zip_t* archive, zip_uint64_t index, uint64_t size) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (!file) return false;
  char buffer[65536];
  uint64_t total = 0;
  zip_int64_t got = 0;
  while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) total += uint64_t(got);
  const bool closed = zip_fclose(file) == 0;
  return got == 0 && closed && total == size;
}

}  // namespace

std::optional<std::vector<ZipMember>> readZipMembers(const char* bytes, size_t size,
                                                     MemberData data) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes, size, 0, &error);
  zip_t* archive =
      source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  zip_error_fini(&error);
  if (!archive) {
    if (source) zip_source_free(source);
    return std::nullopt;
  }
  std::optional<std::vector<ZipMember>> members(std::in_place);
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_CRC | ZIP_STAT_SIZE;
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 ||
        (stat.valid & kNeeded) != kNeeded ||
        (data == MemberData::CheckedWhole &&
         !readsWhole(archive, zip_uint64_t(index), stat.size))) {
      members.reset();
      break;
    }
    members->push_back({stat.name, stat.crc, stat.size});
  }
  zip_discard(archive);  // read-only: also frees the source
  return members;
}

}  // namespace tcask
