// The archive password as the record keeps it.
#pragma once

#include <cstddef>
#include <string>

namespace tcask {

// The record keeps at most this many bytes of a password.
inline constexpr size_t kStoredPasswordBytes = 63;

// The text cut to at most 63 bytes, at the start of a UTF-8 character so no character is
// split. A typed password is cut the same way before it is compared with the stored one.
std::string storedPassword(const std::string& text);

}  // namespace tcask
