#include "plugin/plugin.h"

namespace tcask {

void Plugin::refreshStatus() {
  // The panel's widgets are set here from theGlobals and the current document. The panel is
  // not built yet, so there is nothing to refresh.
}

}  // namespace tcask
