/*
 * Implements the host's subcommands and dispatches to them. HostCommands::run takes the first
 * argument as the command name, looks it up in the commands table, parses the remaining arguments
 * with HostCommandLine against that command's option list, and returns the command's run
 * function's result as the exit code. Each runX function reads and range-checks its options first,
 * then loads plug-ins, audio or pictures through the helper types, prints "key: value", "ok" or
 * "FAIL" lines on standard output, and turns its count of failed checks into an exit code through
 * resultOf. Bad command lines throw UsageError and unreadable or unwritable files throw
 * HostFailure, both left for the caller to handle.
 */
#include "HostCommands.h"

#include "AudioClip.h"
#include "ControllerProgramLists.h"
#include "EditorWindow.h"
#include "HostCommandLine.h"
#include "HostErrors.h"
#include "HostStateChunk.h"
#include "HostedPlugin.h"
#include "OfflineRenderer.h"
#include "PictureFile.h"
#include "PluginReport.h"
#include "RenderAnalysis.h"
#include "ScratchHome.h"
#include "ScreenGrab.h"
#include "Sonogram.h"
#include "StateRoundTrip.h"

#include "processor/FixedText.h"
#include "processor/SettingsManager.h"

#include <iostream>

namespace
{
// Bounds for --sample-rate on every command that accepts it; values outside them are refused as
// usage errors.
constexpr double minSampleRate = 8000.0, maxSampleRate = 768000.0;
constexpr int maxBlockSize = 65536;
constexpr double maxSeconds = 3600.0;
constexpr double defaultSampleRate = 44100.0;
constexpr int defaultBlockSize = 512;
constexpr int maxPictureSide = 16384;
constexpr int defaultSonogramWidth = 1000, defaultSonogramHeight = 400;
// Past the plug-in's start-up phase (one second, during which it shows its splash picture) and a
// few of its interface's timer ticks after it.
constexpr double defaultScreenshotWaitSeconds = 1.5;
// Parameter that render switches on and off when --parameter is not given.
const char* const defaultParameterName = "Platter Fall";

using Options = std::vector<HostCommandLine::OptionSpec>;

// Stream options shared by the commands that load a plug-in through HostedPlugin.
const Options pluginOptions { { "sample-rate", true }, { "block-size", true } };

// Takes its argument by value and returns a copy with --sample-rate and --block-size appended
// after the command's own options.
Options withPluginOptions (Options options)
{
    options.insert (options.end(), pluginOptions.begin(), pluginOptions.end());
    return options;
}

// A relative path is taken from the current working directory.
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

double sampleRateOption (const HostCommandLine& args, double fallback)
{
    // The fallback lets render default to the input file's own rate while the other commands
    // default to 44100 Hz.
    return args.getNumber ("sample-rate", minSampleRate, maxSampleRate).value_or (fallback);
}

int blockSizeOption (const HostCommandLine& args)
{
    return args.getInteger ("block-size", 1, maxBlockSize).value_or (defaultBlockSize);
}

// Maps a count of failed checks to an exit code, printing the count only when it is non-zero, for
// example "2 checks failed".
int resultOf (int failures)
{
    if (failures == 0)
        return HostExit::ok;

    std::cout << failures << (failures == 1 ? " check" : " checks") << " failed\n";
    return HostExit::checkFailed;
}

//==============================================================================
int runInfo (const HostCommandLine& args)
{
    // Exactly one positional argument, the bundle; any other count is a usage error.
    args.expectPositionalCount (1, 1);
    HostedPlugin plugin (fileArgument (args.getPositional (0, "the .vst3 bundle")),
                         sampleRateOption (args, defaultSampleRate), blockSizeOption (args));

    const PluginReport report (plugin);
    report.print();

    const auto expectations = args.getAll ("expect");
    // Without --expect the report is printed only and the command succeeds; checkExpectations is
    // not called at all.
    return expectations.isEmpty() ? HostExit::ok : resultOf (report.checkExpectations (expectations));
}

//==============================================================================
int runPrograms (const HostCommandLine& args)
{
    args.expectPositionalCount (1, 1);
    const auto lists = ControllerProgramLists::read (fileArgument (args.getPositional (0, "the .vst3 bundle")));

    const PluginReport report (lists);
    report.print();

    // Program-name checks always run; the --expect checks add to them when given, and an empty
    // list is passed otherwise.
    return resultOf (ControllerProgramLists::checkNames (lists) + report.checkExpectations (args.getAll ("expect")));
}

//==============================================================================
juce::MemoryBlock readStateFile (const juce::File& file)
{
    juce::MemoryBlock state;

    // A missing file, a read error and an empty file all give the same failure message.
    if (! file.existsAsFile() || ! file.loadFileAsData (state) || state.isEmpty())
        throw HostFailure ("cannot read a state from " + file.getFullPathName().toStdString());

    // The framework's VST3 hosting ignores a block it cannot parse; say so instead of rendering
    // with the default state.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));

    // Only a block whose XML root is VST3PluginState passes, which is the form written by the
    // state command's --save.
    if (xml == nullptr || ! xml->hasTagName ("VST3PluginState"))
        throw HostFailure (file.getFullPathName().toStdString() + " is not a state saved with 'state --save'");

    return state;
}

// A plug-in state written as XML (the chunk's own text, or a preset file of the same form) goes
// in through the host's block of the current state, with only the plug-in's chunk replaced.
void restoreStateXml (HostedPlugin& plugin, const juce::File& file)
{
    if (! file.existsAsFile())
        throw HostFailure ("cannot read " + file.getFullPathName().toStdString() + ": no such file");

    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
        throw HostFailure (file.getFullPathName().toStdString() + " is not an XML file");

    // The current host block is saved and only its plug-in chunk is swapped for one built from the
    // XML, so the rest of the host's block stays as the instance has it.
    const HostStateChunk current (plugin.saveState());
    plugin.restoreState (current.withPluginChunk (HostStateChunk::makePluginChunk (*xml)));
}

void restoreStateOptions (HostedPlugin& plugin, const HostCommandLine& args)
{
    // When both options are given, --state is restored first and --state-xml then replaces the
    // plug-in chunk on top of it.
    if (const auto state = args.getText ("state"))
        plugin.restoreState (readStateFile (fileArgument (*state)));

    if (const auto stateXml = args.getText ("state-xml"))
        restoreStateXml (plugin, fileArgument (*stateXml));
}

void writeFile (const juce::File& file, const juce::MemoryBlock& data)
{
    // replaceWithData overwrites any existing file at that path.
    if (! file.replaceWithData (data.getData(), data.getSize()))
        throw HostFailure ("cannot write " + file.getFullPathName().toStdString());
}

// A plug-in not made with JUCE keeps its state in a form of its own; only the sizes are shown then.
void printState (const juce::MemoryBlock& state)
{
    std::cout << "host-state-bytes: " << state.getSize() << "\n";

    try
    {
        // Constructing the chunk throws HostFailure when the block cannot be split into its parts;
        // that is reported as "chunk: none" instead of failing the command.
        const HostStateChunk chunk (state);
        std::cout << "component-state-bytes: " << chunk.getComponentState().getSize() << "\n"
                  << "chunk-bytes: " << chunk.getPluginChunk().getSize() << "\n"
                  << "chunk-xml: " << chunk.getPluginXmlText() << "\n";
    }
    catch (const HostFailure& failure)
    {
        std::cout << "chunk: none (" << failure.what() << ")\n";
    }
}

int runState (const HostCommandLine& args)
{
    args.expectPositionalCount (1, 1);
    const auto bundle = fileArgument (args.getPositional (0, "the .vst3 bundle"));
    const auto sampleRate = sampleRateOption (args, defaultSampleRate);
    const auto blockSize = blockSizeOption (args);

    {
        // The instance lives only inside this block, so it is destroyed before the round trip
        // creates fresh instances of its own.
        HostedPlugin plugin (bundle, sampleRate, blockSize);

        restoreStateOptions (plugin, args);

        // The printed and saved state is the one read back after any restore, not the input file's
        // bytes.
        const auto state = plugin.saveState();
        printState (state);

        if (const auto save = args.getText ("save"))
            writeFile (fileArgument (*save), state);

        if (const auto saveChunk = args.getText ("save-chunk"))
            writeFile (fileArgument (*saveChunk), HostStateChunk (state).getPluginChunk());
    }

    // The round trip runs only after the state has been printed and any files written, so those
    // outputs exist even when it fails.
    if (! args.hasFlag ("check-round-trip"))
        return HostExit::ok;

    // Opens the bundle again with the same stream settings; its failure count becomes the exit
    // code.
    StateRoundTrip roundTrip (bundle, sampleRate, blockSize);
    return resultOf (roundTrip.run());
}

//==============================================================================
std::vector<OfflineRenderer::Switch> switchesFrom (const HostCommandLine& args)
{
    std::vector<OfflineRenderer::Switch> switches;

    // Switch-ons are listed before switch-offs, each group in command-line order; this function
    // does not sort them by time.
    for (const auto seconds : args.getAllNumbers ("on", 0.0, 1.0e9))
        switches.push_back ({ seconds, true });

    for (const auto seconds : args.getAllNumbers ("off", 0.0, 1.0e9))
        switches.push_back ({ seconds, false });

    return switches;
}

// Only informs: a switch at or after the input's length is kept in the list and does not fail the
// command.
void noteSwitchesAfterEnd (const std::vector<OfflineRenderer::Switch>& switches, double lengthSeconds)
{
    for (const auto& s : switches)
        if (s.seconds >= lengthSeconds)
            std::cout << "note: the switch " << (s.on ? "on" : "off") << " at " << s.seconds
                      << " s lies after the end of the input (" << lengthSeconds << " s)\n";
}

AudioClip readRenderInput (const HostCommandLine& args)
{
    auto input = AudioClip::readWav (fileArgument (args.getRequiredText ("input")));

    // Input with more than two channels is refused before any plug-in is loaded.
    if (input.getNumChannels() > 2)
        throw HostFailure ("the input has " + std::to_string (input.getNumChannels())
                           + " channels; the plug-in takes mono or stereo");

    // Without --sample-rate this equals the input's own rate, so no resampling happens.
    const auto sampleRate = sampleRateOption (args, input.sampleRate);

    // Exact comparison: 44100 against 48000 resamples, while the same rate leaves the samples
    // untouched.
    if (! juce::exactlyEqual (sampleRate, input.sampleRate))
    {
        std::cout << "resampling the input from " << input.sampleRate << " Hz to " << sampleRate << " Hz\n";
        input = input.resampledTo (sampleRate);
    }

    return input;
}

int runRender (const HostCommandLine& args)
{
    // The single positional is the bundle; --input and --output are required options.
    args.expectPositionalCount (1, 1);
    const auto outputFile = fileArgument (args.getRequiredText ("output"));
    const auto blockSize = blockSizeOption (args);
    // Default of 2048 samples after each switch-off exempted from --check-dry; the upper bound is
    // 1 << 30.
    const auto releaseSamples = args.getInteger ("release-samples", 0, 1 << 30).value_or (2048);
    const auto silentAfter = args.getNumber ("check-silent-after", 0.0, maxSeconds);
    const auto windows = args.getNumber ("windows", 0.001, maxSeconds);
    // All options are read and checked before the input file is read and before the plug-in loads,
    // so a bad command line fails fast.
    const auto switches = switchesFrom (args);
    const auto input = readRenderInput (args);
    noteSwitchesAfterEnd (switches, input.getLengthSeconds());

    // The plug-in runs at the input's rate after any resampling, not at the raw --sample-rate
    // text.
    HostedPlugin plugin (fileArgument (args.getPositional (0, "the .vst3 bundle")), input.sampleRate, blockSize);

    restoreStateOptions (plugin, args);
    // The state is restored before the parameter is looked up and before rendering begins.
    auto& parameter = plugin.findParameter (args.getText ("parameter").value_or (defaultParameterName));

    std::cout << "rendering " << input.getLengthSeconds() << " s, " << input.getNumChannels() << " channel(s) at "
              << input.sampleRate << " Hz in blocks of " << blockSize << " samples\n";

    OfflineRenderer renderer (plugin, parameter, blockSize);
    const auto output = renderer.render (input, switches);
    // The output is written before any check, so a failing check still leaves OUT.wav to inspect.
    output.writeWav (outputFile);
    std::cout << "wrote " << outputFile.getFullPathName() << "\n";

    // The analysis works from both clips, the segments the renderer recorded between switches, and
    // the block size.
    const RenderAnalysis analysis (input, output, renderer.getSegments(), blockSize);
    analysis.printSegments();

    if (windows.has_value())
        analysis.printWindows (*windows);

    // Each check adds its own failure count, and both may run in one call.
    int failures = 0;

    if (args.hasFlag ("check-dry"))
        failures += analysis.checkDry (releaseSamples);

    if (silentAfter.has_value())
        failures += analysis.checkSilentAfter (*silentAfter);

    return resultOf (failures);
}

//==============================================================================
int runGenerate (const HostCommandLine& args)
{
    // generate takes no positional arguments.
    args.expectPositionalCount (0, 0);
    const auto outputFile = fileArgument (args.getRequiredText ("output"));
    // --seconds is required, so its text is parsed directly rather than through getNumber's
    // optional.
    const auto seconds = HostCommandLine::parseNumber (args.getRequiredText ("seconds"), "--seconds", 0.001, maxSeconds);
    const auto sampleRate = sampleRateOption (args, defaultSampleRate);
    const auto channels = args.getInteger ("channels", 1, 2).value_or (2);
    // The level is in dBFS, from -120 up to 0 (full scale); the default -6 dB is a gain of about
    // 0.5.
    const auto peakDb = args.getNumber ("peak-db", -120.0, 0.0).value_or (-6.0);
    const auto signalName = args.getText ("signal").value_or ("pattern");

    auto signal = AudioClip::Signal::pattern;

    // parseSignal writes the parsed signal into its second argument and returns false for an
    // unknown name, which lists the known names in the error.
    if (! AudioClip::parseSignal (signalName, signal))
        throw UsageError ("--signal: unknown signal '" + signalName.toStdString() + "' (one of "
                          + AudioClip::getSignalNames().toStdString() + ")");

    const auto clip = AudioClip::generate (signal, seconds, sampleRate, channels,
                                           juce::Decibels::decibelsToGain (static_cast<float> (peakDb)));
    clip.writeWav (outputFile);
    std::cout << "wrote " << outputFile.getFullPathName() << ": " << signalName << ", " << seconds << " s, "
              << channels << " channel(s) at " << sampleRate << " Hz\n";
    return HostExit::ok;
}

//==============================================================================
int runCompare (const HostCommandLine& args)
{
    args.expectPositionalCount (2, 2);
    // Differences between samples in [-1, 1] are at most 2, hence the upper bound; the default 0
    // accepts only identical files.
    const auto tolerance = args.getNumber ("tolerance", 0.0, 2.0).value_or (0.0);
    const auto a = AudioClip::readWav (fileArgument (args.getPositional (0, "the first WAV file")));
    const auto b = AudioClip::readWav (fileArgument (args.getPositional (1, "the second WAV file")));

    // A difference in channel count, length or rate fails at once, whatever the tolerance.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples()
        || ! juce::exactlyEqual (a.sampleRate, b.sampleRate))
    {
        std::cout << "FAIL the files differ in format: " << a.getNumChannels() << " x " << a.getNumSamples() << " at "
                  << a.sampleRate << " Hz against " << b.getNumChannels() << " x " << b.getNumSamples() << " at "
                  << b.sampleRate << " Hz\n";
        return HostExit::checkFailed;
    }

