// The product's own version: shown in the About box and compared with the version the
// maker's web site reports.
#pragma once

namespace qv {

inline constexpr double currentVersion = 25.1;
// The same version as the text the About box shows.
inline constexpr char currentVersionText[] = "25.1";

}  // namespace qv
