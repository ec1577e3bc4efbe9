/*
 * Sets FFmpeg's process-wide log level: warnings and worse, or silence.
 */
#include "ffmpeg_util.h"

extern "C" {
#include <libavutil/log.h>
}

void SetFfmpegLogging(bool verbose) { av_log_set_level(verbose ? AV_LOG_WARNING : AV_LOG_QUIET); }
