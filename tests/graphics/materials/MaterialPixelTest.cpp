// Materials on the GPU: what each class draws through its program unlit, the uniform values
// it sets, the textures its names resolve to and its files with textures.

#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/BlinnTextureMaterial.h"
#include "engine/graphics/PBRAlbedoMaterial.h"
#include "engine/graphics/PBRAlbedoTextureMaterial.h"
#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/PBRTextureMaterial.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/graphics/TextureMaterial2D.h"
#include "engine/graphics/TextureUnits.h"
#include "engine/graphics/assets/ResourceManager.h"
#include "tests/graphics/materials/MaterialTestSupport.h"
#include "tests/graphics/support/GLHarness.h"
#include "tests/graphics/support/UnlitProgram.h"
#include "tests/graphics/textures/TextureFileBytes.h"

#include <glad/gl.h>

#include <optional>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

// Checks materials by drawing with them, by reading back what they write and by following their
// texture names. The base fixture sets up an offscreen target and a quad, and its Draw takes a
// material through program, uniforms, textures and draw call. One derived fixture replaces the
// engine's program with a small one whose uniforms can be read back with glGetUniform. The other
// runs inside a scratch root folder, so that relative texture names and material files resolve
// there. The resource manager is shared by the whole process, so it is cleared before and after
// each test.
constexpr float4 kClear{0.0f, 0.0f, 1.0f, 1.0f};

// Base fixture for everything that needs a GL context. Derived fixtures call its SetUp first and
// its TearDown last, so the target, the quad and the context outlast whatever they add.
class MaterialPixels : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // Textures are shared by bare file name, so a quadrants.texture left from an earlier test
        // would be handed out again instead of the file written below.
        ResourceManager::GetInstance().Clear();
        mTarget = std::make_unique<OffscreenTarget>();
        mTarget->Clear(kClear);
        mQuad = std::make_unique<TestQuad3D>();
        // Red, green / blue, white: the file's first row is the quad's bottom.
        mQuadrants =
            mDir.Write("quadrants.texture",
                       TextureFileBytes(2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}))
                .string();
    }
    // Undoes SetUp in reverse order: the quad, the target and the loaded textures go before the
    // base class ends its own part.
    void TearDown() override
    {
        mQuad.reset();
        mTarget.reset();
        ResourceManager::GetInstance().Clear();
        GLTest::TearDown();
    }

    // Draws the full quad with the material through its program, unlit.
    void Draw(Material& material)
    {
        // The material chooses its program through its shader index. SetUniforms has to come after
        // this, because glUniform calls write to the program in use.
        const Shader& shader = UseUnlit(material.GetShaderIndex());
        material.SetUniforms(shader, 1.0f);
        // The sampler uniforms hold only unit numbers; the textures themselves have to sit on
        // those units by the time of the draw call.
        material.BindTextures();
        mQuad->Draw();
        material.UnbindTextures();
        glUseProgram(0);
        // GL errors stay pending until they are read, so checking after each draw ties an error to
        // the material that caused it.
        ExpectNoGLError();
    }

    // Samples the middle of each quarter of the target, where the colour is nearly pure even with
    // linear filtering. On a target 160 pixels wide, x = 40 lies a quarter of the way across,
    // which is the middle of the first of two texels. Blue is also the clear colour, so it is the
    // other three samples that show the quad was drawn.
    void ExpectQuadrants()
    {
        ExpectPixelNear(40, 30, {1, 0, 0, 1});
        ExpectPixelNear(120, 30, {0, 1, 0, 1});
        ExpectPixelNear(40, 90, {0, 0, 1, 1});
        ExpectPixelNear(120, 90, {1, 1, 1, 1});
    }

    // Holds the files a test writes for itself; separate from the scratch root's own folder.
    TempDir mDir;
    std::string mQuadrants;
    std::unique_ptr<OffscreenTarget> mTarget;
    std::unique_ptr<TestQuad3D> mQuad;
};

