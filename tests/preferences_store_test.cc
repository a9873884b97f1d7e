// The kit's preference store against its file format: what a save writes byte for byte, what
// a load accepts, that a failed save leaves the file as it was, and that in the user's data
// folder only the user's own path is read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "hdi/core/preferences.h"
#include "support/other_user.h"
#include "support/replaced_file_modes.h"
#include "support/session.h"

namespace {

using testing_support::kNobody;
using testing_support::kNoGroup;
using testing_support::readFile;
using testing_support::TemporaryHome;
using testing_support::writeFile;

// A file of the store's own layout from its lines: CR LF between lines, none at the end.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

// The file of a store that holds nothing but what every store holds, after `saves` saves.
std::string emptyStoreFile(int saves) {
  return crlf({"{", "\t\"Prefs\":", "\t{", "\t\t\"SaveCount\":" + std::to_string(saves) + ",",
               "\t\t\"__vn\":0,", "\t\t\"__vs\":\"\"", "\t}", "}"});
}

class PreferencesStoreTest : public ::testing::Test {
 protected:
  // With no argument the path is the store's own file. Other names give the blocked folder and the
  // missing-folder paths of the failed-save tests, all under the temporary home.
  std::string path(const std::string& name = "Preferences") const {
    return (home_.path() / name).string();
  }
  // Loads `text` as a file, saves the store once and answers the saved file.
  std::string roundTrip(const std::string& text) {
    writeFile(path(), text);
    hdi::core::Preferences store;
    EXPECT_TRUE(store.load(path()));
    EXPECT_TRUE(store.save(path()));
    return readFile(path());
  }

