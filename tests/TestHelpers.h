#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace TestHelpers
{
// Pumps the message loop until the condition holds or the time runs out; true when it held.
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

// Pumps the message loop for a fixed time, for checks that something does not happen.
void runMessageLoopFor (int milliseconds);

// Pumps the message loop until every timer of the given period that was running before the call
// has fired at least once more; false when that took longer than the timeout.
bool runTimersOnce (int periodMs = 16, int timeoutMs = 5000);
} // namespace TestHelpers
