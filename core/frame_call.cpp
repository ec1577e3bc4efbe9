/*
 * Decodes a request and passes the setup to the effect's render function, holding the
 * floating-point scope around both so that the host's state comes back on each return path.
 */
#include "frame_call.h"

#include "fpu_state.h"

int32_t RenderEffectRequest(RenderFrameFunction render, const EffectRequest* request,
                            int32_t halfHeight) {
    return RenderEffectRequestInBands(render, request, halfHeight, nullptr);
}

int32_t RenderEffectRequestInBands(RenderFrameFunction render, const EffectRequest* request,
                                   int32_t halfHeight, const FrameBands* bands) {
    const PluginFpuScope fpu;
    FrameSetup frame;
    switch (DecodeFrameRequest(request, halfHeight, &frame)) {
        case FrameDecode::Decline: return 0;
        case FrameDecode::Empty: return 1;
        case FrameDecode::Render: break;
    }
    // Must follow the decoding, which resets bands to null.
    frame.bands = bands;
    return render(frame);
}