    float maxDifference = 0.0f;
    // first is -1 until a differing sample is found; differing counts samples over all channels.
    juce::int64 differing = 0, first = -1;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const auto difference = std::abs (a.samples.getSample (channel, i) - b.samples.getSample (channel, i));

            if (difference > 0.0f)
            {
                ++differing;
                // Keeps the smallest differing sample index across every channel, since a later
                // channel may differ earlier than the first one.
                first = first < 0 ? i : std::min<juce::int64> (first, i);
                maxDifference = std::max (maxDifference, difference);
            }
        }
    }

    // Identical files pass even with a tolerance of 0 and print no difference figures.
    if (differing == 0)
    {
        std::cout << "ok   identical: " << a.getNumChannels() << " x " << a.getNumSamples() << " samples\n";
        return HostExit::ok;
    }

    // Passing depends only on the largest difference; for example 1000 samples off by up to 0.0001
    // pass with --tolerance 0.001.
    const auto passed = maxDifference <= tolerance;
    std::cout << (passed ? "ok   " : "FAIL ") << differing << " samples differ, the first at sample " << first
              << ", by up to " << maxDifference << " (" << juce::Decibels::gainToDecibels (maxDifference) << " dBFS)\n";
    return passed ? HostExit::ok : HostExit::checkFailed;
}

