/*
 * Wraps handles from the host's document suite for the application, its current document, and
 * pieces of art. Each call fetches the suite afresh and returns 0, false or an empty value when
 * there is no suite or no handle.
 */
#include "hdi/core/document.h"

#include "hdi/core/host_app.h"
#include "hdi/core/text_range.h"
#include "host_proxy.h"

namespace hdi::core {
namespace {

const PlatformDocumentSuite* documents() {
  return internal::host().document;
}

}  // namespace

int HostApp::documentCount() const {
  return documents() ? documents()->documentCount() : 0;
}

CurrentDocument HostApp::currentDocument() const {
  return CurrentDocument(documents() ? documents()->currentDocument() : 0);
}

// Counts first, then fetches each index; a negative count reserves nothing, and zero handles are
// skipped, so the result can be shorter than the count.
std::vector<Art> CurrentDocument::artOfTypes(int kinds) const {
  std::vector<Art> art;
  if (isEmpty() || !documents()) return art;
  const int32_t count = documents()->artCount(handle_, kinds);
  art.reserve(size_t(count > 0 ? count : 0));
  for (int32_t i = 0; i < count; ++i)
    if (const uint64_t handle = documents()->artAt(handle_, kinds, i)) art.emplace_back(handle);
  return art;
}

bool CurrentDocument::isOpen() const {
  return !isEmpty() && documents() && documents()->isOpen(handle_);
}

bool CurrentDocument::modified() const {
  return !isEmpty() && documents() && documents()->isModified(handle_);
}

void CurrentDocument::setModified(bool modified) const {
  if (!isEmpty() && documents()) documents()->setModified(handle_, modified);
}

TextRange Art::textRange() const {
  // An empty art handle, or a missing suite, gives TextRange(0).
  return TextRange(isEmpty() || !documents() ? 0 : documents()->artTextRange(handle_));
}

}  // namespace hdi::core
