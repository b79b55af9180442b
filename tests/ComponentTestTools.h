#pragma once

#include "TestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Finds a component by its name anywhere below the given parent, as a user finds a control by
// what it is rather than by where the code keeps it.
template <typename ComponentType = juce::Component>
ComponentType* findComponentNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            if (auto* found = dynamic_cast<ComponentType*> (child))
                return found;

        if (auto* found = findComponentNamed<ComponentType> (*child, name))
            return found;
    }

    return nullptr;
}

// Finds the first component of a type anywhere below the given parent (the parent included), for
// sections that carry no name of their own.
template <typename ComponentType>
ComponentType* findComponentOfType (juce::Component& parent)
{
    if (auto* found = dynamic_cast<ComponentType*> (&parent))
        return found;

    for (auto* child : parent.getChildren())
        if (auto* found = findComponentOfType<ComponentType> (*child))
            return found;

    return nullptr;
}

// A mouse event on the component for calling its handlers directly, without a desktop window.
inline juce::MouseEvent syntheticMouseEvent (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, {}, now, 1, false};
}

// Moves the real pointer (a window under Xvfb) and waits until the framework has delivered the
// move, so that the component under it has had its enter and the one it left its exit. A window
// that is still being mapped misses a single warp, so the pointer is nudged until it arrives. The
// framework notices a pointer that left its windows only by polling, which a loaded machine (the
// sanitizer builds running tests side by side) can stretch to seconds, hence the generous bound.
inline bool movePointerTo (juce::Point<int> screenPosition)
{
    int attempt = 0;
    return TestHelpers::runMessageLoopUntil ([screenPosition, &attempt]
                                             {
        auto& desktop = juce::Desktop::getInstance();
        const auto* under = desktop.getMainMouseSource().getComponentUnderMouse();

        if (under != nullptr && under == desktop.findComponentAt (screenPosition))
            return true;

        juce::Desktop::setMousePosition (screenPosition + juce::Point<int> (attempt++ % 2, 0));
        return false; },
                                             20000);
}

// Clicks at a point of the window (in the window component's coordinates) as the system delivers
// a click, so the framework moves the keyboard focus as it would for a user.
inline void clickInWindow (juce::Component& window, juce::Point<int> position)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return;

    const auto time = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), juce::ModifierKeys(), 0.0f, 0.0f, time + 10);
}
