#pragma once

#include <juce_core/juce_core.h>

// Which web addresses the advertisement client may use. Every address it handles either comes from
// the advertisement server or is sent to it, so each one is checked here before the framework
// sees it: an address the framework would hand to a file reader or a shell never gets that far.
// Pure functions; any thread.
namespace WebAddressPolicy
{
// An http or https address with a host: what a request thread may open. Anything else (file:,
// ftp:, a bare path, an empty text) would make the framework read something that is not the web.
bool isWebAddress (const juce::String& address);

// The service's own endpoints travel over https only; plain http is allowed for loopback hosts,
// which is what local builds and their tests talk to.
bool isServiceEndpoint (const juce::String& address);

// An address the browser may be asked to open: an absolute http or https address with a host and
// without whitespace, quotes, backslashes or control characters, so that no launcher on any
// platform can read part of it as a command or an option.
bool isOpenableLink (const juce::String& address);
} // namespace WebAddressPolicy
