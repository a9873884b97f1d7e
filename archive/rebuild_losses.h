// Which files of a document's archive a rebuild would lose, judged by the members of the two
// ZIPs alone: the names a host gives fonts differ from one computer to the next, so the font
// list decides nothing.
#pragma once

#include <string>
#include <vector>

#include "archive/zip_members.h"

namespace tcask {

// The names of the `archived` members that `rebuilt` loses. A member is kept where the rebuilt
// ZIP holds the same name (ignoring case and Unicode form) with the same CRC-32 and size: a
// numbered name may be taken by another file. One it leaves out is lost while a font of the
// text lacks a file here (`fontsLackFiles`), or where it is a Type 1 metrics file (`.pfm`,
// `.afm`, `.inf`) whose outline (`.pfb`, `.pfa`), archived under its whole stem, the rebuild
// keeps, and the rebuild writes no new version of it under its name. Outline files that share
// a stem are fonts of their own, or one font in another format; so are a metrics file and an
// outline of its stem that the rebuild writes anew. A member whose name the rebuild gives other
// bytes while no font lacks a file is a new version of that file, or a file whose number
// changed places with another's; one whose font left the text is simply dropped.
std::vector<std::string> lostMembers(const std::vector<ZipMember>& archived,
                                     const std::vector<ZipMember>& rebuilt, bool fontsLackFiles);

}  // namespace tcask