//==============================================================================
struct PictureSize
{
    int width, height;
};

std::optional<PictureSize> sizeOption (const HostCommandLine& args, const char* name)
{
    const auto text = args.getText (name);

    if (!text.has_value())
        return std::nullopt;

    const auto what = juce::String ("--") + name;
    // Lower-casing lets "800X600" split like "800x600"; anything not giving exactly two parts is
    // refused.
    const auto parts = juce::StringArray::fromTokens (text->toLowerCase(), "x", "");

    if (parts.size() != 2)
        throw UsageError (what.toStdString() + ": '" + text->toStdString() + "' is not a size (WIDTHxHEIGHT)");

    // Each side must be a whole number from 1 to maxPictureSide.
    return PictureSize{HostCommandLine::parseInteger (parts[0], what, 1, maxPictureSide),
                       HostCommandLine::parseInteger (parts[1], what, 1, maxPictureSide)};
}

// Read back from the file, so the check covers what was written and not only what was grabbed.
int checkPictureSize (const juce::File& file, const PictureSize& expected)
{
    const auto picture = PictureFile::read (file);
    const auto size = PictureFile::describeSize (picture);

    // Both width and height must match exactly.
    if (picture.getWidth() == expected.width && picture.getHeight() == expected.height)
    {
        std::cout << "ok   picture size: " << size << "\n";
        return 0;
    }

    std::cout << "FAIL picture size: expected " << expected.width << " x " << expected.height << ", got " << size << "\n";
    return 1;
}

