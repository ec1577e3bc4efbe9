/*
 * Splits each job into a promise and its future. Submit puts the promise in jobs_, where a worker
 * claims it under the mutex, and the future in frames_, so Take follows the order of submission
 * even when a later frame is done first. frames_ has no lock, so Submit, Take and Waiting belong
 * to one thread.
 */
#include "render_queue.h"

#include <chrono>
#include <system_error>

#include "host_error.h"

RenderQueue::RenderQueue(const PluginLibrary& plugin, const FrameGeometry& geometry,
                         const std::vector<uint8_t>& settings, int32_t threads)
    : plugin_(plugin), geometry_(geometry) {
    // Under a memory limit the system may start fewer threads than asked: the frames are the
    // same on any number, so the run goes on with those it got.
    std::string reason;
    // The first failure ends the loop and leaves its text in reason; threads already started stay
    // in workers_.
    for (int32_t i = 0; i < threads && reason.empty(); ++i) {
        try {
            workers_.emplace_back(&RenderQueue::Work, this, settings);
        } catch (const std::system_error& error) {
            reason = error.code().message();
        } catch (const std::bad_alloc&) {
            reason = "out of memory";
        }
    }
    if (workers_.empty()) Fail("cannot start a render thread: " + reason);
    if (!reason.empty()) {
        Warn("only " + std::to_string(workers_.size()) + " of " + std::to_string(threads) +
             " render threads could be started (" + reason + ")");
    }
}

// Jobs still in jobs_ are dropped unrendered; a frame being rendered is finished first, since join
// waits for its worker.
RenderQueue::~RenderQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    jobReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void RenderQueue::Submit(RenderJob job) {
    Pending pending{std::move(job), {}};
    // The future is fetched before the move below, after which pending no longer holds the
    // promise.
    frames_.push_back(pending.frame.get_future());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(pending));
    }
    jobReady_.notify_one();
}

Frame RenderQueue::Take() {
    // Needs a frame waiting. Its future leaves the queue before get(), so a failed frame is gone
    // too when its exception is rethrown.
    std::future<Frame> frame = std::move(frames_.front());
    frames_.pop_front();
    return frame.get();
}

void RenderQueue::Work(std::vector<uint8_t> settings) {
    for (;;) {
        Pending pending;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            jobReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            pending = std::move(jobs_.front());
            jobs_.pop_front();
        }
        const auto start = std::chrono::steady_clock::now();
        Frame frame;
        std::exception_ptr failure;
        try {
            frame = RenderOutputFrame(plugin_, geometry_, *pending.job.from, *pending.job.to,
                                      pending.job.progress, settings.data());
        } catch (const std::exception& error) {  // HostError, or memory running out
            failure = std::make_exception_ptr(HostError(error.what(), kStatusFailure));
        }
        // Added before the promise is fulfilled, so RenderSeconds already counts a frame that Take
        // has returned.
        renderNanoseconds_ += std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now() - start).count();
        if (failure) {
            pending.frame.set_exception(failure);
        } else {
            pending.frame.set_value(std::move(frame));
        }
    }
}
