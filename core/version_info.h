/* File and product version of both plug-ins, for the version resource and the Linux build. */
#pragma once

#define PLUGIN_VERSION_NUMBERS 2, 0, 0, 0
#define PLUGIN_VERSION_TEXT "2.0.0.0"
