#pragma once

#include <juce_core/juce_core.h>

// Where the preset root lives. On Windows it is the shell's public (all users') documents folder.
// Elsewhere the framework's shared documents folder is not one a normal user may write (on Linux it
// is /opt), so the user's own documents folder stands in for it. Message thread.
namespace PublicDocuments
{
// The empty juce::File when the system cannot name the folder.
juce::File getFolder();
} // namespace PublicDocuments
