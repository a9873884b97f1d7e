/*
 * Finds the first plugin resource whose number and type both match; null when none does, or when
 * type is null.
 */
#include "hdi/core/resources.h"

#include <cstring>

namespace hdi::core {

const Resource* findResource(const char* type, int number) {
  if (!type) return nullptr;
  for (const Resource& resource : pluginResources())
    if (resource.number == number && std::strcmp(resource.type, type) == 0) return &resource;
  return nullptr;
}

}  // namespace hdi::core
