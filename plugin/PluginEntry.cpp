#include "processor/PluginProcessor.h"

// The framework's wrappers create every instance of the plug-in through this function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
