#include "TestHelpers.h"

namespace
{
// Counts its own ticks. Started after another timer of the same period, its second tick comes
// only after that timer's next one.
class TickProbe : private juce::Timer
{
public:
    explicit TickProbe (int periodMs) { startTimer (periodMs); }
    ~TickProbe() override { stopTimer(); }

    int count = 0;

private:
    void timerCallback() override { ++count; }
};
} // namespace

namespace TestHelpers
{
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool runTimersOnce (int periodMs, int timeoutMs)
{
    TickProbe probe{periodMs};
    return runMessageLoopUntil ([&probe]
                                { return probe.count >= 2; },
                                timeoutMs);
}
} // namespace TestHelpers
