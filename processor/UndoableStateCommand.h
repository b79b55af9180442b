#pragma once

#include "Model.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

class PluginProcessor;

// The user's edits of the processor's state as undoable actions. Each action carries the state
// before and after the edit, with the preset state belonging to each, and writes either one back
// into the processor; telling the host and the editor is left to the caller. The actions hold a
// reference to the processor, so their undo manager must go before it does. Message thread.
namespace UndoableStateCommand
{
class SimpleAction : public juce::UndoableAction
{
public:
    SimpleAction (std::function<void()> performFunction, std::function<void()> undoFunction);
    ~SimpleAction() override;

    bool perform() override;
    bool undo() override;

    // One unit each, so the undo manager's budget counts edits.
    int getSizeInUnits() override;

    // Never merged: every edit is undone on its own.
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* nextAction) override;

private:
    std::function<void()> performFunction;
    std::function<void()> undoFunction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleAction)
};

// A new curve; marks the preset as modified.
std::unique_ptr<juce::UndoableAction> makeCurveAction (PluginProcessor& processor, const Model::Curve& newCurve);

// A new fade-out option; marks the preset as modified.
std::unique_ptr<juce::UndoableAction> makeFadeoutAction (PluginProcessor& processor, const Model::Fadeout& newFadeout);
} // namespace UndoableStateCommand
