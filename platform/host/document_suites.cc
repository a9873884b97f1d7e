/*
 * Registers the dictionary, string, font and user suites into the given registry, in that order.
 */
#include "document_suites.h"

#include "host.h"

namespace host {

void registerDocumentSuites(SuiteRegistry& registry) {
  registerDictionarySuites(registry);
  registerStringSuites(registry);
  registerFontSuites(registry);
  registerUserSuite(registry);
}

}  // namespace host
