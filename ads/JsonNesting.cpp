/*
 * Tracks nesting in one pass over the characters, noting whether it is inside a string and whether
 * a backslash came just before. It stops at the first opening bracket past maxDepth.
 */
#include "JsonNesting.h"

namespace JsonNesting
{
bool isWithin (const juce::String& json, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;

    for (auto c : json)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            // With maxDepth 2, "[[[" fails on its third bracket.
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return true;
}
} // namespace JsonNesting
