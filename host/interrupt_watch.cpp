/*
 * Blocks the stop signals and hands them to one detached thread that waits with sigwait. The
 * cleanup therefore runs as ordinary code, free to take locks and use stdio, which a signal
 * handler could not do.
 */
#include "interrupt_watch.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "host_error.h"
#include "pending_file.h"

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

bool StartedIgnored(int signal) {
    // A null new action only queries the current one.
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void WaitForSignal(sigset_t signals) {
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    RemoveTemporaryFilesForExit();
    StderrLock().lock();  // kept: stderr is the terminal's again and stays so
    // A progress bar may be on the line; the message takes its place.
    const char* clear = isatty(STDERR_FILENO) != 0 ? "\r\033[K" : "";
    std::fprintf(stderr, "%svfxhost: stopped by SIG%s; unfinished output removed\n", clear,
                 sigabbrev_np(signal));
    std::fflush(stderr);
    // Leaves without running static destructors while other threads may still be working; SIGINT,
    // number 2, gives status 130.
    _exit(128 + signal);
}

}  // namespace

void StartInterruptWatch() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kWatched) {
        if (!StartedIgnored(signal)) sigaddset(&signals, signal);
    }
    sigset_t before;
    // Blocked before the thread starts, because it inherits this mask and sigwait needs the
    // signals blocked.
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    try {
        std::thread(WaitForSignal, signals).detach();
    } catch (const std::system_error& error) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        Fail(std::string("cannot start a thread: ") + error.code().message());
    }
}
