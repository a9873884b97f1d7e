// The module's own resources (its "PNGI" pictures), addressed by type and number. The module
// carries them in a table its build makes; the client hook `pluginResources` hands that table
// to the framework, the way `pluginSetup` hands it the plug-in.
#pragma once

#include <cstddef>
#include <span>

namespace hdi::core {

struct Resource {
  const char* type;  // four characters, "PNGI" for a PNG picture
  int number;
  const unsigned char* bytes;
  std::size_t size;
};

// The resource of that type and number in this module, or null. The bytes live as long as the
// module is loaded.
const Resource* findResource(const char* type, int number);

}  // namespace hdi::core

// Client hook, defined by the product: every resource its module carries.
std::span<const hdi::core::Resource> pluginResources();
