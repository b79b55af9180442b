#pragma once

#include "CurveGeometry.h"
#include "DraggablePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PluginProcessorEditor;

// The curve editor: draws the pitch curve, its handle lines and the progress of a running
// platterfall, and owns the four handles that shape the curve. A drag reshapes the drawing at
// once; its release commits the whole curve as one undoable edit. Message thread.
class CurveComponent : public juce::Component,
                       private juce::Timer
{
public:
    explicit CurveComponent (PluginProcessorEditor& editor);
    ~CurveComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Puts the handles on the newest stored curve.
    void updatePointPositions();

    // Called by a handle after each step of a drag.
    void pointMoved (DraggablePoint& moved);

    // Called by a handle when a drag ends: stores the handles' curve as one undoable edit.
    void commitHandles();

    // Whether the platterfall ran at the last poll; handles ignore the mouse meanwhile.
    bool isEffectRunning() const noexcept { return isRunning; }

    CurveGeometry::Centres getCentres() const;

    static constexpr int pollIntervalMs = 16;

private:
    void timerCallback() override;
    void refresh();
    std::array<DraggablePoint*, 4> handlesByIndex() const;

    PluginProcessorEditor& editor;
    std::unique_ptr<DraggablePoint> start;
    std::unique_ptr<DraggablePoint> control1;
    std::unique_ptr<DraggablePoint> control2;
    std::unique_ptr<DraggablePoint> end;
    int endPointRadius = 10;
    int controlPointRadius = 5;
    int lastStateChangeCounter = 0;
    bool isRunning = false;
    float lastElapsedSeconds = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveComponent)
};
