#include "GainRamp.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>

// While every sum stays inside one binade [2^e, 2^(e+1)], the floats there are the multiples of one
// unit u = 2^(e-23), so every addition adds the same whole number of units: step rounded to the
// nearest multiple of u. Gain k is then exactly gain + k times that, and each of those products and
// sums is itself exact. An exact tie (step half-way between two multiples) rounds to even, which
// depends on the running value, so it is left to the running sum, and the one-unit margin at either
// end of the binade keeps the check itself clear of rounding.
void GainRamp::fill (float* gains, int count, float& gain, float step) noexcept
{
    const auto first = gain;

    if (first >= 1.0e-20f && count > 0)
    {
        // first lies in [lower, upper): its exponent field gives the binade, which is built as an
        // exact power of two rather than by a library call.
        std::uint32_t bits = 0;
        std::memcpy (&bits, &first, sizeof (bits));
        const auto lowerBits = bits & 0x7f800000u;
        float lowerAsFloat = 0.0f;
        std::memcpy (&lowerAsFloat, &lowerBits, sizeof (lowerAsFloat));

        const auto lower = static_cast<double> (lowerAsFloat);
        const auto upper = 2.0 * lower;
        const auto unit = lower * (1.0 / 8388608.0); // 2^-23: the spacing of the floats in the binade
        const auto units = static_cast<double> (step) / unit;
        const auto wholeUnits = std::round (units);

        if (std::abs (units - wholeUnits) != 0.5)
        {
            const auto delta = wholeUnits * unit;
            const auto firstSum = static_cast<double> (first) + static_cast<double> (step);
            const auto lastSum = static_cast<double> (first) + static_cast<double> (count - 1) * delta + static_cast<double> (step);

            if (juce::jmin (firstSum, lastSum) >= lower + unit && juce::jmax (firstSum, lastSum) <= upper - unit)
            {
                const auto increment = static_cast<float> (delta);

                for (int k = 0; k < count; ++k)
                    gains[k] = first + static_cast<float> (k) * increment;

                gain = first + static_cast<float> (count) * increment;
                return;
            }
        }
    }

    for (int k = 0; k < count; ++k)
    {
        gains[k] = gain;
        gain += step;
    }
}
