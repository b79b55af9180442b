#include "PluginProcessor.h"

#include "EngineManager.h"
#include "FixedText.h"
#include "SlowdownEngine.h"
#include "XmlInput.h"

#include "../editor/PluginProcessorEditor.h"

#include <cmath>

const juce::String PluginProcessor::pluginName{"Brenvik Platterfall"};

namespace
{
const Model::Curve defaultCurve{0.0f, 0.0f, 33.0f, 20.0f, 66.0f, 80.0f, 100.0f, 100.0f};
const juce::String defaultPresetName{"Default Preset"};
// The one program is the plug-in's whole state; hosts list it by name, and show an empty one as a
// blank entry.
const juce::String programName{"Default"};
} // namespace

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , lifetimeToken (std::make_shared<LifetimeToken> (this))
{
    initialiseState();
}

PluginProcessor::~PluginProcessor()
{
    stopTimer();
    lifetimeToken->processor = nullptr;
    engineManager.reset();
}

void PluginProcessor::initialiseState()
{
    isInitialised = false;
    isStartingUp = true;

    numChannels = 2;
    currentSampleRate = 44100.0f;
    prepareSamplesPerBlock = 512;
    currentSamplesInBlock = 512;
    maxSamplesPerBlock = 512;

    isAdShowing = false;
    copyrightDialogRequested = false;
    savePresetDialogRequested = false;
    stateChangeCounter = 0;
    elapsedSeconds = 0.0f;

    curveExchange.writerCopy = defaultCurve;
    curveExchange.write (curveExchange.writerCopy);

    fadeout.shouldFadeOut = true;

    preset.isPresetDirty = false;
    preset.presetName = defaultPresetName;

    createParameters();
    ensureInstanceIdentifier();

    engineManager = std::make_unique<EngineManager> (*this);

    isInitialised = true;
    startTimer (1000);
}

void PluginProcessor::createParameters()
{
    auto parameter = std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"Platterfall_isPlatterFalling", 1},
                                                                 "Platter Fall",
                                                                 false);
    isPlatterFallingParameter = parameter.get();
    addParameter (parameter.release());
}

// The identifier is shared by every instance of one user and never changes once it exists.
void PluginProcessor::ensureInstanceIdentifier()
{
    const auto key = FixedText::get (FixedText::Id::instanceIdKey);

    if (settingsManager.getValue (key).isEmpty())
        settingsManager.setValue (key, juce::Uuid().toDashedString());
}

void PluginProcessor::timerCallback()
{
    stopTimer();
    isStartingUp = false;
}

const juce::String PluginProcessor::getName() const
{
    return pluginName;
}

void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = static_cast<float> (sampleRate);
    prepareSamplesPerBlock = samplesPerBlock;
    maxSamplesPerBlock = juce::jmax (prepareSamplesPerBlock.load(), currentSamplesInBlock.load());

    engineManager->update();

    setLatencySamples (0);
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto hostSampleRate = getSampleRate();

    if (std::abs (static_cast<double> (currentSampleRate.load()) - hostSampleRate) > 0.01)
        currentSampleRate = static_cast<float> (hostSampleRate);

    // A host may hand over fewer channels than the buses declare; never clear past the buffer.
    const auto numOutputChannels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto channel = getTotalNumInputChannels(); channel < numOutputChannels; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    if (buffer.getNumSamples() == 0 || buffer.getNumChannels() == 0 || !isInitialised.load())
        return;

    if (buffer.getNumChannels() != numChannels.load())
        numChannels = buffer.getNumChannels();

    if (buffer.getNumSamples() != currentSamplesInBlock.load())
        currentSamplesInBlock = buffer.getNumSamples();

    // The engine is re-prepared on this thread whenever this grows, which clears its history: only
    // a block that needs more room than the engine has may do that. A shorter block keeps the room
    // until the next prepareToPlay, or a host that alternates block sizes would silence a running
    // platterfall at every block.
    if (buffer.getNumSamples() > maxSamplesPerBlock.load())
        maxSamplesPerBlock = buffer.getNumSamples();

    engineManager->update();
    engineManager->engine->process (buffer);
}

double PluginProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool PluginProcessor::acceptsMidi() const
{
    return false;
}
bool PluginProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginProcessorEditor (*this);
}

bool PluginProcessor::hasEditor() const
{
    return true;
}
int PluginProcessor::getNumPrograms()
{
    return 1;
}
int PluginProcessor::getCurrentProgram()
{
    return 0;
}
void PluginProcessor::setCurrentProgram (int) {}
const juce::String PluginProcessor::getProgramName (int)
{
    return programName;
}
void PluginProcessor::changeProgramName (int, const juce::String&) {}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

