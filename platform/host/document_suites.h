// Registration of the suites behind documents, text, fonts, strings, paths and the host's own
// alerts, one function per file (ai_suites_*.cc).
#pragma once

#include "suite_registry.h"

namespace host {

void registerDictionarySuites(SuiteRegistry& registry);  // document, dictionary, array, entry
void registerStringSuites(SuiteRegistry& registry);      // Unicode string, file path
void registerFontSuites(SuiteRegistry& registry);        // font, text engine, platform document
void registerUserSuite(SuiteRegistry& registry);

}  // namespace host
