// Stopping on SIGINT, SIGTERM and SIGHUP: the signals are taken by one thread of their own, which
// removes every unfinished output, says so in one line and ends the process with status
// 128 + the signal's number, however busy the workers, the decoders and the encoders are.
#pragma once

// Blocks the signals in the calling thread, and so in every thread it starts afterwards, and
// starts the thread that waits for them. Call first thing in main, before any other thread.
// A signal the program was started with ignored (nohup) stays ignored. Fails, with the signals
// as they were, when the thread cannot be started.
void StartInterruptWatch();
