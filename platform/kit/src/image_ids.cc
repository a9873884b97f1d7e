#include "hdi/core/image_ids.h"

namespace hdi::core {

std::string ImageIDs::text() const {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  return out;
}

}  // namespace hdi::core
