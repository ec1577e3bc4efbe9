#include "frame_pool.h"

#include <sched.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "work_blocks.h"

namespace {

// One run: its tasks are handed out by next and counted back by done.
struct Job {
    int32_t count;
    void (*task)(void* context, int32_t index);
    void* context;
    int32_t next = 0;  // under the pool's lock
    int32_t done = 0;  // under the pool's lock
};

struct Pool {
    std::mutex lock;
    std::condition_variable work;      // a job has tasks, or the pool stops
    std::condition_variable finished;  // a task of some job ended
    std::deque<Job*> jobs;             // jobs with tasks still to hand out
    std::vector<std::thread> workers;
    bool stopping = false;
    bool started = false;
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // never destroyed: workers may outlive static destruction
    return *pool;
}

// Takes the next task of the first job that has one; false when there is none. Lock held.
bool TakeTask(Pool& pool, Job** job, int32_t* index) {
    while (!pool.jobs.empty()) {
        Job* front = pool.jobs.front();
        if (front->next < front->count) {
            *job = front;
            *index = front->next++;
            if (front->next == front->count) pool.jobs.pop_front();
            return true;
        }
        pool.jobs.pop_front();
    }
    return false;
}

void RunTask(Pool& pool, std::unique_lock<std::mutex>& held, Job* job, int32_t index) {
    held.unlock();
    job->task(job->context, index);
    held.lock();
    ++job->done;
    if (job->done == job->count) pool.finished.notify_all();
}

void Work(Pool* pool) {
    std::unique_lock<std::mutex> held(pool->lock);
    for (;;) {
        Job* job = nullptr;
        int32_t index = 0;
        if (TakeTask(*pool, &job, &index)) {
            RunTask(*pool, held, job, index);
            continue;
        }
        if (pool->stopping) return;
        pool->work.wait(held);
    }
}

// Starts the workers once (lock held); a thread that cannot be started leaves fewer workers.
void StartWorkers(Pool& pool) {
    if (pool.started) return;
    pool.started = true;
    pool.stopping = false;
    const int32_t workers = FramePoolThreads() - 1;
    for (int32_t k = 0; k < workers; ++k) {
        try {
            pool.workers.emplace_back(Work, &pool);
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

void RunBandTasks(void* /*pool*/, int32_t count, void (*task)(void* context, int32_t index),
                  void* context) {
    RunOnFramePool(count, task, context);
}

}  // namespace

int32_t UsableProcessors() {
    cpu_set_t allowed;
    const int affinity = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    const unsigned cores = affinity > 0 ? static_cast<unsigned>(affinity) : std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

int32_t FramePoolThreads() {
    int64_t threads = UsableProcessors();
    if (const char* value = std::getenv(kThreadsVariable)) {
        char* end = nullptr;
        const long long limit = std::strtoll(value, &end, 10);
        if (end != value && *end == '\0' && limit > 0 && limit < threads) threads = limit;
    }
    return static_cast<int32_t>(threads);
}

void RunOnFramePool(int32_t count, void (*task)(void* context, int32_t index), void* context) {
    if (count <= 0) return;
    Pool& pool = ThePool();
    std::unique_lock<std::mutex> held(pool.lock);
    StartWorkers(pool);
    if (count == 1 || pool.workers.empty()) {
        held.unlock();
        for (int32_t k = 0; k < count; ++k) task(context, k);
        return;
    }
    Job job{count, task, context};
    pool.jobs.push_back(&job);
    pool.work.notify_all();
    // The calling thread works on its own job while it has tasks, then waits for the rest.
    while (job.next < job.count) {
        const int32_t index = job.next++;
        if (job.next == job.count) {
            for (auto it = pool.jobs.begin(); it != pool.jobs.end(); ++it) {
                if (*it == &job) {
                    pool.jobs.erase(it);
                    break;
                }
            }
        }
        RunTask(pool, held, &job, index);
    }
    pool.finished.wait(held, [&job] { return job.done == job.count; });
}

BandRunner FramePoolRunner() { return BandRunner{RunBandTasks, nullptr}; }

FrameBands FramePoolBands() {
    return FrameBands{FramePoolThreads(), FramePoolRunner(), nullptr, KeptWorkMemory()};
}

void StopFramePool() {
    Pool& pool = ThePool();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> held(pool.lock);
        pool.stopping = true;
        pool.work.notify_all();
        workers.swap(pool.workers);
        pool.started = false;
    }
    for (std::thread& worker : workers) worker.join();
    FreeKeptWorkMemory();
}