// Uses the engine's own material table, so it belongs to this fixture and not to one with a
// ScratchRoot, which empties that table. Slot zero must also refuse removal.
TEST_F(MaterialPixels, StartUpPutsTheDefaultMaterialInSlotZero)
{
    auto& manager = MaterialManager::GetInstance();
    ASSERT_EQ(manager.GetMaterialIndex("default"), 0);
    const auto material = std::dynamic_pointer_cast<BlinnMaterial>(manager.GetMaterial(0));
    ASSERT_TRUE(material);
    EXPECT_EQ(material->mPath, "");
    EXPECT_EQ(material->mAmbient.x, 0.3f);
    EXPECT_EQ(material->mDiffuse.y, 0.5f);
    EXPECT_EQ(material->mSpecular.z, 1.0f);
    EXPECT_FALSE(manager.RemoveMaterial(0));
}

// The target is not cleared between the draws: each quad covers it completely, and each expected
// result differs from the one before, so a draw that did nothing would fail.
TEST_F(MaterialPixels, EachClassDrawsItsBaseColourUnlit)
{
    BlinnMaterial blinn;
    blinn.mDiffuse = {1, 0, 0};
    Draw(blinn);
    ExpectPixelNear(80, 60, {1, 0, 0, 1});

    BlinnTextureMaterial blinnTexture;
    // The diffuse texture is the fourth argument, after the ambient, diffuse and specular colours.
    // Diffuse is white and the other two are black.
    blinnTexture.Set({0, 0, 0}, {1, 1, 1}, {0, 0, 0}, mQuadrants, "");
    Draw(blinnTexture);
    ExpectQuadrants();

    PBRMaterial pbr;
    pbr.mAlbedo = {0, 1, 0};
    Draw(pbr);
    ExpectPixelNear(80, 60, {0, 1, 0, 1});

    PBRTextureMaterial pbrTexture;
    pbrTexture.Set(mQuadrants, "", "", "", "");
    Draw(pbrTexture);
    ExpectQuadrants();

    PBRAlbedoMaterial pbrAlbedo;
    pbrAlbedo.Set({1, 1, 0}, "", "", "", "");
    Draw(pbrAlbedo);
    ExpectPixelNear(80, 60, {1, 1, 0, 1});

    PBRAlbedoTextureMaterial pbrAlbedoTexture;
    // Takes the albedo texture's name, then plain numbers for metallic, roughness and ao, unlike
    // the two classes before it, which take texture names for those.
    pbrAlbedoTexture.Set(mQuadrants, 0.5f, 0.5f, 1.0f);
    Draw(pbrAlbedoTexture);
    ExpectQuadrants();
}

TEST_F(MaterialPixels, AFreshCloneOfAPrototypeDrawsBlack)
{
    for (const char* name : {"BlinnMaterial", "BlinnTextureMaterial", "PBRMaterial",
                             "PBRTextureMaterial", "PBRAlbedoMaterial", "PBRAlbedoTextureMaterial"})
    {
        SCOPED_TRACE(name);
        auto material = MaterialManager::GetInstance().CreateMaterial(name);
        ASSERT_TRUE(material);
        // Restores blue before each clone, so that black can only come from this draw and not from
        // the previous pass of the loop.
        mTarget->Clear(kClear);
        Draw(*material);
        ExpectPixelNear(80, 60, {0, 0, 0, 1});
    }
}

// Every uniform the material classes set, declared and used so that each stays active.
constexpr const char* kUniformVertex = R"(#version 330 core
layout(location = 4) in vec3 aPosition;
void main() { gl_Position = vec4(aPosition, 1.0); })";

