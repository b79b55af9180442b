#pragma once

#include "RequestThread.h"

#include <memory>

// Takes over the request threads that their owners let go of, so that no owner ever waits for the
// network: closing a window or destroying a processor returns at once, whatever a request is
// doing. A thread that has ended is freed on the spot. One still running is told to exit and kept;
// the reaper's own thread then ends its connection (which can block inside the HTTP library for as
// long as a name lookup takes) and frees the thread once it has ended. A kept thread reaches
// nothing of its old owner: it posts no result once told to exit, and its result callback holds
// only a weak reference anyway.
//
// The module that holds this code stays loaded from the first thread kept until the process ends,
// so no kept thread can ever run in unloaded code. At process exit the reaper waits a short while
// for what it still keeps and then leaves it to the exit. release() on any thread; the rest runs
// on the reaper's own thread.
class RequestReaper
{
public:
    static void release (std::unique_ptr<RequestThread> thread);

    // The threads kept and not yet freed.
    static int pending();

    // Waits until every kept thread has been freed; false when that took longer than the timeout.
    static bool waitUntilIdle (int timeoutMs);
};