// One pixel the picture must show: "X,Y=#RRGGBB".
struct PixelExpectation
{
    juce::Point<int> position;
    juce::Colour colour;
};

std::vector<PixelExpectation> pixelOptions (const HostCommandLine& args, const char* name)
{
    std::vector<PixelExpectation> expectations;
    const auto what = juce::String ("--") + name;

    for (const auto& text : args.getAll (name))
    {
        // Builds the error lazily, so a message is made only for a malformed pixel text.
        const auto fail = [&what, &text] { return UsageError (what.toStdString() + ": '" + text.toStdString() + "' is not a pixel (X,Y=#RRGGBB)"); };

        const auto position = juce::StringArray::fromTokens (text.upToFirstOccurrenceOf ("=", false, false), ",", "");
        // Text without "=#" gives an empty hex string here, which the length check below refuses.
        const auto hex = text.fromFirstOccurrenceOf ("=#", false, false);

        // Exactly six hex digits, so "#fff" shorthand and an alpha channel are refused.
        if (position.size() != 2 || hex.length() != 6 || ! hex.containsOnly ("0123456789abcdefABCDEF"))
            throw fail();

        expectations.push_back ({{HostCommandLine::parseInteger (position[0], what, 0, maxPictureSide - 1),
                                  HostCommandLine::parseInteger (position[1], what, 0, maxPictureSide - 1)},
                                 juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32) hex.getHexValue32()))});
    }

    return expectations;
}

