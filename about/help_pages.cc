/*
 * Builds the help panel's three page addresses by appending fixed paths to makerWebSite().
 */
#include "about/help_pages.h"

#include "base/maker_settings.h"

namespace qv {

std::string siteHomePage() {
  return makerWebSite();
}

std::string documentationPage() {
  return makerWebSite() + "/documentation/typecask-documentation/";
}

std::string supportPage() {
  return makerWebSite() + "/support/";
}

}  // namespace qv
