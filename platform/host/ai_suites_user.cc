// "AI User Suite" 21: the host's progress display and its own alerts, reported to the
// transcript as a person would see them.
#include "ai_objects.h"
#include "document_suites.h"
#include "host.h"
#include "sdk/ai_user_suite.h"

namespace host {
namespace {

// A null string reads as empty.
std::string textOf(AIUnicodeStringRef text) {
  return text ? text->text : std::string();
}

// New text starts a fresh display: the counts go back to 0 of 0 and the text goes to the
// transcript. updates is not reset.
void setProgressText(AIUnicodeStringRef text) {
  auto& progress = Host::current().dialogs.progress;
  progress.shown = true;
  progress.text = textOf(text);
  progress.current = progress.maximum = 0;
  Host::current().transcript.line("progress", progress.text);
}

// Only the counts change; nothing goes to the transcript, and the result is always true.
AIBoolean updateProgress(int32_t current, int32_t maximum) {
  auto& progress = Host::current().dialogs.progress;
  progress.shown = true;
  progress.current = current;
  progress.maximum = maximum;
  ++progress.updates;
  return true;
}

void closeProgress() {
  Host::current().dialogs.progress.shown = false;
}

void messageAlert(AIUnicodeStringRef text) {
  Host::current().transcript.line("host-alert", textOf(text));
}

void warningAlert(AIUnicodeStringRef text, const char*) {
  Host::current().transcript.line("warning", textOf(text));
}

// A queued scripted answer is used once and then cleared. Without one, the default button answers.
// The transcript records which button was taken.
AIBoolean okCancelAlert(AIUnicodeStringRef text, AIBoolean okIsDefault, const char*) {
  auto& answer = Host::current().dialogs.nextAnswer;
  const bool ok = answer.value_or(okIsDefault != 0);
  answer.reset();
  Host::current().transcript.line("question", textOf(text) + (ok ? " -> OK" : " -> Cancel"));
  return ok;
}

const AIUserSuite userSuite = {setProgressText, updateProgress, closeProgress,
                               messageAlert,    warningAlert,   okCancelAlert};

}  // namespace

void registerUserSuite(SuiteRegistry& registry) {
  registry.add(kAIUserSuite, kAIUserSuiteVersion, &userSuite);
}

}  // namespace host
