/*
 * Draws reflected values through their type details inside ImGui frames that need no screen, then
 * checks what was drawn, reported and stored. The interactive tests draw once to learn where a
 * widget lies, then move the mouse or type and draw again, because ImGui reacts to input frame by
 * frame. Inspect reports an edit only from the call that makes it, so its results are gathered in
 * one flag across frames. The harness owns the ImGui context and must exist before any ImGui call.
 */
#include "ReflectionTestSupport.h"

#include "engine/core/components/Components.h"
#include "game/scripts/Scripts.h"

#include <functional>
#include <string>

#include "ImGuiHarness.h"

#include <imgui.h>

using ReflectionTest::Centre;
using ReflectionTest::ImGuiHarness;
using TolvekMeta::GetRecord;
using TolvekMeta::GetTypeDetail;

namespace
{

// Types without a default constructor are built from -1, an owner id that names no entity. The
// choice is made at compile time, so the branch a type cannot support is never instantiated for
// it.
template <typename T> T MakeValue()
{
    if constexpr (std::is_default_constructible_v<T>)
    {
        return T();
    }
    else
    {
        return T(-1);
    }
}

} // namespace

TEST(InspectTest, EveryRecordDrawsWithoutReportingAChange)
{
    ImGuiHarness imgui;
    bool changed = false;
    imgui.Frame(
        [&]
        {
// Expands to one block per reflected type. The pushed ID keeps equal member labels in different
// records from clashing, and |= still calls Inspect after a change was seen, which || would skip.
#define TOLVEK_INSPECT(kind, keyword, name)                                                        \
    {                                                                                              \
        auto value = MakeValue<::name>();                                                          \
        ImGui::PushID(#name);                                                                      \
        changed |= GetTypeDetail<::name>()->Inspect(&value, "");                                   \
        ImGui::PopID();                                                                            \
    }
            TOLVEK_REFLECTED_TYPES(TOLVEK_INSPECT)
#undef TOLVEK_INSPECT
        });
    EXPECT_FALSE(changed);
    ASSERT_NE(ImGui::GetDrawData(), nullptr);
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}

// A record draws its members flat, one widget row per member, and nothing at all without them.
TEST(InspectTest, RecordsDrawOneRowPerMember)
{
    ImGuiHarness imgui;
    float guiHeight = 0.0f;
    float flockHeight = 0.0f;
    float rowHeight = 0.0f;
    imgui.Frame(
        [&]
        {
            // Row height depends on the current font and style, so it is measured inside the
            // frame.
            rowHeight = ImGui::GetFrameHeightWithSpacing();
            GUIScript hud(-1);
            float before = ImGui::GetCursorPosY();
            GetTypeDetail<GUIScript>()->Inspect(&hud, "ignored");
            guiHeight = ImGui::GetCursorPosY() - before;

            // Flock has no members, so the cursor must not move at all.
            Flock flock;
            before = ImGui::GetCursorPosY();
            GetTypeDetail<Flock>()->Inspect(&flock, "ignored");
            flockHeight = ImGui::GetCursorPosY() - before;
        });
    EXPECT_FLOAT_EQ(guiHeight, 18.0f * rowHeight);
    EXPECT_FLOAT_EQ(flockHeight, 0.0f);
}

TEST(InspectTest, ClickingACheckboxChangesTheMember)
{
    ImGuiHarness imgui;
    ButtonComponent button;
    ImVec2 min;
    ImVec2 max;
    bool changed = false;
    auto draw = [&]
    {
        changed |= GetTypeDetail<ButtonComponent>()->Inspect(&button, "");
        // ImGui reports the rectangle of the last item submitted, here the one Inspect drew last.
        min = ImGui::GetItemRectMin();
        max = ImGui::GetItemRectMax();
    };
    imgui.Frame(draw);
    EXPECT_FALSE(changed);
    // The box is the square at the left of the item.
    const ImVec2 box(min.x + (max.y - min.y) * 0.5f, (min.y + max.y) * 0.5f);
    // Hover, press and release each get a frame of their own, since ImGui finds clicks by
    // comparing the button with the frame before.
    ImGuiHarness::Mouse(box, false);
    imgui.Frame(draw);
    ImGuiHarness::Mouse(box, true);
    imgui.Frame(draw);
    ImGuiHarness::Mouse(box, false);
    imgui.Frame(draw);
    EXPECT_TRUE(changed);
    // mActive starts true, so one click turns it off.
    EXPECT_FALSE(button.mActive);
}

// The text box has room for all N characters; typing past them stops at N.
TEST(InspectTest, TypingIntoAFixedStringKeepsAtMostItsCapacity)
{
    ImGuiHarness imgui;
    Tags tags;
    ImVec2 min;
    ImVec2 max;
    bool changed = false;
    auto draw = [&]
    {
        changed |= GetTypeDetail<FixedString32>()->Inspect(&tags.mName, "mName");
        min = ImGui::GetItemRectMin();
        max = ImGui::GetItemRectMax();
    };
    imgui.Frame(draw);
    // Close to the left edge the point lies in the text field even when a label widens the item to
    // the right.
    const ImVec2 inside(min.x + 5.0f, Centre(min, max).y);
    // The click gives the box keyboard focus, without which the typed characters would go nowhere.
    // Focus alone must not count as a change.
    ImGuiHarness::Mouse(inside, true);
    imgui.Frame(draw);
    ImGuiHarness::Mouse(inside, false);
    imgui.Frame(draw);
    EXPECT_FALSE(changed);

    // The letters start again after 26, so the first 32 are a to z and then a to f; the last 8
    // find no room.
    for (int i = 0; i < 40; ++i)
    {
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>('a' + i % 26));
        imgui.Frame(draw);
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(tags.mName.mLength, 32u);
    EXPECT_EQ(tags.mName.View(), "abcdefghijklmnopqrstuvwxyzabcdef");
}

// A "FILE" payload dropped onto a text box stores the file name after the last backslash.
TEST(InspectTest, ADroppedFileStoresItsName)
{
    struct Case
    {
        const char* mPath;
        const char* mStored;
    };
    // The second path has no backslash, so it is stored whole, forward slash included.
    for (const Case& c : {Case{"Assets\\GameAssets\\Sounds\\heart.wav", "heart.wav"},
                          Case{"Sounds/heart.wav", "Sounds/heart.wav"}})
    {
        SCOPED_TRACE(c.mPath);
        ImGuiHarness imgui;
        const std::string path = c.mPath;
        Audio audio;
        ImVec2 sourceMin, sourceMax, targetMin, targetMax;
        bool changed = false;
        auto draw = [&]
        {
            ImGui::Button("drag me", ImVec2(200.0f, 40.0f));
            sourceMin = ImGui::GetItemRectMin();
            sourceMax = ImGui::GetItemRectMax();
            if (ImGui::BeginDragDropSource())
            {
                // ImGui copies the payload's bytes, here the string object and not the characters
                // it may point to, so path has to outlive the drag.
                ImGui::SetDragDropPayload("FILE", &path, sizeof(std::string));
                ImGui::EndDragDropSource();
            }
            changed |= GetTypeDetail<FixedString128>()->Inspect(&audio.mSounds[3], "mSounds3");
            targetMin = ImGui::GetItemRectMin();
            targetMax = ImGui::GetItemRectMax();
        };
        imgui.Frame(draw);
        const ImVec2 source = Centre(sourceMin, sourceMax);
        const ImVec2 target = Centre(targetMin, targetMax);
        ImGuiHarness::Mouse(source, false);
        imgui.Frame(draw);
        ImGuiHarness::Mouse(source, true);
        imgui.Frame(draw);
        // Moving 20 pixels with the button down passes ImGui's drag threshold and is still on the
        // 200 pixel wide button.
        ImGuiHarness::Mouse(ImVec2(source.x + 20.0f, source.y), true);
        imgui.Frame(draw);
        // The target has to accept the payload while hovered in a frame before the release, or
        // nothing is delivered. Hovering alone must not change the value.
        ImGuiHarness::Mouse(target, true);
        imgui.Frame(draw);
        imgui.Frame(draw);
        EXPECT_FALSE(changed);
        ImGuiHarness::Mouse(target, false);
        imgui.Frame(draw);
        EXPECT_TRUE(changed);
        EXPECT_EQ(audio.mSounds[3].View(), c.mStored);
        // The neighbouring slot shows that the drop wrote only to the element it was given.
        EXPECT_TRUE(audio.mSounds[2].empty());
    }
}
