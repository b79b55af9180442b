#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The advertisement panel over the whole window. Its owner sets the two callbacks, starts the
// request through adManager, and shows or hides the panel. For now the client asks for nothing,
// so the panel never reports an advertisement. Message thread.
class AdComponent : public juce::Component
{
public:
    struct AdClient
    {
        void fetchAdvertisement() {}
    };

    AdComponent() { setName ("AdComponent"); }

    std::unique_ptr<AdClient> adManager = std::make_unique<AdClient>();
    std::function<void()> onAdClosed;
    std::function<void()> onAdShown;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdComponent)
};
