// The maker's pages that the help panel shows, all on the maker's web site.
#pragma once

#include <string>

namespace qv {

std::string siteHomePage();
std::string documentationPage();
std::string supportPage();

}  // namespace qv
