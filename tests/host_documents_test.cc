// The host's documents: the file format, the dictionary suites over it, and the document
// commands with the notifiers they send.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ai_objects.h"
#include "documents.h"
#include "host.h"
#include "script.h"
#include "sdk/ai_array_suite.h"
#include "sdk/ai_dictionary_suite.h"
#include "sdk/ai_document_suite.h"
#include "sdk/ai_entry_suite.h"
#include "sdk/ai_unicode_string_suite.h"
#include "sdk/platform_suites.h"
#include "support/documents.h"
#include "support/session.h"

namespace {

using namespace testing_support;

// Looks a suite table up in the host's registry by name and version; a failed acquire records a
// failure naming the suite, and whatever table came back is returned cast to the suite type.
template <typename Suite>
const Suite* acquire(host::Host& app, const char* name, int32_t version) {
  const void* table = nullptr;
  EXPECT_EQ(app.suites.acquire(name, version, &table), kSPNoError) << name;
  return static_cast<const Suite*>(table);
}

// All 256 byte values from 0 to 255 in order, so a binary round trip covers NUL, control bytes and
// bytes above 0x7F.
std::string allBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  return bytes;
}

// Writes a document holding two text frames and a dictionary with every entry kind, reads it back,
// and compares the dictionaries by their JSON form and the frames field by field.
TEST(HostDocumentFile, KeepsEveryKindOfValue) {
  host::Document document;
  document.frames = {
      host::TextFrame{{{"Poster ", "DejaVuSans"}, {"Title", "DejaVuSans-Bold", "DejaVuSerif"}}},
      host::TextFrame{}};
  auto& entries = document.dictionary->entries;
  auto array = std::make_shared<host::Array>();
  // Binary values of length 0, 1, 2, 3 and 256; the file stores binary as base64, as a refused
  // "not base64" case shows, so the short lengths cover each remainder of a three-byte group.
  for (const std::string& bytes :
       {std::string(), std::string("a"), std::string("ab"), std::string("abc"), allBytes()})
    array->entries.push_back(host::Entry::makeBinary(bytes));
  auto inner = std::make_shared<host::Array>();
  inner->entries.push_back(host::Entry::makeBoolean(false));
  array->entries.push_back(host::Entry::makeArray(inner));
  entries["record"] = host::Entry::makeArray(array);
  entries["flag"] = host::Entry::makeBoolean(true);
  // Quotes, newlines and a multi-byte UTF-8 character must survive the file format's escaping.
  entries["c"] = host::Entry::makeCString("text with \"quotes\"");
  entries["u"] = host::Entry::makeUnicodeString("Contains fonts:\nDejaVu Sans\n\xE5\xAD\x97");

  const auto file = freshFolder("format") / "Round trip.aidoc";
  std::string error;
  ASSERT_TRUE(host::writeDocument(document, file, error)) << error;
  host::Document read;
  ASSERT_TRUE(host::readDocument(file, read, error)) << error;

  EXPECT_EQ(host::dictionaryToJson(*read.dictionary), host::dictionaryToJson(*document.dictionary));
  ASSERT_EQ(read.frames.size(), 2u);
  ASSERT_EQ(read.frames[0].runs.size(), 2u);
  EXPECT_EQ(read.frames[0].runs[1].text, "Title");
  EXPECT_EQ(read.frames[0].runs[1].font, "DejaVuSans-Bold");
  EXPECT_EQ(read.frames[0].runs[1].inspectorFont, "DejaVuSerif");
  // A run given only text and font reads back with an empty inspector font.
  EXPECT_EQ(read.frames[0].runs[0].inspectorFont, "");
  const auto& readArray = *read.dictionary->entries["record"]->array;
  // Entries 0 to 4 are the binaries in the order pushed; entry 5 is the nested array of one
  // boolean.
  EXPECT_EQ(*readArray.entries[4]->bytes, allBytes());
  EXPECT_EQ(*readArray.entries[0]->bytes, "");
  EXPECT_EQ(*readArray.entries[3]->bytes, "abc");
  EXPECT_EQ(readArray.entries[5]->array->entries.size(), 1u);
  EXPECT_EQ(read.dictionary->entries["u"]->text, "Contains fonts:\nDejaVu Sans\n\xE5\xAD\x97");
}

