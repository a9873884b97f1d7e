// The real module in the host program: it acquires the host suites it calls by name and
// version, and gives them back at shut-down.
#include <gtest/gtest.h>

#include "support/session.h"

namespace {

using namespace testing_support;

TEST(ArchiveSession, TheModuleGetsTheSuitesItCalls) {
  TemporaryHome home;
  const auto result = runSession("option trace-suites on\nstart\nquit\n");
  ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::pair<const char*, const char*> supplied[] = {
      {"AI Document Suite", "21"},      {"AI Array Suite", "6"}, {"AI Dictionary Suite", "10"},
      {"AI Entry Suite", "7"},          {"AI Font Suite", "6"},  {"AI File Path Suite", "8"},
      {"AI Unicode String Suite", "9"}, {"AI User Suite", "21"}, {"Platform Document Suite", "2"},
      {"ATE Text Suite", "1"},
  };
  for (const auto& [name, version] : supplied) {
    const std::string suite = std::string("\"") + name + "\" " + version;
    EXPECT_TRUE(result.has("suite: acquire " + suite + " ok")) << suite << "\n" << result.output;
    EXPECT_TRUE(result.has("suite: release " + suite + " ok")) << suite;
  }
  // Acquired by the product and never called: this host does not supply them.
  for (const char* unused : {"\"AI Matching Art Suite\" 7", "\"AI Text Frame Suite\" 4",
                             "\"AI MdMemory Suite\" 3", "\"AIATE Paint Suite\" 3"})
    EXPECT_TRUE(result.has(std::string("suite: acquire ") + unused + " refused")) << unused;
}

}  // namespace
