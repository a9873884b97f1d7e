// Addresses of the maker. Defaults are ours; the host's preferences (section "Qv") or the
// environment may point them elsewhere, as tests do with a local server.
#pragma once

#include <string>

namespace qv {

// The web site's base address, without a trailing "/".
std::string makerWebSite();
std::string makerSupportAddress();

}  // namespace qv
