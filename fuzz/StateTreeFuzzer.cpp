#include "FuzzSupport.h"

#include "processor/XmlInput.h"

// The state tree as the editor applies it when it loads a preset, from any XML text: the tree
// itself, its "InternalState" child and the whole tree as a chunk load would take it.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Text reaches a state tree in the product only through this reader (chunks and preset files
    // alike).
    const auto tree = XmlInput::parseText (data, size);

    if (!tree.isValid())
        return 0;

    auto& processor = Fuzz::freshProcessor();
    processor.applyInternalState (tree);
    processor.applyInternalState (tree.getChildWithName (Model::Ids::internalState));
    processor.applyPluginStateTree (tree);
    Fuzz::requireSavedStateIsWhole (processor);
    return 0;
}
