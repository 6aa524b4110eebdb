// Waking the main thread's frame loop from any thread. A window that sleeps until its next timer
// must still see at once what other threads hand to the main thread (a finished download, a file
// written, a device message).
#pragma once

namespace engine::MainWake {

// The frame loop's waker (it makes the loop's wait return); null: nobody sleeps, nothing to wake.
void SetHandler(void (*handler)());
// Called from any thread after handing the main thread something to do.
void Notify();

}  // namespace engine::MainWake
