#include "DesktopServices.h"

#include "SystemDesktopServices.h"

namespace
{
// Set by install and read by get; null means the system's services are used. This file never
// deletes it.
DesktopServices* standInServices = nullptr;

bool isRefusedCharacter (juce::juce_wchar c)
{
    constexpr const char* quotesAndEscapes = "\"'`\\";

    return c < 0x21 || (c >= 0x7f && c <= 0xa0) || c == 0x2028 || c == 0x2029 || c == 0xfeff || juce::CharacterFunctions::isWhitespace (c) || (c >= 0x2000 && c <= 0x200b) || c == 0x3000 || juce::CharPointer_ASCII (quotesAndEscapes).indexOf (c) >= 0;
}

bool isHostCharacter (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '-' || c == '.' || c == '_';
}

bool isValidHost (const juce::String& host)
{
    // A bracketed host may hold only hex digits, colons and dots: "[::1]" passes, while "[]" fails
    // on length.
    if (host.startsWithChar ('['))
        return host.endsWithChar (']') && host.length() > 2 && host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");

    if (host.isEmpty())
        return false;

    for (auto p = host.getCharPointer(); !p.isEmpty(); ++p)
        if (!isHostCharacter (*p))
            return false;

    return true;
}

// The authority part of an address after its scheme: [user@]host[:port].
bool isValidAuthority (juce::String authority)
{
    // Drops any user part, so "u@h:80" becomes "h:80".
    authority = authority.fromLastOccurrenceOf ("@", false, false);
    const auto portSeparator = authority.lastIndexOfChar (':');

    // A colon splits off a port only when it comes after the closing bracket, so the colons inside
    // "[::1]" go to the host check and "[::1]:8080" splits at its last colon.
    if (portSeparator >= 0 && authority.lastIndexOfChar (']') < portSeparator)
    {
        const auto port = authority.substring (portSeparator + 1);

        if (port.isEmpty() || !port.containsOnly ("0123456789") || port.length() > 5)
            return false;

        authority = authority.substring (0, portSeparator);
    }

    return isValidHost (authority);
}
} // namespace

bool DesktopServices::isSafeWebAddress (const juce::String& address)
{
    constexpr int longestAddress = 2048;

    if (address.isEmpty() || address.length() > longestAddress)
        return false;

    // Every character is checked before the scheme is looked at, so a refused character in the
    // path or query fails the whole address.
    for (auto p = address.getCharPointer(); !p.isEmpty(); ++p)
        if (isRefusedCharacter (*p))
            return false;

    juce::String rest;

    if (address.startsWithIgnoreCase ("https://"))
        rest = address.substring (8);
    else if (address.startsWithIgnoreCase ("http://"))
        rest = address.substring (7);
    else
        return false;

    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    return isValidAuthority (authorityEnd < 0 ? rest : rest.substring (0, authorityEnd));
}

bool DesktopServices::openWebAddress (const juce::String& address)
{
    // Short-circuits, so launchWebAddress is never reached for an address that fails the check.
    return isSafeWebAddress (address) && launchWebAddress (address);
}

bool DesktopServices::revealFolder (const juce::File& folder)
{
    return folder.isDirectory() && launchFolder (folder);
}

void DesktopServices::copyToClipboard (const juce::String& text)
{
    putOnClipboard (text);
}

DesktopServices& DesktopServices::get()
{
    if (standInServices != nullptr)
        return *standInServices;

    return SystemDesktopServices::getInstance();
}

void DesktopServices::install (DesktopServices* standIn)
{
    standInServices = standIn;
}