  // Every path the tests touch lies under this folder. The directory listings below count its
  // entries directly.
  TemporaryHome home_;
};

// Every key is written, even at its default. Members come out in byte order, so "SaveCount" and
// "TypecaskOn" precede "__vn" and "__vs", and these precede the lowercase keys, because '_' sorts
// between the upper and lower case letters. Only the last member lacks a comma.
TEST_F(PreferencesStoreTest, WritesTheProductsFileAsItsLayoutGives) {
  hdi::core::Preferences store;
  ASSERT_TRUE(store.load(path()));  // no file yet: an empty store
  hdi::core::StringPref due, password;
  hdi::core::NumberPref frequency;
  hdi::core::BoolPref autoCheck, usePassword, on, freeMode;
  EXPECT_TRUE(store.getOrCreateStringPref("vCheckDue", "2025-03-07", due));
  EXPECT_TRUE(store.getOrCreateNumberPref("vCheckFreq", 30, frequency));
  EXPECT_TRUE(store.getOrCreateBoolPref("autoVCheck", true, autoCheck));
  EXPECT_TRUE(store.getOrCreateBoolPref("usePasswd", false, usePassword));
  EXPECT_TRUE(store.getOrCreateStringPref("pWord", "", password));
  EXPECT_TRUE(store.getOrCreateBoolPref("TypecaskOn", false, on));
  EXPECT_TRUE(store.getOrCreateBoolPref("freeMode", false, freeMode));
  // Two saves: the count written is 2, so each save raises it by one before writing.
  ASSERT_TRUE(store.save(path()));
  ASSERT_TRUE(store.save(path()));
  EXPECT_EQ(readFile(path()),
            crlf({"{", "\t\"Prefs\":", "\t{", "\t\t\"SaveCount\":2,", "\t\t\"TypecaskOn\":false,",
                  "\t\t\"__vn\":0,", "\t\t\"__vs\":\"\",", "\t\t\"autoVCheck\":true,",
                  "\t\t\"freeMode\":false,", "\t\t\"pWord\":\"\",", "\t\t\"usePasswd\":false,",
                  "\t\t\"vCheckDue\":\"2025-03-07\",", "\t\t\"vCheckFreq\":30", "\t}", "}"}));
}

TEST_F(PreferencesStoreTest, WritesNumbersNestingAndOddTextsAsTheFormatGives) {
  // The file is already in the store's layout, so after one save only the four replacements below
  // may differ.
  const std::string file = crlf({
      "{",
      "\t\"Prefs\":",
      "\t{",
      "\t\t\"SaveCount\":0,",
      "\t\t\"__vn\":0,",
      "\t\t\"__vs\":\"\",",
      "\t\t\"list\":",
      "\t\t[",
      "\t\t\t1,",
      "\t\t\tnull,",
      "\t\t\t{",
      "\t\t\t\t\"deep\":[]",  // an empty array is written on two lines
      "\t\t\t}",
      "\t\t],",
      "\t\t\"numbers\":",
      "\t\t{",
      "\t\t\t\"big\":123456789012,",
      "\t\t\t\"fraction\":0.1,",
      "\t\t\t\"half\":2.5,",
      "\t\t\t\"minus\":-1,",
      "\t\t\t\"real30\":30.000,",
      "\t\t\t\"zero\":0.0",
      "\t\t},",
      "\t\t\"text\":\"tab\there, \xC3\xA9t\xC3\xA9, back\\slash\"",
      "\t}",
      "}",
  });
  std::string expected = file;
  // The nine characters of "deep":[] become the key alone, then "[" and "]" each on its own line
  // at the key's indent.
  expected.replace(expected.find("\"deep\":[]"), 9, "\"deep\":\r\n\t\t\t\t[\r\n\t\t\t\t]");
  // The 12 characters of SaveCount":0 become SaveCount":1 through the one save that roundTrip
  // makes.
  expected.replace(expected.find("SaveCount\":0"), 12, "SaveCount\":1");
  // A real with no fractional part is written as an integer, so 30.000 becomes 30 and 0.0 becomes
  // 0. 0.1, 2.5 and the twelve-digit integer stay as they were.
  expected.replace(expected.find("30.000"), 6, "30");
  expected.replace(expected.find("\"zero\":0.0"), 10, "\"zero\":0");
  EXPECT_EQ(roundTrip(file), expected);
}

struct ReadCase {
  const char* name;
  std::string file;
  // The expected text in full, compared byte for byte.
  std::string savedOnce;  // the file after loading it and saving once
};

// A file as the store saves it after four saves, with the frequency text inserted verbatim. The
// ":4," of SaveCount is its only such sequence, which the replacements below rely on.
std::string productFile(const std::string& frequency) {
  return crlf({"{", "\t\"Prefs\":", "\t{", "\t\t\"SaveCount\":4,", "\t\t\"__vn\":0,",
               "\t\t\"__vs\":\"\",", "\t\t\"autoVCheck\":false,", "\t\t\"vCheckFreq\":" + frequency,
               "\t}", "}"});
}

std::string lfOnly(std::string text) {
  // Erasing the CR leaves the LF at `at`, which cannot start a new match, so the search may resume
  // there.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);
  return text;
}

std::string crCrLf(std::string text) {
  // Resuming at at + 3 skips the CR CR LF just made. Resuming at `at` would find the same CR LF
  // again and insert forever.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 3))
    text.insert(at, "\r");
  return text;
}

TEST_F(PreferencesStoreTest, ReadsFilesLenientlyAndWritesThemBackInItsOwnLayout) {
  const std::string saved = productFile("7");
  std::string savedAgain = saved;
  // The store as the CR LF case expects it after one more save: the same members, with the count
  // moved from 4 to 5.
  savedAgain.replace(savedAgain.find(":4,"), 3, ":5,");
  // For each unreadable file, load still succeeds but keeps nothing, so one save writes only the
  // members every store holds. Readable files keep every member, known or not, in either object,
  // and come back sorted and laid out in CR LF. Of a duplicated key only the first value survives:
  // vCheckFreq stays 7 and autoVCheck false.
  const std::vector<ReadCase> cases = {
      {"not JSON at all", "Preferences, version 2\nautoVCheck = no", emptyStoreFile(1)},
      {"an empty file", "", emptyStoreFile(1)},
      {"blanks only", " \r\n\t", emptyStoreFile(1)},
      {"trailing text after the object", saved + "x", emptyStoreFile(1)},
      {"a top value that is no object", "[1,2]", emptyStoreFile(1)},
      {"no Prefs object", "{\"Prefs\":3}", emptyStoreFile(1)},
      {"a comma before the closing brace", "{\"Prefs\":{\"a\":1,}}", emptyStoreFile(1)},
      {"nesting too deep to be preferences", std::string(100000, '['), emptyStoreFile(1)},
      {"CR LF line breaks", saved, savedAgain},
      {"LF line breaks only", lfOnly(saved), savedAgain},
      {"CR CR LF line breaks", crCrLf(saved), savedAgain},
      {"spaces and one line",
       "  { \"Prefs\" : { \"vCheckFreq\" : 7 , \"SaveCount\":4,\"autoVCheck\" : false,"
       "\"__vn\":0,\"__vs\":\"\"} }  ",
       savedAgain},
      {"true, false and null in any case", "{\"Prefs\":{\"a\":TRUE,\"b\":False,\"c\":nUlL}}",
       crlf({"{", "\t\"Prefs\":", "\t{", "\t\t\"SaveCount\":1,", "\t\t\"__vn\":0,",
             "\t\t\"__vs\":\"\",", "\t\t\"a\":true,", "\t\t\"b\":false,", "\t\t\"c\":null", "\t}",
             "}"})},
      {"members unknown to the program, in the top object and in Prefs",
       "{\"zeta\":\"kept\",\"Prefs\":{\"vCheckFreq\":7,\"Zulu\":[true],\"SaveCount\":4,"
       "\"autoVCheck\":false,\"__vn\":0,\"__vs\":\"\"},\"Alpha\":{\"x\":1}}",
       crlf({"{", "\t\"Alpha\":", "\t{", "\t\t\"x\":1", "\t},", "\t\"Prefs\":", "\t{",
             "\t\t\"SaveCount\":5,", "\t\t\"Zulu\":", "\t\t[", "\t\t\ttrue", "\t\t],",
             "\t\t\"__vn\":0,", "\t\t\"__vs\":\"\",", "\t\t\"autoVCheck\":false,",
             "\t\t\"vCheckFreq\":7", "\t},", "\t\"zeta\":\"kept\"", "}"})},
      {"SaveCount, __vn and __vs missing", "{\"Prefs\":{\"autoVCheck\":false,\"vCheckFreq\":7}}",
       crlf({"{", "\t\"Prefs\":", "\t{", "\t\t\"SaveCount\":1,", "\t\t\"__vn\":0,",
             "\t\t\"__vs\":\"\",", "\t\t\"autoVCheck\":false,", "\t\t\"vCheckFreq\":7", "\t}",
             "}"})},
      {"a key twice: the first counts",
       "{\"Prefs\":{\"vCheckFreq\":7,\"SaveCount\":4,\"vCheckFreq\":99,\"autoVCheck\":false,"
       "\"__vn\":0,\"__vs\":\"\",\"autoVCheck\":true}}",
       savedAgain},
  };
  // All cases share one path. writeFile replaces the file each time and a fresh store loads it.
  for (const auto& c : cases) EXPECT_EQ(roundTrip(c.file), c.savedOnce) << c.name;
}

TEST_F(PreferencesStoreTest, ReadsNumbersAsIntegersRoundingHalvesAwayFromZero) {
  // Halves round away from zero, so 45.5 gives 46 and -2.5 gives -3. A missing digit before or
  // after the point is accepted, as in ".5" and "1.". Leading zeros are ignored.
  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"45.5", 46}, {"-2.5", -3}, {"0", 0},  {"2.4999", 2}, {"30", 30},
      {"-7", -7},   {"1.", 1},    {".5", 1}, {"-.5", -1},   {"00012", 12}};
  for (const auto& [text, expected] : cases) {
    writeFile(path(), "{\"Prefs\":{\"vCheckFreq\":" + text + "}}");
    hdi::core::Preferences store;
    ASSERT_TRUE(store.load(path()));
    hdi::core::NumberPref frequency;
    EXPECT_TRUE(store.getOrCreateNumberPref("vCheckFreq", 30, frequency)) << text;
    EXPECT_EQ(frequency.intValue(), expected) << text;
  }
  // Not numbers: the file is malformed and the default is taken.
  for (const std::string text : {"-", ".", "1.2.3", "1-2", "+3", "1e5"}) {
    writeFile(path(), "{\"Prefs\":{\"vCheckFreq\":" + text + "}}");
    hdi::core::Preferences store;
    ASSERT_TRUE(store.load(path()));
    hdi::core::NumberPref frequency;
    store.getOrCreateNumberPref("vCheckFreq", 30, frequency);
    EXPECT_EQ(frequency.intValue(), 30) << text;
  }
}

