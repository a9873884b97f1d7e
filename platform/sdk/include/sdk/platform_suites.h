// Suites through which the kit reaches the host application and the desktop it runs on.
// Shape of each: a name-and-version constant and one table of function pointers.
// All functions run on the host's main thread unless their comment says otherwise.
// A text returned as `const char*` is owned by the host and valid until the next call
// into the same suite on that thread; copy it to keep it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "sdk/sp_basic.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- The host application --------------------------------------------------------------
#define kPlatformAppSuite "Platform App Suite"
#define kPlatformAppSuiteVersion 1

enum { kModifierShift = 1, kModifierAlt = 2, kModifierCtrl = 4 };

typedef struct PlatformAppSuite {
  int32_t (*versionMajor)(void);
  int32_t (*bitness)(void);
  // Modal information alert with one OK button; returns when the user closes it.
  void (*alert)(const char* text);
  // Shift 1, Alt 2, Ctrl 4, as held at the moment of the call.
  uint32_t (*modifierKeys)(void);
  // Hands an address to the system browser.
  void (*openURL)(const char* url);
  // A host folder by code (1060: the host's per-user temporary folder), with a trailing
  // separator; empty text for an unknown code.
  const char* (*folderPath)(int32_t code);
  // Host preferences by section and key. A getter returns kSPNoError and stores the value,
  // or an error leaving *value untouched (absent key, or a key of another type).
  SPErr (*getIntegerPref)(const char* section, const char* key, int32_t* value);
  SPErr (*getRealPref)(const char* section, const char* key, double* value);
  SPErr (*getBooleanPref)(const char* section, const char* key, uint8_t* value);
  // Returns null when the key is absent or holds another type.
  const char* (*getStringPref)(const char* section, const char* key);
  // Setters store the value across start-ups (the host writes its preferences file).
  SPErr (*setIntegerPref)(const char* section, const char* key, int32_t value);
  SPErr (*setRealPref)(const char* section, const char* key, double value);
  SPErr (*setBooleanPref)(const char* section, const char* key, uint8_t value);
  SPErr (*setStringPref)(const char* section, const char* key, const char* value);
} PlatformAppSuite;

// ---- The plug-in as the host knows it --------------------------------------------------
#define kPlatformPluginSuite "Platform Plugin Suite"
#define kPlatformPluginSuiteVersion 1

typedef struct PlatformPluginSuite {
  // Names the calling plug-in (the module whose message is being handled); the host shows the
  // name where it lists plug-ins. The host copies the text; a later call replaces the name.
  void (*setName)(const char* name);
} PlatformPluginSuite;

// ---- The host clock, timers and the main-thread queue ----------------------------------
#define kPlatformClockSuite "Platform Clock Suite"
#define kPlatformClockSuiteVersion 1

typedef struct PlatformClockSuite {
  // Seconds on the host clock (virtual in scripts).
  double (*now)(void);
  // Today's calendar date as the host sees it.
  void (*today)(int32_t* year, int32_t* month, int32_t* day);
  // Sends "AI Timer"/"Go" with the returned handle after `delay` seconds, then every `period`
  // seconds when `period` > 0. Returns 0 on failure.
  uint64_t (*schedule)(double delay, double period);
  void (*cancel)(uint64_t timer);
  // Announces work that runs off the main thread. `completeAsync` may be called from any
  // thread, once per token; the host then sends "Main Thread"/"Run" with the token.
  uint64_t (*beginAsync)(void);
  void (*completeAsync)(uint64_t token);
} PlatformClockSuite;

// ---- Menus ------------------------------------------------------------------------------
#define kPlatformMenuSuite "Platform Menu Suite"
#define kPlatformMenuSuiteVersion 1

typedef struct PlatformMenuSuite {
  int32_t (*groupCount)(void);
  // The group at an index from 0, or 0 past the end.
  uint64_t (*groupAt)(int32_t index);
  const char* (*groupName)(uint64_t group);
  // A built-in host group by framework code (10 About, 270 Preferences, 600 Type Utilities,
  // 790 Tool Palettes); 0 for an unknown code.
  uint64_t (*builtinGroup)(int32_t code);
  // A new group shown as the submenu of a new entry of the same name in `parent`.
  uint64_t (*createGroup)(uint64_t parent, const char* name, int32_t options);
  void (*destroyGroup)(uint64_t group);
  // Choosing the item sends "AI Menu"/"Go" with its handle.
  uint64_t (*createItem)(uint64_t group, const char* text);
  void (*destroyItem)(uint64_t item);
  void (*setItemEnabled)(uint64_t item, uint8_t enabled);
  void (*setItemChecked)(uint64_t item, uint8_t checked);
} PlatformMenuSuite;

// ---- Notifiers --------------------------------------------------------------------------
#define kPlatformNotifierSuite "Platform Notifier Suite"
#define kPlatformNotifierSuiteVersion 1

typedef struct PlatformNotifierSuite {
  // From now on the host sends "AI Notifier"/"Notify" with the returned handle and the name
  // whenever the notifier fires. Returns 0 for an unknown name.
  uint64_t (*subscribe)(const char* notifierName);
  void (*unsubscribe)(uint64_t subscription);
} PlatformNotifierSuite;

// ---- The desktop: windows and the widgets in them ---------------------------------------
#define kPlatformDesktopSuite "Platform Desktop Suite"
#define kPlatformDesktopSuiteVersion 1

// Window kinds: "floating" (modeless dialog), "modal", "panel".
// Widget kinds name the control ("button", "label", "textview", "textfield", "checkbox", ...).
// Windows and widgets carry named properties. Texts: "title", "text", "tooltip", "images"
// (an image-id set), ...; numbers: "x", "y", "width", "height", "enabled", "visible",
// "checked", "style", "imageNumber", ...; bytes: "image", the PNG picture the widget shows
// (a panel: its icon).
// User actions reach the plug-in as "Desktop"/"Event" with the object's handle and the
// event's name ("click", "doubleclick", "changed", "changing", "resize", "flyout", "closed").
typedef struct PlatformDesktopSuite {
  uint64_t (*createWindow)(const char* kind, const char* title, double width, double height);
  // A widget not yet in any window.
  uint64_t (*createWidget)(const char* kind);
  // Puts a widget into a window, after the widgets already there.
  void (*addWidget)(uint64_t window, uint64_t widget);
  // Removes a window with its widgets, or one widget.
  void (*destroy)(uint64_t object);
  void (*setText)(uint64_t object, const char* key, const char* value);
  // Empty text for an unset key or an unknown object.
  const char* (*text)(uint64_t object, const char* key);
  void (*setNumber)(uint64_t object, const char* key, double value);
  // 0 for an unset key or an unknown object.
  double (*number)(uint64_t object, const char* key);
  // Binary properties (images): the host copies the bytes.
  void (*setBytes)(uint64_t object, const char* key, const void* data, size_t size);
  // Shows a modal window and returns when `endModal` closes it, with the given result.
  int32_t (*runModal)(uint64_t window);
  void (*endModal)(uint64_t window, int32_t result);
  // Gives the keyboard focus back to the host's document window.
  void (*returnFocusToHost)(void);
  // The look of the host's interface, fixed while plug-ins run: 1 for the dark interface,
  // 0 for the light one; the scale factor of the screen, 1, 1.5, 2, 3 or 4.
  int32_t (*darkInterface)(void);
  double (*scaleFactor)(void);
} PlatformDesktopSuite;

#ifdef __cplusplus
}
#endif
