#pragma once

#include "Vst3Interfaces.h"

// The host context handed to a plug-in's component and controller when they are initialised: it
// names the host and creates nothing. A plug-in that needs the host's message objects does
// without them, which is enough for reading what the controller reports. Not reference counted:
// it must outlive every object of the plug-in that was given it.
class Vst3HostContext : public Steinberg::U::ImplementsNonDestroyable<Steinberg::U::Directly<Steinberg::Vst::IHostApplication>>
{
public:
    Vst3HostContext() = default;
    ~Vst3HostContext() override = default;

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID classId, Steinberg::TUID interfaceId, void** object) override;

    JUCE_DECLARE_NON_COPYABLE (Vst3HostContext)
};
