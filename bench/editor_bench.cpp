// The world outliner's draw against a plain ImGui loop that draws the same tree: 6000 entities,
// 1000 roots with five children each. Goal: WorldOutliner::Update within 2x of the bare loop.

#include "RatioReporter.h"
#include "editor/outliner/WorldOutliner.h"
#include "engine/core/Logger.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// The ratio label in main spells out the product of these two constants, 1000 * (5 + 1) = 6000, so
// changing either one means changing that text too.
constexpr int kRoots = 1000;
constexpr int kChildrenPerRoot = 5;

// A context without a platform or renderer: the frames only build ImGui's draw lists.
struct HeadlessImGui
{
    // The context comes first because GetIO needs a current one, and the settings must be in place
    // before the first NewFrame.
    HeadlessImGui()
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // A null name stops ImGui from loading or saving its ini file, so a stored window layout
        // can't change what is measured.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // Asking for the pixels builds the font atlas, which NewFrame needs. The pixels themselves
        // go unused here.
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        // A placeholder id: no renderer ever looks it up.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    }
    ~HeadlessImGui() { ImGui::DestroyContext(); }
};

// The scene: roots in creation order, each followed by its children, all named.
void BuildWorld()
{
    // Both benchmarks call this, and the library may enter each of them several times, so the
    // static makes the scene once and later calls find it ready.
    static const bool built = []
    {
        TolvekEngine::RegisterComponents();
        TolvekEngine::EntityRegistry& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
        registry.ClearEntities();
        for (int r = 0; r < kRoots; ++r)
        {
            const int root = registry.CreateEntity();
            registry.AddComponent<EntityNameComponent>(root);
            registry.AddComponent<Transform>(root);
            registry.GetComponent<EntityNameComponent>(root).mName =
                "Root entity " + std::to_string(root);
            for (int c = 0; c < kChildrenPerRoot; ++c)
            {
                const int child = registry.CreateEntity();
                registry.AddComponent<EntityNameComponent>(child);
                registry.AddComponent<Transform>(child);
                registry.GetComponent<EntityNameComponent>(child).mName =
                    "Child entity " + std::to_string(child);
                // The parent is the first argument. The bare loop later tells roots from children
                // by mParent < 0.
                registry.SetParent(root, child);
            }
        }
        return true;
    }();
    (void)built;
}

// Fixed position and size give both benchmarks the same visible area, and so the same clipping.
// They apply to the next Begin, so they must be set before it.
void BeginWindow()
{
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(400.0f, 700.0f));
    ImGui::Begin("World Outliner", nullptr, ImGuiWindowFlags_NoCollapse);
}

// Closes what BeginWindow opened. End is due whatever Begin returned, and the draw data is valid
// only after Render.
void EndWindow()
{
    ImGui::End();
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData());
}

void BM_OutlinerUpdate(benchmark::State& state)
{
    BuildWorld();
    HeadlessImGui imgui;
    TolvekEditor::WorldOutliner outliner("World Outliner", 32, true);
    for (auto _ : state)
    {
        BeginWindow();
        outliner.Update();
        EndWindow();
    }
    // One iteration counts 1000 * 6 = 6000 items, which makes the items-per-second figure
    // comparable with the bare loop's.
    state.SetItemsProcessed(state.iterations() * kRoots * (kChildrenPerRoot + 1));
}
BENCHMARK(BM_OutlinerUpdate)->Unit(benchmark::kMicrosecond);

// The same 6000 tree nodes, labels and flags drawn straight from a prepared list.
void BM_BareTreeLoop(benchmark::State& state)
{
    BuildWorld();
    HeadlessImGui imgui;
    struct Node
    {
        std::string mLabel;
        bool mRoot;
    };
    std::vector<Node> nodes;
    TolvekEngine::EntityRegistry& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    // The draw loop groups by position alone, so this view must give each root directly before its
    // children. Labels are copied here, outside the timed loop, so no registry lookup is timed.
    for (int entity : TolvekEditor::ECSEditorHandler::GetInstance().mEntities.View())
        nodes.push_back({registry.GetComponent<EntityNameComponent>(entity).mName.c_str(),
                         registry.GetEntityRecord(entity).mParent < 0});
    // DefaultOpen matters most: a new context holds no stored open state, so every node starts
    // open and the children are drawn from the first frame.
    const ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_DefaultOpen |
                                     ImGuiTreeNodeFlags_OpenOnArrow |
                                     ImGuiTreeNodeFlags_SpanAvailWidth;
    for (auto _ : state)
    {
        BeginWindow();
        ImGui::BeginChild("WorldChild");
        // No step in the header, because the body moves i to the next root. With a root at 0 and
        // children at 1 to 5, next ends at 6.
        for (std::size_t i = 0; i < nodes.size();)
        {
            const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<intptr_t>(i)),
                                                flags, "%s", nodes[i].mLabel.c_str());
            std::size_t next = i + 1;
            if (open)
                ImGui::Indent(0.05f);
            // This runs for a closed root as well, so its children are passed over without being
            // drawn and never taken for roots.
            for (; next < nodes.size() && !nodes[next].mRoot; ++next)
            {
                // Testing open first skips the ImGui call under a closed root. TreePop is owed
                // only when TreeNodeEx returned true.
                if (open && ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<intptr_t>(next)),
                                              flags, "%s", nodes[next].mLabel.c_str()))
                    ImGui::TreePop();
            }
            if (open)
            {
                // Undone in reverse order and by the same amount as the Indent above, or the
                // following roots would drift sideways.
                ImGui::Unindent(0.05f);
                ImGui::TreePop();
            }
            i = next;
        }
        ImGui::EndChild();
        EndWindow();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(nodes.size()));
}
BENCHMARK(BM_BareTreeLoop)->Unit(benchmark::kMicrosecond);

} // namespace

// The strings repeat the function names registered with BENCHMARK, so a renamed benchmark must be
// renamed here too.
int main(int argc, char** argv)
{
    TolvekEngine::Logger::GetInstance().Init();
    return TolvekBench::RunWithRatios(
        argc, argv,
        {{"BM_OutlinerUpdate", "BM_BareTreeLoop", "outliner draw over 6000 entities (goal < 2x)"}});
}
