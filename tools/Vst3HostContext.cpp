/*
 * Gives a plug-in a fixed host name and creates no host objects for it.
 */
#include "Vst3HostContext.h"

#include <algorithm>

namespace
{
const char16_t hostName[] = u"platterfall-host";
} // namespace

Steinberg::tresult PLUGIN_API Vst3HostContext::getName (Steinberg::Vst::String128 name)
{
    // The copy includes the array's terminating zero.
    std::copy (std::begin (hostName), std::end (hostName), name);
    return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API Vst3HostContext::createInstance (Steinberg::TUID, Steinberg::TUID, void** object)
{
    *object = nullptr;
    return Steinberg::kNotImplemented;
}
