/*
 * Tests drive PluginProcessor directly, with no host around it. They check its starting fields and
 * its single parameter, the timer that ends the start-up phase, and how block size and sample rate
 * are tracked across processBlock and prepareToPlay. They also cover bus layouts, the format name
 * each wrapper type gives, the editor's size and the instance identifier shared through the
 * settings. The helpers feed silent blocks of a chosen shape and read the three block-size fields
 * together, so each step can be checked against one brace list.
 */
#include "TestHelpers.h"

#include "processor/EngineManager.h"
#include "processor/FixedText.h"
#include "processor/PluginProcessor.h"
#include "processor/SlowdownEngine.h"

#include <gtest/gtest.h>

namespace
{
// Pushes one block of the given channel and sample counts through processBlock with an empty MIDI
// buffer. The buffer is cleared first because a freshly sized juce::AudioBuffer has undefined
// contents.
void processBlockOf (PluginProcessor& processor, int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Holds the three block-size fields in the order prepare, current, max, matching the brace lists
// in the expectations.
struct BlockSizes
{
    int prepare, current, max;
};

// Each atomic is loaded on its own, so the three values only agree with each other because the
// tests call this between blocks on the same thread.
BlockSizes blockSizesOf (const PluginProcessor& p)
{
    return {p.prepareSamplesPerBlock.load(), p.currentSamplesInBlock.load(), p.maxSamplesPerBlock.load()};
}
} // namespace

TEST (PluginProcessor, StartsWithItsDocumentedFields)
{
    PluginProcessor p;

    EXPECT_TRUE (p.isInitialised.load());
    EXPECT_TRUE (p.isStartingUp.load());
    EXPECT_EQ (p.numChannels.load(), 2);
    EXPECT_EQ (p.currentSampleRate.load(), 44100.0f);
    EXPECT_EQ (p.maxSamplesPerBlock.load(), 512);
    EXPECT_EQ (p.stateChangeCounter.load(), 0);
    EXPECT_FALSE (p.isPlatterFallingParameter->get());
    EXPECT_EQ (p.getName(), "Brenvik Platterfall");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "Default");

    // Exactly one parameter is exposed, and it is the same object as isPlatterFallingParameter.
    // Its name is asked for with room for 100 characters so that no shortened form is compared.
    ASSERT_EQ (p.getParameters().size(), 1);
    auto* parameter = p.getParameters()[0];
    EXPECT_EQ (parameter, p.isPlatterFallingParameter);
    EXPECT_EQ (p.isPlatterFallingParameter->getParameterID(), "Platterfall_isPlatterFalling");
    EXPECT_EQ (p.isPlatterFallingParameter->getVersionHint(), 1);
    EXPECT_EQ (parameter->getName (100), "Platter Fall");
    EXPECT_EQ (parameter->getDefaultValue(), 0.0f);

    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (PluginProcessor, StartUpPhaseEndsAfterOneTimerTick)
{
    PluginProcessor p;
    EXPECT_TRUE (p.isStartingUp.load());
    // Pumps the message loop for up to ten seconds until the processor's own timer clears the
    // flag.
    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return !p.isStartingUp.load(); },
                                                   10000));

    // A second tick would change nothing visible; setting the flag again shows whether one came.
    p.isStartingUp = true;
    // A fixed wait is used rather than a condition, because the expected outcome is that nothing
    // happens.
    TestHelpers::runMessageLoopFor (1300);
    EXPECT_TRUE (p.isStartingUp.load());
}

TEST (PluginProcessor, MaxBlockSizeGrowsWithLongerBlocksAndShrinksOnlyAtPrepare)
{
    PluginProcessor p;
    // The host-side size is set to 256, but a 512-sample block arrives before prepareToPlay.
    // Preparing at 256 afterwards still leaves the maximum at 512.
    p.setRateAndBufferSizeDetails (48000.0, 256);
    processBlockOf (p, 2, 512);
    p.prepareToPlay (48000.0, 256);

    struct Step
    {
        int blockSize;
        BlockSizes expected;
    };

    EXPECT_EQ (p.maxSamplesPerBlock.load(), 512);

    // A shorter block never takes room from the engine: that would re-prepare it and clear its
    // history in the middle of a platterfall.
    for (const auto& step : {Step{1024, {256, 1024, 1024}},
                             Step{128, {256, 128, 1024}},
                             Step{1100, {256, 1100, 1100}},
                             Step{300, {256, 300, 1100}}})
    {
        // Traced: 1024 raises current and max to 1024, and 128 lowers only current. 1100 raises
        // both again, and 300 lowers only current, so max stays 1100. Prepare stays at the 256
        // given to prepareToPlay throughout.
        SCOPED_TRACE (step.blockSize);
        processBlockOf (p, 2, step.blockSize);
        const auto sizes = blockSizesOf (p);
        EXPECT_EQ (sizes.prepare, step.expected.prepare);
        EXPECT_EQ (sizes.current, step.expected.current);
        EXPECT_EQ (sizes.max, step.expected.max);
        // The engine's own maximum matches the field after every block, not only after
        // prepareToPlay.
        EXPECT_EQ (p.engineManager->engine->getMaxBlockSize(), sizes.max); // what the report shows
    }

    // Preparing again drops the maximum from 1100 to 300, the length of the last block, rather
    // than to the 256 passed in.
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.maxSamplesPerBlock.load(), 300);
    EXPECT_EQ (p.engineManager->engine->getMaxBlockSize(), 300);
    EXPECT_EQ (p.currentSampleRate.load(), 48000.0f);
}

