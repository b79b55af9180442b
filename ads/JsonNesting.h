#pragma once

#include <juce_core/juce_core.h>

// The framework's JSON parser descends one call per array or object level without a limit, so a
// reply of a few kilobytes of brackets would exhaust the message thread's stack inside a host.
// Replies are measured here first. Pure; any thread.
namespace JsonNesting
{
// True when no array or object in the text lies deeper than maxDepth levels; brackets inside
// strings do not count.
bool isWithin (const juce::String& json, int maxDepth);
} // namespace JsonNesting
