/*
 * Resolves the maker's web site and support address: a non-empty environment variable wins, then a
 * non-empty string the host stores under "Qv", then the built-in default.
 */
#include "base/maker_settings.h"

#include <cstdlib>

#include "hdi/core/host_app.h"

namespace qv {
namespace {

std::string setting(const char* environment, const char* key, const char* fallback) {
  if (const char* value = std::getenv(environment); value && *value) return value;
  std::string stored;
  if (hdi::core::HostApp::instance()->getStringPref("Qv", key, stored) && !stored.empty())
    return stored;
  return fallback;
}

}  // namespace

std::string makerWebSite() {
  // Trailing slashes are dropped from whichever source won, so "x//" becomes "x", and "/" alone
  // becomes empty.
  std::string site = setting("TYPECASK_MAKER_WEBSITE", "makerWebSite", "https://tessery.example");
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site;
}

std::string makerSupportAddress() {
  return setting("TYPECASK_MAKER_SUPPORT", "makerSupportAddress", "support@tessery.example");
}

}  // namespace qv
