/*
 * Tests the editor's top bar: the layout arithmetic on its own, where each button lands, the
 * preset name it shows, the start and cancel swap, preset stepping and the hover hints. The
 * fixture builds a TopSection on the fixture's editor and processor. Changes are made on the
 * processor, or by calling a button's clicked handler directly, and the bar shows them only after
 * tick(), so tests alternate between acting and ticking. A second fixture uses the bar the editor
 * itself holds, to check its place in the window and the path of its hints to the information bar.
 */
#include "ComponentTestTools.h"
#include "EditorFixture.h"

#include "editor/Infobar.h"
#include "editor/SvgButton.h"
#include "editor/TopSection.h"

namespace
{
// Builds a bar of its own at the editor's base width and top-section height, so every position the
// tests check is in the bar's own coordinates.
class TopSectionTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        // The bar takes the editor in its constructor, so the editor has to be open first.
        openEditor();
        top = std::make_unique<TopSection> (*editor);
        top->setBounds (0, 0, PluginProcessorEditor::baseWidth, PluginProcessorEditor::topSectionHeight);
    }

    // Drops the bar here, before the fixture's members that it was built on are destroyed.
    void TearDown() override { top.reset(); }

    // Looks a button up by component name anywhere under the bar; the expectation names the button
    // that was not found.
    SvgButton& button (const char* name)
    {
        auto* found = findComponentNamed<SvgButton> (*top, name);
        EXPECT_NE (found, nullptr) << name;
        return *found;
    }

    // Which of start and cancel shows; both or neither would be a fault.
    juce::String visibleSwitch()
    {
        const auto start = button ("PlatterfallButton").isVisible();
        const auto cancel = button ("CancelButton").isVisible();
        // Returns one word rather than two flags, so a failed comparison prints the whole state at
        // once.
        return start && cancel ? "both" : start ? "start"
                                      : cancel  ? "cancel"
                                                : "neither";
    }

    // Reads the processor's parameter, not the bar, so it shows the switch even before the bar has
    // ticked.
    bool parameterIsOn() const { return processor->isPlatterFallingParameter->get(); }

    std::unique_ptr<TopSection> top;
};

// Counts what the host would hear of the parameter: value changes and change gestures.
struct ParameterProbe : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++valueChanges; }
    void parameterGestureChanged (int, bool) override { ++gestures; }

    int valueChanges = 0;
    int gestures = 0;
};
} // namespace

// The layout is computed without any components: the total width and the two picture sizes go in,
// and rectangles come out.
TEST (TopSectionLayout, ControlsSitAroundTheCentreAndAtTheRightEdge)
{
    // At width 742 the centre is 371. The left arrow ends 90 px before it (271 + 10 = 281) and the
    // right arrow starts 90 px after it (461). The 150-wide name strip spans 296 to 446 around it,
    // and the start button ends 21 px short of the edge (615 + 106 = 721).
    const auto layout = TopSection::computeLayout (742, {10, 15}, {106, 24});
    EXPECT_EQ (layout.leftArrow, juce::Rectangle<int> (271, 8, 10, 15));
    EXPECT_EQ (layout.rightArrow, juce::Rectangle<int> (461, 8, 10, 15));
    EXPECT_EQ (layout.startButton, juce::Rectangle<int> (615, 4, 106, 24));
    EXPECT_EQ (layout.nameStrip, juce::Rectangle<int> (296, 0, 150, 31));

    // One pixel wider, the centre still rounds down to 371, so the arrows stay put, while the
    // button anchored to the right edge moves with it to 616.
    const auto odd = TopSection::computeLayout (743, {10, 15}, {106, 24});
    EXPECT_EQ (odd.leftArrow.getX(), 271);
    EXPECT_EQ (odd.rightArrow.getX(), 461);
    EXPECT_EQ (odd.startButton.getX(), 616);
}

// These are the same rectangles as in the layout test, now reached through the real pictures and
// the editor's width. Start and cancel share one place because only one of them shows. The bar
// must not be opaque, so that whatever lies behind it is painted.
TEST_F (TopSectionTest, ButtonsTakeTheirPlacesFromTheirPictures)
{
    EXPECT_EQ (button ("PresetLeftButton").getBounds(), juce::Rectangle<int> (271, 8, 10, 15));
    EXPECT_EQ (button ("PresetRightButton").getBounds(), juce::Rectangle<int> (461, 8, 10, 15));
    EXPECT_EQ (button ("PlatterfallButton").getBounds(), juce::Rectangle<int> (615, 4, 106, 24));
    EXPECT_EQ (button ("CancelButton").getBounds(), juce::Rectangle<int> (615, 4, 106, 24));
    EXPECT_FALSE (top->isOpaque());
}

// Until the first tick the bar shows its placeholder. A modified preset gets a trailing asterisk,
// and clearing the flag removes the asterisk at the next tick.
TEST_F (TopSectionTest, ShowsThePresetNameFromTheFirstTickWithItsModifiedMark)
{
    processor->preset.presetName = "Classic Vinyl";
    processor->preset.isPresetDirty = true;
    EXPECT_EQ (top->getShownPresetName(), "Unknown Preset");

    tick();
    EXPECT_EQ (top->getShownPresetName(), "Classic Vinyl*");

    processor->preset.isPresetDirty = false;
    tick();
    EXPECT_EQ (top->getShownPresetName(), "Classic Vinyl");
}