// A display of fewer than 8 bits a channel rounds colours; this much difference is rounding.
constexpr int pixelTolerance = 8;

bool isNearColour (juce::Colour actual, juce::Colour expected)
{
    // Alpha is ignored and each channel is compared separately; an expected #808080 accepts any
    // value from 120 to 136 in each channel.
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= pixelTolerance; };
    return near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
           && near (actual.getBlue(), expected.getBlue());
}

// Read back from the file, as the size is; returns the number of failed checks.
int checkPixels (const juce::File& file, const std::vector<PixelExpectation>& expectations)
{
    // With no expectations the file is not read back at all.
    if (expectations.empty())
        return 0;

    const auto picture = PictureFile::read (file);
    int failures = 0;

    const auto hex = [] (juce::Colour colour)
    { return "#" + colour.toDisplayString (false).toLowerCase(); };

    for (const auto& expected : expectations)
    {
        const auto where = "pixel " + juce::String (expected.position.x) + "," + juce::String (expected.position.y) + ": ";

        // A position outside the written picture counts as one failure instead of reading past its
        // bounds.
        if (!picture.getBounds().contains (expected.position))
        {
            std::cout << "FAIL " << where << "outside the " << PictureFile::describeSize (picture) << " picture\n";
            ++failures;
            continue;
        }

        const auto actual = picture.getPixelAt (expected.position.x, expected.position.y);

        if (isNearColour (actual, expected.colour))
        {
            std::cout << "ok   " << where << hex (actual) << "\n";
            continue;
        }

        std::cout << "FAIL " << where << "expected " << hex (expected.colour) << ", got " << hex (actual) << "\n";
        ++failures;
    }

    return failures;
}

