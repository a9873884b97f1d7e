// The stored password: at most 63 bytes, never a split character.
#include <gtest/gtest.h>

#include "archive/password.h"

namespace {

// Traced cases: 64 'a' are cut to 63; 60 'a' plus a 3-byte character make exactly 63 and stay; 62
// 'a' plus a 2-byte character make 64 and lose the whole character; 59 'a', a 4-byte emoji and 'z'
// keep the emoji and drop only 'z'.
TEST(StoredPassword, CutsAt63BytesOnACharacterBoundary) {
  const std::string check = "\xE2\x9C\x93";      // 3 bytes
  const std::string e = "\xC3\xA9";              // 2 bytes
  const std::string emoji = "\xF0\x9F\x94\x91";  // 4 bytes
  // A continuation byte with no lead byte before it.
  const char stray = '\x80';
  const struct {
    std::string typed;
    std::string stored;
  } cases[] = {
      {"", ""},
      {std::string(63, 'a'), std::string(63, 'a')},
      {std::string(64, 'a'), std::string(63, 'a')},
      {std::string(200, 'b'), std::string(63, 'b')},
      {std::string(60, 'a') + check, std::string(60, 'a') + check},
      {std::string(61, 'a') + check, std::string(61, 'a')},
      {std::string(62, 'a') + e, std::string(62, 'a')},
      {std::string(61, 'a') + e + "z", std::string(61, 'a') + e},
      {std::string(60, 'a') + emoji, std::string(60, 'a')},
      {std::string(59, 'a') + emoji + "z", std::string(59, 'a') + emoji},
      {check + check + std::string(60, 'c'), check + check + std::string(57, 'c')},
      // Stray continuation bytes begin no character: the cut looks back over three at most.
      {std::string(70, stray), std::string(63, stray)},
      {std::string(40, 'a') + std::string(30, stray),
       std::string(40, 'a') + std::string(23, stray)},
      {std::string(59, 'a') + emoji + std::string(5, stray), std::string(59, 'a') + emoji},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(tcask::storedPassword(c.typed), c.stored);
    // Whatever is typed, the result never exceeds kStoredPasswordBytes.
    EXPECT_LE(tcask::storedPassword(c.typed).size(), tcask::kStoredPasswordBytes);
    // A stored password passes through unchanged, so cutting twice gives the same result as
    // cutting once.
    EXPECT_EQ(tcask::storedPassword(tcask::storedPassword(c.typed)), c.stored);
  }
}

}  // namespace
