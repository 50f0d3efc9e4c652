/*
 * Checks how materials are created by class name, kept in slots, loaded from files, removed and
 * tracked by their users. A slot is a stable number that mIndexTable maps to a position in the
 * packed mMaterials, and components and instance models refer to a material by both slot and name.
 * The tests share the singletons for materials, entities and models, so the fixture clears
 * entities and swaps out the instance models around each test. The material table must be empty
 * when SetUp runs, because the default material has to receive slot 0.
 */
#include "engine/core/components/AnimationComponent.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/TextureMaterial2D.h"
#include "engine/graphics/assets/ModelManager.h"
#include "tests/graphics/materials/MaterialTestSupport.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

using namespace TolvekEngine;
using namespace TolvekTest;
namespace fs = std::filesystem;

namespace
{

// Makes a material that exists only in memory. The path is just a label here: no file is written,
// and it stays empty unless the test needs one.
std::shared_ptr<Material> Blinn(const std::string& id, const std::string& path = {})
{
    auto material = std::make_shared<BlinnMaterial>(id);
    material->mPath = path;
    return material;
}

// Every test starts with the default material in slot 0, so the first material that a test adds
// gets slot 1.
class Materials : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTypesOnce();
        Registry().ClearEntities();
        // The instance models that start-up built come back after the test.
        mSavedInstanceModels = ModelManager::GetInstance().mInstanceModels;
        mSavedInstanceSlots = ModelManager::GetInstance().mInstanceModelSlots;
        // Emptied only after both copies are taken. The slot table is reset together with the
        // vector so that no slot refers to a model that is gone.
        ModelManager::GetInstance().mInstanceModels.clear();
        ModelManager::GetInstance().mInstanceModelSlots.fill(-1);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with the
        // default material in another slot. TearDown still runs and restores the models.
        ASSERT_EQ(Manager().AddMaterial(Blinn("default")), 0);
    }
    void TearDown() override
    {
        Registry().ClearEntities();
        ModelManager::GetInstance().mInstanceModels = mSavedInstanceModels;
        ModelManager::GetInstance().mInstanceModelSlots = mSavedInstanceSlots;
    }
    static MaterialManager& Manager() { return MaterialManager::GetInstance(); }
    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    // Adds a component and returns a reference for filling it in at once. For checks after later
    // changes the tests fetch the component again instead of keeping this reference.
    template <typename T> T& Give(int entity)
    {
        Registry().AddComponent<T>(entity);
        return Registry().GetComponent<T>(entity);
    }

    ScratchRoot mRoot;
    std::vector<InstanceModel> mSavedInstanceModels;
    std::array<int, ModelManager::kSlotCount> mSavedInstanceSlots{};
};

TEST_F(Materials, PrototypesAndKinds)
{
    EXPECT_EQ(Manager().mPrototypes.size(), 7u);
    // Starts at 1 because kind 0 is the answer for a name that is not a known class, as the checks
    // on GetMaterialKind below show.
    for (std::size_t kind = 1; kind < MaterialTypeNames.size(); ++kind)
    {
        SCOPED_TRACE(MaterialTypeNames[kind]);
        const auto material = Manager().CreateMaterial(MaterialTypeNames[kind]);
        ASSERT_TRUE(material);
        EXPECT_EQ(material->mTypeName, MaterialTypeNames[kind]);
        EXPECT_EQ(material->mId, "");
        EXPECT_EQ(GetMaterialKind(material->mTypeName), static_cast<int>(kind));
    }
    const auto pbr =
        std::dynamic_pointer_cast<PBRMaterial>(Manager().CreateMaterial("PBRMaterial"));
    ASSERT_TRUE(pbr);
    EXPECT_EQ(pbr->mMetallic, 0.0f);
    EXPECT_EQ(pbr->mAlbedo.x, 0.0f);
    EXPECT_FALSE(Manager().CreateMaterial(""));
    EXPECT_FALSE(Manager().CreateMaterial("Material"));
    // Asking for unknown names must not grow the map, as a lookup with operator[] would.
    EXPECT_EQ(Manager().mTypesByName.size(), 7u);

    EXPECT_EQ(GetMaterialKind(""), 0);
    EXPECT_EQ(GetMaterialKind("TextureMaterial2D"), 6);
    EXPECT_EQ(GetMaterialKind("blinnmaterial"), 0);
    EXPECT_EQ(GetMaterialKind("None"), 0);

    // Kind 1 is at index 0, hence the kind - 1 below. TextureMaterial2D is kind 6, so its shader
    // index is expected[5], which is 10. A new material class needs an entry here, or the loop
    // reads past the end.
    const int expected[] = {0, 0, 1, 1, 1, 10, 1};
    for (std::size_t kind = 1; kind < MaterialTypeNames.size(); ++kind)
        EXPECT_EQ(Manager().CreateMaterial(MaterialTypeNames[kind])->GetShaderIndex(),
                  expected[kind - 1])
            << MaterialTypeNames[kind];
}

