// The product as the maker's common code names it.
#pragma once

namespace qv {

// The word that names the product in its texts, folders and menus.
inline constexpr char kProductWord[] = "Typecask";
// The product's major version, part of its preferences folder's name.
inline constexpr int kProductMajorVersion = 23;

}  // namespace qv