// Through the product's own settings code, so the scale lands in the file and under the key the
// plug-in reads, wherever those are.
void storeScale (double scale)
{
    SettingsManager settings;
    // Stored as the text of a float, which is also what the printed line shows.
    const auto text = juce::String (static_cast<float> (scale));

    if (!settings.setValue (FixedText::get (FixedText::Id::uiScaleKey), text))
        throw HostFailure ("cannot write the scale into " + SettingsManager::createOptions().getDefaultFile().getFullPathName().toStdString());

    std::cout << "scale: " << text << " in " << SettingsManager::createOptions().getDefaultFile().getFullPathName() << "\n";
}

std::optional<juce::File> homeOption (const HostCommandLine& args)
{
    if (const auto home = args.getText ("home"))
        return fileArgument (*home);

    return std::nullopt;
}

// Each --expect-pixel is checked independently, and every failure is counted.
int runScreenshot (const HostCommandLine& args)
{
    args.expectPositionalCount (1, 1);
    const auto bundle = fileArgument (args.getPositional (0, "the .vst3 bundle"));
    const auto outputFile = fileArgument (args.getRequiredText ("output"));
    // The scale is optional; without it the settings file is left as it is.
    const auto scale = args.getNumber ("scale", 0.25, 4.0);
    const auto waitSeconds = args.getNumber ("wait", 0.0, 60.0).value_or (defaultScreenshotWaitSeconds);
    const auto expectedSize = sizeOption (args, "expect-size");
    const auto expectedPixels = pixelOptions (args, "expect-pixel");

    ScreenGrab::prepareDisplay();
    // Set up before the scale is stored and before the plug-in loads, so both the settings write
    // and the plug-in's own reads use this home; it lasts to the end of the function.
    const ScratchHome home (homeOption (args));
    std::cout << "home: " << home.getFolder().getFullPathName() << "\n";

    if (scale.has_value())
        storeScale (*scale);

    // The editor needs a loaded instance, so the plug-in is created only after the settings are in
    // place.
    HostedPlugin plugin (bundle, sampleRateOption (args, defaultSampleRate), blockSizeOption (args));
    juce::Image picture;

    {
        EditorWindow window (plugin.getInstance());
        // Runs the message loop for the wait, in milliseconds: the default 1.5 s gives 1500.
        HostedPlugin::pumpMessages (juce::roundToInt (waitSeconds * 1000.0));
        // The window is closed at the end of this block, after the grab and before the PNG is
        // written.
        picture = ScreenGrab::grabWindowArea (window);
    }

    PictureFile::writePng (outputFile, picture);
    std::cout << "wrote " << outputFile.getFullPathName() << ": " << PictureFile::describeSize (picture) << "\n";

    // Both checks read the written PNG back; the size check runs only when --expect-size was
    // given.
    const auto failures = (expectedSize.has_value() ? checkPictureSize (outputFile, *expectedSize) : 0)
                          + checkPixels (outputFile, expectedPixels);
    return resultOf (failures);
}

//==============================================================================
int runSonogram (const HostCommandLine& args)
{
    args.expectPositionalCount (1, 1);
    const auto outputFile = fileArgument (args.getRequiredText ("output"));
    // Smallest sizes accepted are 200 wide and 120 high; the defaults are 1000 by 400.
    const auto width = args.getInteger ("width", 200, maxPictureSide).value_or (defaultSonogramWidth);
    const auto height = args.getInteger ("height", 120, maxPictureSide).value_or (defaultSonogramHeight);
    const auto clip = AudioClip::readWav (fileArgument (args.getPositional (0, "the WAV file")));

    const auto picture = Sonogram::makePicture (clip, width, height);
    PictureFile::writePng (outputFile, picture);
    std::cout << "wrote " << outputFile.getFullPathName() << ": " << PictureFile::describeSize (picture) << ", "
              << clip.getLengthSeconds() << " s\n";
    return HostExit::ok;
}

