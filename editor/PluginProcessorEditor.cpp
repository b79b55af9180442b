#include "PluginProcessorEditor.h"

#include "PluginInterface.h"

#include "../processor/FactoryPresets.h"
#include "../processor/FixedText.h"
#include "../processor/PluginProcessor.h"
#include "../processor/PresetManager.h"
#include "../processor/UndoableStateCommand.h"

PluginProcessorEditor::PluginProcessorEditor (PluginProcessor& owner)
    : juce::AudioProcessorEditor (owner)
    , processor (owner)
{
    // A window closed while its advertisement showed leaves the flag behind; honouring it here
    // would hide the main screen until an advertisement arrives, which may be never.
    processor.isAdShowing = false;

    pluginInterface = std::make_unique<PluginInterface> (*this);
    addAndMakeVisible (*pluginInterface);

    presetManager = std::make_unique<PresetManager> (getPresetRootFolder(), FixedText::get (FixedText::Id::presetFileExtension));

    // A deleted factory preset comes back with every opening; failures wait for the next one.
    installFactoryPresets (*presetManager);

    resizeToScale();
    repaint();
    resized();
}

PluginProcessorEditor::~PluginProcessorEditor()
{
    processor.isAdShowing = false;
}

void PluginProcessorEditor::resized()
{
    if (pluginInterface != nullptr)
        pluginInterface->setBounds (getLocalBounds());
}

int PluginProcessorEditor::scaledLength (int designLength, float scale)
{
    return static_cast<int> (static_cast<float> (designLength) * scale);
}

void PluginProcessorEditor::resizeToScale()
{
    setSize (scaledLength (baseWidth, scalingManager.scale), scaledLength (baseHeight, scalingManager.scale));
}

void PluginProcessorEditor::perform (std::unique_ptr<juce::UndoableAction> action, const juce::String& name)
{
    undoManager.beginNewTransaction (name);
    undoManager.perform (action.release());
    advanceStateChangeCounter();
    tellHostStateChanged();
}

void PluginProcessorEditor::tellHostStateChanged()
{
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails{}.withNonParameterStateChanged (true));
}

void PluginProcessorEditor::setInfoText (const juce::String& text)
{
    infoText = text;
}

void PluginProcessorEditor::clearInfoText()
{
    infoText.clear();
}

void PluginProcessorEditor::setFadeout (bool shouldFadeOut)
{
    perform (UndoableStateCommand::makeFadeoutAction (processor, Model::Fadeout{shouldFadeOut}), "Fadeout Change");
}

bool PluginProcessorEditor::isEffectRunning() const
{
    return processor.isPlatterFallingParameter->get();
}

void PluginProcessorEditor::advanceStateChangeCounter()
{
    processor.stateChangeCounter = processor.stateChangeCounter.load() + 1;
}

void PluginProcessorEditor::nextPreset()
{
    stepPreset (1);
}

void PluginProcessorEditor::previousPreset()
{
    stepPreset (-1);
}

juce::String PluginProcessorEditor::findSteppedPresetName (juce::StringArray names, const juce::String& currentName,
                                                           int step, bool fileNamesIgnoreCase)
{
    // Names that find the same file count as one, and the current name is one of them: searched
    // case-sensitively, a user preset "rio sunset" hidden behind "Rio Sunset" would not be found
    // and every step from it would start over at the first preset.
    names.removeDuplicates (fileNamesIgnoreCase);

    const auto count = names.size();

    if (count == 0)
        return {};

    const auto index = names.indexOf (currentName, fileNamesIgnoreCase);

    // An unlisted name steps from index -1, so "previous" reaches the second-to-last entry.
    return names[((index + step) % count + count) % count];
}

void PluginProcessorEditor::stepPreset (int step)
{
    if (isEffectRunning())
        return;

    const auto name = findSteppedPresetName (presetManager->getAllPresetNames(), processor.preset.presetName, step,
                                             presetManager->rules.ignoresCase);

    if (name.isNotEmpty())
        loadPreset (name);
}

void PluginProcessorEditor::loadPreset (const juce::String& name)
{
    if (isEffectRunning())
        return;

    juce::ValueTree tree;

    if (presetManager->loadPresetFile (name, tree).isNotEmpty())
        return;

    const auto internalState = tree.getChildWithName (Model::Ids::internalState);

    // The parameter state is required of a preset but never read: loading never moves the switch.
    if (internalState.isValid() && tree.getChildWithName (Model::Ids::parameterState).isValid())
    {
        processor.applyInternalState (internalState);
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails{}
                                         .withParameterInfoChanged (true)
                                         .withNonParameterStateChanged (true));
    }

    undoManager.clearUndoHistory();
    advanceStateChangeCounter();
}

void PluginProcessorEditor::savePreset (const juce::String& name)
{
    // Cleaned harder than a name read from disk, so what the user types always makes a file.
    const auto cleanName = presetManager->makeSaveableName (name);

    if (cleanName.isEmpty())
        return;

    const auto uniqueName = presetManager->makeUniquePresetName (cleanName);

    // The file carries the preset's new identity, so the processor takes it before the state is
    // built; it gets its old one back when nothing was written.
    const Model::Preset previous{processor.preset};
    processor.preset.isPresetDirty = false;
    processor.preset.presetName = uniqueName;

    const auto error = presetManager->savePresetFile (uniqueName, processor.createPluginStateTree(), PresetManager::PresetFolder::User);

    if (error.isNotEmpty())
    {
        processor.preset = previous;
        return;
    }

    undoManager.clearUndoHistory();
    advanceStateChangeCounter();

    // The preset's new name and cleared modified mark are part of the project's state: a host
    // that does not hear of them restores the old name with the project.
    tellHostStateChanged();
}