TEST (PluginProcessor, EmptyBlocksReachNeitherTheFieldsNorTheController)
{
    // Zero channels and zero samples are both rejected: the constructor values 2 and 512 remain,
    // and no engine is created.
    for (const auto& [channels, samples] : {std::pair{0, 64}, std::pair{2, 0}})
    {
        PluginProcessor p;
        processBlockOf (p, channels, samples);
        EXPECT_EQ (p.numChannels.load(), 2);
        EXPECT_EQ (p.currentSamplesInBlock.load(), 512);
        EXPECT_EQ (p.engineManager->engine, nullptr);
    }
}

TEST (PluginProcessor, SampleRateIsRefreshedOnlyBeyondAHundredthOfAHertz)
{
    // 44100.005 is 0.005 Hz from the stored 44100, under the hundredth, so the old value stays.
    // 44100.02 is 0.02 Hz away and replaces it.
    for (const auto& [hostRate, expected] : {std::pair{44100.005, 44100.0f}, std::pair{44100.02, 44100.02f}, std::pair{96000.0, 96000.0f}})
    {
        PluginProcessor p;
        p.setRateAndBufferSizeDetails (hostRate, 512);
        // The block has no samples, yet the rate is still refreshed, unlike the channel and
        // block-size fields in the empty-block test.
        processBlockOf (p, 2, 0);
        EXPECT_EQ (p.currentSampleRate.load(), expected) << hostRate;
    }
}

TEST (PluginProcessor, MonoInputIntoStereoOutputClearsTheSecondChannel)
{
    PluginProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // With one mono input and a stereo output, the buffer still has two channels. Both are filled
    // with 0.25 so a cleared second channel shows.
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, 0.25f);

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (1, 0, 64), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 10), 0.25f);
}

// Only the output set decides support: a 5.1 input into stereo output is accepted, while 5.1 or
// quadraphonic outputs are refused.
TEST (PluginProcessor, OnlyMonoAndStereoOutputsAreSupported)
{
    PluginProcessor p;

    struct Case
    {
        juce::AudioChannelSet input, output;
        bool supported;
    };

    for (const auto& c : {Case{juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true},
                          Case{juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true},
                          Case{juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo(), true},
                          Case{juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), false},
                          Case{juce::AudioChannelSet::stereo(), juce::AudioChannelSet::quadraphonic(), false}})
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported) << c.output.getDescription();
    }
}

TEST (PluginProcessor, FormatNameFollowsTheWrapper)
{
    using P = juce::AudioProcessor;
    const std::vector<std::pair<P::WrapperType, const char*>> cases{
        {P::wrapperType_VST, "VST"},
        {P::wrapperType_VST3, "VST3"},
        {P::wrapperType_AudioUnit, "AU"},
        {P::wrapperType_AAX, "AAX"},
        {P::wrapperType_Standalone, "Standalone"},
        {P::wrapperType_AudioUnitv3, "Unknown Format"},
        {P::wrapperType_Unity, "Unknown Format"},
        {P::wrapperType_LV2, "Unknown Format"},
        {P::wrapperType_Undefined, "Unknown Format"},
    };

    for (const auto& [type, name] : cases)
    {
        // The wrapper type applies to the next processor constructed. It is reset straight after
        // construction so later tests and iterations start from Undefined.
        P::setTypeOfNextNewPlugin (type);
        PluginProcessor p;
        P::setTypeOfNextNewPlugin (P::wrapperType_Undefined);
        EXPECT_EQ (p.getPluginFormatName(), name);
    }
}

TEST (PluginProcessor, EditorHasTheDesignSize)
{
    PluginProcessor p;
    // createEditor hands ownership to the caller. Declaring the editor after p makes it destroyed
    // before the processor it refers to.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (editor->getWidth(), 742);
    EXPECT_EQ (editor->getHeight(), 446);
}

// Every instance of one user shares one identifier, created once.
TEST (PluginProcessor, InstanceIdentifierIsCreatedOnceAndShared)
{
    const auto key = FixedText::get (FixedText::Id::instanceIdKey);
    SettingsManager settings;

    std::unique_ptr<PluginProcessor> first = std::make_unique<PluginProcessor>();
    const auto identifier = settings.getValue (key);
    // 36 characters is the hyphenated text form of a UUID, and a null UUID would mean the text did
    // not parse.
    EXPECT_EQ (identifier.length(), 36) << identifier;
    EXPECT_FALSE (juce::Uuid (identifier).isNull());

    first.reset();
    // The second processor is built after the first is gone, so it can only find the identifier
    // through the settings store, which it must not overwrite.
    PluginProcessor second;
    EXPECT_EQ (settings.getValue (key), identifier);
}
