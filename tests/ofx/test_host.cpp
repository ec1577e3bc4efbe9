/*
 * Runs OpenFX plug-ins inside the test process and renders them into memory the test owns. The
 * first plug-in lookup builds one process-wide host and scans for bundles; MakeEffect then turns a
 * plug-in into an instance whose parameters and clips are the subclasses defined here. Parameter
 * values sit in a plain array that the test and the plug-in's get and set calls share, so each
 * side sees what the other wrote. Clips keep a pointer to a Picture rather than a copy, so a
 * picture must stay alive while it is connected and rendered.
 */
#include "test_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "host_support.h"

namespace testhost {

namespace IE = OFX::Host::ImageEffect;
namespace Param = OFX::Host::Param;

// A depth string other than short or float counts as one byte per channel.
int32_t Picture::channelBytes() const {
    if (depth == kOfxBitDepthShort) return 2;
    if (depth == kOfxBitDepthFloat) return 4;
    return 1;
}

// Works for both row orders because dataOffset marks row y1 and rowBytes carries the sign. For a
// top-down byte picture 4 wide and 3 high, rowBytes is -28 and dataOffset 120, so alpha of pixel
// (x1 + 1, y1 + 2) lies at 120 - 56 + 7 = 71. The ptrdiff_t casts keep the products signed and
// wide. Nothing is range-checked: coordinates outside bounds reach spare or guard bytes, or leave
// the storage.
uint8_t* Picture::channel(int32_t x, int32_t y, int32_t c) {
    return storage.data() + dataOffset +
           static_cast<ptrdiff_t>(y - bounds.y1) * rowBytes +
           (static_cast<ptrdiff_t>(x - bounds.x1) * 4 + c) * channelBytes();
}

Picture MakePicture(const std::string& depth, OfxRectI bounds, bool topDown, uint8_t fill) {
    Picture picture{depth, bounds, 0, {}, 0};
    const int32_t width = bounds.x2 - bounds.x1, height = bounds.y2 - bounds.y1;
    // The spare bytes make the pitch differ from the packed row size, so code that assumes packed
    // rows goes wrong visibly. A byte row of 4 pixels takes 16 + 12 = 28 bytes.
    const int32_t pitch = width * 4 * picture.channelBytes() + kSpareRowBytes;
    // One guard block goes before the rows and one after them: 3 rows of 28 bytes need 2 * 64 + 84
    // = 212 bytes.
    picture.storage.assign(2 * kGuardBytes + static_cast<size_t>(pitch) * height, fill);
    picture.rowBytes = topDown ? -pitch : pitch;
    // Row y1 is the last row in memory when the picture is top-down, so its offset skips the
    // height - 1 rows above it: 64 + 28 * 2 = 120 for 3 rows of 28 bytes. Bottom-up, it directly
    // follows the first guard block.
    picture.dataOffset = kGuardBytes + (topDown ? static_cast<size_t>(pitch) * (height - 1) : 0);
    return picture;
}

namespace {

// A parameter's value(s), as set: nothing is checked or clamped.
struct Stored {
    // Every parameter kind shares this one array of doubles, which holds any 32-bit int exactly.
    // Entries a kind does not use stay 0.
    double values[3] = {0, 0, 0};
    // Besides allowing deletion through this base, a virtual member makes the type polymorphic, as
    // a class usually is when it takes part in run-time casts.
    virtual ~Stored() = default;
};

// The getter has to match the type the default property was declared with: int for integers,
// choices and booleans, double for doubles and colours. index picks the component, which matters
// for colours.
double Default(Param::Instance& param, int index, bool isInt) {
    return isInt ? param.getProperties().getIntProperty(kOfxParamPropDefault, index)
                 : param.getProperties().getDoubleProperty(kOfxParamPropDefault, index);
}

// The value is constant over time, so the overloads with a time forward to the plain ones. A
// fractional value stored by SetParam is truncated on reading: 2.7 reaches the plug-in as 2.
struct IntegerParam : Param::IntegerInstance, Stored {
    IntegerParam(Param::Descriptor& d, Param::SetInstance* set) : IntegerInstance(d, set) { values[0] = Default(*this, 0, true); }
    OfxStatus get(int& v) override { v = static_cast<int>(values[0]); return kOfxStatOK; }
    OfxStatus get(OfxTime, int& v) override { return get(v); }
    OfxStatus set(int v) override { values[0] = v; return kOfxStatOK; }
    OfxStatus set(OfxTime, int v) override { return set(v); }
};

// The value is the option's index. It is not compared with the number of options, so a test can
// hand the plug-in an index that does not exist.
struct ChoiceParam : Param::ChoiceInstance, Stored {
    ChoiceParam(Param::Descriptor& d, Param::SetInstance* set) : ChoiceInstance(d, set) { values[0] = Default(*this, 0, true); }
    OfxStatus get(int& v) override { v = static_cast<int>(values[0]); return kOfxStatOK; }
    OfxStatus get(OfxTime, int& v) override { return get(v); }
    OfxStatus set(int v) override { values[0] = v; return kOfxStatOK; }
    OfxStatus set(OfxTime, int v) override { return set(v); }
};

// Any stored value but 0 reads as true, so 2 reaches the plug-in as true while GetParam still
// reports 2. A set from the plug-in stores 0 or 1.
struct BooleanParam : Param::BooleanInstance, Stored {
    BooleanParam(Param::Descriptor& d, Param::SetInstance* set) : BooleanInstance(d, set) { values[0] = Default(*this, 0, true); }
    OfxStatus get(bool& v) override { v = values[0] != 0; return kOfxStatOK; }
    OfxStatus get(OfxTime, bool& v) override { return get(v); }
    OfxStatus set(bool v) override { values[0] = v; return kOfxStatOK; }
    OfxStatus set(OfxTime, bool v) override { return set(v); }
};

struct DoubleParam : Param::DoubleInstance, Stored {
    DoubleParam(Param::Descriptor& d, Param::SetInstance* set) : DoubleInstance(d, set) { values[0] = Default(*this, 0, false); }
    OfxStatus get(double& v) override { v = values[0]; return kOfxStatOK; }
    OfxStatus get(OfxTime, double& v) override { return get(v); }
    OfxStatus set(double v) override { values[0] = v; return kOfxStatOK; }
    OfxStatus set(OfxTime, double v) override { return set(v); }
    OfxStatus derive(OfxTime, double& v) override { v = 0; return kOfxStatOK; }
    OfxStatus integrate(OfxTime t1, OfxTime t2, double& v) override { v = values[0] * (t2 - t1); return kOfxStatOK; }
};

// The three components are read and written together by the plug-in, but SetParam can change just
// the leading ones.
struct RgbParam : Param::RGBInstance, Stored {
    RgbParam(Param::Descriptor& d, Param::SetInstance* set) : RGBInstance(d, set) {
        for (int i = 0; i < 3; ++i) values[i] = Default(*this, i, false);
    }
    OfxStatus get(double& r, double& g, double& b) override {
        r = values[0], g = values[1], b = values[2];
        return kOfxStatOK;
    }
    OfxStatus get(OfxTime, double& r, double& g, double& b) override { return get(r, g, b); }
    OfxStatus set(double r, double g, double b) override {
        values[0] = r, values[1] = g, values[2] = b;
        return kOfxStatOK;
    }
    OfxStatus set(OfxTime, double r, double g, double b) override { return set(r, g, b); }
};

// The messages of the plug-in and the host library go to the test's error output.
OfxStatus PrintMessage(const char* from, const char* type, const char* format, va_list args) {
    std::fprintf(stderr, "%s message (%s): ", from, type);
    // This uses up args, so the list cannot be read a second time after it.
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, "\n");
    return kOfxStatOK;
}


// An input or output of the instance. Both pointers are borrowed: picture belongs to the test, and
// project points into the owning TestInstance, so a region assigned after the clip was made is
// still seen here.
struct TestClip : IE::ClipInstance {
    TestClip(IE::Instance* effect, IE::ClipDescriptor& descriptor, const OfxRectI* project)
        : ClipInstance(effect, descriptor), project(project) {}
    Picture* picture = nullptr;
    const OfxRectI* project;

