// Renders frames on worker threads and hands them back in the order they were asked for. Each
// frame call is complete in itself, so frames are rendered side by side; every worker hands
// the plug-in its own copy of the settings record.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame.h"
#include "frame_render.h"
#include "plugin_library.h"

struct RenderJob {
    std::shared_ptr<const Frame> from;
    std::shared_ptr<const Frame> to;
    float progress[2];  // the frame's progress; the second is the second field's
};

struct RenderQueue {
    RenderQueue(const PluginLibrary& plugin, const FrameGeometry& geometry,
                const std::vector<uint8_t>& settings, int32_t threads);
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Queues a frame; frames come back from Take in this order.
    void Submit(RenderJob job);

    // Waits for the oldest frame not yet taken. Rethrows that frame's failure, so the error
    // reported is always the first failing frame's, however the workers were scheduled.
    Frame Take();

    // Frames submitted and not yet taken.
    int64_t Waiting() const { return static_cast<int64_t>(frames_.size()); }

    // Seconds spent inside the plug-in, added over all workers.
    double RenderSeconds() const { return renderNanoseconds_.load() * 1e-9; }

    int32_t ThreadCount() const { return static_cast<int32_t>(workers_.size()); }

  private:
    struct Pending {
        RenderJob job;
        std::promise<Frame> frame;
    };

    void Work(std::vector<uint8_t> settings);

    const PluginLibrary& plugin_;
    const FrameGeometry geometry_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::deque<Pending> jobs_;                // waiting for a worker
    std::deque<std::future<Frame>> frames_;   // every frame not yet taken, in order
    bool stopping_ = false;
    std::atomic<int64_t> renderNanoseconds_{0};
};
