#pragma once

#include <juce_core/juce_core.h>

// The VST3 interfaces a host calls on a module, from the SDK copy that ships with the framework.
// Its headers declare interfaces without virtual destructors and shadow names by design; those
// warnings are the SDK's, not this tool's. The interface identifiers are defined once, by the
// framework's VST3 hosting compiled into the core library.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow")

#include <pluginterfaces/base/funknownimpl.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