    // This is the clip's nominal depth only. The images it hands out state the depth of their own
    // picture, see getImage.
    const std::string& getUnmappedBitDepth() const override {
        static const std::string depth = kOfxBitDepthFloat;
        return depth;
    }
    const std::string& getUnmappedComponents() const override {
        static const std::string rgba = kOfxImageComponentRGBA;
        return rgba;
    }
    const std::string& getPremult() const override {
        static const std::string premult = kOfxImageOpaque;
        return premult;
    }
    double getAspectRatio() const override { return 1.0; }
    double getFrameRate() const override { return 25.0; }
    void getFrameRange(double& start, double& end) const override { start = 0, end = 25; }
    const std::string& getFieldOrder() const override {
        static const std::string none = kOfxImageFieldNone;
        return none;
    }
    // Connection follows the picture pointer, so ConnectClip with null makes the clip report
    // itself as unconnected.
    bool getConnected() const override { return picture != nullptr; }
    double getUnmappedFrameRate() const override { return 25.0; }
    void getUnmappedFrameRange(double& start, double& end) const override { start = 0, end = 25; }
    bool getContinuousSamples() const override { return false; }
    // The region comes from the project, not from the picture, so it stays the same with a smaller
    // picture or none connected.
    OfxRectD getRegionOfDefinition(OfxTime) const override {
        return {double(project->x1), double(project->y1), double(project->x2), double(project->y2)};
    }
    // A new image over the connected picture; the plug-in's release deletes it.
    IE::Image* getImage(OfxTime, const OfxRectD*) override {
        // An unconnected clip yields no image.
        if (picture == nullptr) return nullptr;
        // The image wraps the picture's memory without copying it. The address is that of row y1
        // and rowBytes may be negative, so what the plug-in writes to an output image lands
        // straight in the test's storage.
        IE::Image* image = new IE::Image(*this, 1.0, 1.0, picture->data(), picture->bounds,
                                         *project, picture->rowBytes, kOfxImageFieldNone,
                                         "picture");
        // Set after construction so that the image describes the connected picture's depth,
        // whatever depth the clip itself reports.
        image->setStringProperty(kOfxImageEffectPropPixelDepth, picture->depth);
        image->setStringProperty(kOfxImageEffectPropComponents, kOfxImageComponentRGBA);
        return image;
    }
#ifdef OFX_SUPPORTS_OPENGLRENDER
    IE::Texture* loadTexture(OfxTime, const char*, const OfxRectD*) override { return nullptr; }
#endif
};

// One plug-in instance and its surroundings: a fixed 25 frames per second, render scale 1 and
// square pixels. The region comes from project, and edit, progress and timeline calls are accepted
// without effect.
struct TestInstance : IE::Instance {
    TestInstance(IE::ImageEffectPlugin* plugin, IE::Descriptor& descriptor,
                 const std::string& context)
        : Instance(plugin, descriptor, context, false) {}
    // A 1 x 1 placeholder until MakeEffect assigns the real region. The clips hold this member's
    // address, so it must be assigned in place.
    OfxRectI project{0, 0, 1, 1};

