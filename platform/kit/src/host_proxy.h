// The platform suites the kit itself calls, acquired once at start-up. A suite the host
// lacks, or whose table has a hole, stays null and the kit operations on it do nothing.
#pragma once

#include "sdk/ate_text_suite.h"
#include "sdk/platform_document_suite.h"
#include "sdk/platform_suites.h"

namespace hdi::core::internal {

struct HostProxy {
  const PlatformAppSuite* app = nullptr;
  const PlatformPluginSuite* plugin = nullptr;
  const PlatformClockSuite* clock = nullptr;
  const PlatformMenuSuite* menu = nullptr;
  const PlatformNotifierSuite* notifier = nullptr;
  const PlatformDesktopSuite* desktop = nullptr;
  const PlatformDocumentSuite* document = nullptr;
  const ATETextSuite* text = nullptr;
};

// The proxy of the running plug-in; all members null outside start-up..shut-down.
const HostProxy& host();

void acquireHostSuites(SPBasicSuite* basic);
void releaseHostSuites(SPBasicSuite* basic);

}  // namespace hdi::core::internal