TEST_F(Materials, ClonesAreOneAllocationOfEqualFields)
{
    auto source = std::make_shared<TextureMaterial2D>("sprite");
    source->mDiffuse = {1, 2, 3};
    source->mDiffuseTextureName = "a.texture";
    // The cast succeeds only if the clone kept its derived class, and with it the fields that the
    // base class does not have.
    const auto clone = std::dynamic_pointer_cast<TextureMaterial2D>(source->Clone());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.get(), source.get());
    EXPECT_EQ(clone->mId, "sprite");
    EXPECT_EQ(clone->mTypeName, "TextureMaterial2D");
    EXPECT_EQ(clone->mDiffuse.y, 2.0f);
    EXPECT_EQ(clone->mDiffuseTextureName, "a.texture");
}

TEST_F(Materials, SlotsAreStableAndFreedSlotsReused)
{
    EXPECT_EQ(Manager().GetMaterialIndex("default"), 0);
    EXPECT_EQ(Manager().AddMaterial(Blinn("M1")), 1);
    EXPECT_EQ(Manager().AddMaterial(Blinn("M2")), 2);
    EXPECT_EQ(Manager().AddMaterial(Blinn("M3")), 3);

    // Removal fills the gap with the last element. The vector goes from default, M1, M2, M3 to
    // default, M3, M2; slot 3 now maps to position 1, while whoever holds slot 3 still gets M3.
    ASSERT_TRUE(Manager().RemoveMaterial(1));
    EXPECT_EQ(Manager().GetMaterialIndex("M3"), 3);
    EXPECT_EQ(Manager().mIndexTable[3], 1); // M3 took M1's position
    EXPECT_EQ(Manager().GetMaterial(3)->mId, "M3");
    EXPECT_EQ(Manager().GetMaterialIndex("M1"), -1);
    // The freed slot 1 is used again before slot 4, but the material itself goes to the end of the
    // vector. Slot 1 therefore maps to position 3, which makes M4 the last element for the next
    // step.
    EXPECT_EQ(Manager().AddMaterial(Blinn("M4")), 1);

    // Removing the material at the last position moves nobody.
    ASSERT_TRUE(Manager().RemoveMaterial(1));
    EXPECT_EQ(Manager().mIndexTable[2], 2);
    EXPECT_EQ(Manager().mIndexTable[3], 1);
    EXPECT_EQ(Manager().mMaterials.size(), 3u);
}

TEST_F(Materials, RefusalsOfAddRemoveAndGet)
{
    EngineLogCapture log;
    // Ids are unique: a second material with a known id is refused with -1 and leaves only a debug
    // line.
    EXPECT_EQ(Manager().AddMaterial(Blinn("default")), -1);
    EXPECT_EQ(log.Count(spdlog::level::debug, "MaterialManager::AddMaterial (duplicate id found)"),
              1);
    EXPECT_EQ(Manager().AddMaterial(nullptr), -1);

    // Slot 0 is protected because it holds the default material, to which instance models fall
    // back when theirs is removed.
    EXPECT_FALSE(Manager().RemoveMaterial(0));
    EXPECT_EQ(log.Count(spdlog::level::err,
                        "MaterialManager::RemoveMaterial (Not allowed to remove default material)"),
              1);
    // Slot 5 is free, and -1 is what a failed lookup returns, so passing that result straight on
    // must be harmless. The larger numbers must be refused in the same way.
    for (int slot : {5, -1, 200, 1000})
    {
        EXPECT_FALSE(Manager().RemoveMaterial(slot)) << slot;
        EXPECT_FALSE(Manager().GetMaterial(slot)) << slot;
    }
    EXPECT_EQ(Manager().mMaterials.size(), 1u);
    // Assigning through the empty pointer of a free slot changes nothing.
    Manager().GetMaterial(7) = Blinn("ghost");
    EXPECT_FALSE(Manager().GetMaterial(7));
}

