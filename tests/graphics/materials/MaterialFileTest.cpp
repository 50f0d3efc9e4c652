// Material files of the classes without textures; the textured classes, whose reading
// resolves textures, are read back in the GL tests.

#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/PBRMaterial.h"
#include "tests/graphics/materials/MaterialTestSupport.h"
#include "tests/support/EngineLogCapture.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace TolvekEngine;
using namespace TolvekTest;
namespace fs = std::filesystem;

namespace
{

// Fixture that gives each test its own scratch root and log capture. The paths in the tests are
// relative, so a file written through mRoot.Dir() and one opened by the manager meet only while
// the working directory is that root. mRoot is declared first, so it is built before mLog and
// destroyed after it.
class MaterialFile : public ::testing::Test
{
protected:
    ScratchRoot mRoot;
    EngineLogCapture mLog;
    MaterialManager& Manager() { return MaterialManager::GetInstance(); }

    // Each call overwrites the same in.material, so a test can read many texts in a row. The
    // result is null when LoadFile gives no material, and callers that need a class's own fields
    // cast it down.
    std::shared_ptr<Material> Read(const std::string& text)
    {
        mRoot.Dir().Write("in.material", text);
        return Manager().LoadFile("in.material");
    }
};

// Compared as a whole, so key order, the four-space indent and the missing newline at the end all
// count. 0.3f has no exact binary form and shows its widened double value 0.30000001192092896,
// while 0.5 and 1.0 are exact and stay short.
constexpr const char* kDefaultFile = R"({
    "Material": "BlinnMaterial",
    "Structure": {
        "id": "default",
        "mAmbient": {
            "x": 0.30000001192092896,
            "y": 0.30000001192092896,
            "z": 0.30000001192092896
        },
        "mDiffuse": {
            "x": 0.5,
            "y": 0.5,
            "z": 0.5
        },
        "mSpecular": {
            "x": 1.0,
            "y": 1.0,
            "z": 1.0
        }
    }
})";

TEST_F(MaterialFile, TheDefaultMaterialIsWrittenExactly)
{
    BlinnMaterial material("default");
    material.mAmbient = {0.3f, 0.3f, 0.3f};
    material.mDiffuse = {0.5f, 0.5f, 0.5f};
    material.mSpecular = {1.0f, 1.0f, 1.0f};
    EngineLogCapture log;
    ASSERT_TRUE(material.SaveFile());
    EXPECT_EQ(ReadFile("Assets/GameAssets/Materials/default.material"), kDefaultFile);
    // The stored path uses backslashes even though the file was just opened with forward slashes;
    // both spellings have to reach the same file.
    EXPECT_EQ(material.mPath, "Assets\\GameAssets\\Materials\\default.material");
}

TEST_F(MaterialFile, PlainClassesRoundTrip)
{
    auto blinn = std::make_shared<BlinnMaterial>("shiny");
    blinn->mAmbient = {0.1f, 0.2f, 0.3f};
    blinn->mDiffuse = {1.0f, 0.0f, 0.25f};
    // A negative, a very small and a very large value, so that the sign and the exponent are
    // tested too. The comparisons below are exact, so the text must carry enough digits to give
    // back the identical float.
    blinn->mSpecular = {-2.5f, 1e-7f, 3e8f};
    ASSERT_TRUE(blinn->SaveFile());
    // Loading goes through the path that SaveFile stored, which shows that a saved material can be
    // found again by its own mPath.
    auto readBlinn = std::dynamic_pointer_cast<BlinnMaterial>(Manager().LoadFile(blinn->mPath));
    ASSERT_TRUE(readBlinn);
    EXPECT_EQ(readBlinn->mId, "shiny");
    EXPECT_EQ(readBlinn->mPath, "Assets\\GameAssets\\Materials\\shiny.material");
    EXPECT_EQ(readBlinn->mAmbient.z, 0.3f);
    EXPECT_EQ(readBlinn->mDiffuse.z, 0.25f);
    EXPECT_EQ(readBlinn->mSpecular.y, 1e-7f);
    EXPECT_EQ(readBlinn->mSpecular.z, 3e8f);

    auto pbr = std::make_shared<PBRMaterial>("metal");
    pbr->mAlbedo = {0.9f, 0.8f, 0.7f};
    pbr->mMetallic = 0.25f;
    pbr->mRoughness = 0.6f;
    pbr->mAo = 1.0f;
    ASSERT_TRUE(pbr->SaveFile());
    auto readPbr = std::dynamic_pointer_cast<PBRMaterial>(Manager().LoadFile(pbr->mPath));
    ASSERT_TRUE(readPbr);
    EXPECT_EQ(readPbr->mTypeName, "PBRMaterial");
    EXPECT_EQ(readPbr->mAlbedo.y, 0.8f);
    EXPECT_EQ(readPbr->mMetallic, 0.25f);
    EXPECT_EQ(readPbr->mRoughness, 0.6f);
    EXPECT_EQ(readPbr->mAo, 1.0f);
}

