/*
 * Drives one drag of a named handle inside a curve editor. The constructor finds the handle among
 * the editor's direct children and sends a press at its centre; dragTo sends moves, and release
 * sends the button-up. eventAt builds every event with the left button held, the editor as event
 * component and the handle as originator. Each event carries the press point as its mouse-down
 * position, so all positions are in the editor's coordinates.
 */
#pragma once

#include "editor/CurveComponent.h"

#include <stdexcept>

// Presses a handle of the curve editor at its centre, moves the mouse and lets go, as the
// framework would deliver it.
class CurveGesture
{
public:
    CurveGesture (CurveComponent& c, const juce::String& handleName)
        : curve (c)
        , handle (findHandle (c, handleName))
    {
        downPosition = handle.getBounds().getCentre().toFloat();
        handle.mouseDown (eventAt (downPosition));
    }

    void dragTo (juce::Point<float> position) { handle.mouseDrag (eventAt (position)); }

    void release() { handle.mouseUp (eventAt (downPosition)); }

private:
    // Only direct children are searched and the first name match wins. A match that is not a
    // DraggablePoint makes the reference dynamic_cast throw std::bad_cast, and no match at all
    // throws runtime_error.
    static DraggablePoint& findHandle (CurveComponent& c, const juce::String& name)
    {
        for (auto* child : c.getChildren())
            if (child->getName() == name)
                return dynamic_cast<DraggablePoint&> (*child);

        throw std::runtime_error ("no handle " + name.toStdString());
    }

    juce::MouseEvent eventAt (juce::Point<float> position) const
    {
        const auto now = juce::Time::getCurrentTime();
        return {juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &curve, &handle, now, downPosition, now, 1, false};
    }

    CurveComponent& curve;
    DraggablePoint& handle;
    juce::Point<float> downPosition;
};
