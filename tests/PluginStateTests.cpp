/*
 * Tests cover the state chunk a host saves and restores. They check its bytes inside the
 * framework's binary XML wrapper, round trips, partial and broken XML, malformed binary data, and
 * which thread does the work. Helpers save into and restore from MemoryBlocks, build chunks from
 * XML text, and flatten a curve to eight floats so curves compare as vectors. An applied load is
 * detected through stateChangeCounter, which these tests expect to rise by exactly one per load. A
 * load on another thread is handed to the message thread, and an AAX save off the message thread
 * waits for it, with a timeout that falls back to the last chunk made there.
 */
#include "TestHelpers.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
juce::MemoryBlock saveState (PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreState (PluginProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// If the text does not parse, the expectation fails and an empty block is returned, which a
// restore ignores like any other malformed chunk.
juce::MemoryBlock chunkFromXmlText (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    auto xml = juce::parseXML (xmlText);
    EXPECT_NE (xml, nullptr) << xmlText;

    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

    return block;
}

// The order is start, control1, control2, end, X before Y. This is the order of the eight-value
// lists in the expectations, such as {1, 2, 3, 4, 0, 0, 0, 0}.
std::vector<float> curveValues (const Model::Curve& c)
{
    return {c.startPointX, c.startPointY, c.control1X, c.control1Y, c.control2X, c.control2Y, c.endPointX, c.endPointY};
}

// Builds the value with the lowest byte first, whatever the machine's byte order. The caller must
// leave at least four bytes after offset.
std::uint32_t readLittleEndian32 (const juce::MemoryBlock& block, size_t offset)
{
    const auto* bytes = static_cast<const std::uint8_t*> (block.getData()) + offset;
    return static_cast<std::uint32_t> (bytes[0]) | static_cast<std::uint32_t> (bytes[1]) << 8 | static_cast<std::uint32_t> (bytes[2]) << 16 | static_cast<std::uint32_t> (bytes[3]) << 24;
}

// A state whose every part differs from the defaults, so a restore that drops anything shows.
void setNonDefaultState (PluginProcessor& processor)
{
    // The fractional values test how floats survive as text. write publishes writerCopy so that
    // later reads of the exchange return it.
    processor.curveExchange.writerCopy = {1.5f, 2.25f, 59.83828f, 19.94819f, 26.54986f, 59.32642f, 71.15903f, 100.0f};
    processor.curveExchange.write (processor.curveExchange.writerCopy);
    processor.fadeout.shouldFadeOut = false;
    processor.preset.isPresetDirty = true;
    // Fading is switched off and dirty switched on, both opposite to the defaults. The name
    // carries every character XML must escape.
    processor.preset.presetName = "Night <Drive> & \"Dawn\"";
}

// Each curve attribute gets a distinct value so a swapped or dropped one shows. The string is
// varied with replace() to build partial cases.
const juce::String completeInternalState =
    R"(<InternalState version="1">)"
    R"(<CurveTree version="1" startPointX="1" startPointY="2" control1X="3" control1Y="4" control2X="5" control2Y="6" endPointX="7" endPointY="8"/>)"
    R"(<FadeoutTree version="1" shouldFadeOut="0"/>)"
    R"(<PresetTree version="1" isPresetDirty="1" presetName="Loaded"/>)"
    R"(</InternalState>)";
} // namespace

TEST (PluginState, ChunkRightAfterConstructionHoldsTheDefaultStateInTheFrameworkWrapper)
{
    PluginProcessor processor;
    const auto chunk = saveState (processor);

    // The layout is a four-byte marker, a four-byte little-endian text length, the text, then one
    // null byte. Size 9 would mean empty text.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (readLittleEndian32 (chunk, 0), 0x21324356u);
    EXPECT_EQ (readLittleEndian32 (chunk, 4), chunk.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (chunk.getData())[chunk.getSize() - 1], 0);

    // The text begins after the eight header bytes, and its length leaves out the final null.
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (chunk.getData()) + 8),
                             static_cast<size_t> (chunk.getSize() - 9));
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?> <PLUGINSTATE version="1">)")) << text;
    // The whole document sits on one line, with a single space between the XML declaration and the
    // root element.
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.contains (R"(<ParameterState version="1"/><InternalState version="1">)")) << text;
    // The default curve runs 0,0 to 100,100 through 33,20 and 66,80, and each value is written
    // with one decimal.
    EXPECT_TRUE (text.contains (R"(<CurveTree version="1" startPointX="0.0" startPointY="0.0" control1X="33.0" control1Y="20.0" control2X="66.0" control2Y="80.0" endPointX="100.0" endPointY="100.0"/>)")) << text;
    EXPECT_TRUE (text.contains (R"(<FadeoutTree version="1" shouldFadeOut="1"/>)")) << text;
    EXPECT_TRUE (text.contains (R"(<PresetTree version="1" isPresetDirty="0" presetName="Default Preset"/>)")) << text;
}

