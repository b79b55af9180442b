#pragma once

// A linear gain ramp exactly as a running float sum makes it: start at gain, add step after each
// sample, round at every addition. The running sum is a chain of additions, each waiting for the
// one before; fill gets the same values without the wait wherever that is provably exact.
//
// Pure arithmetic on the caller's buffers: no state, no allocation; used on the audio thread.
class GainRamp
{
public:
    // Writes count gains into gains and leaves gain at the one after the last.
    static void fill (float* gains, int count, float& gain, float step) noexcept;

    GainRamp() = delete;
};