// A linker may drop a uniform that does not affect the output, and its location would then be -1.
// That is why everything is added into the colour, with the int kinds converted to float. Nothing
// is drawn with this program here; only its uniform values are read back.
constexpr const char* kUniformFragment = R"(#version 330 core
struct Material
{
    int index;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    sampler2D diffuseTex;
    sampler2D specularTex;
    vec3 ao;
    vec3 roughness;
    vec3 metallic;
};
struct PbrMaterial { vec3 albedo; float metallic; float roughness; float ao; };
struct TexPbrMaterial
{
    sampler2D albedoTex;
    sampler2D metallicTex;
    sampler2D roughnessTex;
    sampler2D normalTex;
    sampler2D aoTex;
};
struct AlbedoPbrMaterial
{
    vec3 albedo;
    sampler2D metallicTex;
    sampler2D roughnessTex;
    sampler2D normalTex;
    sampler2D aoTex;
};
struct AlbedoTexPbrMaterial { sampler2D albedoTex; };
uniform Material material;
uniform PbrMaterial pbrMaterial;
uniform TexPbrMaterial texPbrMaterial;
uniform AlbedoPbrMaterial albedoPbrMaterial;
uniform AlbedoTexPbrMaterial albedoTexPbrMaterial;
uniform int materialIndex;
uniform float u_alpha;
out vec4 color;
void main()
{
    vec2 uv = vec2(0.5);
    vec3 sum = material.ambient + material.diffuse + material.specular + material.ao +
               material.roughness + material.metallic + pbrMaterial.albedo +
               vec3(pbrMaterial.metallic + pbrMaterial.roughness + pbrMaterial.ao) +
               albedoPbrMaterial.albedo + vec3(float(material.index + materialIndex));
    sum += texture(material.diffuseTex, uv).rgb + texture(material.specularTex, uv).rgb;
    sum += texture(texPbrMaterial.albedoTex, uv).rgb + texture(texPbrMaterial.metallicTex, uv).rgb +
           texture(texPbrMaterial.roughnessTex, uv).rgb + texture(texPbrMaterial.normalTex, uv).rgb +
           texture(texPbrMaterial.aoTex, uv).rgb;
    sum += texture(albedoPbrMaterial.metallicTex, uv).rgb +
           texture(albedoPbrMaterial.roughnessTex, uv).rgb +
           texture(albedoPbrMaterial.normalTex, uv).rgb + texture(albedoPbrMaterial.aoTex, uv).rgb;
    sum += texture(albedoTexPbrMaterial.albedoTex, uv).rgb;
    color = vec4(sum, u_alpha);
})";

// Checks SetUniforms by value instead of by pixel. The Shader object merely carries the id of the
// test program, so the materials write into a program whose uniforms are all known.
class MaterialUniforms : public MaterialPixels
{
protected:
    // GL sets uniforms to 0 at link time, and 0 is a real kind for two of the classes. Starting
    // both kind uniforms at -9 therefore tells a written 0 from no write at all.
    void SetUp() override
    {
        MaterialPixels::SetUp();
        mProgram = std::make_unique<TestProgram>(kUniformVertex, kUniformFragment);
        mShader.mProgram = mProgram->mProgram;
        // Stays in use for the whole test, because both the marking below and SetUniforms write to
        // the current program.
        glUseProgram(mShader.mProgram);
        // Marks every value so that a uniform a class does not set is seen as untouched.
        for (const char* name : {"material.index", "materialIndex"})
            glUniform1i(glGetUniformLocation(mShader.mProgram, name), -9);
    }
    void TearDown() override
    {
        glUseProgram(0);
        mProgram.reset();
        MaterialPixels::TearDown();
    }

    // Reads one int or sampler uniform. If the name has no location, the check reports it and the
    // result stays 0.
    int Int(const char* name) const
    {
        const GLint location = glGetUniformLocation(mShader.mProgram, name);
        EXPECT_NE(location, -1) << name;
        GLint value = 0;
        glGetUniformiv(mShader.mProgram, location, &value);
        return value;
    }
    // glGetUniformfv writes as many floats as the uniform has components, so this is for vec3
    // names only.
    float3 Vec3(const char* name) const
    {
        const GLint location = glGetUniformLocation(mShader.mProgram, name);
        EXPECT_NE(location, -1) << name;
        float value[3] = {0, 0, 0};
        glGetUniformfv(mShader.mProgram, location, value);
        return {value[0], value[1], value[2]};
    }
    // For scalar names only, as there is room for one float. A name without a location leaves 0,
    // which differs from every value the callers expect.
    float Float(const char* name) const
    {
        GLfloat value = 0;
        glGetUniformfv(mShader.mProgram, glGetUniformLocation(mShader.mProgram, name), &value);
        return value;
    }

