// Host documents are files a person may hand over or edit. Whatever one holds, loading must
// not crash, and a document the host saves must load again to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "documents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::Document document;
  std::string error;
  if (!host::parseDocument(std::string(reinterpret_cast<const char*>(data), size), document, error))
    return 0;
  const std::string saved = host::documentText(document);
  host::Document again;
  if (!host::parseDocument(saved, again, error) || host::documentText(again) != saved)
    __builtin_trap();
  return 0;
}