TEST_F(Materials, AFullTableRefusesSilently)
{
    // Slot 0 is already taken by the default material, so kSlotCount - 1 additions fill the table,
    // each landing in the next slot.
    for (int i = 1; i < MaterialManager::kSlotCount; ++i)
        ASSERT_EQ(Manager().AddMaterial(Blinn(std::string("m").append(std::to_string(i)))), i);
    EngineLogCapture log;
    EXPECT_EQ(Manager().AddMaterial(Blinn("one too many")), -1);
    // Unlike a duplicate id, a full table leaves no line in the log, so the -1 is the caller's
    // only sign.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Materials, RemoveDeletesTheFileOfAPlainIdOnly)
{
    mRoot.Dir().Write("Assets/GameAssets/Materials/gone.material", "{}");
    mRoot.Dir().Write("Assets/GameAssets/keep.material", "{}");
    const int gone = Manager().AddMaterial(Blinn("gone"));
    // Joined to the Materials folder, this id would point at Assets/GameAssets/keep.material, the
    // second file written above.
    const int traversing = Manager().AddMaterial(Blinn("..\\keep"));
    ASSERT_TRUE(Manager().RemoveMaterial(gone));
    EXPECT_FALSE(fs::exists("Assets/GameAssets/Materials/gone.material"));
    // The material leaves the table all the same; only the deletion of a file is skipped for such
    // an id.
    ASSERT_TRUE(Manager().RemoveMaterial(traversing));
    EXPECT_EQ(Manager().GetMaterialIndex("..\\keep"), -1);
    EXPECT_TRUE(fs::exists("Assets/GameAssets/keep.material"));
}

TEST_F(Materials, LoadMaterialReadsAPathOnce)
{
    // This object only produces the file and is never added itself, so the material found later
    // must come from disk.
    BlinnMaterial red("Red");
    red.mDiffuse = {1, 0, 0};
    ASSERT_TRUE(red.SaveFile());
    EXPECT_TRUE(Manager().LoadMaterial(red.mPath));
    const int slot = Manager().GetMaterialIndex("Red");
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(std::static_pointer_cast<BlinnMaterial>(Manager().GetMaterial(slot))->mDiffuse.x,
              1.0f);
    EngineLogCapture log;
    // A path that is already loaded is refused before its id is compared, which is why no
    // duplicate message appears. With forward slashes the path text differs, so that call gets as
    // far as the id check.
    EXPECT_FALSE(Manager().LoadMaterial(red.mPath));
    EXPECT_FALSE(log.Contains("duplicate"));
    // The same file under another path text is read again and refused by its id.
    EXPECT_FALSE(Manager().LoadMaterial("Assets/GameAssets/Materials/Red.material"));
    EXPECT_EQ(log.Count(spdlog::level::debug, "MaterialManager::AddMaterial (duplicate id found)"),
              1);
    EXPECT_FALSE(Manager().LoadMaterial("Assets\\nothere.material"));
}

TEST_F(Materials, LoadAllTakesTheMaterialFilesOfAFolder)
{
    mRoot.Dir().Write("Lib/a.material",
                      R"({"Material": "BlinnMaterial", "Structure": {"id": "A"}})");
    // Taken although it ends in .bak: .material inside the name is enough. notes.txt has equally
    // valid content but is left out because of its name.
    mRoot.Dir().Write("Lib/b.material.bak",
                      R"({"Material": "PBRMaterial", "Structure": {"id": "B"}})");
    mRoot.Dir().Write("Lib/notes.txt", R"({"Material": "PBRMaterial", "Structure": {"id": "N"}})");
    // Has the same id as a.material. The order of a folder listing is not specified, so either
    // file may come first, and the other is refused.
    mRoot.Dir().Write("Lib/dup.material",
                      R"({"Material": "BlinnMaterial", "Structure": {"id": "A"}})");
    Manager().LoadAll("Lib");
    EXPECT_NE(Manager().GetMaterialIndex("A"), -1);
    EXPECT_NE(Manager().GetMaterialIndex("B"), -1);
    EXPECT_EQ(Manager().GetMaterialIndex("N"), -1);
    // The default material, A and B.
    EXPECT_EQ(Manager().mMaterials.size(), 3u);
}

TEST_F(Materials, ClearAndRenameReferences)
{
    // One entity refers to the material from two components and an instance model refers to it as
    // well. A second entity uses slot 0 and must stay untouched throughout.
    const int slot = Manager().AddMaterial(Blinn("Stone"));
    const int user = Registry().CreateEntity();
    auto& render = Give<RenderComponent>(user);
    render.mMaterialName = "Stone";
    render.mMaterialIndex = slot;
    auto& animation = Give<AnimationComponent>(user);
    animation.mMaterial = "Stone";
    animation.mMaterialIndex = slot;
    const int other = Registry().CreateEntity();
    Give<RenderComponent>(other).mMaterialName = "Other";
    Registry().GetComponent<RenderComponent>(other).mMaterialIndex = 0;
    InstanceModel instance("inst", {});
    instance.mPath = "p";
    instance.mMaterial = "Stone";
    instance.mMaterialIndex = slot;
    ModelManager::GetInstance().mInstanceModels.push_back(instance);

    // Longer than the components' name fields can hold: 200 characters go in and the first 128 are
    // kept.
    const std::string longId(200, 'x');
    Manager().RenameReferences(slot, longId);
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(user).mMaterialName.ToString(),
              longId.substr(0, 128));
    EXPECT_EQ(Registry().GetComponent<AnimationComponent>(user).mMaterial.size(), 128u);
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(other).mMaterialName.ToString(), "Other");
    // Renaming reaches the components only; the instance model keeps the old name.
    EXPECT_EQ(ModelManager::GetInstance().mInstanceModels[0].mMaterial, "Stone");

    // Removal treats the two kinds of user differently. Components lose the material, with index
    // -1 and an empty name, while the instance model falls back to slot 0, the default material,
    // also with an empty name.
    ASSERT_TRUE(Manager().RemoveMaterial(slot));
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(user).mMaterialIndex, -1);
    EXPECT_TRUE(Registry().GetComponent<RenderComponent>(user).mMaterialName.empty());
    EXPECT_EQ(Registry().GetComponent<AnimationComponent>(user).mMaterialIndex, -1);
    EXPECT_TRUE(Registry().GetComponent<AnimationComponent>(user).mMaterial.empty());
    EXPECT_EQ(Registry().GetComponent<RenderComponent>(other).mMaterialIndex, 0);
    EXPECT_EQ(ModelManager::GetInstance().mInstanceModels[0].mMaterialIndex, 0);
    EXPECT_EQ(ModelManager::GetInstance().mInstanceModels[0].mMaterial, "");
}