// A click switches the parameter at once and tells the host without a gesture; the bar swaps its
// buttons at its next tick, whoever switched the parameter.
TEST_F (TopSectionTest, StartAndCancelSwitchTheParameterAndSwapAtTheNextTick)
{
    ParameterProbe probe;
    processor->isPlatterFallingParameter->addListener (&probe);
    EXPECT_EQ (visibleSwitch(), "start");

    // Calling clicked() directly runs the button's action without any mouse handling.
    button ("PlatterfallButton").clicked();
    EXPECT_TRUE (parameterIsOn());
    EXPECT_EQ (probe.valueChanges, 1);
    // The parameter has already changed, but the bar still shows start: the swap waits for the
    // tick.
    EXPECT_EQ (visibleSwitch(), "start");
    tick();
    EXPECT_EQ (visibleSwitch(), "cancel");

    button ("CancelButton").clicked();
    EXPECT_FALSE (parameterIsOn());
    tick();
    EXPECT_EQ (visibleSwitch(), "start");

    // A switch from the host side takes the same route, and the next tick swaps the buttons.
    processor->isPlatterFallingParameter->setValueNotifyingHost (1.0f);
    tick();
    EXPECT_EQ (visibleSwitch(), "cancel");
    // Painting a snapshot must leave the visible button as it is.
    top->createComponentSnapshot (top->getLocalBounds());
    EXPECT_EQ (visibleSwitch(), "cancel");

    // The clicks set the value with no begin or end gesture, so the listener never heard a
    // gesture.
    EXPECT_EQ (probe.gestures, 0);
    processor->isPlatterFallingParameter->removeListener (&probe);
}

// While a platterfall runs, the arrows change neither the preset name nor the processor's
// state-change counter. Once idle, a step loads the next preset on the processor at once, the bar
// shows it after a tick, and stepping back returns to the first name.
TEST_F (TopSectionTest, ArrowsStepThroughPresetsOnlyWhileIdle)
{
    tick();
    const auto firstName = processor->preset.presetName;

    processor->isPlatterFallingParameter->setValueNotifyingHost (1.0f);
    // The counter is read after the parameter is switched on, so only the two arrow clicks could
    // move it.
    const auto counter = processor->stateChangeCounter.load();
    button ("PresetRightButton").clicked();
    button ("PresetLeftButton").clicked();
    EXPECT_EQ (processor->preset.presetName, firstName);
    EXPECT_EQ (processor->stateChangeCounter.load(), counter);

    processor->isPlatterFallingParameter->setValueNotifyingHost (0.0f);
    button ("PresetRightButton").clicked();
    const auto nextName = processor->preset.presetName;
    EXPECT_NE (nextName, firstName);
    tick();
    EXPECT_EQ (top->getShownPresetName(), nextName);

    button ("PresetLeftButton").clicked();
    tick();
    EXPECT_EQ (top->getShownPresetName(), firstName);
}

// Each button writes its own hint into the editor's info text on entry and empties it on exit. The
// events are synthetic, so no real pointer or window is needed.
TEST_F (TopSectionTest, HoverPutsAHintInTheEditorAndLeavingClearsIt)
{
    const std::pair<const char*, const char*> hints[] = {
        {"PlatterfallButton", "Click to manually start a platterfall (you can also use the param)."},
        {"CancelButton", "Click to cancel the platterfall in progress."},
        {"PresetLeftButton", "Click to load the previous preset."},
        {"PresetRightButton", "Click to load the next preset."},
    };

    for (const auto& [name, hint] : hints)
    {
        auto& b = button (name);
        b.mouseEnter (syntheticMouseEvent (b));
        EXPECT_EQ (editor->infoText, hint);
        b.mouseExit (syntheticMouseEvent (b));
        EXPECT_EQ (editor->infoText, "");
    }
}

// The bar as the main screen holds it: in its place in the window, and its hints reaching the
// information bar.
using TopSectionInWindowTest = EditorFixture;

// Here the bar is the editor's own child. Its start button must land at the same rectangle in
// editor coordinates, and a hover hint reaches the information bar's displayed text only after a
// tick.
TEST_F (TopSectionInWindowTest, SitsInItsPlaceAndHandsItsHintsToTheInformationBar)
{
    finishStartUp();
    openEditor();
    tick();

    auto* start = findComponentNamed<SvgButton> (*editor, "PlatterfallButton");
    auto* infobar = findComponentNamed<Infobar> (*editor, "Infobar");
    ASSERT_NE (start, nullptr);
    ASSERT_NE (infobar, nullptr);
    EXPECT_EQ (editor->getLocalArea (start, start->getLocalBounds()), juce::Rectangle<int> (615, 4, 106, 24));

    start->mouseEnter (syntheticMouseEvent (*start));
    tick();
    EXPECT_EQ (infobar->getDisplayedText(), "Click to manually start a platterfall (you can also use the param).");

    start->mouseExit (syntheticMouseEvent (*start));
    tick();
    // On exit the information bar falls back to what it shows for an empty text, whatever that is.
    EXPECT_EQ (infobar->getDisplayedText(), Infobar::textToShow ({}));
}