    std::unique_ptr<TestProgram> mProgram;
    Shader mShader;
};

// Two ints tell the classes apart: material.index is 1 for plain Blinn and 0 for the textured one,
// while materialIndex runs from 0 to 3 over the four PBR classes. Successive materials have
// different kinds, so a skipped write would leave the previous number and fail.
TEST_F(MaterialUniforms, KindValuesAndAlpha)
{
    BlinnMaterial blinn;
    blinn.mAmbient = {0.1f, 0.2f, 0.3f};
    blinn.mSpecular = {4, 5, 6};
    blinn.SetUniforms(mShader, 0.75f);
    EXPECT_EQ(Int("material.index"), 1);
    EXPECT_EQ(Vec3("material.ambient").y, 0.2f);
    EXPECT_EQ(Vec3("material.specular").z, 6.0f);
    EXPECT_EQ(Float("u_alpha"), 0.75f);

    BlinnTextureMaterial blinnTexture;
    blinnTexture.SetUniforms(mShader, 1.0f);
    EXPECT_EQ(Int("material.index"), 0);

    // The 2D material sets no kind uniform at all.
    glUniform1i(glGetUniformLocation(mShader.mProgram, "material.index"), -9);
    TextureMaterial2D sprite;
    sprite.mDiffuse = {0.5f, 0.25f, 1};
    sprite.SetUniforms(mShader, 0.5f);
    EXPECT_EQ(Int("material.index"), -9);
    EXPECT_EQ(Vec3("material.diffuse").y, 0.25f);
    EXPECT_EQ(Float("u_alpha"), 0.5f);

    PBRMaterial pbr;
    pbr.mAlbedo = {0.7f, 0.6f, 0.5f};
    pbr.mMetallic = 0.1f;
    pbr.mRoughness = 0.2f;
    pbr.mAo = 0.3f;
    pbr.SetUniforms(mShader, 1.0f);
    EXPECT_EQ(Int("materialIndex"), 0);
    EXPECT_EQ(Vec3("pbrMaterial.albedo").x, 0.7f);
    EXPECT_EQ(Float("pbrMaterial.metallic"), 0.1f);
    EXPECT_EQ(Float("pbrMaterial.roughness"), 0.2f);
    EXPECT_EQ(Float("pbrMaterial.ao"), 0.3f);

    PBRTextureMaterial pbrTexture;
    pbrTexture.SetUniforms(mShader, 1.0f);
    EXPECT_EQ(Int("materialIndex"), 1);

    PBRAlbedoMaterial pbrAlbedo;
    pbrAlbedo.mAlbedo = {0.25f, 0.5f, 0.75f};
    pbrAlbedo.SetUniforms(mShader, 1.0f);
    EXPECT_EQ(Int("materialIndex"), 2);
    EXPECT_EQ(Vec3("albedoPbrMaterial.albedo").z, 0.75f);

    PBRAlbedoTextureMaterial pbrAlbedoTexture;
    pbrAlbedoTexture.mMetallic = 0.25f;
    pbrAlbedoTexture.mRoughness = 0.5f;
    pbrAlbedoTexture.mAo = 0.125f;
    pbrAlbedoTexture.SetUniforms(mShader, 1.0f);
    EXPECT_EQ(Int("materialIndex"), 3);
    // This class writes its three factors to the vec3 fields of "material", not to the floats of
    // "pbrMaterial". One number fills all components: 0.25 becomes (0.25, 0.25, 0.25).
    const float3 metallic = Vec3("material.metallic");
    EXPECT_EQ(metallic.x, 0.25f);
    EXPECT_EQ(metallic.y, 0.25f);
    EXPECT_EQ(metallic.z, 0.25f);
    EXPECT_EQ(Vec3("material.roughness").y, 0.5f);
    EXPECT_EQ(Vec3("material.ao").z, 0.125f);
}

