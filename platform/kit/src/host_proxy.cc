/*
 * Holds the process's single HostProxy, filling it from the host's basic suite at start-up and
 * emptying it at shut-down. Each suite is acquired by name and version, and a table is stored only
 * if acquisition succeeds and every function slot in it is non-null; otherwise its member keeps
 * its earlier value, null on the first start-up. Release runs in the reverse order of acquisition,
 * asks the host to release only suites that are held, and nulls each member.
 */
#include "host_proxy.h"

namespace hdi::core::internal {
namespace {

HostProxy proxy;

// A table is usable only when every slot is filled.
template <typename Table>
bool isWhole(const Table* table) {
  if (!table) return false;
  // Reads the suite struct as an array of pointers with sizeof(Table)/sizeof(void*) slots; a
  // 96-byte table on a 64-bit build gives 12 slots. This holds only for structs made of pointers
  // alone.
  const auto* slots = reinterpret_cast<void* const*>(table);
  for (size_t i = 0; i < sizeof(Table) / sizeof(void*); ++i)
    if (!slots[i]) return false;
  return true;
}

template <typename Table>
void acquire(SPBasicSuite* basic, const char* name, int32_t version, const Table*& out) {
  const void* table = nullptr;
  // Only a table that was acquired and is whole gets stored; on any failure `out` is left
  // unchanged.
  if (basic->AcquireSuite(name, version, &table) == kSPNoError &&
      isWhole(static_cast<const Table*>(table)))
    out = static_cast<const Table*>(table);
}

template <typename Table>
void release(SPBasicSuite* basic, const char* name, int32_t version, const Table*& held) {
  // A suite that is not held is not released, and `held` is nulled either way so host() callers
  // see it gone.
  if (held) basic->ReleaseSuite(name, version);
  held = nullptr;
}

}  // namespace

const HostProxy& host() {
  return proxy;
}

void acquireHostSuites(SPBasicSuite* basic) {
  if (!basic) return;
  acquire(basic, kPlatformAppSuite, kPlatformAppSuiteVersion, proxy.app);
  acquire(basic, kPlatformPluginSuite, kPlatformPluginSuiteVersion, proxy.plugin);
  acquire(basic, kPlatformClockSuite, kPlatformClockSuiteVersion, proxy.clock);
  acquire(basic, kPlatformMenuSuite, kPlatformMenuSuiteVersion, proxy.menu);
  acquire(basic, kPlatformNotifierSuite, kPlatformNotifierSuiteVersion, proxy.notifier);
  acquire(basic, kPlatformDesktopSuite, kPlatformDesktopSuiteVersion, proxy.desktop);
  acquire(basic, kPlatformDocumentSuite, kPlatformDocumentSuiteVersion, proxy.document);
  acquire(basic, kATETextSuite, kATETextSuiteVersion, proxy.text);
}

void releaseHostSuites(SPBasicSuite* basic) {
  if (!basic) return;
  // Reverse order of acquireHostSuites.
  release(basic, kATETextSuite, kATETextSuiteVersion, proxy.text);
  release(basic, kPlatformDocumentSuite, kPlatformDocumentSuiteVersion, proxy.document);
  release(basic, kPlatformDesktopSuite, kPlatformDesktopSuiteVersion, proxy.desktop);
  release(basic, kPlatformNotifierSuite, kPlatformNotifierSuiteVersion, proxy.notifier);
  release(basic, kPlatformMenuSuite, kPlatformMenuSuiteVersion, proxy.menu);
  release(basic, kPlatformClockSuite, kPlatformClockSuiteVersion, proxy.clock);
  release(basic, kPlatformPluginSuite, kPlatformPluginSuiteVersion, proxy.plugin);
  release(basic, kPlatformAppSuite, kPlatformAppSuiteVersion, proxy.app);
}

}  // namespace hdi::core::internal
