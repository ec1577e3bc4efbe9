# Renders FRAMES frames of a transition through GStreamer with the progress animated by
# GstController from 0 on the first frame to 1 on the last, into raw RGBA frames.
# Usage: python3 gst_animated.py ELEMENT WIDTH HEIGHT FRAMES IN1.rgba IN2.rgba OUT.rgba
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstController", "1.0")
from gi.repository import Gst, GstController  # noqa: E402

element, width, height, frames, in1, in2, out = sys.argv[1:8]
frames = int(frames)
Gst.init(None)
caps = f"width={width} height={height} format=rgba framerate=25/1"
size = int(width) * int(height) * 4
# Each picture repeated once per frame.
for name, source in (("a", in1), ("b", in2)):
    with open(source, "rb") as picture, open(f"{out}.{name}", "wb") as repeated:
        repeated.write(picture.read() * frames)
pipeline = Gst.parse_launch(
    f"filesrc location={out}.a blocksize={size} ! rawvideoparse {caps} ! mix.sink_0 "
    f"filesrc location={out}.b blocksize={size} ! rawvideoparse {caps} ! mix.sink_1 "
    f"{element} name=mix ! filesink location={out}")
mix = pipeline.get_by_name("mix")
ramp = GstController.InterpolationControlSource(mode=GstController.InterpolationMode.LINEAR)
ramp.set(0, 0.0)
ramp.set((frames - 1) * Gst.SECOND // 25, 1.0)
mix.add_control_binding(GstController.DirectControlBinding.new_absolute(mix, "progress", ramp))
pipeline.set_state(Gst.State.PLAYING)
message = pipeline.get_bus().timed_pop_filtered(
    60 * Gst.SECOND, Gst.MessageType.EOS | Gst.MessageType.ERROR)
pipeline.set_state(Gst.State.NULL)
sys.exit(0 if message is not None and message.type == Gst.MessageType.EOS else 1)
