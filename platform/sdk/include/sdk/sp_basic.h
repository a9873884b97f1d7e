// The basic suite and the messages a host sends to a plug-in's entry point.
// Everything here is called on the host's main thread unless a function says otherwise.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t SPErr;

#define SP_FOURCC(a, b, c, d) \
  ((SPErr)(((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d)))

enum {
  kSPNoError = 0,
  kSPSuiteNotFoundError = SP_FOURCC('S', '!', 'F', 'd'),
  kSPBadParameterError = SP_FOURCC('P', 'a', 'r', 'm'),
  kSPUnimplementedError = SP_FOURCC('!', 'I', 'M', 'P'),
  kSPCantAcquireError = SP_FOURCC('!', 'A', 'c', 'q'),
  // A plug-in's handler ended with an error it did not handle.
  kSPUnhandledError = SP_FOURCC('!', 'U', 'n', 'h')
};

typedef struct SPBasicSuite {
  // Fills *suite with the host's table for `name` at exactly `version`.
  // Returns kSPNoError, or kSPSuiteNotFoundError leaving *suite untouched.
  // The table is owned by the host and stays valid until the plug-in is unloaded.
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  // Ends one acquisition. Returns kSPNoError, or kSPSuiteNotFoundError for an unknown suite.
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
} SPBasicSuite;

// Callers and selectors of the entry point.
#define kSPInterfaceCaller "SP Interface"
#define kSPInterfaceStartupSelector "Startup"
#define kSPInterfaceShutdownSelector "Shutdown"
#define kCallerAINotifier "AI Notifier"
#define kSelectorAINotify "Notify"
#define kCallerAIMenu "AI Menu"
#define kSelectorAIGoMenuItem "Go"
#define kSelectorAIUpdateMenuItem "AI Update"
#define kCallerAITimer "AI Timer"
#define kSelectorAIGoTimer "Go"
#define kCallerDesktop "Desktop"
#define kSelectorDesktopEvent "Event"
#define kCallerMainThread "Main Thread"
#define kSelectorMainThreadRun "Run"

#define kAIApplicationStartedNotifier "AI Application Started Notifier"
#define kAIApplicationShutdownNotifier "AI Application Shutdown Notifier"

// Every message begins with this record.
typedef struct SPMessageData {
  SPBasicSuite* basic;  // valid for the duration of the call
} SPMessageData;

// The one message shape for events: which host object it concerns and a detail text
// (the notifier's name, the widget event's name), both valid for the duration of the call.
typedef struct SPEventMessage {
  SPMessageData d;
  uint64_t handle;
  const char* detail;
} SPEventMessage;

// The exported entry point. `message` points to an SPMessageData or an SPEventMessage.
typedef SPErr (*SPPluginMainProc)(const char* caller, const char* selector, void* message);

// A module exports exactly two symbols: its property list (a text of "key: value" lines, of
// which "entry" names the entry point) and the entry point itself.
#define kSPPropertyListSymbol "PluginPropertyList"

#ifdef __cplusplus
}
#endif
