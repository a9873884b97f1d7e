// The host's document commands: open, new, switch, close, save and save-as, with the notifiers a
// host sends around them; the list of open documents; the answer to the next question alert.
#include <cstdlib>
#include <filesystem>

#include "command_args.h"
#include "script.h"

namespace host {
namespace {

// Names passed to host.notify: the changed one follows each change of the current document, and
// the closed one follows each close.
constexpr char kDocumentChanged[] = "AI Document Changed Notifier";
constexpr char kDocumentClosed[] = "AI Document Closed Notifier";
constexpr char kBeforeSave[] = "AI Command Notifier: Before Save";
constexpr char kBeforeSaveAs[] = "AI Command Notifier: Before Save As";

// Makes the script's path absolute and lexically normal, so "work/../b.ai" and "b.ai" typed from
// the same directory both match in findFile; an error from absolute is ignored.
std::filesystem::path fileOf(const std::string& text) {
  std::error_code ignored;
  return std::filesystem::absolute(text, ignored).lexically_normal();
}

// Returns null with the error set when no document is open, so callers only need to check the
// pointer.
Document* currentOrError(Host& host, std::string& error) {
  Document* document = host.documents.current();
  if (!document) error = "no document is open";
  return document;
}

bool open(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 1, "open FILE", error)) return false;
  const auto file = fileOf(args[0]);
  if (Document* already = host.documents.findFile(file)) {
    // The focus goes first, also when nothing else changes, so that an edit in the panel ends
    // while its document is still the current one.
    host.desktop.takeFocus();
    // Opening the document that is already current sends no notifier, but the focus has still been
    // taken.
    if (already == host.documents.current()) return true;
    // findFile gives a pointer, so the open documents are searched for its index to make it
    // current.
    for (int i = 0; i < host.documents.count(); ++i)
      if (host.documents.at(i) == already) host.documents.makeCurrent(i);
    host.notify(kDocumentChanged);
    return true;
  }
  Document document;
  // A failed read leaves the open documents, the focus and the notifiers untouched.
  if (!readDocument(file, document, error)) return false;
  host.desktop.takeFocus();
  host.documents.add(std::move(document));
  host.notify(kDocumentChanged);
  return true;
}

bool newDocument(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 1, "new FILE", error)) return false;
  const auto file = fileOf(args[0]);
  // A new document may not share a file with an open one, unlike open, which switches to it.
  if (host.documents.findFile(file)) {
    error = "a document of the file " + file.string() + " is open already";
    return false;
  }
  Document document;
  document.file = file;
  host.desktop.takeFocus();
  host.documents.add(std::move(document));
  host.notify(kDocumentChanged);
  return true;
}

bool switchTo(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 1, "switch N", error)) return false;
  char* end = nullptr;
  const long number = std::strtol(args[0].c_str(), &end, 10);
  // Rejects empty text, trailing characters and numbers outside 1..count: "2x" leaves end at "x",
  // "0" is below 1, and with no document open every number fails.
  if (args[0].empty() || *end || number < 1 || number > host.documents.count()) {
    error = "no open document number \"" + args[0] + "\" (there are " +
            std::to_string(host.documents.count()) + ")";
    return false;
  }
  host.desktop.takeFocus();
  // The script counts from 1 and the list from 0, so "switch 1" is index 0; switching to the
  // current one sends no notifier.
  if (int(number) - 1 == host.documents.currentIndex()) return true;
  host.documents.makeCurrent(int(number) - 1);
  host.notify(kDocumentChanged);
  return true;
}

bool close(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 0, "close", error) || !currentOrError(host, error)) return false;
  host.desktop.takeFocus();
  host.documents.closeCurrent();
  host.notify(kDocumentClosed);
  // Changed is sent only when some document is left to be current.
  if (host.documents.count() > 0) host.notify(kDocumentChanged);
  return true;
}

// Plug-ins hear of the save first, so what they change is saved with the document.
bool saveTo(Host& host, const std::filesystem::path* newFile, std::string& error) {
  Document* document = currentOrError(host, error);
  if (!document) return false;
  // The pointer is not used after the notifier; the document is looked up again by its id, so a
  // close during the notifier gives an error.
  const uint64_t id = document->id;
  host.notify(newFile ? kBeforeSaveAs : kBeforeSave);
  document = host.documents.find(id);
  if (!document) {
    error = "the document was closed while it was being saved";
    return false;
  }
  const auto file = newFile ? *newFile : document->file;
  if (!writeDocument(*document, file, error)) return false;
  // The file and modified flag change only after a successful write; save-as makes the new file
  // the document's own.
  document->file = file;
  document->modified = false;
  return true;
}

bool save(Host& host, Script&, const Args& args, std::string& error) {
  return needs(args, 0, "save", error) && saveTo(host, nullptr, error);
}

bool saveAs(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 1, "save-as FILE", error)) return false;
  const auto file = fileOf(args[0]);
  return saveTo(host, &file, error);
}

bool list(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 0, "documents", error)) return false;
  // Writes a count line and then one line per document, e.g. "2 b.ai current modified", numbered
  // from 1 as switch expects.
  host.transcript.line("documents", std::to_string(host.documents.count()));
  for (int i = 0; i < host.documents.count(); ++i) {
    const Document& document = *host.documents.at(i);
    host.transcript.line("document", std::to_string(i + 1) + " " +
                                         document.file.filename().string() +
                                         (i == host.documents.currentIndex() ? " current" : "") +
                                         (document.modified ? " modified" : ""));
  }
  return true;
}

bool answer(Host& host, Script&, const Args& args, std::string& error) {
  if (!needs(args, 1, "answer ok|cancel", error)) return false;
  if (args[0] != "ok" && args[0] != "cancel") {
    error = "expected ok or cancel, not \"" + args[0] + "\"";
    return false;
  }
  // Stored for the next question alert: true for ok, false for cancel.
  host.dialogs.nextAnswer = args[0] == "ok";
  return true;
}

}  // namespace

void registerDocumentCommands(CommandTable& table) {
  table.add("open", "open FILE", open);
  table.add("new", "new FILE", newDocument);
  table.add("switch", "switch N", switchTo);
  table.add("close", "close", close);
  table.add("save", "save", save);
  table.add("save-as", "save-as FILE", saveAs);
  table.add("documents", "documents", list);
  table.add("answer", "answer ok|cancel", answer);
}

}  // namespace host
