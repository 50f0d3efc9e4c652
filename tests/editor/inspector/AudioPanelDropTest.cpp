// A "FILE" payload dropped onto the audio panel's path from a window of the test's own: the
// program has no drag source of a 200-character path, so this stays on the headless fixture.

#include "editor/inspector/Inspector.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Transform.h"
#include "tests/editor/outliner/HeadlessEditor.h"

#include <string>

namespace
{

// Sets up one selected entity with an Audio component, and an inspector that belongs to the
// fixture, with its Audio header already clicked open.
class AudioPanelDropTest : public TolvekTest::HeadlessEditor
{
protected:
    void SetUp() override
    {
        HeadlessEditor::SetUp();
        Show(mInspector, ImVec2(0.0f, 20.0f), ImVec2(600.0f, 1500.0f));
        Frame();
        mEntity = Registry().CreateEntity();
        Registry().AddComponent<EntityNameComponent>(mEntity);
        Registry().AddComponent<Transform>(mEntity);
        Registry().AddComponent<Audio>(mEntity);
        Registry().AddComponent<SelectedEntityComponent>(mEntity);
        // The inspector takes over a new selection a draw late, so a single frame might not be
        // enough.
        Frames(2);
        ASSERT_EQ(mInspector.mInspected, mEntity);
        Click(At({"Audio"}));
    }

    ImVec2 At(std::initializer_list<IdPart> path)
    {
        const ImRect rect = Locate("Inspector", path);
        EXPECT_GT(rect.GetWidth(), 0.0f);
        return Centre(rect);
    }

    Audio& Sound() { return Registry().GetComponent<Audio>(mEntity); }

    TolvekEditor::Inspector mInspector{"Inspector", 32, true};
    int mEntity = -1;
};

TEST_F(AudioPanelDropTest, AFileDropSetsThePathCutTo128)
{
    Click(At({" + Add Sound##Audio"}));
    const std::string path(200, 'p');
    const ImVec2 target = At({"Sound"});
    const ImVec2 start(800.0f, 300.0f);
    // ImGui windows last only while they are submitted, so this runs in each frame of the drag.
    // The window covers 750 to 850 by 250 to 350, which puts the start point at its centre, on the
    // button.
    const auto source = [&]
    {
        ImGui::SetNextWindowPos(ImVec2(750.0f, 250.0f), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(100.0f, 100.0f), ImGuiCond_Always);
        ImGui::Begin("Source");
        ImGui::Button("file", ImVec2(80.0f, 40.0f));
        if (ImGui::BeginDragDropSource())
        {
            // The extra byte carries the terminator along, so the receiver can read the payload as
            // a C string.
            ImGui::SetDragDropPayload("FILE", path.c_str(), path.size() + 1);
            ImGui::EndDragDropSource();
        }
        ImGui::End();
    };
    MoveTo(start);
    // Two frames before the press, so that the button is laid out and hovered when the mouse goes
    // down.
    Frame(source);
    Frame(source);
    Button(0, true);
    Frame(source);
    // The mouse travels in six equal steps, half way at the third, because a drag begins only once
    // the held mouse has moved some distance.
    for (int i = 1; i <= 6; ++i)
    {
        MoveTo(
            ImVec2(start.x + (target.x - start.x) * i / 6, start.y + (target.y - start.y) * i / 6));
        Frame(source);
    }
    // The release over the field delivers the payload.
    Button(0, false);
    Frame(source);
    EXPECT_EQ(Sound().mSounds[0].View(), path.substr(0, 128));
    // The slot was added by the button; dropping a path into it must not count as another sound.
    EXPECT_EQ(Sound().mAudioUsed, 1);
}

} // namespace
