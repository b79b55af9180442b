#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CurveComponent;

// One round handle of the curve editor. It moves with the mouse inside its CurveComponent parent,
// which keeps the handles consistent with one another and commits the curve when a drag ends.
// Message thread.
class DraggablePoint : public juce::Component
{
public:
    enum class Kind
    {
        free,
        horizontalOnly,
        fixed
    };

    DraggablePoint (Kind kind, int index, int radius);
    ~DraggablePoint() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;

    int getIndex() const noexcept { return index; }
    juce::Point<float> getCentre() const noexcept { return centre; }

    // Stores the centre and moves the handle there.
    void placeAt (juce::Point<float> newCentre);

    // Forgets a drag in progress, so that its release commits nothing.
    void cancelDrag() noexcept { isDragging = false; }

private:
    CurveComponent* getCurve() const;
    bool curveIsRunning() const;
    juce::Point<float> constrainToParent (juce::Point<int> candidate, const CurveComponent& curve) const;

    const Kind kind;
    const int index;
    juce::Point<float> centre;
    const int radius;
    juce::ComponentDragger dragger;
    bool isDragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggablePoint)
};