    const std::string& getDefaultOutputFielding() const override {
        static const std::string none = kOfxImageFieldNone;
        return none;
    }
    IE::ClipInstance* newClipInstance(IE::Instance*, IE::ClipDescriptor* descriptor, int) override {
        return new TestClip(this, *descriptor, &project);
    }
    OfxStatus vmessage(const char* type, const char*, const char* format, va_list args) override {
        return PrintMessage("plug-in", type, format, args);
    }
    OfxStatus setPersistentMessage(const char* type, const char*, const char* format,
                                   va_list args) override {
        return PrintMessage("plug-in", type, format, args);
    }
    OfxStatus clearPersistentMessage() override { return kOfxStatOK; }
    // Size, offset and extent all derive from project, and the extent is the upper corner rather
    // than a length. For {10, 20, 110, 70} the size is 100 x 50, the offset (10, 20) and the
    // extent (110, 70).
    void getProjectSize(double& x, double& y) const override {
        x = project.x2 - project.x1, y = project.y2 - project.y1;
    }
    void getProjectOffset(double& x, double& y) const override { x = project.x1, y = project.y1; }
    void getProjectExtent(double& x, double& y) const override { x = project.x2, y = project.y2; }
    double getProjectPixelAspectRatio() const override { return 1.0; }
    double getEffectDuration() const override { return 25.0; }
    double getFrameRate() const override { return 25.0; }
    double getFrameRecursive() const override { return 0.0; }
    void getRenderScaleRecursive(double& x, double& y) const override { x = y = 1.0; }

