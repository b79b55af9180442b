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

// The rule a request's first address passed; every redirect it takes must pass the same one.
enum class Rule
{
    serviceEndpoint,
    webAddress,
};

bool allows (Rule rule, const juce::String& address);

// The address a redirect's Location names, read against the address that answered with it: an
// absolute address stands as it is; one without a scheme, host or path takes those from the base.
// Empty when there is no location. The result still has to pass a rule before it is opened.
juce::String resolveRedirect (const juce::String& base, const juce::String& location);
} // namespace WebAddressPolicy
