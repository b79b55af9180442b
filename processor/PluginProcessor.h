#pragma once

#include "CurveExchange.h"
#include "Model.h"
#include "SettingsManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class EngineManager;

// The plug-in's audio processor: its buses and one parameter, the state the host keeps in its
// project, and the atomic fields through which the editor and the audio thread meet without locks.
// Constructed and destroyed on the message thread; processBlock runs on the host's audio thread.
class PluginProcessor : public juce::AudioProcessor,
                        private juce::Timer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    static const juce::String pluginName;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::String getPluginFormatName() const;
    juce::String getDebugInfo();

    // State tree and chunk; message thread.
    juce::ValueTree createParameterStateTree() const;
    juce::ValueTree createInternalStateTree();
    juce::ValueTree createPluginStateTree();
    std::unique_ptr<juce::XmlElement> createStateXml();
    void setStateFromXml (const juce::XmlElement* xml);
    void applyPluginStateTree (const juce::ValueTree& tree);
    void applyInternalState (const juce::ValueTree& internalState);

    // How long a save handed to the message thread may wait before the host gets the last chunk
    // made on the message thread instead. Set before the host's threads run.
    int stateSaveTimeoutMs = 3000;

    std::atomic<bool> isInitialised{false};
    std::atomic<bool> isStartingUp{false};
    std::atomic<int> numChannels{0};
    std::atomic<float> currentSampleRate{0.0f};
    std::atomic<int> prepareSamplesPerBlock{0};
    std::atomic<int> currentSamplesInBlock{0};
    std::atomic<int> maxSamplesPerBlock{0};
    std::atomic<bool> isAdShowing{false};
    std::atomic<bool> copyrightDialogRequested{false};
    std::atomic<bool> savePresetDialogRequested{false};
    std::atomic<int> stateChangeCounter{0};
    std::atomic<float> elapsedSeconds{0.0f};
    juce::AudioParameterBool* isPlatterFallingParameter = nullptr;
    Model::Preset preset;
    CurveExchange curveExchange;
    Model::Fadeout fadeout{true};
    SettingsManager settingsManager;
    std::unique_ptr<EngineManager> engineManager;

private:
    // Lets work handed to the message thread find out whether this processor still exists. Only
    // the message thread reads or clears the pointer; other threads merely hold the token.
    struct LifetimeToken
    {
        explicit LifetimeToken (PluginProcessor* p)
            : processor (p)
        {
        }
        PluginProcessor* processor;
    };

    void initialiseState();
    void createParameters();
    void ensureInstanceIdentifier();
    void timerCallback() override;
    void writeStateInto (juce::MemoryBlock& destination);
    void applyStateChunk (const void* data, int sizeInBytes);

    std::shared_ptr<LifetimeToken> lifetimeToken;

    // The last chunk made on the message thread, for a save that cannot wait for it; written on
    // the message thread and read on the saving thread, both through the atomic shared_ptr
    // functions.
    std::shared_ptr<const juce::MemoryBlock> lastChunk;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