TEST_F(MaterialFile, MemberOrderExtrasIntegersAndDuplicates)
{
    // Structure comes before Material, so the fields cannot depend on the class name having been
    // met first. The second id wins over the first, the unknown member "extra" is passed over, and
    // whole numbers are accepted for float fields.
    auto material = std::dynamic_pointer_cast<PBRMaterial>(Read(R"({"Structure": {
        "mAo": 3, "extra": [1, 2], "mAlbedo": {"z": 1, "x": -1}, "id": "first",
        "mMetallic": 18446744073709551615, "id": "second", "mRoughness": -7},
        "Material": "PBRMaterial"})"));
    ASSERT_TRUE(material);
    EXPECT_EQ(material->mId, "second");
    EXPECT_EQ(material->mAo, 3.0f);
    EXPECT_EQ(material->mAlbedo.x, -1.0f);
    EXPECT_EQ(material->mAlbedo.y, 0.0f); // missing component
    EXPECT_EQ(material->mAlbedo.z, 1.0f);
    // The largest unsigned 64-bit value. A float has 24 significant bits, so both sides round to 2
    // to the power of 64 and compare equal.
    EXPECT_EQ(material->mMetallic, 18446744073709551615.0f);
    EXPECT_EQ(material->mRoughness, -7.0f);
    EXPECT_EQ(material->mPath, "in.material");
}

TEST_F(MaterialFile, WrongTypesLeaveTheFieldsAsTheyWere)
{
    struct Case
    {
        const char* mStructure;
    };
    // Each member of the wrong type; the prototype's values (empty id, zeros) stay.
    const Case cases[] = {
        {R"({"id": 5})"},
        {R"({"id": null, "mAlbedo": "red"})"},
        {R"({"mAlbedo": [1, 2, 3]})"},
        {R"({"mAlbedo": {"x": "1", "y": true, "z": null}})"},
        {R"({"mMetallic": "0.5", "mRoughness": {}, "mAo": [1]})"},
    };
    // The same checks run for each case, so fields that a case does not mention must hold their
    // prototype values as well.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mStructure);
        auto material = std::dynamic_pointer_cast<PBRMaterial>(
            Read(std::string(R"({"Material": "PBRMaterial", "Structure": )") + c.mStructure + "}"));
        // A member of the wrong type does not reject the file: the material is still made, and
        // only that member is passed over.
        ASSERT_TRUE(material);
        EXPECT_EQ(material->mId, "");
        EXPECT_EQ(material->mAlbedo.x, 0.0f);
        EXPECT_EQ(material->mAlbedo.y, 0.0f);
        EXPECT_EQ(material->mMetallic, 0.0f);
        EXPECT_EQ(material->mRoughness, 0.0f);
        EXPECT_EQ(material->mAo, 0.0f);
    }
}

TEST_F(MaterialFile, WhatGivesNoMaterial)
{
    struct Case
    {
        const char* mName;
        const char* mText;
        // Null means that the log is not checked for this case, not that it has to be silent.
        const char* mWarning;
    };
    // The first two texts fail to parse. The others are valid JSON that names no class which can
    // be created: the name is missing, is not a string, or does not match exactly, letter case
    // included.
    const Case cases[] = {
        {"empty file", "", "MaterialManager::LoadFile::UNABLE_TO_PARSE_DOCUMENT."},
        {"not JSON", "Material: Blinn", "MaterialManager::LoadFile::UNABLE_TO_PARSE_DOCUMENT."},
        {"root array", R"(["BlinnMaterial"])", nullptr},
        {"no Material", R"({"Structure": {}})", nullptr},
        {"Material not a string", R"({"Material": 1, "Structure": {}})", nullptr},
        {"the base class", R"({"Material": "Material", "Structure": {}})", nullptr},
        {"None", R"({"Material": "None", "Structure": {}})", nullptr},
        {"other letter case", R"({"Material": "blinnmaterial"})", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A new capture for each case keeps the count at one, although the first two cases expect
        // the same warning.
        EngineLogCapture log;
        EXPECT_FALSE(Read(c.mText));
        if (c.mWarning)
        {
            EXPECT_EQ(log.Count(spdlog::level::warn, c.mWarning), 1);
        }
    }
    // A missing file has a warning of its own, which repeats the path just as the caller wrote it,
    // backslashes included.
    EngineLogCapture log;
    EXPECT_FALSE(Manager().LoadFile("Assets\\GameAssets\\Materials\\missing.material"));
    EXPECT_EQ(log.Count(spdlog::level::warn, "MaterialManager::LoadFile::UNABLE_TO_LOCATE_FILE "
                                             "Assets\\GameAssets\\Materials\\missing.material"),
              1);
}

TEST_F(MaterialFile, WithoutAStructureObjectTheMaterialKeepsItsPrototypeValues)
{
    const auto none = Read(R"({"Material": "BlinnMaterial"})");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->mId, "");
    // With no Structure member the path stays empty. In the next case Structure is there but is a
    // string, and the path is set although no field can be read.
    EXPECT_EQ(none->mPath, "");
    const auto notObject = Read(R"({"Material": "BlinnMaterial", "Structure": "id"})");
    ASSERT_TRUE(notObject);
    EXPECT_EQ(notObject->mPath, "in.material");
    const auto noId = Read(R"({"Material": "BlinnMaterial", "Structure": {"mDiffuse": {"x": 1}}})");
    ASSERT_TRUE(noId);
    EXPECT_EQ(noId->mId, "");
    // The static cast does no check at run time; it holds because the text above names
    // BlinnMaterial.
    EXPECT_EQ(std::static_pointer_cast<BlinnMaterial>(noId)->mDiffuse.x, 1.0f);
}

