#include "ControllerProgramLists.h"

#include "HostErrors.h"
#include "Vst3HostContext.h"
#include "Vst3Module.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

namespace
{
namespace Vst = Steinberg::Vst;

juce::String toString (const Vst::String128 text)
{
    // Bounded by the array, in case a plug-in fills it without a terminating zero.
    const auto length = std::find (text, text + 128, 0) - text;
    return {juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)),
            static_cast<size_t> (length)};
}

Steinberg::PClassInfo findAudioModuleClass (Steinberg::IPluginFactory& factory, const juce::File& bundle)
{
    for (Steinberg::int32 i = 0; i < factory.countClasses(); ++i)
    {
        Steinberg::PClassInfo info;

        if (factory.getClassInfo (i, &info) == Steinberg::kResultOk && std::strncmp (info.category, kVstAudioEffectClass, Steinberg::PClassInfo::kCategorySize) == 0)
            return info;
    }

    throw HostFailure (bundle.getFullPathName().toStdString() + " holds no audio module class");
}

template <typename Interface>
Steinberg::IPtr<Interface> createInstance (Steinberg::IPluginFactory& factory, const Steinberg::TUID classId, const char* what)
{
    void* object = nullptr;

    if (factory.createInstance (classId, Interface::iid, &object) != Steinberg::kResultOk || object == nullptr)
        throw HostFailure (std::string ("the plug-in's factory cannot create its ") + what);

    return Steinberg::owned (static_cast<Interface*> (object));
}

std::vector<ControllerProgramLists::ProgramList> readLists (Vst::IUnitInfo& unitInfo)
{
    std::vector<ControllerProgramLists::ProgramList> lists;
    const auto count = unitInfo.getProgramListCount();

    for (Steinberg::int32 i = 0; i < count; ++i)
    {
        Vst::ProgramListInfo info{};

        if (unitInfo.getProgramListInfo (i, info) != Steinberg::kResultOk)
            throw HostFailure ("the controller counts " + std::to_string (count) + " program lists but refuses to describe list " + std::to_string (i));

        ControllerProgramLists::ProgramList list{info.id, toString (info.name), {}};

        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            Vst::String128 name{};

            if (unitInfo.getProgramName (info.id, program, name) != Steinberg::kResultOk)
                throw HostFailure ("the controller counts " + std::to_string (info.programCount) + " programs in list " + std::to_string (i) + " but refuses the name of program " + std::to_string (program));

            list.programNames.add (toString (name));
        }

        lists.push_back (std::move (list));
    }

    return lists;
}
} // namespace

std::vector<ControllerProgramLists::ProgramList> ControllerProgramLists::read (const juce::File& bundle)
{
    // Declared first so it outlives the factory, which keeps it.
    Vst3HostContext host;
    const Vst3Module module (bundle);
    auto& factory = module.getFactory();

    if (Steinberg::FUnknownPtr<Steinberg::IPluginFactory3> factory3{&factory})
        factory3->setHostContext (host.unknownCast());

    const auto classInfo = findAudioModuleClass (factory, bundle);

    // Each step that succeeded is undone by a guard, so leaving this function for whatever reason
    // takes the plug-in down as a host does: disconnect, terminate the controller, terminate the
    // component, then release both.
    Steinberg::IPtr<Vst::IComponent> component;
    Steinberg::IPtr<Vst::IEditController> controller;

    component = createInstance<Vst::IComponent> (factory, classInfo.cid, "component");

    if (component->initialize (host.unknownCast()) != Steinberg::kResultOk)
        throw HostFailure ("the plug-in's component refuses to initialise");

    const juce::ScopeGuard terminateComponent{[&]
                                              { component->terminate(); }};

    // Only a separate controller is supported, which is what the framework and the SDK's own
    // examples make; a component that is its own controller names none.
    Steinberg::TUID controllerClass{};

    if (component->getControllerClassId (controllerClass) != Steinberg::kResultOk)
        throw HostFailure ("the plug-in's component names no separate edit controller");

    controller = createInstance<Vst::IEditController> (factory, controllerClass, "edit controller");

    if (controller->initialize (host.unknownCast()) != Steinberg::kResultOk)
        throw HostFailure ("the plug-in's edit controller refuses to initialise");

    const juce::ScopeGuard terminateController{[&]
                                               { controller->terminate(); }};

    // The controller learns of its processor through the connection; until then a framework-made
    // controller reports no programs at all.
    Steinberg::FUnknownPtr<Vst::IConnectionPoint> componentPoint (component.get()), controllerPoint (controller.get());

    if (componentPoint == nullptr || controllerPoint == nullptr)
        throw HostFailure ("the plug-in's component and edit controller cannot be connected");

    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    const juce::ScopeGuard disconnect{[&]
                                      {
                                          componentPoint->disconnect (controllerPoint);
                                          controllerPoint->disconnect (componentPoint);
                                      }};

    // A controller without unit information has no program lists to show a host.
    if (Steinberg::FUnknownPtr<Vst::IUnitInfo> unitInfo{controller.get()})
        return readLists (*unitInfo);

    return {};
}

int ControllerProgramLists::checkNames (const std::vector<ProgramList>& lists)
{
    int unnamed = 0, programs = 0;

    for (size_t i = 0; i < lists.size(); ++i)
    {
        const auto& list = lists[i];

        for (int program = 0; program < list.programNames.size(); ++program, ++programs)
        {
            if (list.programNames[program].isNotEmpty())
                continue;

            std::cout << "FAIL program list " << i << " \"" << list.name << "\" (id " << list.id << "), program "
                      << program << ": has no name\n";
            ++unnamed;
        }
    }

    if (unnamed == 0)
        std::cout << "ok   every program has a name (" << programs << (programs == 1 ? " program" : " programs") << " in "
                  << lists.size() << (lists.size() == 1 ? " list" : " lists") << ")\n";

    return unnamed;
}
