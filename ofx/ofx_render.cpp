// One render call: the settings and the progress from the parameters at the frame's time, the
// host's images converted to 24-bit frames over the output's bounds, the whole frame made by
// the effect's frame call and the render window written back.
#include <cstring>
#include <vector>

#include "core/effect_request.h"
#include "core/frame_call.h"
#include "ofx_actions.h"
#include "ofx_image.h"
#include "ofx_param_access.h"
#include "ofx_suites.h"

namespace {

// A clip's image for the length of the render call.
struct FetchedImage {
    OfxPropertySetHandle props = nullptr;
    HostImage image{};
    ~FetchedImage() {
        if (props != nullptr) g_ofx.effects->clipReleaseImage(props);
    }
};

bool DepthFromName(const char* name, PixelDepth* depth) {
    if (name == nullptr) return false;
    if (std::strcmp(name, kOfxBitDepthByte) == 0) {
        *depth = PixelDepth::Byte;
    } else if (std::strcmp(name, kOfxBitDepthShort) == 0) {
        *depth = PixelDepth::Short;
    } else if (std::strcmp(name, kOfxBitDepthFloat) == 0) {
        *depth = PixelDepth::Float;
    } else {
        return false;
    }
    return true;
}

// The image of clip name at time; false when the clip has none or it is not RGBA of a depth
// the plug-in takes.
bool FetchImage(OfxImageEffectHandle instance, const char* name, OfxTime time,
                FetchedImage* fetched) {
    const OfxPropertySuiteV1& p = *g_ofx.props;
    OfxImageClipHandle clip = nullptr;
    if (g_ofx.effects->clipGetHandle(instance, name, &clip, nullptr) != kOfxStatOK) return false;
    if (g_ofx.effects->clipGetImage(clip, time, nullptr, &fetched->props) != kOfxStatOK) {
        fetched->props = nullptr;
        return false;
    }
    char* components = nullptr;
    char* depth = nullptr;
    void* data = nullptr;
    int rowBytes = 0;
    int bounds[4] = {0, 0, 0, 0};
    if (p.propGetString(fetched->props, kOfxImageEffectPropComponents, 0, &components) !=
            kOfxStatOK ||
        components == nullptr || std::strcmp(components, kOfxImageComponentRGBA) != 0 ||
        p.propGetString(fetched->props, kOfxImageEffectPropPixelDepth, 0, &depth) != kOfxStatOK ||
        !DepthFromName(depth, &fetched->image.depth) ||
        p.propGetPointer(fetched->props, kOfxImagePropData, 0, &data) != kOfxStatOK ||
        data == nullptr ||
        p.propGetInt(fetched->props, kOfxImagePropRowBytes, 0, &rowBytes) != kOfxStatOK ||
        p.propGetIntN(fetched->props, kOfxImagePropBounds, 4, bounds) != kOfxStatOK) {
        return false;
    }
    const PixelRect rect{bounds[0], bounds[1], bounds[2], bounds[3]};
    // A row pitch shorter than a row would make rows overlap: no such image is read.
    const int64_t rowLength = (static_cast<int64_t>(rect.x2) - rect.x1) *
                              PixelBytes(fetched->image.depth);
    const int64_t pitch = rowBytes < 0 ? -static_cast<int64_t>(rowBytes) : rowBytes;
    if (IsEmpty(rect) || pitch < rowLength) return false;
    fetched->image.data = data;
    fetched->image.rowBytes = rowBytes;
    fetched->image.bounds = rect;
    return true;
}

}  // namespace

OfxStatus RenderEffect(const EffectDescriptor& effect, OfxImageEffectHandle instance,
                       OfxPropertySetHandle inArgs) {
    const OfxPropertySuiteV1& p = *g_ofx.props;
    OfxTime time = 0;
    int window[4] = {0, 0, 0, 0};
    if (p.propGetDouble(inArgs, kOfxPropTime, 0, &time) != kOfxStatOK ||
        p.propGetIntN(inArgs, kOfxImageEffectPropRenderWindow, 4, window) != kOfxStatOK) {
        return kOfxStatErrBadHandle;
    }
    FetchedImage output, from, to;
    if (!FetchImage(instance, kOfxImageEffectOutputClipName, time, &output)) {
        return kOfxStatFailed;
    }
    // The frame is the output image; a missing or unreadable source shows black.
    ByteFrame frames[3];
    for (ByteFrame& frame : frames) {
        if (!AllocateFrame(output.image.bounds, &frame)) return kOfxStatErrMemory;
    }
    if (FetchImage(instance, kOfxImageEffectTransitionSourceFromClipName, time, &from)) {
        ReadImage(from.image, &frames[1]);
    }
    if (FetchImage(instance, kOfxImageEffectTransitionSourceToClipName, time, &to)) {
        ReadImage(to.image, &frames[2]);
    }

    float progress = 0;
    std::vector<uint8_t> settings = ReadSettings(effect, instance, time, &progress);
    const PixelRect area = output.image.bounds;
    const int32_t width = area.x2 - area.x1, height = area.y2 - area.y1;
    const BITMAPINFOHEADER header = MakeFrameHeader(width, height);
    EffectRequest request =
        MakeEffectRequest(&header, frames[0].bits.get(), frames[1].bits.get(),
                          frames[2].bits.get(), settings.data(), progress,
                          {0, 0, width, height}, 0);
    if (RenderEffectRequest(effect.renderFrame, &request, 0) == 0) return kOfxStatFailed;
    WriteImage(frames[0], {window[0], window[1], window[2], window[3]}, output.image);
    return kOfxStatOK;
}
