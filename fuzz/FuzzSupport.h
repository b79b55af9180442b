#pragma once

#include "processor/PluginProcessor.h"

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: a private home folder and the framework's message thread, set up
// once per process, one processor reused for every input (constructing one per input would spend
// the run writing settings files), and the checks that a saved state is whole. Everything runs on
// the fuzzer's own thread, which is the message thread.
namespace Fuzz
{
// Call from LLVMFuzzerInitialize, before anything touches a file.
void initialise();

// The private folder that stands in for the user's home.
juce::File getHomeFolder();

// The shared processor, put back into the state it had right after construction.
PluginProcessor& freshProcessor();

// Ends the process with a message when the condition fails, so the fuzzer keeps the input.
void require (bool condition, const char* what);

// The processor's saved chunk must have the framework's binary layout around a complete state
// tree, and loading it and saving again must give the same bytes: nothing that was saved is lost.
void requireSavedStateIsWhole (PluginProcessor& processor);

juce::String textFrom (const std::uint8_t* data, std::size_t size);
} // namespace Fuzz