TEST_F(PreferencesStoreTest, NumbersBeyondADoublesRangeReadAsTheNearestOne) {
  char largest[400];
  // "%.0f" writes the largest double in all its integer digits with no fraction. This is the form
  // the store is expected to write back for a value clamped to it.
  std::snprintf(largest, sizeof largest, "%.0f", std::numeric_limits<double>::max());
  // Four hundred nines exceed any double, so they clamp to the largest one. A 1 after four hundred
  // zeros lies below the smallest double and reads as zero.
  const std::string nines(400, '9'), tiny = "0." + std::string(400, '0') + "1";
  struct NumberCase {
    std::string text;
    int64_t asInteger;
    std::string written;
  };
  // The integer view clamps to the int64 range. The written form keeps the double, including the
  // sign of a negative zero.
  const std::vector<NumberCase> cases = {
      {nines, std::numeric_limits<int64_t>::max(), largest},
      {"-" + nines, std::numeric_limits<int64_t>::min(), std::string("-") + largest},
      {"000" + nines + ".25", std::numeric_limits<int64_t>::max(), largest},
      {tiny, 0, "0"},
      {"-" + tiny, 0, "-0"},
      {"-00" + tiny, 0, "-0"},
  };
  for (const auto& c : cases) {
    // Only the first eight characters and the length go into failure messages, which keeps the
    // 400-digit texts out of the output.
    SCOPED_TRACE(c.text.substr(0, 8) + "... " + std::to_string(c.text.size()) + " characters");
    // The number sits between two other members, to show that reading an overlong number does not
    // upset the members around it.
    writeFile(path(),
              "{\"Prefs\":{\"autoVCheck\":false,\"big\":" + c.text + ",\"pWord\":\"kept\"}}");
    hdi::core::Preferences store;
    ASSERT_TRUE(store.load(path()));
    hdi::core::NumberPref big;
    hdi::core::BoolPref autoCheck;
    hdi::core::StringPref password;
    EXPECT_TRUE(store.getOrCreateNumberPref("big", 30, big));
    EXPECT_EQ(big.intValue(), c.asInteger);
    store.getOrCreateBoolPref("autoVCheck", true, autoCheck);
    store.getOrCreateStringPref("pWord", "", password);
    EXPECT_FALSE(autoCheck.boolValue()) << "the other settings keep their values";
    EXPECT_EQ(password.stringValue(), "kept");
    ASSERT_TRUE(store.save(path()));
    // "big" sorts before "pWord", so its line must end in a comma and CR LF. That pins the whole
    // number and nothing after it.
    EXPECT_NE(readFile(path()).find("\t\t\"big\":" + c.written + ",\r\n"), std::string::npos);
  }
}

