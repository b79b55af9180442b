#pragma once

#include "WebRequestHelper.h"

// What the two request threads share: a thread of its own for one request, and the helper that
// holds its connection. Stopping comes in two strengths: cancelRequest() never blocks and is what
// the message thread uses; abortRequest() also ends the connection at once and may block inside
// the HTTP library, so RequestReaper calls it on its own thread. The owner never frees a thread
// that is still running on the message thread: it hands it to RequestReaper::release().
class RequestThread : public juce::Thread
{
public:
    ~RequestThread() override;

    // Tells the thread to exit and makes its request stop at its next step, without waiting.
    void cancelRequest();

    // cancelRequest(), and ends the connection under way at once; may block.
    void abortRequest();

protected:
    explicit RequestThread (const juce::String& name);

    // Ends the connection and waits until the thread has ended: may block for as long as a name
    // lookup takes, so only for a thread that has ended or off the message thread. Each derived
    // destructor calls it first, while the fields that run() uses still exist.
    void stopRequest();

    WebRequestHelper webRequest;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RequestThread)
};
