#include "interrupt_watch.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "pending_file.h"

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

bool StartedIgnored(int signal) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void WaitForSignal(sigset_t signals) {
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    RemoveTemporaryFilesForExit();
    // A progress bar may be on the line; the message takes its place.
    const char* clear = isatty(STDERR_FILENO) != 0 ? "\r\033[K" : "";
    std::fprintf(stderr, "%svfxhost: stopped by SIG%s; unfinished output removed\n", clear,
                 sigabbrev_np(signal));
    std::fflush(stderr);
    _exit(128 + signal);
}

}  // namespace

void StartInterruptWatch() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kWatched) {
        if (!StartedIgnored(signal)) sigaddset(&signals, signal);
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(WaitForSignal, signals).detach();
}