// The names go in as albedo, metallic, roughness, normal and ao, so a serves two samplers and b
// two others. Equal names must give equal units, and the two files different ones.
TEST_F(MaterialUniforms, SamplersNameTheirTexturesUnitsOrTheDefault)
{
    const std::string a = mDir.Write("a.texture", TextureFileBytes(1, 1, 1, {1})).string();
    const std::string b = mDir.Write("b.texture", TextureFileBytes(1, 1, 1, {2})).string();
    PBRTextureMaterial pbr;
    pbr.Set(a, b, a, "", b);
    // Units can be read only after Set has resolved the names. The references are weak, so lock()
    // gives a texture only while its resource is still held elsewhere.
    const int unitA = pbr.mAlbedoTexture.lock()->mTexture.mUnit;
    const int unitB = pbr.mMetallicTexture.lock()->mTexture.mUnit;
    const int unitDefault = pbr.mNormalTexture.lock()->mTexture.mUnit;
    EXPECT_NE(unitA, unitB);
    EXPECT_NE(unitDefault, unitA);
    pbr.SetUniforms(mShader, 1.0f);
    EXPECT_EQ(Int("texPbrMaterial.albedoTex"), unitA);
    EXPECT_EQ(Int("texPbrMaterial.metallicTex"), unitB);
    EXPECT_EQ(Int("texPbrMaterial.roughnessTex"), unitA);
    EXPECT_EQ(Int("texPbrMaterial.normalTex"), unitDefault);
    EXPECT_EQ(Int("texPbrMaterial.aoTex"), unitB);

    // Binding puts each texture on its unit; unbinding empties the units again.
    pbr.BindTextures();
    GLint bound = 0;
    // GL_TEXTURE_BINDING_2D reports on the active unit, so the metallic texture's unit is selected
    // before the query.
    glActiveTexture(GL_TEXTURE0 + unitB);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), pbr.mMetallicTexture.lock()->mTexture.mId);
    pbr.UnbindTextures();
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glActiveTexture(GL_TEXTURE0);

    // A released texture: its sampler goes to the default unit, bind and unbind skip it.
    ResourceManager::GetInstance().Release("b.texture");
    // Replaces the old unit number, so that the default unit read back must have been written by
    // the SetUniforms call that follows.
    glUniform1i(glGetUniformLocation(mShader.mProgram, "texPbrMaterial.metallicTex"), 77);
    pbr.SetUniforms(mShader, 1.0f);
    EXPECT_EQ(Int("texPbrMaterial.metallicTex"), TextureUnits::kDefault2DUnit);
    EXPECT_EQ(Int("texPbrMaterial.albedoTex"), unitA);
    pbr.BindTextures();
    pbr.UnbindTextures();

    // A fresh clone has no textures: every sampler on the default unit.
    auto fresh = MaterialManager::GetInstance().CreateMaterial("BlinnTextureMaterial");
    fresh->SetUniforms(mShader, 1.0f);
    EXPECT_EQ(Int("material.diffuseTex"), TextureUnits::kDefault2DUnit);
    EXPECT_EQ(Int("material.specularTex"), TextureUnits::kDefault2DUnit);
}

// Fixture for names relative to the engine's root folder. The ScratchRoot moves that root to a
// temporary folder and empties the material manager, then puts both back when destroyed.
class TextureNames : public MaterialPixels
{
protected:
    // Made once the harness has started, which sets the working directory itself.
    void SetUp() override
    {
        MaterialPixels::SetUp();
        mScratch.emplace();
    }
    // The scratch root goes first, so the working directory, root folder and materials are
    // restored before the base fixture shuts down.
    void TearDown() override
    {
        mScratch.reset();
        MaterialPixels::TearDown();
    }
    std::optional<ScratchRoot> mScratch;
    // Valid only between SetUp and TearDown; outside them the optional is empty and must not be
    // dereferenced.
    ScratchRoot& mRoot() { return *mScratch; }
};

