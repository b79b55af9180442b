#include "processor/GainRamp.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// Compares fill with the running sum it stands for; the message names the first difference.
::testing::AssertionResult matchesRunningSum (float start, float step, int count)
{
    std::vector<float> gains (static_cast<size_t> (count));
    auto gain = start;
    GainRamp::fill (gains.data(), count, gain, step);

    auto running = start;

    for (int k = 0; k <= count; ++k)
    {
        const auto actual = k < count ? gains[static_cast<size_t> (k)] : gain;

        if (bitsOf (actual) != bitsOf (running))
            return ::testing::AssertionFailure() << "start " << start << ", step " << step << ", count " << count
                                                 << ": gain " << k << " is " << actual << " instead of " << running;

        running += step;
    }

    return ::testing::AssertionSuccess();
}
} // namespace

// Ramps where the exact shortcut is tempting but wrong: sums that leave the binade at either end
// (where the spacing of floats halves or doubles), steps exactly half-way between two multiples of
// the spacing (rounded to even, so the result depends on the running value), steps below half a
// unit, and ramps that start or end at 0 and 1.
TEST (GainRamp, MatchesTheRunningSumAtTheEdges)
{
    const auto unitAtHalf = std::ldexp (1.0f, -24); // spacing of the floats in [0.5, 1)

    const struct
    {
        float start;
        float step;
        int count;
    } cases[] = {
        {1.0f, -1.0f / 480000.0f, 256},
        {0.5f + 3.0f * unitAtHalf, -unitAtHalf, 8},           // down across 0.5
        {0.5f + 100.0f * unitAtHalf, -1.0f * unitAtHalf, 99}, // down to one unit above 0.5
        {0.5f + 100.0f * unitAtHalf, -1.0f * unitAtHalf, 101},
        {1.0f - 5.0f * unitAtHalf, unitAtHalf, 10}, // up across 1
        {0.75f, -2.5f * unitAtHalf, 256},           // ties: half a unit over a whole number
        {0.75f + unitAtHalf, -2.5f * unitAtHalf, 256},
        {0.75f, 0.5f * unitAtHalf, 64},
        {0.75f, 0.4f * unitAtHalf, 64}, // too small to move the sum
        {0.75f, -0.6f * unitAtHalf, 64},
        {0.3f, -0.3f / 256.0f, 256}, // to 0 and below
        {0.001f, -0.001f / 3.0f, 5},
        {0.0f, 0.01f, 256},
        {1.0e-30f, 1.0e-31f, 200},
        {0.6f, 0.0f, 256},
        {0.9f, -0.9f, 1},
    };

    for (const auto& c : cases)
        EXPECT_TRUE (matchesRunningSum (c.start, c.step, c.count));
}

// The level fades the engine actually makes: every block of every fade length from a few samples
// to a whole platterfall, at several block sizes and stretch lengths, start to end.
TEST (GainRamp, MatchesTheRunningSumForWholeFades)
{
    for (const auto fadeLength : {3, 100, 13230, 14400, 441000, 480000, 1920000})
        for (const auto blockSize : {3, 64, 100, 512, 2048})
            for (const auto stretch : {7, 256})
            {
                for (int remaining = fadeLength + blockSize; remaining > -blockSize; remaining -= blockSize)
                {
                    const auto g0 = juce::jlimit (0.0f, 1.0f, static_cast<float> (remaining) / static_cast<float> (fadeLength));
                    const auto g1 = juce::jlimit (0.0f, 1.0f, static_cast<float> (remaining - blockSize) / static_cast<float> (fadeLength));
                    const auto step = (g1 - g0) / static_cast<float> (blockSize);
                    auto gain = g0;

                    for (int offset = 0; offset < blockSize; offset += stretch)
                    {
                        const auto count = juce::jmin (stretch, blockSize - offset);
                        ASSERT_TRUE (matchesRunningSum (gain, step, count)) << "fade " << fadeLength << ", block " << blockSize << ", remaining " << remaining;

                        std::vector<float> gains (static_cast<size_t> (count));
                        GainRamp::fill (gains.data(), count, gain, step);
                    }
                }
            }
}

// Random starts and steps of every size, many of them exact multiples or half-multiples of the
// spacing of the floats around the start.
TEST (GainRamp, MatchesTheRunningSumForRandomRamps)
{
    juce::Random random (42);

    for (int trial = 0; trial < 200000; ++trial)
    {
        const auto start = random.nextFloat() * (random.nextBool() ? 1.0f : std::ldexp (1.0f, -random.nextInt (40)));
        int exponent = 0;
        std::frexp (start, &exponent);
        const auto unit = std::ldexp (1.0f, exponent - 24);

        float step = 0.0f;

        switch (random.nextInt (3))
        {
            case 0:
                step = (random.nextFloat() - 0.5f) * std::ldexp (1.0f, -random.nextInt (30));
                break;
            case 1:
                step = static_cast<float> (random.nextInt (201) - 100) * unit;
                break;
            default:
                step = (static_cast<float> (random.nextInt (201) - 100) + 0.5f) * unit;
                break;
        }

        ASSERT_TRUE (matchesRunningSum (start, step, 1 + random.nextInt (256)));
    }
}
