#pragma once

#include "Model.h"

#include <array>
#include <atomic>
#include <thread>

// Hands the pitch curve from the message thread (the only writer) to the audio thread and to
// message-thread readers without a lock or an allocation. Five slots: one protected for the most
// recent reader, one being filled, and room for the writer to publish again and again in between.
class CurveExchange
{
public:
    CurveExchange();

    // Message thread only. Callers store the curve in writerCopy and publish that.
    void write (const Model::Curve& curve);

    // Any thread. Returns the curve of the most recent completed write.
    Model::Curve read();

    Model::Curve writerCopy;

private:
    static constexpr int numSlots = 5;

    static constexpr int nextSlot (int i) noexcept { return i + 1 < numSlots ? i + 1 : 0; }
    static constexpr int previousSlot (int i) noexcept { return i > 0 ? i - 1 : numSlots - 1; }

    // Reads on the writer's own thread can never meet a write, so they take no slot: taking one
    // would move the protection away from the audio thread's slot while it may still be copying.
    std::atomic<std::thread::id> writerThread {};
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> readIndex { -1 };
    std::array<Model::Curve, numSlots> slots {};

    JUCE_DECLARE_NON_COPYABLE (CurveExchange)
};
