/*
 * Stopping raises the thread's exit flag and then tells the helper. A cancel leaves the open
 * connection alone, while an abort also ends it.
 */
#include "RequestThread.h"

RequestThread::RequestThread (const juce::String& name)
    : juce::Thread (name, 0)
{
}

RequestThread::~RequestThread()
{
    jassert (!isThreadRunning());
}

void RequestThread::stopRequest()
{
    abortRequest();
    stopThread (-1);
}

void RequestThread::cancelRequest()
{
    signalThreadShouldExit();
    webRequest.cancel();
}

void RequestThread::abortRequest()
{
    signalThreadShouldExit();
    webRequest.abort();
}