TEST_F(Materials, UsedMaterialsAreSortedAndDeduplicated)
{
    Manager().AddMaterial(Blinn("Zinc", "Assets\\Zinc.material"));
    Manager().AddMaterial(Blinn("Brass", "Assets\\Brass.material"));
    Manager().AddMaterial(Blinn("Glow", "Assets\\Glow.material"));
    Manager().AddMaterial(Blinn("Ink", "Assets\\Ink.material"));
    Manager().AddMaterial(Blinn("Skin", "Assets\\Skin.material"));
    Manager().AddMaterial(Blinn("Anim", "Assets\\Anim.material"));
    // Ties the instance model "grass" to Ink. The entity below names only the model, so Ink can be
    // found only by going from the component through the model to its material.
    ASSERT_TRUE(ModelManager::GetInstance().LoadInstanceModel("grass", "g.obj", "Ink"));

    Give<RenderComponent>(Registry().CreateEntity()).mMaterialName = "Zinc";
    Give<RenderComponent>(Registry().CreateEntity()).mMaterialName = "Zinc";
    // No material has this id, so there is no path to report and the name is left out of the
    // result.
    Give<RenderComponent>(Registry().CreateEntity()).mMaterialName = "NotLoaded";
    Give<Render2DComponent>(Registry().CreateEntity()).mMaterialName = "Brass";
    Give<EmitterComponent>(Registry().CreateEntity()).particleMaterialName = "Glow";
    Give<InstanceMeshComponent>(Registry().CreateEntity()).mName = "grass";
    Give<SkeletalAnimationComponent>(Registry().CreateEntity()).mMaterial = "Skin";
    // Anim is loaded and named here, yet it is absent from the expected list: a use by an
    // AnimationComponent alone does not count.
    Give<AnimationComponent>(Registry().CreateEntity()).mMaterial = "Anim";

    // Pairs of id and path in order of id. Zinc is used by two entities but appears once, and the
    // default material is absent because nothing names it.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Brass", "Assets\\Brass.material"}, {"Glow", "Assets\\Glow.material"},
        {"Ink", "Assets\\Ink.material"},     {"Skin", "Assets\\Skin.material"},
        {"Zinc", "Assets\\Zinc.material"},
    };
    EXPECT_EQ(Manager().GetUsedMaterials(), expected);
}

} // namespace
