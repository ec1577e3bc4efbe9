// Runs jobs on threads of their own, all at once, and waits for them (the MinGW build's
// win32 thread model has no std::thread).
#pragma once

#include <functional>
#include <vector>

#ifdef _WIN32
#include <windows.h>

inline void RunConcurrently(std::vector<std::function<void()>>& jobs) {
    std::vector<HANDLE> threads;
    for (std::function<void()>& job : jobs) {
        threads.push_back(CreateThread(
            nullptr, 0,
            [](void* arg) -> DWORD {
                (*static_cast<std::function<void()>*>(arg))();
                return 0;
            },
            &job, 0, nullptr));
    }
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}
#else
#include <thread>

inline void RunConcurrently(std::vector<std::function<void()>>& jobs) {
    std::vector<std::thread> threads;
    for (std::function<void()>& job : jobs) threads.emplace_back(job);
    for (std::thread& thread : threads) thread.join();
}
#endif
