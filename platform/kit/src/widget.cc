/*
 * Desktop windows and widgets as objects holding a host handle, over the host's desktop suite.
 * DesktopObject keeps the handle in a shared_ptr, so every object sharing it sees destroyObject's
 * zeroing. Its property setters do nothing, and its getters return empty text or 0, when the
 * object is empty or the suite is absent. Widget and Window create their host object when
 * constructed, and event callbacks are registered with the current plug-in's dispatcher.
 */
#include "hdi/core/widget.h"

#include "hdi/core/plugin.h"
#include "host_proxy.h"

namespace hdi::core {
namespace {

const PlatformDesktopSuite* desktop() {
  return internal::host().desktop;
}

}  // namespace

DesktopObject::DesktopObject(uint64_t handle)
    : id_(handle ? std::make_shared<uint64_t>(handle) : nullptr) {}

void DesktopObject::setString(const char* key, const std::string& value) const {
  if (!isEmpty() && desktop()) desktop()->setText(handle(), key, value.c_str());
}

std::string DesktopObject::string(const char* key) const {
  if (isEmpty() || !desktop()) return {};
  // The host's text is copied into the std::string because it stays valid only until the next call
  // into the suite.
  return desktop()->text(handle(), key);
}

void DesktopObject::setNumber(const char* key, double value) const {
  if (!isEmpty() && desktop()) desktop()->setNumber(handle(), key, value);
}

double DesktopObject::number(const char* key) const {
  return isEmpty() || !desktop() ? 0.0 : desktop()->number(handle(), key);
}

void DesktopObject::setBytes(const char* key, const void* data, std::size_t size) const {
  if (!isEmpty() && desktop()) desktop()->setBytes(handle(), key, data, size);
}

void DesktopObject::setEventCallback(const char* event, const Callback& callback) const {
  Plugin* plugin = Plugin::current();
  if (isEmpty() || !plugin || !plugin->dispatcher()) return;
  plugin->dispatcher()->addWidgetHandler(handle(), event, callback.cloned());
}

void DesktopObject::destroyObject() {
  if (isEmpty()) return;
  const uint64_t object = handle();
  if (desktop()) desktop()->destroy(object);
  // Handlers are dropped as well, so no event reaches a callback for the destroyed handle.
  if (Plugin* plugin = Plugin::current(); plugin && plugin->dispatcher())
    plugin->dispatcher()->removeWidgetHandlers(object);
  *id_ = 0;
}

Widget::Widget(const char* kind, const Rect& frame)
    : DesktopObject(desktop() ? desktop()->createWidget(kind) : 0) {
  setFrame(frame);
  setEnabled(true);
  setVisible(true);
}

Rect Widget::frame() const {
  // The frame is four number properties, and an unset key reads as 0.
  return Rect{{number("x"), number("y")}, {number("width"), number("height")}};
}

void Widget::setFrame(const Rect& frame) {
  setOrigin(frame.origin);
  setSize(frame.size);
}

void Widget::setOrigin(const Point& origin) {
  setNumber("x", origin.x);
  setNumber("y", origin.y);
}

void Widget::setSize(const Size& size) {
  setNumber("width", size.width);
  setNumber("height", size.height);
}

void Widget::returnFocusToHost() {
  if (desktop()) desktop()->returnFocusToHost();
}

Window::Window(const char* kind, const std::string& title, const Size& size)
    : DesktopObject(
          desktop() ? desktop()->createWindow(kind, title.c_str(), size.width, size.height) : 0) {}

bool Window::addWidget(const Widget& widget) {
  // Returns false without calling the host when either side is empty.
  if (isEmpty() || widget.isEmpty() || !desktop()) return false;
  desktop()->addWidget(handle(), widget.handle());
  return true;
}

Rect Window::frame() const {
  return Rect{{number("x"), number("y")}, {number("width"), number("height")}};
}

void Window::setSize(const Size& size) {
  setNumber("width", size.width);
  setNumber("height", size.height);
}

}  // namespace hdi::core
