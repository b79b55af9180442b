/*
 * Decides which addresses may be opened. isWebAddress hands the check to the desktop services, and
 * isServiceEndpoint also requires https or a loopback host found by hostOf; allows picks one of
 * the two by Rule. resolveRedirect builds an absolute address from a Location value by hand,
 * taking the scheme, origin and path from the base wherever the location lacks them.
 */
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

        // A bracketed IPv6 host keeps its brackets and is not split at its colons, so "[::1]:80"
        // gives "[::1]".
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

        // Only a four-part dotted address starting with 127 counts; "127.1" has two parts and is
        // refused.
        if (octets.size() != 4 || octets[0] != "127")
            return false;

        for (const auto& octet : octets)
            if (octet.isEmpty() || octet.length() > 3 || !octet.containsOnly ("0123456789") || octet.getIntValue() > 255)
                return false;

        return true;
    }

    // Whether a reference starts with a scheme ("http:", "ftp:"), as an absolute address does and
    // a relative one does not.
    bool hasScheme (const juce::String& reference)
    {
        const auto colon = reference.indexOfChar (':');

        // A colon at position 0, or a first character that is not a letter as in "/a:b", marks a
        // relative reference.
        if (colon < 1 || !juce::CharacterFunctions::isLetter (reference[0]))
            return false;

        return reference.substring (0, colon).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
    }

    // "scheme://authority" of an absolute address.
    juce::String originOf (const juce::String& address)
    {
        const auto authorityStart = address.indexOf ("://") + 3;
        const auto pathStart = address.indexOfAnyOf ("/?#", authorityStart);
        return pathStart < 0 ? address : address.substring (0, pathStart);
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

bool allows (Rule rule, const juce::String& address)
{
    return rule == Rule::serviceEndpoint ? isServiceEndpoint (address) : isWebAddress (address);
}

juce::String resolveRedirect (const juce::String& base, const juce::String& location)
{
    if (location.isEmpty() || !isWebAddress (base))
        return {};

    if (hasScheme (location))
        return location;

    if (location.startsWith ("//"))
        return base.upToFirstOccurrenceOf (":", false, false) + ":" + location;

    const auto origin = originOf (base);
    const auto rest = base.substring (origin.length());
    const auto path = rest.substring (0, rest.indexOfAnyOf ("?#") < 0 ? rest.length() : rest.indexOfAnyOf ("?#"));

    if (location.startsWithChar ('/'))
        return origin + location;

    if (location.startsWithChar ('?'))
        return origin + path + location;

    // A fragment-only reference keeps the path and query and replaces any fragment.
    if (location.startsWithChar ('#'))
        return origin + rest.upToFirstOccurrenceOf ("#", false, false) + location;

    // A bare path replaces the last segment of the base's path.
    return origin + path.upToLastOccurrenceOf ("/", true, false) + (path.isEmpty() ? "/" : "") + location;
}
} // namespace WebAddressPolicy