juce::String PluginProcessor::getPluginFormatName() const
{
    switch (wrapperType)
    {
        case wrapperType_VST:
            return "VST";
        case wrapperType_VST3:
            return "VST3";
        case wrapperType_AudioUnit:
            return "AU";
        case wrapperType_AAX:
            return "AAX";
        case wrapperType_Standalone:
            return "Standalone";
        case wrapperType_Undefined:
        case wrapperType_AudioUnitv3:
        case wrapperType_Unity:
        case wrapperType_LV2:
        default:
            return "Unknown Format";
    }
}

//==============================================================================
juce::ValueTree PluginProcessor::createParameterStateTree() const
{
    juce::ValueTree tree (Model::Ids::parameterState);
    tree.setProperty (Model::Ids::version, 1, nullptr);
    return tree;
}

juce::ValueTree PluginProcessor::createInternalStateTree()
{
    juce::ValueTree tree (Model::Ids::internalState);
    tree.setProperty (Model::Ids::version, 1, nullptr);
    tree.appendChild (Model::toValueTree (curveExchange.read()), nullptr);
    tree.appendChild (Model::toValueTree (fadeout), nullptr);
    tree.appendChild (Model::toValueTree (preset), nullptr);
    return tree;
}

juce::ValueTree PluginProcessor::createPluginStateTree()
{
    juce::ValueTree tree (Model::Ids::pluginState);
    tree.setProperty (Model::Ids::version, 1, nullptr);
    tree.appendChild (createParameterStateTree(), nullptr);
    tree.appendChild (createInternalStateTree(), nullptr);
    return tree;
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createStateXml()
{
    return createPluginStateTree().createXml();
}

void PluginProcessor::writeStateInto (juce::MemoryBlock& destination)
{
    if (auto xml = createStateXml())
    {
        copyXmlToBinary (*xml, destination);
        std::atomic_store (&lastChunk, std::shared_ptr<const juce::MemoryBlock> (std::make_shared<juce::MemoryBlock> (destination)));
    }
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        writeStateInto (destData);
        return;
    }

    if (wrapperType != wrapperType_AAX)
        return;

    // The state is built on the message thread only. The block and the event are shared so that
    // a task that runs after this thread has given up waiting still has somewhere to write.
    auto block = std::make_shared<juce::MemoryBlock>();
    auto done = std::make_shared<juce::WaitableEvent>();
    auto token = lifetimeToken;

    const auto posted = juce::MessageManager::callAsync ([token, block, done]
                                                         {
                                                             if (token->processor != nullptr)
                                                                 token->processor->writeStateInto (*block);

                                                             done->signal(); });

    if (posted && done->wait (stateSaveTimeoutMs))
    {
        destData = std::move (*block);
        return;
    }

    // A host that holds the message thread while it saves (or one that has none running) would
    // otherwise hang here for good, or save its project without our state. The last chunk made on
    // the message thread is the state as it was then; empty only when none was ever made.
    if (const auto last = std::atomic_load (&lastChunk))
        destData = *last;
    else
        destData.reset();
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyStateChunk (data, sizeInBytes);
        return;
    }

    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto bytes = std::make_shared<std::vector<char>> (static_cast<const char*> (data),
                                                      static_cast<const char*> (data) + sizeInBytes);
    auto token = lifetimeToken;

    juce::MessageManager::callAsync ([token, bytes]
                                     {
                                         if (auto* processor = token->processor)
                                             processor->applyStateChunk (bytes->data(), static_cast<int> (bytes->size())); });
}

// The chunk comes from a host's project, which anybody may have edited: it is read with a parser
// made for such text, never with the framework's XML reader (see XmlInput).
void PluginProcessor::applyStateChunk (const void* data, int sizeInBytes)
{
    if (const auto tree = XmlInput::parseChunk (data, sizeInBytes); tree.isValid())
        applyPluginStateTree (tree);
}

void PluginProcessor::setStateFromXml (const juce::XmlElement* xml)
{
    if (xml == nullptr)
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);

    if (tree.isValid())
        applyPluginStateTree (tree);
}

void PluginProcessor::applyPluginStateTree (const juce::ValueTree& tree)
{
    const auto parameterState = tree.getChildWithName (Model::Ids::parameterState);
    const auto internalState = tree.getChildWithName (Model::Ids::internalState);

    if (!parameterState.isValid() || !internalState.isValid())
        return;

    applyInternalState (internalState);

    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails{}
                           .withParameterInfoChanged (true)
                           .withNonParameterStateChanged (true));

    stateChangeCounter = stateChangeCounter.load() + 1;
}

