// Payloads dropped onto the outliner from a window of the test's own: the program has no window
// that drags a "DATA" payload or a "TREENODE" naming a dead or malformed id, so this stays on
// the headless fixture, which can draw such a source window inside its frame.

#include "editor/outliner/WorldOutliner.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/Transform.h"
#include "tests/editor/outliner/HeadlessEditor.h"
#include "tests/support/EngineLogCapture.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

using Ids = std::vector<int>;

class WorldOutlinerDropTest : public TolvekTest::HeadlessEditor
{
protected:
    void SetUp() override
    {
        HeadlessEditor::SetUp();
        Show(mOutliner, ImVec2(0.0f, 20.0f), ImVec2(300.0f, 600.0f));
        Frame();
    }

    static Ids List() { return TolvekEditor::ECSEditorHandler::GetInstance().mEntities.View(); }
    static int Parent(int entity) { return Registry().GetEntityRecord(entity).mParent; }

    static Ids MakeTree(int count)
    {
        Ids ids;
        for (int i = 0; i < count; ++i)
        {
            const int entity = Registry().CreateEntity();
            Registry().AddComponent<EntityNameComponent>(entity);
            Registry().AddComponent<Transform>(entity);
            Registry().GetComponent<EntityNameComponent>(entity).mName =
                "Node " + std::to_string(i);
            ids.push_back(entity);
        }
        return ids;
    }

    // The centre of the first root's node.
    ImVec2 FirstNode()
    {
        ImGuiWindow* child = WindowNamed("World Outliner/WorldChild");
        const void* pointer = nullptr;
        const ImRect rect = LocateId(child, ImHashData(&pointer, sizeof(pointer), child->ID));
        EXPECT_GT(rect.GetWidth(), 0.0f) << "first node not drawn";
        return Centre(rect);
    }

    TolvekEditor::WorldOutliner mOutliner{"World Outliner", 32, true};
};

struct DropCase
{
    const char* mType;
    const char* mPayload;
    bool mOntoNode; // dropped on the first node, else on the empty area below
    const char* mLogged;
    bool mLinks = false; // the second entity ends under the first
};

TEST_F(WorldOutlinerDropTest, PayloadsDroppedFromAnotherWindow)
{
    const DropCase cases[] = {
        {"FILE", "x.png", false, "file received. nothing happen atm."},
        {"DATA", "7", false, "data received to apply onto entity. nothing happen atm."},
        {"FOLDER", "Assets", false, nullptr},
        // A dragged id that names no live entity links nothing.
        {"TREENODE", "4321", true, nullptr},
        {"TREENODE", "1x", true, nullptr},
        // Ids start at 0 after the clear: "1" is the second entity, dropped on the first.
        {"TREENODE", "1", true, nullptr, true},
    };
    for (const DropCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mType) + " " + c.mPayload);
        Registry().ClearEntities();
        const Ids e = MakeTree(2);
        Frame();
        const ImVec2 target = c.mOntoNode ? FirstNode() : ImVec2(90.0f, 500.0f);
        TolvekTest::EngineLogCapture log;
        const ImVec2 start(450.0f, 300.0f);
        const auto source = [&]
        {
            ImGui::SetNextWindowPos(ImVec2(400.0f, 250.0f), ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(100.0f, 100.0f), ImGuiCond_Always);
            ImGui::Begin("Source");
            ImGui::Button("item", ImVec2(80.0f, 40.0f));
            if (ImGui::BeginDragDropSource())
            {
                ImGui::SetDragDropPayload(c.mType, c.mPayload, std::strlen(c.mPayload) + 1);
                ImGui::EndDragDropSource();
            }
            ImGui::End();
        };
        MoveTo(start);
        Frame(source);
        Frame(source);
        Button(0, true);
        Frame(source);
        for (int i = 1; i <= 6; ++i)
        {
            MoveTo(ImVec2(start.x + (target.x - start.x) * i / 6,
                          start.y + (target.y - start.y) * i / 6));
            Frame(source);
        }
        Button(0, false);
        Frame(source);
        Frame();
        for (const char* line : {"file received. nothing happen atm.",
                                 "data received to apply onto entity. nothing happen atm."})
            EXPECT_EQ(log.Count(spdlog::level::info, line),
                      c.mLogged != nullptr && std::string(line) == c.mLogged ? 1 : 0)
                << line;
        EXPECT_EQ(List(), e);
        EXPECT_EQ(Parent(e[0]), -1);
        EXPECT_EQ(Parent(e[1]), c.mLinks ? e[0] : -1);
    }
}

} // namespace