TEST (PluginState, RestoringASavedChunkGivesTheSameStateAndTheSameBytes)
{
    PluginProcessor source;
    setNonDefaultState (source);
    const auto chunk = saveState (source);

    PluginProcessor target;
    const auto counterBefore = target.stateChangeCounter.load();
    restoreState (target, chunk);

    EXPECT_EQ (curveValues (target.curveExchange.read()), curveValues (source.curveExchange.read()));
    EXPECT_FALSE (target.fadeout.shouldFadeOut.load());
    EXPECT_TRUE (target.preset.isPresetDirty.load());
    EXPECT_EQ (target.preset.presetName, source.preset.presetName);
    // A restore bumps the counter exactly once, however many trees it fills.
    EXPECT_EQ (target.stateChangeCounter.load(), counterBefore + 1);
    // Identical bytes show that the saved chunk depends only on the restored state.
    EXPECT_EQ (saveState (target), chunk);
}

TEST (PluginState, RestoringNeverChangesTheParameter)
{
    for (const bool on : {false, true})
    {
        PluginProcessor source;
        const auto chunk = saveState (source);

        PluginProcessor target;
        target.isPlatterFallingParameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
        // The chunk comes from a default source, so its parameter is off, yet the target's own
        // value survives. The saved ParameterState element is empty.
        restoreState (target, chunk);
        EXPECT_EQ (target.isPlatterFallingParameter->get(), on);
    }
}

