/*
 * Sets up a private home folder and the framework once per process, then keeps one processor
 * together with the chunk it saved right after construction; freshProcessor loads that chunk back
 * before each input. requireWellFormedChunk checks the chunk's bytes, parses its text and checks
 * the tree's required children. requireSavedStateIsWhole adds a load-and-save round trip that must
 * give identical bytes. Any failed check prints a message and aborts.
 */
#include "FuzzSupport.h"

#include "processor/XmlInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

namespace Fuzz
{
namespace
{
    // Must be the first four bytes of a chunk, read as a little-endian integer.
    constexpr juce::uint32 chunkMagic = 0x21324356;
    // The magic number and the length field, four bytes each.
    constexpr size_t chunkHeaderSize = 8;

    juce::File homeFolder;
    juce::MemoryBlock initialChunk;

    // Owned for the whole process and never destroyed: the framework's singletons go away in an
    // order of their own at exit, and a processor outliving its message manager would not be sound.
    juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;
    PluginProcessor* sharedProcessor = nullptr;

    void removeHomeFolder()
    {
        homeFolder.deleteRecursively();
    }

    juce::File makeHomeFolder()
    {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array, not
        // a pointer to a literal.
        char pattern[] = "/tmp/platterfall-fuzz-XXXXXX";
        const auto* path = mkdtemp (pattern);
        require (path != nullptr, "cannot create a private home folder");
        return juce::File (juce::String (path));
    }

    // Overwrites each variable, so settings and documents paths derived from them land inside the
    // private folder.
    void pointHomeAt (const juce::File& home)
    {
        const auto set = [] (const char* name, const juce::File& folder)
        { setenv (name, folder.getFullPathName().toRawUTF8(), 1); };

        set ("HOME", home);
        set ("XDG_CONFIG_HOME", home.getChildFile (".config"));
        set ("XDG_DATA_HOME", home.getChildFile (".local/share"));
        set ("XDG_DOCUMENTS_DIR", home.getChildFile ("Documents"));
    }

    void requireCompleteTree (const juce::ValueTree& state)
    {
        require (state.hasType (Model::Ids::pluginState), "saved root is not PLUGINSTATE");
        require (state.getChildWithName (Model::Ids::parameterState).isValid(), "saved state has no ParameterState");

        const auto internal = state.getChildWithName (Model::Ids::internalState);
        require (internal.isValid(), "saved state has no InternalState");

        Model::Curve curve;
        Model::Fadeout fadeout;
        Model::Preset preset;
        require (Model::fromValueTree (internal.getChildWithName (Model::Ids::curveTree), curve), "saved curve is incomplete");
        require (Model::fromValueTree (internal.getChildWithName (Model::Ids::fadeoutTree), fadeout), "saved fade-out option is incomplete");
        require (Model::fromValueTree (internal.getChildWithName (Model::Ids::presetTree), preset), "saved preset is incomplete");
    }

    void requireWellFormedChunk (const juce::MemoryBlock& chunk)
    {
        const auto size = chunk.getSize();
        // Requires at least one text byte besides the header and the trailing zero, so the size
        // must be at least 10.
        require (size > chunkHeaderSize + 1, "saved chunk is too short");

        const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());
        require (juce::ByteOrder::littleEndianInt (bytes) == chunkMagic, "saved chunk has no magic number");
        // The length counts only the text. Example: a 108-byte chunk must hold 99 here, which is
        // 108 minus 8 for the header minus 1 for the zero byte.
        require (juce::ByteOrder::littleEndianInt (bytes + 4) == size - chunkHeaderSize - 1, "saved chunk's length field is wrong");
        require (bytes[size - 1] == 0, "saved chunk does not end in a zero byte");

        const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + chunkHeaderSize),
                                                  static_cast<int> (size - chunkHeaderSize - 1));
        require (!text.containsChar ('\n'), "saved chunk's text has a line break");

        // The parser is given the whole chunk, header included.
        const auto tree = XmlInput::parseChunk (chunk.getData(), static_cast<int> (size));
        require (tree.isValid(), "saved chunk's text is not XML");
        requireCompleteTree (tree);
    }
} // namespace

void initialise()
{
    homeFolder = makeHomeFolder();
    pointHomeAt (homeFolder);
    // Runs only on a normal exit; a failed require calls abort, which skips atexit handlers, so
    // the folder is left behind.
    std::atexit (removeHomeFolder);

    // Created on this thread, which makes it the message thread for the whole run.
    juceInitialiser = new juce::ScopedJuceInitialiser_GUI();

    sharedProcessor = new PluginProcessor();
    // The state right after construction becomes the reference that freshProcessor restores.
    sharedProcessor->getStateInformation (initialChunk);
    requireWellFormedChunk (initialChunk);
}

juce::File getHomeFolder()
{
    return homeFolder;
}

PluginProcessor& freshProcessor()
{
    // Reusing the same object means any state that loading does not overwrite carries over from
    // the previous input.
    sharedProcessor->setStateInformation (initialChunk.getData(), static_cast<int> (initialChunk.getSize()));
    return *sharedProcessor;
}

void require (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "platterfall fuzz check failed: %s\n", what);
    std::abort();
}

void requireSavedStateIsWhole (PluginProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    requireWellFormedChunk (saved);

    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    juce::MemoryBlock savedAgain;
    processor.getStateInformation (savedAgain);
    // Compared byte for byte, so a value that changes on reload fails as surely as one that is
    // lost.
    require (savedAgain == saved, "a saved state does not load back as it was saved");
}

juce::String textFrom (const std::uint8_t* data, std::size_t size)
{
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));
}
} // namespace Fuzz