TEST_F(TextureNames, ResolveToSharedResources)
{
    // An empty name is the default texture.
    TextureReference reference;
    EXPECT_TRUE(LoadTextureByName("", reference));
    ASSERT_TRUE(reference.lock());
    EXPECT_EQ(reference.lock()->GetName(), "default.texture");
    EXPECT_TRUE(reference.lock()->IsLoaded());
    EXPECT_NE(reference.lock()->mTexture.mId, 0u);

    // Names that differ only in their folders share one resource, loaded from the first.
    mRoot().Dir().Write("One/brick.texture", TextureFileBytes(1, 1, 1, {10}));
    // Two texels wide where the first file has one, so the width of 1 checked below shows which
    // file was loaded.
    mRoot().Dir().Write("Two/brick.texture", TextureFileBytes(2, 1, 1, {20, 30}));
    TextureReference first;
    TextureReference second;
    EXPECT_TRUE(LoadTextureByName("One\\brick.texture", first));
    EXPECT_TRUE(LoadTextureByName("Two/brick.texture", second));
    EXPECT_EQ(first.lock(), second.lock());
    EXPECT_EQ(second.lock()->mTexture.mWidth, 1);

    // Forward slashes resolve.
    mRoot().Dir().Write("Three/Deep/slate.texture", TextureFileBytes(1, 1, 1, {5}));
    TextureReference slashed;
    EXPECT_TRUE(LoadTextureByName("Three/Deep/slate.texture", slashed));
    EXPECT_EQ(slashed.lock()->GetName(), "slate.texture");

    // Without an extension: refused, the reference kept, the message logged.
    EngineLogCapture log;
    // Starts from a resolved reference, so that a refusal which cleared or replaced it would be
    // noticed.
    TextureReference kept = first;
    EXPECT_FALSE(LoadTextureByName("Textures\\noextension", kept));
    EXPECT_EQ(kept.lock(), first.lock());
    EXPECT_EQ(log.Count(spdlog::level::err, "LoadMaterial: Textures\\noextension does not exists"),
              1);

    // A file that does not exist still registers; the texture inside it is absent.
    TextureReference missing;
    // True means only that the name was accepted. Whether a texture was really loaded shows in its
    // id, which is 0 here.
    EXPECT_TRUE(LoadTextureByName("Nowhere\\ghost.texture", missing));
    EXPECT_EQ(missing.lock()->mTexture.mId, 0u);
}