TEST_F(MaterialFile, NumbersBeyondTheFloatRangeAreClamped)
{
    // Both numbers are finite doubles beyond FLT_MAX, which is about 3.4e38. Converting such a
    // double straight to float is undefined in C++, so the value has to be limited first.
    auto material = std::dynamic_pointer_cast<PBRMaterial>(Read(
        R"({"Material": "PBRMaterial", "Structure": {"mMetallic": 1e300, "mRoughness": -1e39}})"));
    ASSERT_TRUE(material);
    EXPECT_EQ(material->mMetallic, FLT_MAX);
    EXPECT_EQ(material->mRoughness, -FLT_MAX);
}

TEST_F(MaterialFile, NonFiniteNumbersAreWrittenAsZero)
{
    // JSON has no way to write NaN or infinity. mAo is an ordinary value beside them and must come
    // through unchanged.
    PBRMaterial material("odd");
    material.mMetallic = std::numeric_limits<float>::quiet_NaN();
    material.mAlbedo.x = std::numeric_limits<float>::infinity();
    material.mAo = 0.5f;
    ASSERT_TRUE(material.SaveFile());
    // Any warning will do; its wording is not fixed here.
    EXPECT_TRUE(std::any_of(mLog.Lines().begin(), mLog.Lines().end(),
                            [](const LogLine& line)
                            { return line.mLevel == spdlog::level::warn; }));
    auto read = std::dynamic_pointer_cast<PBRMaterial>(Manager().LoadFile(material.mPath));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mMetallic, 0.0f);
    EXPECT_EQ(read->mAlbedo.x, 0.0f);
    EXPECT_EQ(read->mAo, 0.5f);
}

TEST_F(MaterialFile, AFailedSaveKeepsTheOldFileAndPath)
{
    // The path is set to a known text so that an untouched path can be told from one that was
    // cleared. create_directory makes only the last folder, so Assets/GameAssets/Materials must
    // already exist in the scratch root.
    BlinnMaterial material("blocked");
    material.mPath = "before";
    // The target is a folder: the rename over it fails (tests run as root, so permissions
    // would not stop the write).
    fs::create_directory("Assets/GameAssets/Materials/blocked.material");
    EngineLogCapture log;
    EXPECT_FALSE(material.SaveFile());
    EXPECT_EQ(material.mPath, "before");
    EXPECT_TRUE(fs::is_directory("Assets/GameAssets/Materials/blocked.material"));
    EXPECT_FALSE(log.Contains("Material saved as"));
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(),
                            [](const LogLine& line) { return line.mLevel == spdlog::level::err; }));
}

TEST_F(MaterialFile, IdsThatAreNoPlainFileNameAreNotSaved)
{
    // The empty id, both kinds of separator, the parent folder and control characters.
    for (const char* id : {"", "../escape", "a/b", "a\\b", "..", "tab\there", "nul\x01"})
    {
        SCOPED_TRACE(id);
        BlinnMaterial material(id);
        EXPECT_FALSE(material.SaveFile());
        EXPECT_EQ(material.mPath, "");
    }
    // This is where "../escape" would land if it were joined to the Materials folder.
    EXPECT_FALSE(fs::exists("Assets/GameAssets/escape.material"));
    // Counts the folder's entries, so a leftover temporary file would fail the test as well.
    EXPECT_EQ(std::distance(fs::directory_iterator("Assets/GameAssets/Materials"),
                            fs::directory_iterator()),
              0);
    // Dots inside a name are fine.
    BlinnMaterial dotted("v1.2");
    EXPECT_TRUE(dotted.SaveFile());
}

} // namespace
