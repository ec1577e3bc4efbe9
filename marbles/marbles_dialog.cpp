// Options dialog: not built yet; the dialog action returns without showing one.
#include "core/plugin.h"

int32_t PluginShowDialog(const DialogRequest& /*request*/) { return 1; }
