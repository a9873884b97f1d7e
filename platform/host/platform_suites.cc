// The platform suites over the current Host.
#include "sdk/platform_suites.h"

#include <string>
#include <string_view>

#include "host.h"

namespace host {
namespace {

// Every suite function looks up the current host at call time rather than holding one.
Host& h() {
  return Host::current();
}

// Texts handed out stay valid until the next call into the same suite.
const char* keep(std::string& slot, std::string value) {
  slot = std::move(value);
  return slot.c_str();
}

// ---- App ----
std::string appText;

int32_t versionMajor() {
  return h().versionMajor;
}
int32_t bitness() {
  // Always reported as 64, whatever the build.
  return 64;
}
void alert(const char* text) {
  // A null text still writes an alert line, with empty text.
  h().transcript.line("alert", text ? text : "");
}
uint32_t modifierKeys() {
  return h().modifiers;
}
void openURL(const char* url) {
  h().openURL(url ? url : "");
}
const char* folderPath(int32_t code) {
  // The path shares appText with getStringPref, so either call replaces the text the other handed
  // out.
  return keep(appText, h().hostFolder(code));
}

template <typename T, typename Out>
SPErr getPref(const char* section, const char* key, Out* out) {
  // Null arguments give a bad-parameter error, a missing key gives cant-acquire, and a value of
  // another type gives bad-parameter. For example, an integer 2 read as a real gives 2.0, but read
  // as a boolean it is refused.
  if (!section || !key || !out) return kSPBadParameterError;
  const auto value = h().prefs.get(section, key);
  if (!value) return kSPCantAcquireError;
  if (const T* typed = std::get_if<T>(&*value)) {
    *out = Out(*typed);
    return kSPNoError;
  }
  // A real key may be written without a point.
  if constexpr (std::is_same_v<T, double>)
    if (const int32_t* integer = std::get_if<int32_t>(&*value)) {
      *out = Out(*integer);
      return kSPNoError;
    }
  return kSPBadParameterError;
}

SPErr getIntegerPref(const char* s, const char* k, int32_t* v) {
  return getPref<int32_t>(s, k, v);
}
SPErr getRealPref(const char* s, const char* k, double* v) {
  return getPref<double>(s, k, v);
}
SPErr getBooleanPref(const char* s, const char* k, uint8_t* v) {
  return getPref<bool>(s, k, v);
}

const char* getStringPref(const char* section, const char* key) {
  // Unlike the typed getters, this one reports a missing key, a non-text value and a null argument
  // alike, as null.
  if (!section || !key) return nullptr;
  const auto value = h().prefs.get(section, key);
  const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text ? keep(appText, *text) : nullptr;
}

SPErr setPref(const char* section, const char* key, const HostPrefs::Value& value) {
  if (!section || !key) return kSPBadParameterError;
  // A false from HostPrefs::set, meaning the file was not written, becomes cant-acquire.
  return h().prefs.set(section, key, value) ? kSPNoError : kSPCantAcquireError;
}

SPErr setIntegerPref(const char* s, const char* k, int32_t v) {
  return setPref(s, k, v);
}
SPErr setRealPref(const char* s, const char* k, double v) {
  return setPref(s, k, v);
}
SPErr setBooleanPref(const char* s, const char* k, uint8_t v) {
  // Any nonzero byte is stored as true.
  return setPref(s, k, v != 0);
}
SPErr setStringPref(const char* s, const char* k, const char* v) {
  // A null text is stored as an empty text.
  return setPref(s, k, std::string(v ? v : ""));
}

// Aggregate initialisation is positional, so this order must match the field order of
// PlatformAppSuite.
const PlatformAppSuite appSuite = {
    versionMajor,   bitness,        alert,          modifierKeys,   openURL,
    folderPath,     getIntegerPref, getRealPref,    getBooleanPref, getStringPref,
    setIntegerPref, setRealPref,    setBooleanPref, setStringPref,
};

// ---- Plug-in ----
void setPluginName(const char* name) {
  // The name goes to the module whose call into the host is in progress.
  h().nameModule(h().currentModule(), name ? name : "");
}

const PlatformPluginSuite pluginSuite = {setPluginName};

// ---- Clock ----
double now() {
  return h().clock.now();
}
void today(int32_t* year, int32_t* month, int32_t* day) {
  const CalendarDate date = h().clock.today();
  // Each out-pointer may be null, and that part is then skipped.
  if (year) *year = date.year;
  if (month) *month = date.month;
  if (day) *day = date.day;
}
uint64_t schedule(double delay, double period) {
  // The timer is tied to the calling module.
  return h().clock.schedule(delay, period, h().currentModule());
}
void cancel(uint64_t timer) {
  h().clock.cancel(timer);
}
uint64_t beginAsync() {
  // As with timers, the request is tied to the calling module.
  return h().async.begin(h().currentModule());
}
void completeAsync(uint64_t token) {
  h().async.complete(token);
}

const PlatformClockSuite clockSuite = {now, today, schedule, cancel, beginAsync, completeAsync};

// ---- Menus ----
std::string menuText;

int32_t groupCount() {
  return h().menus.groupCount();
}
uint64_t groupAt(int32_t index) {
  return h().menus.groupAt(index);
}
const char* groupName(uint64_t group) {
  const auto* g = h().menus.group(group);
  // An unknown group gives an empty name, never null.
  return keep(menuText, g ? g->name : std::string());
}
uint64_t builtinGroup(int32_t code) {
  return h().menus.builtinGroup(code);
}
uint64_t createGroup(uint64_t parent, const char* name, int32_t) {
  // The third argument is ignored; the owner is the calling module, so Menus::destroyOwner removes
  // the group when that module goes.
  return h().menus.createGroup(parent, name ? name : "", h().currentModule());
}
void destroyGroup(uint64_t group) {
  h().menus.destroyGroup(group);
}
uint64_t createItem(uint64_t group, const char* text) {
  return h().menus.createItem(group, text ? text : "", h().currentModule());
}
void destroyItem(uint64_t item) {
  h().menus.destroyItem(item);
}
void setItemEnabled(uint64_t item, uint8_t enabled) {
  h().menus.setEnabled(item, enabled != 0);
}
void setItemChecked(uint64_t item, uint8_t checked) {
  h().menus.setChecked(item, checked != 0);
}

const PlatformMenuSuite menuSuite = {groupCount,     groupAt,       groupName,  builtinGroup,
                                     createGroup,    destroyGroup,  createItem, destroyItem,
                                     setItemEnabled, setItemChecked};

// ---- Notifiers ----
uint64_t subscribe(const char* name) {
  return h().subscribe(name ? name : "");
}
void unsubscribe(uint64_t subscription) {
  h().unsubscribe(subscription);
}

const PlatformNotifierSuite notifierSuite = {subscribe, unsubscribe};

// ---- Desktop ----
std::string desktopText;

uint64_t createWindow(const char* kind, const char* title, double width, double height) {
  // Null kind or title become empty texts, and the window belongs to the calling module.
  return h().desktop.createWindow(kind ? kind : "", title ? title : "", width, height,
                                  h().currentModule());
}
uint64_t createWidget(const char* kind) {
  return h().desktop.createWidget(kind ? kind : "", h().currentModule());
}
void addWidget(uint64_t window, uint64_t widget) {
  h().desktop.addWidget(window, widget);
}
void destroy(uint64_t object) {
  h().desktop.destroy(object);
}
void setText(uint64_t object, const char* key, const char* value) {
  if (key) h().desktop.setText(object, key, value ? value : "");
}
const char* text(uint64_t object, const char* key) {
  const auto* o = h().desktop.find(object);
  // An unknown object or a null key gives an empty text.
  return keep(desktopText, o && key ? o->text(key) : std::string());
}
void setNumber(uint64_t object, const char* key, double value) {
  if (key) h().desktop.setNumber(object, key, value);
}
double number(uint64_t object, const char* key) {
  const auto* o = h().desktop.find(object);
  // An unknown object or a null key reads as 0.
  if (!o || !key) return 0.0;
  // Only one widget has the keyboard focus at a time.
  if (std::string_view(key) == "focused") return h().desktop.focusedWidget() == object;
  return o->number(key);
}
void setBytes(uint64_t object, const char* key, const void* data, size_t size) {
  // Null data is accepted only with size 0, which stores empty bytes; null data with a nonzero
  // size is ignored.
  if (key && (data || !size))
    h().desktop.setBytes(object, key, std::string(static_cast<const char*>(data), size));
}
int32_t runModal(uint64_t window) {
  return h().runModal(window);
}
void endModal(uint64_t window, int32_t result) {
  h().desktop.endModal(window, result);
}
void returnFocusToHost() {
  h().desktop.returnFocusToHost();
}
int32_t darkInterface() {
  // Reported as 1 or 0.
  return h().darkInterface ? 1 : 0;
}
double scaleFactor() {
  return h().scaleFactor;
}

const PlatformDesktopSuite desktopSuite = {
    createWindow, createWidget, addWidget, destroy,  setText,           text,          setNumber,
    number,       setBytes,     runModal,  endModal, returnFocusToHost, darkInterface, scaleFactor,
};

}  // namespace

// The suite tables are file-scope constants, so the pointers handed to the registry stay valid for
// the whole run.
void registerPlatformSuites(SuiteRegistry& registry) {
  registry.add(kPlatformAppSuite, kPlatformAppSuiteVersion, &appSuite);
  registry.add(kPlatformPluginSuite, kPlatformPluginSuiteVersion, &pluginSuite);
  registry.add(kPlatformClockSuite, kPlatformClockSuiteVersion, &clockSuite);
  registry.add(kPlatformMenuSuite, kPlatformMenuSuiteVersion, &menuSuite);
  registry.add(kPlatformNotifierSuite, kPlatformNotifierSuiteVersion, &notifierSuite);
  registry.add(kPlatformDesktopSuite, kPlatformDesktopSuiteVersion, &desktopSuite);
}

}  // namespace host