    // Each class made here also derives from Stored, which is what lets SetParam and GetParam
    // reach its values. A parameter type without a class gives null, so a plug-in that uses a new
    // type needs a class and a branch here.
    Param::Instance* newParam(const std::string&, Param::Descriptor& descriptor) override {
        const std::string& type = descriptor.getType();
        if (type == kOfxParamTypeInteger) return new IntegerParam(descriptor, this);
        if (type == kOfxParamTypeChoice) return new ChoiceParam(descriptor, this);
        if (type == kOfxParamTypeBoolean) return new BooleanParam(descriptor, this);
        if (type == kOfxParamTypeDouble) return new DoubleParam(descriptor, this);
        if (type == kOfxParamTypeRGB) return new RgbParam(descriptor, this);
        return nullptr;
    }
    OfxStatus editBegin(const std::string&) override { return kOfxStatOK; }
    OfxStatus editEnd() override { return kOfxStatOK; }
    void progressStart(const std::string&, const std::string&) override {}
    void progressEnd() override {}
    // True means carry on; false would ask the plug-in to abort.
    bool progressUpdate(double) override { return true; }
    double timeLineGetTime() override { return 0.0; }
    void timeLineGotoTime(double) override {}
    void timeLineGetBounds(double& t1, double& t2) override { t1 = 0, t2 = 25; }
};

// States what the host can do, which plug-ins may read when they are loaded and described, and
// acts as the factory for the descriptors and instances the library asks for.
struct TestHost : IE::Host {
    TestHost() {
        _properties.setStringProperty(kOfxPropName, "net.morvak.ofxtesthost");
        _properties.setStringProperty(kOfxPropLabel, "Morvak OFX test host");
        const char* contexts[] = {kOfxImageEffectContextTransition, kOfxImageEffectContextGeneral,
                                  kOfxImageEffectContextFilter};
        // These properties hold several values, and the last argument is the position of each one.
        // Without it the later strings would replace the first.
        for (int i = 0; i < 3; ++i) {
            _properties.setStringProperty(kOfxImageEffectPropSupportedContexts, contexts[i], i);
        }
        const char* depths[] = {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat};
        for (int i = 0; i < 3; ++i) {
            _properties.setStringProperty(kOfxImageEffectPropSupportedPixelDepths, depths[i], i);
        }
        _properties.setStringProperty(kOfxImageEffectPropSupportedComponents, kOfxImageComponentRGBA, 0);
        _properties.setIntProperty(kOfxImageEffectPropSupportsMultiResolution, 0);
        _properties.setIntProperty(kOfxImageEffectPropSupportsTiles, 0);
        _properties.setIntProperty(kOfxImageEffectPropTemporalClipAccess, 0);
        _properties.setIntProperty(kOfxImageEffectPropSupportsMultipleClipDepths, 0);
        // -1 means no limit on the number of parameters.
        _properties.setIntProperty(kOfxParamHostPropMaxParameters, -1);
    }
    IE::Instance* newInstance(void*, IE::ImageEffectPlugin* plugin, IE::Descriptor& descriptor,
                              const std::string& context) override {
        return new TestInstance(plugin, descriptor, context);
    }
    IE::Descriptor* makeDescriptor(IE::ImageEffectPlugin* plugin) override {
        return new IE::Descriptor(plugin);
    }
    IE::Descriptor* makeDescriptor(const IE::Descriptor& root, IE::ImageEffectPlugin* plugin) override {
        return new IE::Descriptor(root, plugin);
    }
    IE::Descriptor* makeDescriptor(const std::string& bundlePath, IE::ImageEffectPlugin* plugin) override {
        return new IE::Descriptor(bundlePath, plugin);
    }
    OfxStatus vmessage(const char* type, const char*, const char* format, va_list args) override {
        return PrintMessage("host", type, format, args);
    }
    OfxStatus setPersistentMessage(const char* type, const char*, const char* format,
                                   va_list args) override {
        return PrintMessage("host", type, format, args);
    }
    OfxStatus clearPersistentMessage() override { return kOfxStatOK; }
#ifdef OFX_SUPPORTS_OPENGLRENDER
    OfxStatus flushOpenGLResources() const override { return kOfxStatFailed; }
#endif
};

// Ties the host to the plug-in cache. Members are constructed in the order they are declared, and
// cache takes host by reference, so host has to stay first.
struct Loaded {
    TestHost host;
    IE::PluginCache cache{host};
    Loaded() {
        OFX::Host::PluginCache::getPluginCache()->setCacheVersion("morvakOfxTestV1");
        // The image effect cache must be registered before the scan, since the scan passes the
        // plug-ins it finds to the caches registered by then.
        cache.registerInCache(*OFX::Host::PluginCache::getPluginCache());
        OFX::Host::PluginCache::getPluginCache()->scanPluginFiles();
    }
};

// The scan runs on the first call, so the plug-in search path must be set before that; a bundle
// added later is not found. Initialisation of a local static is serialised, so concurrent first
// calls share one host.
Loaded& Host() {
    static Loaded* loaded = new Loaded();  // stays for the process: plug-ins stay loaded
    return *loaded;
}

// A cross-cast from the library's parameter type to the Stored base beside it, which needs the
// run-time check of dynamic_cast. A null from getParam stays null, and the callers treat it as an
// unknown name. The effect must hold an instance.
Stored* StoredParam(Effect& effect, const std::string& name) {
    return dynamic_cast<Stored*>(effect.instance->getParam(name));
}

}  // namespace