// Saves each textured class, loads it back through the manager and casts the result, which also
// proves that the file recreated the right class. The material keeps the name exactly as given,
// folders and backslashes included, while the shared resource is known by its bare file name,
// wall.texture.
TEST_F(TextureNames, TexturedFilesRoundTripWithResolvedTextures)
{
    mRoot().Dir().Write("Assets/GameAssets/Textures/wall.texture",
                        TextureFileBytes(1, 1, 3, {1, 2, 3}));
    const std::string wall = "Assets\\GameAssets\\Textures\\wall.texture";
    auto& manager = MaterialManager::GetInstance();

    BlinnTextureMaterial blinn("bt");
    blinn.Set({0.1f, 0.2f, 0.3f}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, wall, "");
    ASSERT_TRUE(blinn.SaveFile());
    auto readBlinn = std::dynamic_pointer_cast<BlinnTextureMaterial>(manager.LoadFile(blinn.mPath));
    ASSERT_TRUE(readBlinn);
    EXPECT_EQ(readBlinn->mAmbient.y, 0.2f);
    EXPECT_EQ(readBlinn->mDiffuseTextureName, wall);
    EXPECT_EQ(readBlinn->mSpecularTextureName, "");
    EXPECT_EQ(readBlinn->mDiffuseTexture.lock()->GetName(), "wall.texture");
    EXPECT_EQ(readBlinn->mSpecularTexture.lock()->GetName(), "default.texture");

    TextureMaterial2D sprite("sprite");
    // Using one name for both textures must lead to one shared resource, not two loaded copies.
    sprite.Set({}, {1, 0, 1}, {}, wall, wall);
    ASSERT_TRUE(sprite.SaveFile());
    auto readSprite = std::dynamic_pointer_cast<TextureMaterial2D>(manager.LoadFile(sprite.mPath));
    ASSERT_TRUE(readSprite);
    EXPECT_EQ(readSprite->mDiffuse.z, 1.0f);
    EXPECT_EQ(readSprite->mSpecularTexture.lock(), readSprite->mDiffuseTexture.lock());

    PBRTextureMaterial pbrTexture("pt");
    // Named and empty slots alternate, so a name saved or read under its neighbour's key would
    // show up in the roughness, normal or ao checks.
    pbrTexture.Set(wall, "", wall, "", wall);
    ASSERT_TRUE(pbrTexture.SaveFile());
    auto readPbrTexture =
        std::dynamic_pointer_cast<PBRTextureMaterial>(manager.LoadFile(pbrTexture.mPath));
    ASSERT_TRUE(readPbrTexture);
    EXPECT_EQ(readPbrTexture->mRoughnessName, wall);
    EXPECT_EQ(readPbrTexture->mAoTexture.lock()->GetName(), "wall.texture");
    EXPECT_EQ(readPbrTexture->mNormalTexture.lock()->GetName(), "default.texture");

    PBRAlbedoMaterial pbrAlbedo("pa");
    pbrAlbedo.Set({0.3f, 0.6f, 0.9f}, wall, "", "", wall);
    ASSERT_TRUE(pbrAlbedo.SaveFile());
    auto readPbrAlbedo =
        std::dynamic_pointer_cast<PBRAlbedoMaterial>(manager.LoadFile(pbrAlbedo.mPath));
    ASSERT_TRUE(readPbrAlbedo);
    EXPECT_EQ(readPbrAlbedo->mAlbedo.z, 0.9f);
    EXPECT_EQ(readPbrAlbedo->mMetallicTexture.lock()->GetName(), "wall.texture");
    EXPECT_EQ(readPbrAlbedo->mAoName, wall);

    PBRAlbedoTextureMaterial pbrAlbedoTexture("pat");
    pbrAlbedoTexture.Set(wall, 0.25f, 0.5f, 0.75f);
    ASSERT_TRUE(pbrAlbedoTexture.SaveFile());
    auto readPbrAlbedoTexture = std::dynamic_pointer_cast<PBRAlbedoTextureMaterial>(
        manager.LoadFile(pbrAlbedoTexture.mPath));
    ASSERT_TRUE(readPbrAlbedoTexture);
    EXPECT_EQ(readPbrAlbedoTexture->mMetallic, 0.25f);
    EXPECT_EQ(readPbrAlbedoTexture->mAo, 0.75f);
    EXPECT_EQ(readPbrAlbedoTexture->mAlbedoTexture.lock()->GetName(), "wall.texture");

    // Refresh changes no value and resolves again; a clone shares the textures.
    const auto clone =
        std::dynamic_pointer_cast<PBRAlbedoTextureMaterial>(readPbrAlbedoTexture->Clone());
    readPbrAlbedoTexture->Refresh();
    EXPECT_EQ(readPbrAlbedoTexture->mRoughness, 0.5f);
    EXPECT_EQ(clone->mAlbedoTexture.lock(), readPbrAlbedoTexture->mAlbedoTexture.lock());
    // Lets go of the source material. The clone's weak reference still locks, because the resource
    // manager keeps the texture alive, not the material it was copied from.
    readPbrAlbedoTexture.reset();
    EXPECT_TRUE(clone->mAlbedoTexture.lock());
}

// A number and an array stand where strings belong, and the colours are left out altogether.
// Loading must still return a material, with the bad diffuse name read as empty.
TEST_F(TextureNames, ANameOfTheWrongTypeResolvesAsEmpty)
{
    mRoot().Dir().Write("in.material",
                        R"({"Material": "BlinnTextureMaterial", "Structure": {"id": "w",
                          "mDiffuseTextureName": 7, "mSpecularTextureName": ["x"]}})");
    auto material = std::dynamic_pointer_cast<BlinnTextureMaterial>(
        MaterialManager::GetInstance().LoadFile("in.material"));
    ASSERT_TRUE(material);
    EXPECT_EQ(material->mDiffuseTextureName, "");
    EXPECT_EQ(material->mDiffuseTexture.lock()->GetName(), "default.texture");
}

} // namespace
