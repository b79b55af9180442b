#include "WebAddressPolicy.h"

#include "editor/DesktopServices.h"

namespace WebAddressPolicy
{
namespace
{
    // The host of an address that already passed isWebAddress, in lower case.
    juce::String hostOf (const juce::String& address)
    {
        auto authority = address.fromFirstOccurrenceOf ("://", false, false);
        const auto end = authority.indexOfAnyOf ("/?#");
        authority = authority.substring (0, end < 0 ? authority.length() : end).fromLastOccurrenceOf ("@", false, false);

        if (authority.startsWithChar ('['))
            return authority.upToFirstOccurrenceOf ("]", true, false);

        return authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    }

    bool isLoopbackHost (const juce::String& host)
    {
        if (host == "localhost" || host == "[::1]")
            return true;

        juce::StringArray octets;
        octets.addTokens (host, ".", {});

        if (octets.size() != 4 || octets[0] != "127")
            return false;

        for (const auto& octet : octets)
            if (octet.isEmpty() || octet.length() > 3 || !octet.containsOnly ("0123456789") || octet.getIntValue() > 255)
                return false;

        return true;
    }
} // namespace

bool isWebAddress (const juce::String& address)
{
    return DesktopServices::isSafeWebAddress (address);
}

bool isServiceEndpoint (const juce::String& address)
{
    return isWebAddress (address) && (address.startsWithIgnoreCase ("https://") || isLoopbackHost (hostOf (address)));
}
} // namespace WebAddressPolicy