void InstanceDeleter::operator()(IE::Instance* instance) const { delete instance; }

IE::ImageEffectPlugin* FindPlugin(const std::string& identifier) {
    return Host().cache.getPluginById(identifier);
}

std::vector<std::string> PluginIdentifiers() {
    std::vector<std::string> identifiers;
    for (IE::ImageEffectPlugin* plugin : Host().cache.getPlugins()) {
        identifiers.push_back(plugin->getIdentifier());
    }
    return identifiers;
}

std::string PluginFile(const std::string& identifier) {
    IE::ImageEffectPlugin* plugin = FindPlugin(identifier);
    return plugin != nullptr ? plugin->getBinary()->getFilePath() : "";
}

// The region is kept in the result even on failure, so callers have to test instance.
Effect MakeEffect(const std::string& identifier, const std::string& context, OfxRectI project) {
    Effect effect{nullptr, project};
    IE::ImageEffectPlugin* plugin = FindPlugin(identifier);
    if (plugin == nullptr) return effect;
    effect.instance.reset(plugin->createInstance(context, nullptr));
    if (effect.instance == nullptr) return effect;
    // Assigned before the create action, because the plug-in may already ask for the project size
    // or a clip's region during it.
    static_cast<TestInstance*>(effect.instance.get())->project = project;
    const OfxStatus status = effect.instance->createInstanceAction();
    // The default reply means the plug-in does not handle the action, which is no failure. The
    // clip preferences are requested only once creation has succeeded.
    if ((status != kOfxStatOK && status != kOfxStatReplyDefault) ||
        !effect.instance->getClipPreferences()) {
        effect.instance.reset();
    }
    return effect;
}

// Writes the array directly, bypassing set, and tells the plug-in nothing; UserChangedParam does
// that separately. Values past the third are ignored and missing ones keep what they had: {0.2} on
// a colour (1, 0.5, 0.25) gives (0.2, 0.5, 0.25).
bool SetParam(Effect& effect, const std::string& name, std::vector<double> values) {
    Stored* stored = StoredParam(effect, name);
    if (stored == nullptr) return false;
    for (size_t i = 0; i < values.size() && i < 3; ++i) stored->values[i] = values[i];
    return true;
}

// A known name gives three values whatever its kind, with 0 in the entries that a single-valued
// parameter leaves alone. An unknown name gives an empty vector.
std::vector<double> GetParam(Effect& effect, const std::string& name) {
    Stored* stored = StoredParam(effect, name);
    if (stored == nullptr) return {};
    return {stored->values[0], stored->values[1], stored->values[2]};
}

// The change is bracketed by begin and end, and end is sent even when the plug-in reports a
// failure. Only the status of the change itself is returned. Set the new value first, as this call
// does not alter it.
OfxStatus UserChangedParam(Effect& effect, const std::string& name) {
    effect.instance->beginInstanceChangedAction(kOfxChangeUserEdited);
    const OfxStatus status =
        effect.instance->paramInstanceChangedAction(name, kOfxChangeUserEdited, 0.0, {1.0, 1.0});
    effect.instance->endInstanceChangedAction(kOfxChangeUserEdited);
    return status;
}

// The cast relies on newClipInstance making nothing but TestClip objects. clip must name a clip
// the plug-in described.
void ConnectClip(Effect& effect, const std::string& clip, Picture* picture) {
    static_cast<TestClip*>(effect.instance->getClip(clip))->picture = picture;
}

// Sends a sequence of one frame. If begin fails, neither render nor end follows; once it succeeds,
// end is sent whatever render returned. The caller gets the render's status, and that of end is
// dropped.
OfxStatus Render(Effect& effect, OfxTime time, OfxRectI window) {
    const OfxPointD scale{1.0, 1.0};
    OfxStatus status = effect.instance->beginRenderAction(time, time, 1.0, false, scale, true, false);
    if (status != kOfxStatOK && status != kOfxStatReplyDefault) return status;
    status = effect.instance->renderAction(time, kOfxImageFieldNone, window, scale, true, false, false);
    effect.instance->endRenderAction(time, time, 1.0, false, scale, true, false);
    return status;
}

}  // namespace testhost
