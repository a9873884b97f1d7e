// What the product and the host keep for themselves (their preferences, the host's temporary
// folder) is read and written only along the user's own path. From a base folder (an XDG folder,
// or the folder under HOME that stands for it, such as ~/.local/share) the base, every folder
// below it, every link followed and the file itself must be the user's own, and the folders
// above the base the user's or root's. Each is checked on what is opened, one name at a time
// from "/" (openat with O_NOFOLLOW, fstat of the descriptor); a link is followed only where it
// passes the same rule as the folder it stands for (below the base: only the user's own), and
// what it leads to is checked the same way (the folders on the way to its target the user's or
// root's, the target itself as the link), at most 40 links. The file is then read or replaced
// relative to the last folder's descriptor, so nothing can be swapped in between.
#pragma once

#include <string>

#include "files/descriptor.h"
#include "files/replacing_file.h"

namespace files {

struct OwnCheck {
  enum class Outcome {
    Own,     // every part on the way passed
    NotOwn,  // `part` belongs to another user
    Shared,  // others may rename what `part` holds (only for a folder handed on by its path)
    Failed,  // `error`: ENOENT where a part is missing, EINVAL for a file that is no regular
             // file or a path not at or below its base, or the system's error
  };
  Outcome outcome = Outcome::Failed;
  // NotOwn, Shared: the folder, link or file, as the walk named it; Failed: the one the walk
  // stood at (the path itself, for one not at or below its base)
  std::string part;
  int error = 0;

  bool own() const { return outcome == Outcome::Own; }
  bool refused() const { return outcome == Outcome::NotOwn || outcome == Outcome::Shared; }
};

// Whether `path` is `base` or lies below it, name by name.
bool isAtOrBelow(const std::string& base, const std::string& path);

// Checks the way to `path` (at or below `base`; relative ones are taken from the current
// folder), making and opening nothing for use: a part that is missing counts as the user's own,
// as the user would make it.
OwnCheck checkOwnPath(const std::string& base, const std::string& path);

// Opens the folder `folder` (into `opened`, when given). With `make`, each folder that is missing
// on the way is made the user's alone (as makePrivateFolder does), but never where a link points.
// With `handedOnByName` the folder is used later by its path, not by this descriptor, so the
// check must still hold then: a folder on the way that others may write (or a group that is not
// the user's own private group, or a user or group named in its access ACL) must also be sticky
// (otherwise Shared), so that no one else can rename anything on the way.
OwnCheck openOwnFolder(const std::string& base, const std::string& folder, bool make,
                       bool handedOnByName, Descriptor* opened = nullptr);

// Reads the whole file into `contents` (left as it was on any other outcome).
OwnCheck readOwnFile(const std::string& base, const std::string& file, std::string& contents);

// Replaces the file as ReplacingFile does with `access` (by default a new one 0600 whatever the
// umask); with `makeFolders` the folders missing on the way are made as openOwnFolder makes them.
// Failed (EIO) where the write fails.
OwnCheck replaceOwnFile(
    const std::string& base, const std::string& file, const std::string& contents, bool makeFolders,
    ReplacingFile::NewFileAccess access = ReplacingFile::NewFileAccess::OwnerOnly);

}  // namespace files