TEST_F(PreferencesStoreTest, TheSaveCountStopsAtTheLargestInteger) {
  // One below the int64 maximum. The first save reaches the maximum and the next two leave it
  // there rather than wrapping.
  writeFile(path(), "{\"Prefs\":{\"SaveCount\":9223372036854775806}}");
  hdi::core::Preferences store;
  ASSERT_TRUE(store.load(path()));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.save(path()));
  EXPECT_NE(readFile(path()).find("\"SaveCount\":9223372036854775807,"), std::string::npos)
      << readFile(path());
}

TEST_F(PreferencesStoreTest, LeavesAValueOfTheWrongKindUntouched) {
  writeFile(path(), "{\"Prefs\":{\"vCheckFreq\":\"soon\",\"autoVCheck\":1,\"pWord\":false}}");
  hdi::core::Preferences store;
  ASSERT_TRUE(store.load(path()));
  hdi::core::NumberPref frequency;
  hdi::core::BoolPref autoCheck;
  hdi::core::StringPref password;
  // A stored value of another kind makes each call return false. The handle takes the default and
  // the stored value is not replaced.
  EXPECT_FALSE(store.getOrCreateNumberPref("vCheckFreq", 30, frequency));
  EXPECT_FALSE(store.getOrCreateBoolPref("autoVCheck", true, autoCheck));
  EXPECT_FALSE(store.getOrCreateStringPref("pWord", "default", password));
  EXPECT_EQ(frequency.intValue(), 30);
  EXPECT_TRUE(autoCheck.boolValue());
  EXPECT_EQ(password.stringValue(), "default");
  frequency.setIntValue(12);
  autoCheck.setBoolValue(false);
  password.setStringValue("changed");
  // Setting such a handle changes only the handle. The save below still writes the stored values
  // of the other kinds.
  EXPECT_EQ(frequency.intValue(), 12);  // the handle keeps the value for this run
  ASSERT_TRUE(store.save(path()));
  EXPECT_EQ(readFile(path()),
            crlf({"{", "\t\"Prefs\":", "\t{", "\t\t\"SaveCount\":1,", "\t\t\"__vn\":0,",
                  "\t\t\"__vs\":\"\",", "\t\t\"autoVCheck\":1,", "\t\t\"pWord\":false,",
                  "\t\t\"vCheckFreq\":\"soon\"", "\t}", "}"}));
}