// Partial states fill in what they can; broken ones change nothing at all.
TEST (PluginState, PartialAndBrokenChunks)
{
    struct Case
    {
        const char* name;
        juce::String xml;
        // applied means the counter rose, that is, the load was taken as a whole.
        bool applied;
        std::vector<float> curve;
        bool fadeOut;
        bool dirty;
        juce::String presetName;
        bool fadeOutBefore = true; // off for the rows about the fade-out tree, so that switching on shows
    };

    // The nines match no value in any row nor any default, so an untouched part and an overwritten
    // one always differ.
    const std::vector<float> untouchedCurve{9, 9, 9, 9, 9, 9, 9, 9};
    const juce::String untouchedName{"Untouched"};

    // Rules these rows pin down: versions other than 1 and the order of the children are accepted.
    // A curve takes its attributes in order up to the first missing one and leaves the rest zero,
    // or is all zeros without a version. A fade-out tree lacking its flag or version switches
    // fading on. Trees that are absent leave their part untouched. A chunk without ParameterState
    // or InternalState is not applied at all.
    const std::vector<Case> cases{
        {"complete", "<PLUGINSTATE version=\"1\"><ParameterState version=\"1\"/>" + completeInternalState + "</PLUGINSTATE>", true, {1, 2, 3, 4, 5, 6, 7, 8}, false, true, "Loaded"},
        {"version 7 everywhere loads like version 1",
         "<PLUGINSTATE version=\"7\"><ParameterState version=\"7\"/>" + completeInternalState.replace ("version=\"1\"", "version=\"7\"") + "</PLUGINSTATE>",
         true,
         {1, 2, 3, 4, 5, 6, 7, 8},
         false,
         true,
         "Loaded"},
        {"children in the factory order",
         "<PLUGINSTATE version=\"1\">" + completeInternalState + "<ParameterState version=\"1\"/></PLUGINSTATE>",
         true,
         {1, 2, 3, 4, 5, 6, 7, 8},
         false,
         true,
         "Loaded"},
        {"curve without control2X keeps what came before it",
         R"(<PLUGINSTATE><ParameterState/><InternalState><CurveTree version="1" startPointX="1" startPointY="2" control1X="3" control1Y="4" control2Y="6" endPointX="7" endPointY="8"/></InternalState></PLUGINSTATE>)",
         true,
         {1, 2, 3, 4, 0, 0, 0, 0},
         true,
         true,
         untouchedName},
        {"curve without version publishes zeros",
         R"(<PLUGINSTATE><ParameterState/><InternalState><CurveTree startPointX="1" startPointY="2" control1X="3" control1Y="4" control2X="5" control2Y="6" endPointX="7" endPointY="8"/></InternalState></PLUGINSTATE>)",
         true,
         {0, 0, 0, 0, 0, 0, 0, 0},
         true,
         true,
         untouchedName},
        {"preset without isPresetDirty becomes an unnamed clean preset",
         R"(<PLUGINSTATE><ParameterState/><InternalState><PresetTree version="1" presetName="Ignored"/></InternalState></PLUGINSTATE>)",
         true, untouchedCurve, true, false, "Unnamed Preset"},
        {"fade-out tree without its flag switches fading on",
         R"(<PLUGINSTATE><ParameterState/><InternalState><FadeoutTree version="1"/></InternalState></PLUGINSTATE>)",
         true, untouchedCurve, true, true, untouchedName, false},
        {"fade-out tree without version switches fading on",
         R"(<PLUGINSTATE><ParameterState/><InternalState><FadeoutTree shouldFadeOut="0"/></InternalState></PLUGINSTATE>)",
         true, untouchedCurve, true, true, untouchedName, false},
        {"fade-out tree missing keeps fading off",
         "<PLUGINSTATE><ParameterState/>" + completeInternalState.replace (R"(<FadeoutTree version="1" shouldFadeOut="0"/>)", "") + "</PLUGINSTATE>",
         true,
         {1, 2, 3, 4, 5, 6, 7, 8},
         false,
         true,
         "Loaded",
         false},
        {"complete fade-out tree switches fading on",
         "<PLUGINSTATE><ParameterState/>" + completeInternalState.replace (R"(shouldFadeOut="0")", R"(shouldFadeOut="1")") + "</PLUGINSTATE>",
         true,
         {1, 2, 3, 4, 5, 6, 7, 8},
         true,
         true,
         "Loaded",
         false},
        {"no ParameterState changes nothing",
         "<PLUGINSTATE version=\"1\">" + completeInternalState + "</PLUGINSTATE>",
         false, untouchedCurve, true, true, untouchedName},
        {"no InternalState changes nothing",
         R"(<PLUGINSTATE version="1"><ParameterState version="1"/></PLUGINSTATE>)",
         false, untouchedCurve, true, true, untouchedName},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        PluginProcessor processor;
        processor.curveExchange.writerCopy = {9, 9, 9, 9, 9, 9, 9, 9};
        processor.curveExchange.write (processor.curveExchange.writerCopy);
        // Rows without a fade-out tree start with fading on, so they cannot tell an untouched flag
        // from one switched on. The fade-out rows start off for that reason.
        processor.fadeout.shouldFadeOut = c.fadeOutBefore;
        processor.preset.isPresetDirty = true;
        processor.preset.presetName = untouchedName;
        const auto counterBefore = processor.stateChangeCounter.load();

        restoreState (processor, chunkFromXmlText (c.xml));

        // Rows carrying only one tree still count as one applied load.
        EXPECT_EQ (processor.stateChangeCounter.load(), counterBefore + (c.applied ? 1 : 0));
        EXPECT_EQ (curveValues (processor.curveExchange.read()), c.curve);
        EXPECT_EQ (processor.fadeout.shouldFadeOut.load(), c.fadeOut);
        EXPECT_EQ (processor.preset.isPresetDirty.load(), c.dirty);
        EXPECT_EQ (processor.preset.presetName, c.presetName);
    }
}