// Each case writes bad text to the same file, and readDocument must fail with an error containing
// the given phrase. A file that does not exist must fail too, with no message checked.
TEST(HostDocumentFile, RefusesWhatIsNotADocument) {
  const auto folder = freshFolder("bad documents");
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "is not a document"},
      {"[1, 2]", "is not a document"},
      {R"({"textFrames": {}})", "\"textFrames\" must be a list"},
      {R"({"textFrames": [{"runs": [{"text": "x"}]}]})", "a run must be an object"},
      {R"({"textFrames": [{"runs": [{"text": "x", "font": "F", "inspectorFont": 1}]}]})",
       "\"inspectorFont\" must be a text"},
      {R"({"dictionary": {"k": {"float": 1.5}}})", "unknown value kind \"float\""},
      {R"({"dictionary": {"k": {"binary": "%%%%"}}})", "not base64"},
      {R"({"dictionary": {"k": {"boolean": true, "string": "x"}}})", "one of boolean"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    writeFile(folder / "bad.aidoc", text);
    host::Document document;
    std::string error;
    EXPECT_FALSE(host::readDocument(folder / "bad.aidoc", document, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
  host::Document document;
  std::string error;
  EXPECT_FALSE(host::readDocument(folder / "missing.aidoc", document, error));
}

// A host with one empty document added and five suites acquired. TearDown requires that every
// reference handed out was released, so each test must release all that it creates or gets.
class HostDictionarySuites : public ::testing::Test {
 protected:
  void SetUp() override {
    processHome();
    app.documents.add(host::Document{});
    documents = acquire<AIDocumentSuite>(app, kAIDocumentSuite, kAIDocumentSuiteVersion);
    dictionaries = acquire<AIDictionarySuite>(app, kAIDictionarySuite, kAIDictionarySuiteVersion);
    arrays = acquire<AIArraySuite>(app, kAIArraySuite, kAIArraySuiteVersion);
    entries = acquire<AIEntrySuite>(app, kAIEntrySuite, kAIEntrySuiteVersion);
    strings =
        acquire<AIUnicodeStringSuite>(app, kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion);
  }
  void TearDown() override { EXPECT_EQ(host::liveReferences().total(), 0); }

  host::Host app;
  const AIDocumentSuite* documents = nullptr;
  const AIDictionarySuite* dictionaries = nullptr;
  const AIArraySuite* arrays = nullptr;
  const AIEntrySuite* entries = nullptr;
  const AIUnicodeStringSuite* strings = nullptr;
};

// Makes one entry of each of four kinds (boolean, C string, binary, Unicode string) and tries
// every conversion on each. Only the matching one succeeds; the others return kAIWrongKindError.
TEST_F(HostDictionarySuites, AnEntryConvertsOnlyToItsOwnKind) {
  AIUnicodeStringRef text = nullptr;
  strings->create("unicode", 7, &text);
  const char bytes[] = "\0\1\2";
  AIEntryRef made[] = {entries->fromBoolean(true), entries->fromCString("c string"),
                       entries->fromBinary(bytes, 3), entries->fromUnicodeString(text)};
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    // Sentinels 7, nullptr, 99 and an empty string show that a failed conversion leaves its output
    // untouched.
    AIBoolean flag = 7;
    const char* cText = nullptr;
    size_t size = 99;
    AIUnicodeStringRef out = nullptr;
    strings->create("", 0, &out);
    const AIErr results[] = {
        entries->toBoolean(made[kind], &flag), entries->toCString(made[kind], &cText),
        entries->toBinary(made[kind], nullptr, &size), entries->toUnicodeString(made[kind], out)};
    for (int to = 0; to < 4; ++to)
      EXPECT_EQ(results[to], to == kind ? kAINoError : kAIWrongKindError) << "as kind " << to;
    const char* utf8 = nullptr;
    size_t length = 0;
    strings->getUTF8(out, &utf8, &length);
    EXPECT_EQ(flag, kind == 0 ? 1 : 7) << "a failed conversion changes nothing";
    EXPECT_EQ(cText ? std::string(cText) : "-", kind == 1 ? "c string" : "-");
    EXPECT_EQ(size, kind == 2 ? 3u : 99u);
    EXPECT_EQ(std::string(utf8, length), kind == 3 ? "unicode" : "");
    strings->destroy(out);
  }
  // A two-byte buffer for three bytes is refused with kSPBadParameterError; a buffer of exactly
  // three is filled.
  char small[2];
  size_t size = sizeof small;
  EXPECT_EQ(entries->toBinary(made[2], small, &size), kSPBadParameterError);
  char whole[3];
  size = sizeof whole;
  EXPECT_EQ(entries->toBinary(made[2], whole, &size), kAINoError);
  EXPECT_EQ(std::string(whole, 3), std::string(bytes, 3));
  // Null sources give a null entry, not an error code.
  EXPECT_EQ(entries->fromCString(nullptr), nullptr);
  EXPECT_EQ(entries->fromBinary(nullptr, 1), nullptr);
  for (AIEntryRef entry : made) entries->release(entry);
  strings->destroy(text);
}

// A missing key lookup fails without creating the key. The array put in the dictionary is the same
// object later fetched, and binary bytes are shared by pointer with the document's own entry
// rather than copied.
TEST_F(HostDictionarySuites, ArraysAndTheirBytesAreSharedNotCopied) {
  AIDictionaryRef dictionary = nullptr;
  ASSERT_EQ(documents->getDictionary(&dictionary), kAINoError);
  AIDictKey key = dictionaries->key("b41x_Typecask");
  EXPECT_EQ(key, dictionaries->key("b41x_Typecask"));
  EXPECT_FALSE(dictionaries->isKnown(dictionary, key));
  AIArrayRef missing = nullptr;
  EXPECT_EQ(dictionaries->getArrayEntry(dictionary, key, &missing), kAINoSuchKeyError);
  EXPECT_FALSE(dictionaries->isKnown(dictionary, key)) << "asking creates nothing";

  AIArrayRef made = nullptr;
  arrays->create(&made);
  dictionaries->setArrayEntry(dictionary, key, made);
  // 1 << 20 is 1,048,576 bytes.
  const std::string zip(1 << 20, 'z');
  AIEntryRef binary = entries->fromBinary(zip.data(), zip.size());
  EXPECT_EQ(arrays->appendEntry(made, binary), kAINoError);
  // The value stays reachable through the array after this release, as the lookups below show.
  entries->release(binary);

  AIArrayRef again = nullptr;
  ASSERT_EQ(dictionaries->getArrayEntry(dictionary, key, &again), kAINoError);
  EXPECT_EQ(arrays->count(again), 1);
  AIEntryRef first = nullptr, second = nullptr;
  arrays->getEntry(again, 0, &first);
  arrays->getEntry(made, 0, &second);
  EXPECT_EQ(first->entry->bytes.get(), second->entry->bytes.get());
  EXPECT_EQ(first->entry->bytes.get(), app.documents.current()
                                           ->dictionary->entries["b41x_Typecask"]
                                           ->array->entries[0]
                                           ->bytes.get());
  entries->release(first);
  entries->release(second);
  // Set non-null first, so the test sees that getEntry clears its output when the index is past
  // the end: one entry, so index 1 is out of range.
  AIEntryRef pastTheEnd = reinterpret_cast<AIEntryRef>(1);
  EXPECT_EQ(arrays->getEntry(again, 1, &pastTheEnd), kAIIndexError);
  EXPECT_EQ(pastTheEnd, nullptr);
  // Deleting through made empties again at once: they are one array.
  EXPECT_EQ(arrays->deleteEntry(made, 0), kAINoError);
  EXPECT_EQ(arrays->count(again), 0);
  EXPECT_EQ(arrays->appendEntry(made, nullptr), kSPBadParameterError);

  arrays->release(again);
  arrays->release(made);
  dictionaries->release(dictionary);

  app.documents.closeCurrent();
  // Non-null beforehand, so the test sees getDictionary null its output once no document is open.
  dictionary = reinterpret_cast<AIDictionaryRef>(1);
  EXPECT_EQ(documents->getDictionary(&dictionary), kAINoDocumentError);
  EXPECT_EQ(dictionary, nullptr);
}

// A plug-in of its own that notes the document notifiers, and on "Before Save" writes into the
// dictionary, to show that it hears of the save before the file is written.
std::vector<std::string>* heard = nullptr;

// On interface startup, the recorder subscribes to two save commands and the changed and closed
// notifiers. Each notifier is then recorded as its detail and the current document's file name, or
// "none". On a Before Save it also writes the detail into the document's dictionary, so finding it
// in the saved file shows the notifier came before the write. heard must point to a vector before
// any notifier arrives.
SPErr recorderMain(const char* caller, const char* selector, void* message) {
  const auto* data = static_cast<SPMessageData*>(message);
  if (std::string(caller) == kSPInterfaceCaller &&
      std::string(selector) == kSPInterfaceStartupSelector) {
    const void* table = nullptr;
    data->basic->AcquireSuite(kPlatformNotifierSuite, kPlatformNotifierSuiteVersion, &table);
    const auto* notifiers = static_cast<const PlatformNotifierSuite*>(table);
    for (const char* name :
         {"AI Command Notifier: Before Save", "AI Command Notifier: Before Save As",
          "AI Document Changed Notifier", "AI Document Closed Notifier"})
      notifiers->subscribe(name);
    return kSPNoError;
  }
  // Messages from any other caller are ignored.
  if (std::string(caller) != kCallerAINotifier) return kSPNoError;
  const auto* event = static_cast<SPEventMessage*>(message);
  host::Document* current = host::Host::current().documents.current();
  heard->push_back(std::string(event->detail) + " (" +
                   (current ? current->file.filename().string() : "none") + ")");
  if (std::string(event->detail).find("Before Save") != std::string::npos)
    current->dictionary->entries["heard"] = host::Entry::makeCString(event->detail);
  return kSPNoError;
}

// The second switch 1, and reopening A, send nothing because A is already current. save-as still
// reports C, the name before saving. A Closed notifier names the document that becomes current:
// closing B leaves D, closing D leaves A, and closing A leaves none. A Changed notifier follows
// only while a document remains.
TEST(HostDocumentCommands, SendTheNotifiersAHostSends) {
  const auto folder = freshFolder("commands");
  writeDocument(folder / "A.aidoc", {{{"DejaVuSans", "a"}}});
  writeDocument(folder / "B.aidoc", {});
  std::vector<std::string> events;
  heard = &events;
  host::Host app;
  app.transcript.setEcho(false);
  app.addLinkedModule("recorder", recorderMain);
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  auto run = [&](const std::string& script) {
    std::istringstream in(script);
    host::Script session(app, in, "test", false);
    const bool ran = session.run();
    error = session.error();
    return ran;
  };
  const std::string a = scriptQuoted((folder / "A.aidoc").string());
  ASSERT_TRUE(run("open " + a + "\nopen " + scriptQuoted((folder / "B.aidoc").string()) + "\nnew " +
                  scriptQuoted((folder / "C.aidoc").string()) + "\nswitch 1\nswitch 1\nopen " + a +
                  "\nsave\nswitch 3\nsave-as " + scriptQuoted((folder / "D.aidoc").string()) +
                  "\nswitch 2\nclose\nclose\nclose"))
      << error;
  const std::vector<std::string> expected = {
      "AI Document Changed Notifier (A.aidoc)",
      "AI Document Changed Notifier (B.aidoc)",
      "AI Document Changed Notifier (C.aidoc)",
      "AI Document Changed Notifier (A.aidoc)",
      "AI Command Notifier: Before Save (A.aidoc)",
      "AI Document Changed Notifier (C.aidoc)",
      "AI Command Notifier: Before Save As (C.aidoc)",
      "AI Document Changed Notifier (B.aidoc)",
      "AI Document Closed Notifier (D.aidoc)",
      "AI Document Changed Notifier (D.aidoc)",
      "AI Document Closed Notifier (A.aidoc)",
      "AI Document Changed Notifier (A.aidoc)",
      "AI Document Closed Notifier (none)",
  };
  EXPECT_EQ(events, expected);
  // The dictionary entry written on Before Save reached the file, so the notifier preceded the
  // write.
  EXPECT_NE(readFile(folder / "A.aidoc").find("AI Command Notifier: Before Save"),
            std::string::npos);
  EXPECT_NE(readFile(folder / "D.aidoc").find("Before Save As"), std::string::npos);
  // new does not write a file, and save-as wrote D only.
  EXPECT_FALSE(std::filesystem::exists(folder / "C.aidoc")) << "saved as D only";
  app.quit();
  // Cleared so no later test writes through a pointer to this test's vector.
  heard = nullptr;
}

// The same commands through the whole program. save-as renames document 1 to Copy.aidoc and keeps
// its place. Closing it leaves New.aidoc as number 1 and current. Then each one-line script that
// fails must exit 1 with its message on standard error.
TEST(HostDocumentCommands, ThroughTheProgram) {
  TemporaryHome home;
  const auto folder = home.path() / "docs";
  writeDocument(folder / "Poster.aidoc", {{{"DejaVuSans", "x"}}});
  const auto result = runSession(
      "open " + scriptQuoted((folder / "Poster.aidoc").string()) + "\nnew " +
      scriptQuoted((folder / "New.aidoc").string()) + "\ndocuments\nswitch 1\nsave-as " +
      scriptQuoted((folder / "Copy.aidoc").string()) + "\ndocuments\nclose\ndocuments\n");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::vector<std::string> expected = {
      "documents: 2", "document: 1 Poster.aidoc",       "document: 2 New.aidoc current",
      "documents: 2", "document: 1 Copy.aidoc current", "document: 2 New.aidoc",
      "documents: 1", "document: 1 New.aidoc current"};
  EXPECT_EQ(result.lines(), expected);
  EXPECT_TRUE(std::filesystem::exists(folder / "Copy.aidoc"));

  const std::pair<std::string, std::string> failures[] = {
      {"save", "no document is open"},
      {"close", "no document is open"},
      {"switch 1", "no open document number \"1\" (there are 0)"},
      {"open " + scriptQuoted((folder / "missing.aidoc").string()), "cannot read the document"},
      {"option fonts " + scriptQuoted((folder / "Poster.aidoc").string()),
       "is not a font catalogue"},
      {"answer maybe", "expected ok or cancel"},
  };
  for (const auto& [script, message] : failures) {
    SCOPED_TRACE(script);
    const auto failed = runSession(script + "\n");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.errorOutput.find(message), std::string::npos) << failed.errorOutput;
  }
}

}  // namespace