TEST_F(PreferencesStoreTest, TextsComeBackAsTheyWereWritten) {
  const std::vector<std::string> texts = {
      "pass\"word",           // the double quote is the one character escaped
      "\"",                   //
      "say \"hi\", \"bye\"",  //
      "a\\b",                 // a backslash inside a text
      "a\\\"b",               // a backslash before a double quote
      "C:\\fonts\\",          // ending in a backslash
      "a\":b\\",              // a quote and a colon, then a final backslash
      "\\\\",                 //
      "\xE2\x82\xAC \x01",    // non-ASCII and control bytes as they stand
  };
  // Each text is saved between two other members. An escape that swallowed a closing quote would
  // show up as a wrong value in a neighbour.
  for (const auto& text : texts) {
    hdi::core::Preferences store;
    hdi::core::StringPref password, after;
    hdi::core::BoolPref neighbour;
    store.getOrCreateStringPref("pWord", "", password);
    store.getOrCreateStringPref("pZ", "next", after);  // sorts right after "pWord"
    store.getOrCreateBoolPref("usePasswd", true, neighbour);
    password.setStringValue(text);
    ASSERT_TRUE(store.save(path()));

    hdi::core::Preferences reloaded;
    ASSERT_TRUE(reloaded.load(path()));
    hdi::core::StringPref readBack, readAfter;
    hdi::core::BoolPref readNeighbour;
    EXPECT_TRUE(reloaded.getOrCreateStringPref("pWord", "lost", readBack));
    reloaded.getOrCreateStringPref("pZ", "lost", readAfter);
    reloaded.getOrCreateBoolPref("usePasswd", false, readNeighbour);
    EXPECT_EQ(readBack.stringValue(), text);
    EXPECT_EQ(readAfter.stringValue(), "next") << text;
    EXPECT_TRUE(readNeighbour.boolValue()) << text;
  }
  hdi::core::Preferences store;
  hdi::core::StringPref password;
  store.getOrCreateStringPref("pWord", "pass\"word", password);
  ASSERT_TRUE(store.save(path()));
  // In the file the quote appears escaped with one backslash. "pWord" sorts last here, so its line
  // ends in CR LF with no comma.
  EXPECT_NE(readFile(path()).find("\"pWord\":\"pass\\\"word\"\r\n"), std::string::npos);
}

TEST_F(PreferencesStoreTest, ATextEndingInABackslashBeforeAKeyThatLooksLikeStructure) {
  // Found by fuzzing: after "C:\" the next member's key "]" looked like the end of a list.
  hdi::core::Preferences store;
  hdi::core::StringPref folder, bracket;
  // The value ends in a backslash. The other key is a single closing bracket, which must still
  // read back as a key rather than as structure.
  store.getOrCreateStringPref("A", "C:\\", folder);
  store.getOrCreateStringPref("]", "x", bracket);
  ASSERT_TRUE(store.save(path()));
  hdi::core::Preferences reloaded;
  ASSERT_TRUE(reloaded.load(path()));
  hdi::core::StringPref readFolder, readBracket;
  reloaded.getOrCreateStringPref("A", "lost", readFolder);
  reloaded.getOrCreateStringPref("]", "lost", readBracket);
  EXPECT_EQ(readFolder.stringValue(), "C:\\");
  EXPECT_EQ(readBracket.stringValue(), "x");
}

TEST_F(PreferencesStoreTest, AFailedSaveLeavesTheFileAsItWas) {
  const std::string original = productFile("7");
  writeFile(path(), original);
  hdi::core::Preferences store;
  ASSERT_TRUE(store.load(path()));
  hdi::core::NumberPref frequency;
  store.getOrCreateNumberPref("vCheckFreq", 30, frequency);
  frequency.setIntValue(60);

  // A folder in the file's place cannot be replaced; a missing folder takes no file.
  std::filesystem::create_directory(path("Blocked"));
  EXPECT_FALSE(store.save(path("Blocked")));
  // The missing parent folder is not created by the save.
  EXPECT_FALSE(store.save(path("Missing/Preferences")));
  EXPECT_TRUE(std::filesystem::is_directory(path("Blocked")));
  EXPECT_EQ(readFile(path()), original);
  // A failed save changes neither the file nor the values held in memory.
  EXPECT_EQ(frequency.intValue(), 60);  // the store keeps its values

  // After both failures a save to the real path still succeeds and writes the changed value.
  ASSERT_TRUE(store.save(path()));
  EXPECT_NE(readFile(path()).find("\"vCheckFreq\":60"), std::string::npos);
  // Only the file, the folder and nothing half-written beside them.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home_.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Blocked", "Preferences"}));
}

