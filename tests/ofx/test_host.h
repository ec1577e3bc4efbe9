// A small OpenFX host for the tests, on the standard's host library (HostSupport): it finds
// bundles through OFX_PLUGIN_PATH as hosts do, makes instances in a context, holds parameter
// values exactly as set (bad ones too) and hands the plug-in RGBA images of any depth and row
// order that the test owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ofxCore.h"
#include "ofxImageEffect.h"

namespace OFX {
namespace Host {
namespace ImageEffect {
class ImageEffectPlugin;
class Instance;
}  // namespace ImageEffect
}  // namespace Host
}  // namespace OFX

namespace testhost {

// An RGBA image as a host keeps it: bounds in pixels, rows from the bottom (y1) up, each row
// rowBytes after the previous one (negative when the rows lie top-down in memory), with a few
// spare bytes at the end of every row and guard bytes around the whole.
struct Picture {
    std::string depth;  // kOfxBitDepthByte, kOfxBitDepthShort or kOfxBitDepthFloat
    OfxRectI bounds;
    int32_t rowBytes;
    std::vector<uint8_t> storage;
    size_t dataOffset;  // of row y1 in storage

    void* data() { return storage.data() + dataOffset; }
    int32_t channelBytes() const;
    // The address of channel c (0 red .. 3 alpha) of pixel (x, y).
    uint8_t* channel(int32_t x, int32_t y, int32_t c);
};

constexpr size_t kGuardBytes = 64;
constexpr int32_t kSpareRowBytes = 12;

// A picture of the given depth and bounds, every byte (guards and spare bytes too) set to fill.
Picture MakePicture(const std::string& depth, OfxRectI bounds, bool topDown, uint8_t fill);

// The plug-ins the host found, loaded once per process.
OFX::Host::ImageEffect::ImageEffectPlugin* FindPlugin(const std::string& identifier);
// The identifiers of every plug-in found, and the file each came from.
std::vector<std::string> PluginIdentifiers();
std::string PluginFile(const std::string& identifier);

// Destroys an instance (where its type is complete).
struct InstanceDeleter {
    void operator()(OFX::Host::ImageEffect::Instance* instance) const;
};

// One instance of a plug-in in a context, with its clips' pictures.
struct Effect {
    std::unique_ptr<OFX::Host::ImageEffect::Instance, InstanceDeleter> instance;
    OfxRectI project;  // the clips' region of definition
};

// Creates an instance in context (its parameters at their defaults) and runs the create and
// clip preference actions; null instance on failure.
Effect MakeEffect(const std::string& identifier, const std::string& context, OfxRectI project);

// Sets a parameter's value(s) as a host stores them, without any check; false for an unknown
// name. Integers, choices and booleans take values[0], colours values[0..2].
bool SetParam(Effect& effect, const std::string& name, std::vector<double> values);
// The parameter's value(s) as the host holds them.
std::vector<double> GetParam(Effect& effect, const std::string& name);

// Tells the plug-in that the user changed parameter name (the instance changed action);
// the plug-in's status.
OfxStatus UserChangedParam(Effect& effect, const std::string& name);

// Connects a picture to a clip (null disconnects); the host keeps the pointer.
void ConnectClip(Effect& effect, const std::string& clip, Picture* picture);

// Renders window at time through the render action; the plug-in's status.
OfxStatus Render(Effect& effect, OfxTime time, OfxRectI window);

}  // namespace testhost
