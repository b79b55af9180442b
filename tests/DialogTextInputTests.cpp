/*
 * Tests the captioned text field used for preset names. Covered are how it sizes itself from its
 * constructor arguments and how each text change reaches the owner's callback while the editor is
 * open. Also covered are the 500-character limit, what Escape and Return leave behind, and how the
 * box and its editor are laid out and painted. The fixture builds one field whose callback appends
 * every text it gets to received, so tests read the owner's view from there.
 */
#include "TestHelpers.h"

#include "editor/DialogTextInput.h"

#include <gtest/gtest.h>

namespace
{
// The save dialog's field, with a record of every text it handed to its owner.
struct DialogTextInputField : public ::testing::Test
{
    std::vector<juce::String> received;
    // Arguments are text, width, height, x, y, callback and caption, as the bounds checks below
    // show: 430 wide and 30 high at the origin.
    DialogTextInput field{"Old Name", 430.0f, 30.0f, 0.0f, 0.0f,
                          [this] (juce::String text)
                          { received.push_back (text); },
                          "Preset Name"};

    juce::TextEditor& openEditor()
    {
        // getCurrentTextEditor is null until showEditor has opened the editor.
        field.showEditor();
        auto* editor = field.getCurrentTextEditor();
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    // The editor reports its changes through the message loop.
    void type (juce::TextEditor& editor, const juce::String& text)
    {
        editor.insertTextAtCaret (text);
        TestHelpers::runMessageLoopFor (20);
    }

    void press (juce::TextEditor& editor, const juce::KeyPress& key)
    {
        editor.keyPressed (key);
        TestHelpers::runMessageLoopFor (20);
    }

    // A placeholder no test types, so a callback that never ran is told apart from one that
    // received an empty text.
    juce::String lastReceived() const { return received.empty() ? juce::String ("<nothing>") : received.back(); }
};

bool isNear (juce::Colour actual, juce::Colour expected)
{
    // Each channel, alpha included, may differ by up to 4.
    const auto near = [] (juce::uint8 a, juce::uint8 b)
    { return std::abs ((int) a - (int) b) <= 4; };
    return near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha());
}
} // namespace

TEST_F (DialogTextInputField, HandsItsInitialTextToTheOwnerOnceAndSizesItselfWithTheCaptionBand)
{
    // The constructor has already handed the initial text on, exactly once.
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0], "Old Name");
    // The height grows by 15 for the caption band, so 30 becomes 45.
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (0, 0, 430, 45));

    DialogTextInput fractional ({}, 100.9f, 20.6f, 3.7f, 8.2f, nullptr, "Caption");
    // Fractional values end up truncated: x 3.7 becomes 3, y 8.2 becomes 8, width 100.9 becomes
    // 100, and height 20.6 plus 15 becomes 35. A null callback is accepted.
    EXPECT_EQ (fractional.getBounds(), juce::Rectangle<int> (3, 8, 100, 35));
    EXPECT_EQ (fractional.getCurrentText(), "");
}

TEST_F (DialogTextInputField, OwnerHoldsEveryTypedChangeWhileTheEditorIsStillOpen)
{
    auto& editor = openEditor();
    // Clearing first makes the typed text the whole content.
    editor.setText ({}, false);
    type (editor, "  My Preset ");

    EXPECT_EQ (lastReceived(), "  My Preset ");
    EXPECT_TRUE (field.isBeingEdited());
    EXPECT_EQ (field.getText(), "Old Name") << "nothing is committed yet";

    const auto calls = received.size();
    // Calling the change handler again with an unchanged text must not repeat the callback.
    field.textEditorTextChanged (editor);
    EXPECT_EQ (received.size(), calls) << "an unchanged text is not handed on again";
}

TEST_F (DialogTextInputField, AcceptsAtMostFiveHundredCharacters)
{
    auto& editor = openEditor();
    editor.setText ({}, false);
    // 600 characters are offered; only 500 are kept, and the owner's copy is cut to the same
    // length.
    type (editor, juce::String::repeatedString ("x", 600));

    EXPECT_EQ (editor.getText().length(), 500);
    EXPECT_EQ (lastReceived().length(), 500);
}

TEST_F (DialogTextInputField, EndingTheEditLeavesTheOwnerWithTheTextTheFieldShows)
{
    {
        auto& editor = openEditor();
        type (editor, "Typed");
        // Escape ends the edit without committing and hands the old text back to the owner.
        press (editor, juce::KeyPress (juce::KeyPress::escapeKey));

        EXPECT_FALSE (field.isBeingEdited());
        EXPECT_EQ (field.getText(), "Old Name");
        EXPECT_EQ (lastReceived(), "Old Name") << "Escape restores the old text, and the owner's copy with it";
    }
    {
        auto& editor = openEditor();
        editor.setText ({}, false);
        type (editor, "Kept");
        // Return commits, so the field and the owner's copy agree on the new text.
        press (editor, juce::KeyPress (juce::KeyPress::returnKey));

        EXPECT_FALSE (field.isBeingEdited());
        EXPECT_EQ (field.getText(), "Kept");
        EXPECT_EQ (lastReceived(), "Kept");
    }
}

TEST_F (DialogTextInputField, OpenEditorSitsUnderTheCaptionWithBlackTextAndNoOutline)
{
    auto& editor = openEditor();
    // The field is painted once before its editor's bounds, font and colours are read.
    field.createComponentSnapshot (field.getLocalBounds());

    // The editor starts 18 pixels down, under the caption, and spans the field's full width.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 18, 430, 30));
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 14.0f);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colour (0xff000000));
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colour (0x00000000));
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), juce::Colour (0xffadd8e6));
}

TEST (DialogInputBoxLookAndFeel, LabelTextSitsInsideTheBoxBelowTheCaption)
{
    DialogInputBoxLookAndFeel lookAndFeel;
    // With a 15-pixel caption, 430 by 45 gives a text area inset 5 from each side and 5 below the
    // caption, (5, 20, 420, 20); the 8 by 12 box collapses to zero size.
    lookAndFeel.titleHeight = 15.0f;

    EXPECT_EQ (lookAndFeel.getTextArea (430, 45), juce::Rectangle<int> (5, 20, 420, 20));
    EXPECT_EQ (lookAndFeel.getTextArea (8, 12), juce::Rectangle<int> (5, 17, 0, 0));
    EXPECT_EQ (lookAndFeel.getEditorArea (430, 45), juce::Rectangle<int> (0, 18, 430, 30));
}

TEST (DialogTextInput, EmptyFieldDrawsItsWhiteBoxWithABlackBorder)
{
    DialogTextInput field ({}, 100.0f, 30.0f, 0.0f, 0.0f, nullptr, "Caption");
    const auto image = field.createComponentSnapshot (field.getLocalBounds());

    // The centre lies inside the white box. The probes below sit on its left, right, top and
    // bottom edges, the top one at y 15, just under the caption band.
    EXPECT_TRUE (isNear (image.getPixelAt (50, 30), juce::Colours::white));

    for (const auto& [x, y] : {std::pair{0, 30}, {99, 30}, {50, 15}, {50, 44}})
        EXPECT_TRUE (isNear (image.getPixelAt (x, y), juce::Colours::black)) << x << ", " << y;
}