TEST_F(PreferencesStoreTest, AWriteThatFailsHalfwayLeavesTheFileAsItWas) {
  const std::string original = productFile("7");
  writeFile(path(), original);
  hdi::core::Preferences store;
  ASSERT_TRUE(store.load(path()));
  hdi::core::StringPref password;
  // A 4000-character value makes the saved file far larger than the 100-byte limit set below.
  store.getOrCreateStringPref("pWord", std::string(4000, 'x'), password);

  // As on a full disk: the file may grow to 100 bytes, and the write after that fails.
  struct rlimit previous {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  struct rlimit small = previous;
  small.rlim_cur = 100;
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with an error instead, so this handler must be set before the limit.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = store.save(path());
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(readFile(path()), original);
  // Only the original file remains in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home_.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "the half-written file is gone";
}

TEST_F(PreferencesStoreTest, LoadingAgainReplacesTheContentAndEverySaveRaisesTheCount) {
  writeFile(path(), productFile("7"));
  hdi::core::Preferences store;
  ASSERT_TRUE(store.load(path()));
  hdi::core::NumberPref before;
  store.getOrCreateNumberPref("vCheckFreq", 30, before);
  writeFile(path(), productFile("9"));
  ASSERT_TRUE(store.load(path()));
  // After a second load the old handle no longer reaches the store: its change is not saved and
  // not seen by the new handle.
  before.setIntValue(1);  // a handle of the old content no longer reaches the store
  hdi::core::NumberPref after;
  store.getOrCreateNumberPref("vCheckFreq", 30, after);
  EXPECT_EQ(after.intValue(), 9);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.save(path()));
  // Four saves were counted in the file, and three more give 7.
  EXPECT_EQ(readFile(path()), productFile("9").replace(productFile("9").find(":4,"), 3, ":7,"));
}

// In the user's data folder the file is read only along the user's own path: another user's
// link in its place is not followed, even to a file of the user's, since it could turn on what
// the user never chose; the user's own link is.
TEST_F(PreferencesStoreTest, InTheDataFolderOnlyTheUsersOwnLinkIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  namespace fs = std::filesystem;
  using testing_support::makeOwnedFile;
  using testing_support::makeOwnedFolder;
  using testing_support::makeOwnedLink;
  // A user id other than nobody's, used only as the owner of the foreign link.
  const uid_t otherUser = 65533;
  const struct {
    const char* what;
    uid_t linkOwner;
    const char* archiving;
  } cases[] = {
      {"another user's link", otherUser, "off"},
      {"the user's own link", kNobody, "on"},
  };
  // The user nobody reaches the data folder.
  ::chmod(home_.path().c_str(), 0711);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = home_.path() / "data", settings = data / "settings",
                   file = data / "Tessery/Typecask 23/Preferences";
    fs::remove_all(data);
    makeOwnedFolder(file.parent_path(), kNobody, 0700);
    makeOwnedFolder(data / "Tessery", kNobody, 0700);
    makeOwnedFolder(data, kNobody, 0700);
    // The target says "on" while the default is off. A followed link therefore reads "on", and a
    // refused one leaves an empty store that creates the default "off".
    makeOwnedFile(settings, "{\"Prefs\":{\"TypecaskOn\":true}}", kNobody, 0600);
    // The link takes the preferences file's place and points at the settings file. Only its owner
    // differs between the cases.
    makeOwnedLink(settings, file, c.linkOwner);

    // The lambda runs as nobody, with XDG_DATA_HOME naming the folder that holds the link, so the
    // store treats it as this user's data folder.
    const auto archiving = testing_support::asUser(kNobody, kNoGroup, {}, [&] {
      ::setenv("XDG_DATA_HOME", data.c_str(), 1);
      hdi::core::Preferences store;
      hdi::core::BoolPref on;
      // A failed load or a value of the wrong kind reads as a third answer, which neither case
      // expects.
      if (!store.load(file.string()) || !store.getOrCreateBoolPref("TypecaskOn", false, on))
        return std::string("not loaded");
      return std::string(on.boolValue() ? "on" : "off");
    });
    EXPECT_EQ(archiving, std::string(c.archiving));
  }
}

}  // namespace
