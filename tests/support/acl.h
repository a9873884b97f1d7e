// A file's POSIX access ACL, set and read back with the acl package's tools.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Runs `setfacl ARGUMENTS FILE`; false where that fails, as on a file system without ACLs or
// without setfacl.
bool setAcl(const std::string& arguments, const std::filesystem::path& file);

// The file's access ACL as getfacl prints it, one entry a line without the header; empty where
// getfacl fails.
std::string aclOf(const std::filesystem::path& file);

}  // namespace testing_support
