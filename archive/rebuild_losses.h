// Which files of a document's archive a rebuild would lose, judged by the members of the two
// ZIPs alone: the names a host gives fonts differ from one computer to the next, so the font
// list decides nothing.
#pragma once

#include <string>
#include <vector>

#include "archive/zip_members.h"

namespace tcask {

// The names of the `archived` members that `rebuilt` loses. A member is kept where the rebuilt
// ZIP holds the same bytes (CRC-32 and size), under its name or under another number. One it
// leaves out is lost while a font of the text lacks a file here (`fontsLackFiles`), or where
// it is another file of a font the rebuild still writes (its stem is a rebuilt member's, as a
// `.pfm` beside its `.pfb`). A member replaced under its own name by other bytes while no font
// lacks a file is a new version of that file; one whose font left the text is simply dropped.
std::vector<std::string> lostMembers(const std::vector<ZipMember>& archived,
                                     const std::vector<ZipMember>& rebuilt, bool fontsLackFiles);

}  // namespace tcask
