// Helpers the library's parts share.
#pragma once

#include <sys/stat.h>

#include <string>

namespace files::internal {

// As many links as the system itself follows before it gives up.
inline constexpr int kMaxLinks = 40;

// The target of the symbolic link opened by path only as `link`. False with errno set.
bool readLink(int link, std::string& target);

// Everything `fd` still holds to read. False with errno set.
bool readAll(int fd, std::string& bytes);

// The bytes from the start of `fd`, all of them. False with errno set.
bool writeAt(int fd, const std::string& bytes);

// Whether anyone but the owner (the group, or others) may write the folder.
inline bool othersMayWrite(const struct stat& folder) {
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace files::internal