void PluginProcessor::applyInternalState (const juce::ValueTree& internalState)
{
    if (const auto curveTree = internalState.getChildWithName (Model::Ids::curveTree); curveTree.isValid())
    {
        Model::Curve curve;
        Model::fromValueTree (curveTree, curve);
        curveExchange.writerCopy = curve;
        curveExchange.write (curveExchange.writerCopy);
    }

    if (const auto fadeoutTree = internalState.getChildWithName (Model::Ids::fadeoutTree); fadeoutTree.isValid())
    {
        Model::Fadeout loaded{true};
        Model::fromValueTree (fadeoutTree, loaded);
        fadeout.shouldFadeOut = loaded.shouldFadeOut.load();
    }

    if (const auto presetTree = internalState.getChildWithName (Model::Ids::presetTree); presetTree.isValid())
    {
        Model::Preset loaded{false, "Unnamed Preset"};
        Model::fromValueTree (presetTree, loaded);
        preset.isPresetDirty = loaded.isPresetDirty.load();
        preset.presetName = loaded.presetName;
    }
}

//==============================================================================
namespace
{
// The compiler pads a one-digit day with a second space ("Aug  1 2025"); the report keeps the
// three fields one space apart.
juce::String getBuildDate()
{
    return juce::String (__DATE__).replace ("  ", " ");
}

juce::String describeInputLayout (const juce::AudioProcessor& processor)
{
    if (processor.getTotalNumInputChannels() < 1)
        return "Unknown Channel Layout";

    const auto* bus = processor.getBus (true, 0);
    return (bus != nullptr ? bus->getCurrentLayout() : juce::AudioChannelSet()).getDescription();
}
} // namespace

// Every value is fetched before the text is put together, the curve in one read, so the report is
// one snapshot as far as the audio thread lets it be.
juce::String PluginProcessor::getDebugInfo()
{
    const auto curve = curveExchange.read();

    const std::pair<const char*, juce::String> lines[] = {
        {"Application: ", pluginName},
        {"Version: ", FixedText::get (FixedText::Id::versionText)},
        {"Format: ", getPluginFormatName()},
        {"OS: ", juce::SystemStats::getOperatingSystemName()},
        {"DAW: ", juce::PluginHostType().getHostDescription()},
        {"Channel Layout: ", describeInputLayout (*this)},
        {"Sample Rate: ", juce::String (currentSampleRate.load())},
        {"Prepare To Play Samples Per Block: ", juce::String (prepareSamplesPerBlock.load())},
        {"Current Samples In Block: ", juce::String (currentSamplesInBlock.load())},
        {"Max Samples Per Block: ", juce::String (maxSamplesPerBlock.load())},
        {"Input Channels: ", juce::String (getTotalNumInputChannels())},
        {"Output Channels: ", juce::String (getTotalNumOutputChannels())},
        {"Processor: ", juce::SystemStats::getCpuVendor()},
        {"Architecture: ", "64"},
        {"RAM: ", juce::String (juce::SystemStats::getMemorySizeInMegabytes()) + " MB"},
        {"JUCE: ", juce::SystemStats::getJUCEVersion().replace ("JUCE ", "")},
        {"Build Type: ", "Release"},
        {"Build Date: ", getBuildDate()},
        {"Build Time: ", __TIME__},
        {"Instance: ", settingsManager.getValue (FixedText::get (FixedText::Id::instanceIdKey))},
        {"Product: ", FixedText::get (FixedText::Id::productIdentifier)},
        {"StartPoint X: ", juce::String (curve.startPointX)},
        {"StartPoint Y: ", juce::String (curve.startPointY)},
        {"Control1 X: ", juce::String (curve.control1X)},
        {"Control1 Y: ", juce::String (curve.control1Y)},
        {"Control2 X: ", juce::String (curve.control2X)},
        {"Control2 Y: ", juce::String (curve.control2Y)},
        {"EndPoint X: ", juce::String (curve.endPointX)},
        {"EndPoint Y: ", juce::String (curve.endPointY)},
        {"Preset Name: ", preset.presetName},
        {"Should Fade Out: ", fadeout.shouldFadeOut.load() ? "Yes" : "No"},
    };

    const auto managerSection = engineManager->getDebugText();

    juce::String report ("Debug Info: \n\n-- Processor --");

    for (const auto& [label, value] : lines)
        report << "\n"
               << label << value;

    return report + "\n" + managerSection;
}
