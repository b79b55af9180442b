#include "ComponentTestTools.h"
#include "CurveGesture.h"
#include "EditorFixture.h"
#include "HostProbe.h"

#include "editor/SvgButton.h"

#include <functional>

namespace
{
// The editor as a host holds it, with the host listening to the processor.
class HostNotificationTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        openEditor();
        processor->addListener (&host);
    }

    void TearDown() override { processor->removeListener (&host); }

    CurveComponent& curve()
    {
        auto* found = findComponentNamed<CurveComponent> (*editor, "CurveComponent");
        EXPECT_NE (found, nullptr);
        return *found;
    }

    void dragEndPointLeft()
    {
        CurveGesture gesture (curve(), "EndPoint");
        gesture.dragTo (findComponentNamed (curve(), "EndPoint")->getBounds().getCentre().toFloat() - juce::Point<float> (100.0f, 0.0f));
        gesture.release();
    }

    void setRunning (bool running) { processor->isPlatterFallingParameter->setValueNotifyingHost (running ? 1.0f : 0.0f); }

    HostProbe host;
};

struct EditCase
{
    const char* what;
    bool running;
    std::function<void()> edit;
    int heard;
};
} // namespace

// A host saves a project only when it has heard that something in it changed: an edit it does not
// hear of is lost when the session closes. An action that changed nothing must stay silent, or the
// host asks to save a project that has no changes.
TEST_F (HostNotificationTest, HostHearsOfEveryEditAndOfNothingElse)
{
    const EditCase cases[] = {
        {"curve drag", false, [this]
         { dragEndPointLeft(); },
         1},
        {"fade-out switched", false, [this]
         { editor->setFadeout (!processor->fadeout.shouldFadeOut.load()); },
         1},
        {"preset loaded", false, [this]
         { editor->loadPreset ("Rio Sunset"); },
         1},
        {"next preset arrow", false, [this]
         { findComponentNamed<SvgButton> (*editor, "PresetRightButton")->clicked(); },
         1},
        {"preset saved", false, [this]
         { editor->savePreset ("Mine"); },
         1},
        {"curve drag while the effect runs", true, [this]
         { dragEndPointLeft(); },
         0},
        {"preset load while the effect runs", true, [this]
         { editor->loadPreset ("Rio Sunset"); },
         0},
        {"load of a preset that does not exist", false, [this]
         { editor->loadPreset ("Nowhere"); },
         0},
        {"save under a name of only removed characters", false, [this]
         { editor->savePreset (" :?* "); },
         0},
        {"a hint shown", false, [this]
         { editor->setInfoText ("Hint."); },
         0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setRunning (c.running);
        tick();
        const auto heardBefore = host.stateChanges;

        c.edit();

        EXPECT_EQ (host.stateChanges - heardBefore, c.heard);
        setRunning (false);
    }
}