//==============================================================================
struct Command
{
    const char* name;
    const char* help;
    Options options;
    // Receives the command line already parsed against options and returns the process exit code.
    int (*run) (const HostCommandLine&);
};

// Each entry's help text is printed both by "help COMMAND" and in the full usage; its options list
// is the only set its parser accepts.
const Command commands[] = {
    { "info",
      "  info BUNDLE [--expect KEY=VALUE]...\n"
      "      Loads the plug-in and prints its identity, buses and parameters as \"key: value\"\n"
      "      lines. Each --expect compares one key with a value; numbers compare by value, and\n"
      "      parameter.N.id also accepts the parameter's text identifier.\n",
      withPluginOptions ({ { "expect", true } }),
      &runInfo },
    { "programs",
      "  programs BUNDLE [--expect KEY=VALUE]...\n"
      "      Loads the module with the VST3 SDK's interfaces alone, as a host without the framework\n"
      "      does: creates the first audio module class and its edit controller, connects them and\n"
      "      prints every program list the controller reports (IUnitInfo) with the name of each\n"
      "      program in it. Fails when a program's name is empty. --expect as for info.\n",
      { { "expect", true } },
      &runPrograms },
    { "state",
      "  state BUNDLE [--state FILE | --state-xml FILE] [--save FILE] [--save-chunk FILE]\n"
      "        [--check-round-trip]\n"
      "      Prints the plug-in's state: the size of the host's block, of the component state and\n"
      "      of the plug-in's chunk, and the chunk's XML. --state restores a block saved with --save\n"
      "      first; --state-xml restores the plug-in's state from XML (the chunk's text, or a preset\n"
      "      file). --save-chunk writes the plug-in's own chunk only. --check-round-trip saves and\n"
      "      restores through fresh instances and requires identical bytes each time.\n",
      withPluginOptions ({ { "state", true }, { "state-xml", true }, { "save", true }, { "save-chunk", true },
                           { "check-round-trip", false } }),
      &runState },
    { "render",
      "  render BUNDLE --input IN.wav --output OUT.wav [--on SECONDS]... [--off SECONDS]...\n"
      "         [--state FILE | --state-xml FILE] [--parameter NAME] [--windows SECONDS]\n"
      "         [--check-dry] [--release-samples N] [--check-silent-after SECONDS]\n"
      "      Renders IN.wav (mono or stereo) through the plug-in into a 32-bit float OUT.wav,\n"
      "      switching the parameter (default \"Platter Fall\") on and off at the given times;\n"
      "      a switch takes effect with the first block that starts at or after its time. The\n"
      "      input is resampled when --sample-rate differs from its own rate. Prints the peak and\n"
      "      RMS of each stretch between switches (and of each window with --windows). --state and\n"
      "      --state-xml restore a state first, as for the state command.\n"
      "      --check-dry: while off, the output equals the input bit for bit, except for the first\n"
      "      --release-samples (default 2048) after each switch-off.\n"
      "      --check-silent-after S: while on, the output is exactly zero from S seconds plus one\n"
      "      block after the switch-on until the switch-off.\n",
      withPluginOptions ({ { "input", true }, { "output", true }, { "on", true }, { "off", true },
                           { "state", true }, { "state-xml", true }, { "parameter", true }, { "windows", true }, { "check-dry", false },
                           { "release-samples", true }, { "check-silent-after", true } }),
      &runRender },
    { "generate",
      "  generate --output FILE --seconds S [--signal pattern|chirp|tone|noise]\n"
      "           [--sample-rate HZ] [--channels 1|2] [--peak-db DB]\n"
      "      Writes a test signal (default: a plucked phrase over bass and beat, stereo, 44100 Hz,\n"
      "      peak -6 dBFS). The same arguments always give the same samples.\n",
      { { "output", true }, { "seconds", true }, { "signal", true }, { "sample-rate", true },
        { "channels", true }, { "peak-db", true } },
      &runGenerate },
    { "compare",
      "  compare A.wav B.wav [--tolerance X]\n"
      "      Compares two WAV files sample by sample; they match when every difference is at most\n"
      "      X (default 0: identical).\n",
      { { "tolerance", true } },
      &runCompare },
    { "screenshot",
      "  screenshot BUNDLE --output FILE.png [--scale S] [--home DIR] [--wait SECONDS]\n"
      "             [--expect-size WIDTHxHEIGHT] [--expect-pixel X,Y=#RRGGBB]...\n"
      "      Opens the plug-in's editor in a window on the X display (DISPLAY; xvfb-run gives one),\n"
      "      waits (default 1.5 s) and writes a PNG of what the screen shows in the window's area.\n"
      "      HOME points at DIR (made if missing) or at a temporary folder deleted afterwards, so\n"
      "      the plug-in's settings and preset files stay there. --scale stores the window scale\n"
      "      in the settings file there before the plug-in loads. --expect-size reads the written\n"
      "      file back and requires that size; each --expect-pixel requires that colour at that\n"
      "      pixel of it, give or take 8 a channel.\n",
      withPluginOptions ({ { "output", true }, { "scale", true }, { "home", true }, { "wait", true }, { "expect-size", true },
                           { "expect-pixel", true } }),
      &runScreenshot },
    { "spectrogram",
      "  spectrogram IN.wav --output FILE.png [--width PX] [--height PX]\n"
      "      Writes a spectrogram of IN.wav (default 1000 x 400 pixels): time across, frequency up\n"
      "      on a logarithmic scale from 30 Hz, level as colour from -100 dB (black) to 0 dB, the\n"
      "      level of a full-scale sine (pale yellow).\n",
      { { "output", true }, { "width", true }, { "height", true } },
      &runSonogram },
};