TEST (PluginState, MalformedChunksAreIgnored)
{
    PluginProcessor source;
    setNonDefaultState (source);
    const auto valid = saveState (source);

    // Overwrites bytes 4 to 7 with the given length, lowest byte first, leaving the text and its
    // null byte as saved.
    auto withLength = [&] (std::uint32_t length)
    {
        auto copy = valid;
        auto* bytes = static_cast<std::uint8_t*> (copy.getData());

        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<std::uint8_t> (length >> (8 * i));

        return copy;
    };

    // Wraps arbitrary text in a hand-built header, length and null byte.
    // MemoryOutputStream::writeInt writes little-endian, matching the framework's layout.
    auto rawChunk = [] (const char* text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        const auto length = static_cast<int> (std::strlen (text));
        out.writeInt (0x21324356);
        out.writeInt (length);
        out.write (text, static_cast<size_t> (length));
        out.writeByte (0);
        return block;
    };

    auto withMagicByte = [&] (std::uint8_t value)
    {
        auto copy = valid;
        static_cast<std::uint8_t*> (copy.getData())[0] = value;
        return copy;
    };

    // A length with its top bit set is negative when read as a signed 32-bit number. Halving the
    // chunk leaves the declared length beyond the data. The other plug-in's XML parses but has the
    // wrong root element.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> chunks{
        {"empty", juce::MemoryBlock()},
        {"eight bytes", juce::MemoryBlock (valid.getData(), 8)},
        {"wrong magic", withMagicByte (0x57)},
        {"zero length", withLength (0)},
        {"length with its top bit set", withLength (0x80000010u)},
        {"truncated text", juce::MemoryBlock (valid.getData(), valid.getSize() / 2)},
        {"not XML", rawChunk ("not xml at all")},
        {"XML of another plug-in", chunkFromXmlText ("<OTHERSTATE><Something/></OTHERSTATE>")},
    };

    for (const auto& [name, chunk] : chunks)
    {
        SCOPED_TRACE (name);

        PluginProcessor processor;
        // The processor's own save before the restore is the reference, so a change to any part,
        // the parameter included, shows in the bytes.
        const auto before = saveState (processor);
        const auto counterBefore = processor.stateChangeCounter.load();

        restoreState (processor, chunk);

        EXPECT_EQ (processor.stateChangeCounter.load(), counterBefore);
        EXPECT_EQ (saveState (processor), before);
    }
}

TEST (PluginState, LoadOnAHostThreadIsAppliedLaterOnTheMessageThread)
{
    PluginProcessor source;
    setNonDefaultState (source);
    const auto chunk = saveState (source);

    PluginProcessor target;
    const auto counterBefore = target.stateChangeCounter.load();

    std::thread host ([&]
                      { restoreState (target, chunk); });
    // Joining makes sure the handover has finished before the checks, so an unchanged counter
    // cannot just mean the thread had not run yet.
    host.join();

    // Handed over, not applied yet: nothing of it is visible before the message loop runs.
    EXPECT_EQ (target.stateChangeCounter.load(), counterBefore);
    EXPECT_EQ (target.preset.presetName, "Default Preset");

    ASSERT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return target.stateChangeCounter.load() != counterBefore; }));
    // The deferred load leaves the target saving exactly the source's bytes, as a direct restore
    // does.
    EXPECT_EQ (saveState (target), chunk);
}

