#pragma once

#include <juce_core/juce_core.h>

// Which web addresses the advertisement client may use. Every address it handles either comes from
// the advertisement server or is sent to it, so each one is checked here before the framework
// sees it: an address the framework would hand to a file reader (file:, a bare path) never gets
// that far. Pure functions; any thread.
namespace WebAddressPolicy
{
// A plain absolute http or https address with a host: what a request thread may open.
bool isWebAddress (const juce::String& address);

// The service's own endpoints travel over https only; plain http is allowed for loopback hosts,
// which is what local builds and their tests talk to.
bool isServiceEndpoint (const juce::String& address);
} // namespace WebAddressPolicy
