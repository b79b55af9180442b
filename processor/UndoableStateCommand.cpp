/*
 * Builds undoable actions for curve and fade-out edits. Each factory reads the processor's current
 * state and stores it by value alongside the new state, so perform applies the new curve or
 * fade-out with a modified preset, and undo applies the old pair. SimpleAction just runs these two
 * stored functions.
 */
#include "UndoableStateCommand.h"

#include "PluginProcessor.h"

namespace UndoableStateCommand
{
namespace
{
    void applyPreset (PluginProcessor& processor, const Model::Preset& preset)
    {
        // The flag is read with load() and copied as a plain value; the name is copied as well.
        processor.preset.isPresetDirty = preset.isPresetDirty.load();
        processor.preset.presetName = preset.presetName;
    }

    void applyCurveState (PluginProcessor& processor, const Model::Curve& curve, const Model::Preset& preset)
    {
        // The curve goes into writerCopy first, and that copy is what gets published through
        // write().
        processor.curveExchange.writerCopy = curve;
        processor.curveExchange.write (processor.curveExchange.writerCopy);
        applyPreset (processor, preset);
    }

    void applyFadeoutState (PluginProcessor& processor, const Model::Fadeout& fadeout, const Model::Preset& preset)
    {
        processor.fadeout.shouldFadeOut = fadeout.shouldFadeOut.load();
        applyPreset (processor, preset);
    }

    // The preset after an edit: the same name, now modified.
    Model::Preset modifiedPreset (const PluginProcessor& processor)
    {
        return { true, processor.preset.presetName };
    }
} // namespace

SimpleAction::SimpleAction (std::function<void()> performFn, std::function<void()> undoFn)
    : performFunction (std::move (performFn)),
      undoFunction (std::move (undoFn))
{
}

SimpleAction::~SimpleAction() = default;

bool SimpleAction::perform()
{
    performFunction();
    // Both perform and undo always report success, so the undo manager keeps every action.
    return true;
}

bool SimpleAction::undo()
{
    undoFunction();
    return true;
}

int SimpleAction::getSizeInUnits() { return 1; }

// Returning nullptr means no coalescing, so each edit is its own undo step.
juce::UndoableAction* SimpleAction::createCoalescedAction (juce::UndoableAction*) { return nullptr; }

std::unique_ptr<juce::UndoableAction> makeCurveAction (PluginProcessor& processor, const Model::Curve& newCurve)
{
    // The old state is read at creation, so the action must be made before the edit is applied.
    const auto oldCurve = processor.curveExchange.read();
    const Model::Preset oldPreset = processor.preset;
    const auto newPreset = modifiedPreset (processor);

    // The processor is captured by reference, so it must outlive the action.
    return std::make_unique<SimpleAction> ([&processor, newCurve, newPreset] { applyCurveState (processor, newCurve, newPreset); },
                                           [&processor, oldCurve, oldPreset] { applyCurveState (processor, oldCurve, oldPreset); });
}

std::unique_ptr<juce::UndoableAction> makeFadeoutAction (PluginProcessor& processor, const Model::Fadeout& newFadeout)
{
    const Model::Fadeout oldFadeout = processor.fadeout;
    const Model::Fadeout newFadeoutCopy = newFadeout;
    const Model::Preset oldPreset = processor.preset;
    const auto newPreset = modifiedPreset (processor);

    return std::make_unique<SimpleAction> ([&processor, newFadeoutCopy, newPreset] { applyFadeoutState (processor, newFadeoutCopy, newPreset); },
                                           [&processor, oldFadeout, oldPreset] { applyFadeoutState (processor, oldFadeout, oldPreset); });
}
} // namespace UndoableStateCommand
