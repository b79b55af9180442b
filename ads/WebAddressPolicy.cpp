#include "WebAddressPolicy.h"

namespace WebAddressPolicy
{
namespace
{
    struct Parts
    {
        juce::String scheme;
        juce::String host;
    };

    bool isHostCharacter (juce::juce_wchar c)
    {
        return (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '.' || c == '-' || c == '_';
    }

    bool isValidHost (const juce::String& host)
    {
        if (host.isEmpty())
            return false;

        if (host.startsWithChar ('['))
            return host.endsWithChar (']') && host.length() > 2 && host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");

        for (auto c : host)
            if (!isHostCharacter (c))
                return false;

        return true;
    }

    // Splits "scheme://[user@]host[:port][/...]" into its scheme and host; an address of any
    // other shape gives an empty scheme.
    Parts split (const juce::String& address)
    {
        const auto schemeEnd = address.indexOf ("://");

        if (schemeEnd <= 0)
            return {};

        const auto rest = address.substring (schemeEnd + 3);
        auto authority = rest.upToFirstOccurrenceOf ("/", false, false)
                             .upToFirstOccurrenceOf ("?", false, false)
                             .upToFirstOccurrenceOf ("#", false, false);
        authority = authority.fromLastOccurrenceOf ("@", false, false);

        auto host = authority;

        if (authority.startsWithChar ('['))
            host = authority.upToFirstOccurrenceOf ("]", true, false);
        else if (authority.containsChar (':'))
            host = authority.upToFirstOccurrenceOf (":", false, false);

        const auto port = authority.substring (host.length());

        if (port.isNotEmpty() && !(port.startsWithChar (':') && port.length() > 1 && port.substring (1).containsOnly ("0123456789")))
            return {};

        return {address.substring (0, schemeEnd).toLowerCase(), host.toLowerCase()};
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

    bool hasUnsafeCharacter (const juce::String& address)
    {
        for (auto c : address)
            if (c <= ' ' || c == 0x7f || (c >= 0x80 && c <= 0x9f) || c == '"' || c == '\'' || c == '`' || c == '\\' || juce::CharacterFunctions::isWhitespace (c))
                return true;

        return false;
    }
} // namespace

bool isWebAddress (const juce::String& address)
{
    if (hasUnsafeCharacter (address))
        return false;

    const auto parts = split (address);
    return (parts.scheme == "http" || parts.scheme == "https") && isValidHost (parts.host);
}

bool isServiceEndpoint (const juce::String& address)
{
    if (!isWebAddress (address))
        return false;

    const auto parts = split (address);
    return parts.scheme == "https" || isLoopbackHost (parts.host);
}

bool isOpenableLink (const juce::String& address)
{
    return isWebAddress (address);
}
} // namespace WebAddressPolicy
