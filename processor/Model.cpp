#include "Model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace Model
{
namespace
{
    // Curve members in the order they are written to and read from a tree.
    struct CurveField
    {
        const char* name;
        float Curve::*member;
    };

    constexpr CurveField curveFields[] = {
        {"startPointX", &Curve::startPointX},
        {"startPointY", &Curve::startPointY},
        {"control1X", &Curve::control1X},
        {"control1Y", &Curve::control1Y},
        {"control2X", &Curve::control2X},
        {"control2Y", &Curve::control2Y},
        {"endPointX", &Curve::endPointX},
        {"endPointY", &Curve::endPointY},
    };

    juce::ValueTree makeTree (const juce::Identifier& type)
    {
        juce::ValueTree tree (type);
        tree.setProperty (Ids::version, 1, nullptr);
        return tree;
    }

    // Any version is accepted; the property only has to be there.
    bool isVersionedTreeOfType (const juce::ValueTree& tree, const juce::Identifier& type)
    {
        if (!tree.isValid() || tree.getType() != type || !tree.hasProperty (Ids::version))
            return false;

        // The value is not read: the framework's text-to-int conversion is undefined for
        // "-2147483648", and no version needs it.
        return true;
    }

    // For a number text that is out of the double range: whether it is so close to zero that it
    // underflowed, rather than so far from it that it overflowed. Its decimal exponent, taken from
    // the position of the first significant digit and the exponent part, decides.
    bool isTooSmallForADouble (const char* first, const char* last)
    {
        auto p = first;

        if (p != last && *p == '-')
            ++p;

        long long integerDigits = 0;
        long long zerosAfterPoint = 0;
        auto seenSignificant = false;
        auto afterPoint = false;

        for (; p != last && ((*p >= '0' && *p <= '9') || *p == '.'); ++p)
        {
            if (*p == '.')
                afterPoint = true;
            else if (*p != '0')
                seenSignificant = true;

            if (*p != '.' && seenSignificant && !afterPoint)
                ++integerDigits;
            else if (*p == '0' && !seenSignificant && afterPoint)
                ++zerosAfterPoint;
        }

        const auto magnitude = integerDigits > 0 ? integerDigits : -zerosAfterPoint;

        long long exponent = 0;
        auto negative = false;

        if (p != last && (*p == 'e' || *p == 'E'))
        {
            ++p;
            negative = p != last && *p == '-';
            p += (p != last && (*p == '-' || *p == '+')) ? 1 : 0;

            for (; p != last && *p >= '0' && *p <= '9'; ++p)
                exponent = std::min (exponent * 10 + (*p - '0'), 1000000000LL);
        }

        return magnitude + (negative ? -exponent : exponent) < 0;
    }

    // Properties read from a chunk or preset file are text. The framework's conversions of text to
    // numbers overflow a signed int on some texts (a long exponent, "-2147483648"), which is
    // undefined; these give the framework's results for everything else, without that.
    double toNumber (const juce::var& value)
    {
        if (!value.isString())
            return static_cast<double> (value);

        const auto text = value.toString().trimStart().toStdString();
        const auto* first = text.data();
        const auto* last = first + text.size();

        if (first != last && *first == '+')
            ++first;

        auto number = 0.0;
        const auto result = std::from_chars (first, last, number);

        // Too small for a double reads as 0, as the framework reads it; too large is not a number
        // a curve can hold.
        if (result.ec == std::errc::result_out_of_range)
            return isTooSmallForADouble (first, result.ptr) ? 0.0 : std::numeric_limits<double>::quiet_NaN();

        return result.ec == std::errc() ? number : 0.0;
    }

    bool toBool (const juce::var& value)
    {
        if (!value.isString())
            return static_cast<bool> (value);

        const auto text = value.toString();
        auto digits = text.getCharPointer().findEndOfWhitespace();

        if (*digits == '-')
            ++digits;

        // The framework's integer wraps the same way; only whether it is zero matters.
        juce::uint32 integer = 0;

        for (auto c = digits.getAndAdvance(); c >= '0' && c <= '9'; c = digits.getAndAdvance())
            integer = integer * 10 + static_cast<juce::uint32> (c - '0');

        const auto trimmed = text.trim();
        return integer != 0 || trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes");
    }
} // namespace

juce::ValueTree toValueTree (const Curve& curve)
{
    auto tree = makeTree (Ids::curveTree);

    for (const auto& field : curveFields)
        tree.setProperty (field.name, static_cast<double> (curve.*(field.member)), nullptr);

    return tree;
}

juce::ValueTree toValueTree (const Fadeout& fadeout)
{
    auto tree = makeTree (Ids::fadeoutTree);
    tree.setProperty (Ids::shouldFadeOut, fadeout.shouldFadeOut.load(), nullptr);
    return tree;
}

juce::ValueTree toValueTree (const Preset& preset)
{
    auto tree = makeTree (Ids::presetTree);
    tree.setProperty (Ids::isPresetDirty, preset.isPresetDirty.load(), nullptr);
    tree.setProperty (Ids::presetName, preset.presetName, nullptr);
    return tree;
}

bool fromValueTree (const juce::ValueTree& tree, Curve& curve)
{
    if (!isVersionedTreeOfType (tree, Ids::curveTree))
        return false;

    for (const auto& field : curveFields)
        if (!readFloatProperty (tree, field.name, curve.*(field.member)))
            return false;

    return true;
}

bool fromValueTree (const juce::ValueTree& tree, Fadeout& fadeout)
{
    if (!isVersionedTreeOfType (tree, Ids::fadeoutTree))
        return false;

    return readBoolProperty (tree, Ids::shouldFadeOut, fadeout.shouldFadeOut);
}

bool fromValueTree (const juce::ValueTree& tree, Preset& preset)
{
    if (!isVersionedTreeOfType (tree, Ids::presetTree))
        return false;

    if (!readBoolProperty (tree, Ids::isPresetDirty, preset.isPresetDirty))
        return false;

    if (!tree.hasProperty (Ids::presetName))
        return false;

    preset.presetName = tree.getProperty (Ids::presetName).toString();
    return true;
}

bool readFloatProperty (const juce::ValueTree& tree, const juce::Identifier& name, float& value)
{
    if (!tree.isValid() || !tree.hasProperty (name))
        return false;

    // A chunk or preset file may hold "nan", "inf" or a number beyond the float range. Such a value
    // counts as missing: the framework's number formatting is undefined for NaN on the next save,
    // and narrowing a double beyond the float range is undefined too.
    const auto number = toNumber (tree.getProperty (name));

    if (!std::isfinite (number) || std::abs (number) > static_cast<double> (std::numeric_limits<float>::max()))
        return false;

    value = static_cast<float> (number);
    return true;
}

bool readBoolProperty (const juce::ValueTree& tree, const juce::Identifier& name, std::atomic<bool>& value)
{
    if (!tree.isValid() || !tree.hasProperty (name))
        return false;

    value.store (toBool (tree.getProperty (name)));
    return true;
}
} // namespace Model
