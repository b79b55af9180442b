#include "FixedText.h"

#include "AdServiceAddress.h"

#include <array>
#include <cstdint>

namespace FixedText
{
namespace
{
    // A small keystream (xorshift32) mixed with the position. It keeps texts out of a casual
    // look at the binary; it is not meant to withstand a determined reader.
    constexpr std::uint32_t nextKey (std::uint32_t state) noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    constexpr std::uint32_t seedFor (int index) noexcept
    {
        return 0x9E3779B9u ^ (static_cast<std::uint32_t> (index + 1) * 0x85EBCA6Bu);
    }

    constexpr std::size_t maxTextLength = 96;

    struct Enciphered
    {
        std::array<std::uint8_t, maxTextLength> bytes{};
        std::size_t length = 0;
        int index = -1;
    };

    // Runs only at compile time for the table below, so the plain texts never reach the binary.
    template <std::size_t N>
    constexpr Enciphered encipher (const char (&text)[N], int index)
    {
        static_assert (N - 1 <= maxTextLength, "fixed text too long");
        Enciphered result;
        result.length = N - 1;
        result.index = index;
        auto state = seedFor (index);

        for (std::size_t i = 0; i < N - 1; ++i)
        {
            state = nextKey (state);
            result.bytes[i] = static_cast<std::uint8_t> (static_cast<std::uint8_t> (text[i]) ^ (state & 0xffu) ^ static_cast<std::uint8_t> (i * 31u));
        }

        return result;
    }

#define PLATTERFALL_FIXED_TEXT(id, text) encipher (text, static_cast<int> (Id::id))

    constexpr std::array<Enciphered, 19> table{
        PLATTERFALL_FIXED_TEXT (settingsFolderName, "Orvantic DSP"),
        PLATTERFALL_FIXED_TEXT (settingsFileSuffix, ".settings"),
        PLATTERFALL_FIXED_TEXT (macOSLibrarySubFolder, "Application Support"),
        PLATTERFALL_FIXED_TEXT (uiScaleKey, "uiScale"),
        PLATTERFALL_FIXED_TEXT (instanceIdKey, "instanceId"),
        PLATTERFALL_FIXED_TEXT (versionText, PLATTERFALL_VERSION_TEXT),
        PLATTERFALL_FIXED_TEXT (productIdentifier, "brenvik-platterfall"),
        PLATTERFALL_FIXED_TEXT (defaultInfobarText, "Hover over a control to see what it does."),
        PLATTERFALL_FIXED_TEXT (manualAddress, "https://www.orvanticdsp.com/manuals/brenvik-platterfall"),
        PLATTERFALL_FIXED_TEXT (presetRootFolderName, "Orvantic DSP"),
        PLATTERFALL_FIXED_TEXT (presetProductFolderName, "Brenvik Platterfall"),
        PLATTERFALL_FIXED_TEXT (presetFileExtension, ".pfpreset"),
        PLATTERFALL_FIXED_TEXT (adEndpoint, PLATTERFALL_AD_SERVICE_ADDRESS "/v1/ads/current"),
        PLATTERFALL_FIXED_TEXT (viewRegistrationEndpoint, PLATTERFALL_AD_SERVICE_ADDRESS "/v1/ads/view"),
        PLATTERFALL_FIXED_TEXT (productFieldName, "product"),
        PLATTERFALL_FIXED_TEXT (instanceFieldName, "instance"),
        PLATTERFALL_FIXED_TEXT (adFieldName, "ad_public_id"),
        PLATTERFALL_FIXED_TEXT (adRequestKind, "GET"),
        PLATTERFALL_FIXED_TEXT (postRequestKind, "POST"),
    };

#undef PLATTERFALL_FIXED_TEXT

    constexpr bool tableFollowsIdOrder()
    {
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].index != static_cast<int> (i))
                return false;

        return true;
    }

    static_assert (tableFollowsIdOrder(), "fixed texts must be listed in the order of FixedText::Id");
} // namespace

juce::String get (Id id)
{
    const auto index = static_cast<int> (id);
    jassert (index >= 0 && index < static_cast<int> (table.size()));
    const auto& entry = table[static_cast<std::size_t> (index)];

    char plain[maxTextLength + 1]{};
    auto state = seedFor (index);

    for (std::size_t i = 0; i < entry.length; ++i)
    {
        state = nextKey (state);
        plain[i] = static_cast<char> (entry.bytes[i] ^ (state & 0xffu) ^ static_cast<std::uint8_t> (i * 31u));
    }

    return juce::String::fromUTF8 (plain, static_cast<int> (entry.length));
}
} // namespace FixedText
