#include "FuzzSupport.h"

#include "processor/FixedText.h"
#include "processor/PresetManager.h"

// Preset files are copied between machines and edited by hand. Any file content must load safely:
// either an error text that leaves the caller's tree alone, or a tree that the editor's checks
// then apply like a preset (both state children present), after which the state saves whole.
namespace
{
const juce::String fuzzedName{"Fuzzed"};
PresetManager* presets = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::initialise();
    presets = new PresetManager (Fuzz::getHomeFolder().getChildFile ("Presets"),
                                 FixedText::get (FixedText::Id::presetFileExtension));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto file = presets->getPresetFile (fuzzedName, PresetManager::PresetFolder::User);
    Fuzz::require (file.replaceWithData (data, size), "cannot write the preset file");

    const juce::ValueTree untouched ("Untouched");
    auto tree = untouched;
    const auto error = presets->loadPresetFile (fuzzedName, tree);

    if (error.isNotEmpty())
    {
        Fuzz::require (tree == untouched, "a failed load changed the caller's tree");
        return 0;
    }

    Fuzz::require (tree.isValid(), "a successful load gave no tree");

    const auto internalState = tree.getChildWithName (Model::Ids::internalState);

    if (!tree.getChildWithName (Model::Ids::parameterState).isValid() || !internalState.isValid())
        return 0;

    auto& processor = Fuzz::freshProcessor();
    processor.applyInternalState (internalState);
    Fuzz::requireSavedStateIsWhole (processor);
    return 0;
}