TEST (PluginState, LoadHandedOverAfterTheProcessorIsGoneDoesNothing)
{
    PluginProcessor source;
    setNonDefaultState (source);
    const auto chunk = saveState (source);

    auto target = std::make_unique<PluginProcessor>();
    std::thread host ([&]
                      { restoreState (*target, chunk); });
    host.join();
    target.reset();

    // The pending task runs now; it must find the processor gone and leave everything alone.
    bool ran = false;
    // This task is queued after the pending load, and posted messages run in order, so seeing it
    // run means the load task has already run against the destroyed processor.
    juce::MessageManager::callAsync ([&]
                                     { ran = true; });
    EXPECT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return ran; }));
}

TEST (PluginState, SaveOffTheMessageThreadGivesNothingOutsideAax)
{
    PluginProcessor processor;
    juce::MemoryBlock block ("keep", 4);

    std::thread host ([&]
                      { processor.getStateInformation (block); });
    host.join();

    // Outside AAX, the block is left as it was, not even cleared.
    EXPECT_EQ (block, juce::MemoryBlock ("keep", 4));
}

// Makes the next processor constructed on this thread believe the AAX wrapper created it.
struct AaxWrapperScope
{
    // Resetting in the destructor limits the override to the one processor made inside the scope.
    AaxWrapperScope() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX); }
    ~AaxWrapperScope() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

TEST (PluginState, AaxSaveOffTheMessageThreadWaitsForTheMessageThread)
{
    // The scope lives only inside the lambda, so the AAX override ends as soon as the processor
    // exists.
    const auto processorPointer = []
    { AaxWrapperScope aax; return std::make_unique<PluginProcessor>(); }();
    auto& processor = *processorPointer;
    ASSERT_EQ (processor.getPluginFormatName(), "AAX");
    setNonDefaultState (processor);
    const auto expected = saveState (processor);

    juce::MemoryBlock block;
    std::atomic<bool> finished{false};
    std::thread host ([&]
                      {
                          processor.getStateInformation (block);
                          finished = true; });

    // This thread is the message thread, so it must pump the loop while the host thread waits;
    // joining first would only return once the save timed out.
    EXPECT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return finished.load(); },
                                                   20000));
    host.join();
    EXPECT_EQ (block, expected);
}

// A message thread that never gets round to the task must not hang the saving thread for good, nor
// make the host save its project without our state: it gets the last chunk made on the message
// thread, and nothing only when none was ever made.
TEST (PluginState, AaxSaveThatTimesOutGivesTheLastChunkMadeOnTheMessageThread)
{
    const auto processorPointer = []
    { AaxWrapperScope aax; return std::make_unique<PluginProcessor>(); }();
    auto& processor = *processorPointer;
    ASSERT_EQ (processor.getPluginFormatName(), "AAX");
    // The message loop is not run while saveOnHostThread joins, so every save there times out,
    // after 50 ms here.
    processor.stateSaveTimeoutMs = 50;

    const auto saveOnHostThread = [&]
    {
        juce::MemoryBlock block ("keep", 4);
        std::thread host ([&]
                          { processor.getStateInformation (block); });
        host.join();
        return block;
    };

    // With no chunk made on the message thread yet, the seeded block comes back empty rather than
    // still holding "keep".
    EXPECT_EQ (saveOnHostThread().getSize(), 0u);

    setNonDefaultState (processor);
    const auto lastSaved = saveState (processor);
    // The change comes after the last message-thread save, so the timed-out save must hand over
    // the older chunk without it.
    processor.preset.presetName = "Changed since";

    EXPECT_EQ (saveOnHostThread(), lastSaved);

    // The late tasks still run safely once the message loop does, and the chunks they make are the
    // ones a later timeout hands over.
    bool ran = false;
    juce::MessageManager::callAsync ([&]
                                     { ran = true; });
    EXPECT_TRUE (TestHelpers::runMessageLoopUntil ([&]
                                                   { return ran; }));
    // Once the loop has run the late tasks, the cached chunk includes the changed name and matches
    // a fresh save.
    EXPECT_EQ (saveOnHostThread(), saveState (processor));
}