// Exact, case-sensitive match of the first argument against each command name.
const Command* findCommand (const juce::String& name)
{
    for (const auto& command : commands)
        if (name == command.name)
            return &command;

    return nullptr;
}

bool asksForHelp (const juce::StringArray& arguments)
{
    // Matches anywhere in the arguments, so "render x --help" still asks for help.
    return arguments.contains ("--help") || arguments.contains ("-h");
}
} // namespace

juce::String HostCommands::getUsage()
{
    juce::String usage ("Usage: platterfall-host COMMAND [ARGUMENTS]\n"
                        "A command-line VST3 host for testing Brenvik Platterfall (or any VST3 effect).\n\n"
                        "Commands:\n");

    // The help texts come in table order, each followed by a blank line.
    for (const auto& command : commands)
        usage << command.help << "\n";

    usage << "Options of info, state and render:\n"
             "  --sample-rate HZ   stream sample rate (default 44100; render: the input's rate)\n"
             "  --block-size N     samples per block (default 512)\n\n"
             "Exit codes: 0 success, 1 a check failed, 2 bad command line, 3 could not load, read or write.\n";
    return usage;
}

int HostCommands::run (const juce::StringArray& arguments)
{
    // With no arguments the usage goes to standard error and the exit code is the usage code, not
    // success.
    if (arguments.isEmpty())
    {
        std::cerr << getUsage();
        return HostExit::usage;
    }

    if (arguments[0] == "help" || asksForHelp (arguments))
    {
        // For "help render" the name is the second argument, otherwise the first; "help" alone
        // indexes past the end, which a StringArray answers with an empty string that matches no
        // command, so the full usage is printed.
        const auto* command = findCommand (arguments[arguments[0] == "help" ? 1 : 0]);
        std::cout << (command != nullptr ? juce::String (command->help) : getUsage());
        return HostExit::ok;
    }

    const auto* command = findCommand (arguments[0]);

    // An unknown command throws rather than printing the usage, so the caller decides how to
    // report it.
    if (command == nullptr)
        throw UsageError ("unknown command '" + arguments[0].toStdString() + "'");

    juce::StringArray rest (arguments);
    // The command name is removed so that positional index 0 is the command's first argument.
    rest.remove (0);
    const HostCommandLine commandLine (rest, command->options);
    return command->run (commandLine);
}
