#pragma once

#include <juce_core/juce_core.h>

// Reads JSON text from outside (the advertisement service's replies) into the framework's var.
// The framework's own JSON parser recurses once per level, reads single-quoted strings, comments
// of sorts and other leniencies, and was never made for hostile text: a few kilobytes of brackets
// exhaust a host's stack. This reads with a strict parser that keeps its nesting on the heap and
// builds the var from its events with a stack of its own, refusing deeper text while it reads.
// For strict JSON the var is the one the framework's parser gives: the same strings, int for
// integers of up to 31 bits, int64 beyond, doubles as the framework reads them, bools, void for
// null, arrays, and objects with their keys in order, a repeated key keeping its first place and
// its last value. Any thread; no state.
namespace JsonInput
{
// The value of the text, or void when it is not strict JSON (RFC 8259; single quotes, comments
// and trailing commas included), nests arrays and objects deeper than maxDepth, or holds what the
// framework's parser refuses as well: an empty key or a string with a zero character. Integers
// beyond 64 bits, which the framework wraps around, become the nearest double; numbers beyond a
// double's range are refused.
juce::var parse (const juce::String& text, int maxDepth);
} // namespace JsonInput
