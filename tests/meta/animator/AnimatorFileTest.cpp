/*
 * Checks that an animator written by Serializer::SaveAnimator comes back unchanged through
 * Serializer::LoadAnimator, and that bad ids, an unwritable folder and malformed files are turned
 * down with the expected log output. A load hands over no animator: it returns a bool and, on
 * success, puts an AnimatorLoadRequest into the queue of the AssetsLoader singleton, where the
 * tests look for it. That queue outlives a test, so it is emptied around each test and between
 * table cases. The save tests start from MakeWalker, while hand-written files mostly come from one
 * short JSON text changed in one place by Replace.
 */
#include "tests/core/scenemanager/SceneTestSupport.h"

#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/Serializer.h"
#include "engine/systems/AnimationSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using SceneTestSupport::LogCapture;
using SceneTestSupport::ReadFile;
using SceneTestSupport::ScratchDirectory;
using SceneTestSupport::WriteFile;
using TolvekEngine::AssetsLoader;
using TolvekEngine::Serializer;
using TolvekEngine::SkeletalAnimator;

namespace
{

// Gives each test its own folder and log capture, because gtest builds a new fixture object per
// test. The loader queue is not part of the object and needs the explicit clearing.
class AnimatorFileTest : public ::testing::Test
{
protected:
    void SetUp() override { DropQueued(); }
    void TearDown() override { DropQueued(); }

    // Also called inside table loops, since SetUp runs once per test and not once per case.
    static void DropQueued() { AssetsLoader::GetInstance().Clear(); }

    // Writes the text as an animator file and reads it.
    bool Load(const std::string& text, const std::string& name = "Test.animator")
    {
        // The file is written below the scratch folder while the serializer gets a relative name
        // with backslashes, so relative asset paths have to resolve inside the scratch folder for
        // the read to find it.
        WriteFile(scratch.Path() / "Assets/Animators" / name, text);
        return Serializer::LoadAnimator("Assets\\Animators\\" + name);
    }

    ScratchDirectory scratch;
    LogCapture log;
};

// Builds a sequence whose numbers are hard to carry through text: long fractions, a tiny and a
// large value, negatives. Hips has two keys and Spine one, so mixed-up channels show in the key
// count.
AnimationSequence MakeWalk()
{
    AnimationSequence walk;
    walk.mName = "Walk";
    walk.mRootNode = "Hips";
    walk.mDuration = 1.25f;
    walk.mTicksPerSecond = 24.0f;
    BoneChannel hips;
    hips.mKeys.emplace_back(0.0f, float3{0.0f, 1.0f, 0.0f}, Quaternion(0, 0, 0, 1),
                            float3{1.0f, 1.0f, 1.0f});
    // 0.9273618f needs all seven digits: written with six, as 0.927362, it would read back as a
    // different float and the exact comparison would fail.
    hips.mKeys.emplace_back(0.1f, float3{0.3f, 1.1f, -2.5f},
                            Quaternion(0.1f, 0.2f, 0.3f, 0.9273618f), float3{1.0f, 0.5f, 2.0f});
    walk.mBoneChannels["Hips"] = hips;
    BoneChannel spine;
    // 1e-7f and 123456.0f share one vector so that both a tiny and a large value pass through the
    // number format. Output with six fixed decimals, for example, would turn 1e-7 into 0.
    spine.mKeys.emplace_back(0.7f, float3{1e-7f, -3.0f, 123456.0f}, Quaternion(1, 0, 0, 0),
                             float3{0.1f, 0.2f, 0.3f});
    walk.mBoneChannels["Spine"] = spine;
    HierarchyNode hipsNode;
    // Fills each cell with its own value, (c * 4 + r) * 0.1: cell [1][2] gets 0.6 and cell [2][1]
    // gets 0.9. A transposed matrix would therefore not compare equal.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            hipsNode.mTransform[c][r] = static_cast<float>(c * 4 + r) * 0.1f;
    hipsNode.mChildren = {"Spine", "LeftLeg", "RightLeg"};
    walk.mHierarchy["Hips"] = hipsNode;
    walk.mHierarchy["Spine"] = HierarchyNode{};
    return walk;
}

} // namespace

namespace
{

// Returns an animator with a full Walk sequence and an Idle one without bones or hierarchy, so a
// single save covers both filled and empty arrays.
SkeletalAnimator MakeWalker()
{
    SkeletalAnimator animator;
    animator.mAnimatorType = 1;
    animator.mAnimatorID = "Walker";
    animator.mIsLooping = true;
    animator.mModel.mName = "WalkerModel";
    animator.mModel.mPath = "Assets\\GameAssets\\Models\\Walker.sa";
    animator.mSequences.push_back(MakeWalk());
    AnimationSequence idle;
    idle.mName = "Idle";
    idle.mRootNode = "Hips";
    animator.mSequences.push_back(idle);
    return animator;
}

// Compares field by field and looks up map entries by name. A failing ASSERT leaves only this
// function, so the calling test goes on with its next check.
void ExpectSameSequence(const AnimationSequence& read, const AnimationSequence& written)
{
    EXPECT_EQ(read.mName, written.mName);
    EXPECT_EQ(read.mRootNode, written.mRootNode);
    EXPECT_EQ(read.mDuration, written.mDuration);
    EXPECT_EQ(read.mTicksPerSecond, written.mTicksPerSecond);
    // Equal sizes, together with each written bone being found in the read map, mean that the two
    // sets of names match, so the loop needs to walk only one map.
    ASSERT_EQ(read.mBoneChannels.size(), written.mBoneChannels.size());
    for (const auto& [bone, track] : written.mBoneChannels)
    {
        SCOPED_TRACE(bone);
        ASSERT_EQ(read.mBoneChannels.count(bone), 1u);
        const BoneChannel& got = read.mBoneChannels.at(bone);
        // Compared with 0 and not with the written track: a channel that was read has to start at
        // its first key.
        EXPECT_EQ(got.mCurrentKey, 0);
        ASSERT_EQ(got.mKeys.size(), track.mKeys.size());
        for (size_t k = 0; k < track.mKeys.size(); ++k)
        {
            const BoneKey& a = got.mKeys[k];
            const BoneKey& b = track.mKeys[k];
            // Floats are written widened to double in the shortest form that reads back, so
            // the round trip is exact.
            EXPECT_EQ(a.mTime, b.mTime);
            EXPECT_EQ(a.mPosition.x, b.mPosition.x);
            EXPECT_EQ(a.mPosition.y, b.mPosition.y);
            EXPECT_EQ(a.mPosition.z, b.mPosition.z);
            EXPECT_EQ(a.mRotation.x, b.mRotation.x);
            EXPECT_EQ(a.mRotation.y, b.mRotation.y);
            EXPECT_EQ(a.mRotation.z, b.mRotation.z);
            EXPECT_EQ(a.mRotation.w, b.mRotation.w);
            EXPECT_EQ(a.mScale.x, b.mScale.x);
            EXPECT_EQ(a.mScale.y, b.mScale.y);
            EXPECT_EQ(a.mScale.z, b.mScale.z);
        }
    }
    ASSERT_EQ(read.mHierarchy.size(), written.mHierarchy.size());
    for (const auto& [name, node] : written.mHierarchy)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(read.mHierarchy.count(name), 1u);
        const HierarchyNode& got = read.mHierarchy.at(name);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(got.mTransform[c][r], node.mTransform[c][r]) << c << "," << r;
        EXPECT_EQ(got.mChildren, node.mChildren);
    }
}

TEST_F(AnimatorFileTest, SavedAnimatorReadsBackToTheSameData)
{
    const SkeletalAnimator walker = MakeWalker();
    ASSERT_TRUE(Serializer::SaveAnimator(walker));
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "Assets/Animators/Walker.animator"));
    EXPECT_TRUE(log.Contains("Animator \"Walker.animator\" saved"));
    // Nothing but the file itself is left in the folder (no temporary file).
    EXPECT_EQ(SceneTestSupport::ListFolder(scratch.Path() / "Assets/Animators"),
              std::vector<std::string>{"Walker.animator"});

    ASSERT_TRUE(Serializer::LoadAnimator("Assets\\Animators\\Walker.animator"));
    auto& queue = AssetsLoader::GetInstance().mAnimators;
    ASSERT_EQ(queue.size(), 1u);
    const AnimatorLoadRequest& request = queue.front();
    EXPECT_EQ(request.mPath, "Assets\\Animators\\Walker.animator");
    EXPECT_EQ(request.mAnimatorId, "Walker");
    EXPECT_EQ(request.mModelPath, walker.mModel.mPath);
    EXPECT_TRUE(request.mLooping);
    ASSERT_EQ(request.mSequences.size(), 2u);
    ExpectSameSequence(request.mSequences[0], walker.mSequences[0]);
    ExpectSameSequence(request.mSequences[1], walker.mSequences[1]);
    EXPECT_EQ(AssetsLoader::GetInstance().GetPending(), 1);

    // Saving the read data again gives the same text: map entries are written in a fixed order.
    const std::string first = ReadFile(scratch.Path() / "Assets/Animators/Walker.animator");
    SkeletalAnimator again = walker;
    again.mSequences = request.mSequences;
    // Overwrites the file because the id is the same, which is why the first text had to be read
    // before this call.
    ASSERT_TRUE(Serializer::SaveAnimator(again));
    EXPECT_EQ(ReadFile(scratch.Path() / "Assets/Animators/Walker.animator"), first);
}

// Pins down the text itself, which the round trip cannot: a key renamed in both writer and reader
// would still read back, but files saved before the change would not.
TEST_F(AnimatorFileTest, WrittenTextHasTheKeysInFileOrder)
{
    SkeletalAnimator animator = MakeWalker();
    animator.mSequences.resize(1);
    ASSERT_TRUE(Serializer::SaveAnimator(animator));
    const std::string text = ReadFile(scratch.Path() / "Assets/Animators/Walker.animator");
    // Listed in the order of the file, with Hips before Spine in both arrays. A single backslash
    // in the model path is two in JSON, hence four in this literal.
    const char* const order[] = {"\"Animator\": {",
                                 "\"animatorID\": \"Walker\"",
                                 "\"mIsLooping\": true",
                                 "\"modelID\": \"WalkerModel\"",
                                 "\"modelPath\": \"Assets\\\\GameAssets\\\\Models\\\\Walker.sa\"",
                                 "\"SequencesArray\": [",
                                 "\"seqName\": \"Walk\"",
                                 "\"seqRoot\": \"Hips\"",
                                 "\"seqDuration\": 1.25",
                                 "\"seqTicksPerSecond\": 24.0",
                                 "\"BoneArray\": [",
                                 "\"boneID\": \"Hips\"",
                                 "\"BoneDataArray\": [",
                                 "\"bonePosition\": {",
                                 "\"boneRotation\": {",
                                 "\"boneScale\": {",
                                 "\"boneTime\": 0.0",
                                 "\"boneID\": \"Spine\"",
                                 "\"HierarchyArray\": [",
                                 "\"hieID\": \"Hips\"",
                                 "\"hieTransform\": {",
                                 "\"col0\": {",
                                 "\"col3\": {",
                                 "\"ChildrenArray\": [",
                                 "\"ChildName\": \"Spine\"",
                                 "\"hieID\": \"Spine\""};
    // Start of the last part found. The next search begins there, so a part that stands only
    // before it is reported as out of order.
    size_t at = 0;
    for (const char* part : order)
    {
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part;
        at = found;
    }
    // Pretty form with four blanks, floats widened to double.
    EXPECT_NE(text.find("\n    \"Animator\": {\n        \"animatorID\""), std::string::npos);
    // This is 0.1f widened to double, as it occurs in the time of the second Hips key and in other
    // values of the sample.
    EXPECT_NE(text.find("0.10000000149011612"), std::string::npos);
}

// JSON has no spelling for NaN or infinity, so the writer must replace them or the file could not
// be parsed again.
TEST_F(AnimatorFileTest, NonFiniteNumbersAreWrittenAsZeroSoTheFileStaysReadable)
{
    SkeletalAnimator animator = MakeWalker();
    animator.mSequences.resize(1);
    animator.mSequences[0].mDuration = std::numeric_limits<float>::quiet_NaN();
    animator.mSequences[0].mBoneChannels["Hips"].mKeys[0].mPosition.x =
        std::numeric_limits<float>::infinity();
    ASSERT_TRUE(Serializer::SaveAnimator(animator));
    ASSERT_TRUE(Serializer::LoadAnimator("Assets\\Animators\\Walker.animator"));
    const auto& sequence = AssetsLoader::GetInstance().mAnimators.front().mSequences[0];
    EXPECT_EQ(sequence.mDuration, 0.0f);
    EXPECT_EQ(sequence.mBoneChannels.at("Hips").mKeys[0].mPosition.x, 0.0f);
}

TEST_F(AnimatorFileTest, SaveRefusesAnIdThatWouldLeaveTheAnimatorFolder)
{
    // Covers going up, both kinds of separator and the empty id. With "../Walker", the file would
    // land in Assets, one level above the animator folder.
    for (const char* id : {"../Walker", "..", "Sub/Walker", "Sub\\Walker", ""})
    {
        SCOPED_TRACE(id);
        SkeletalAnimator animator = MakeWalker();
        animator.mAnimatorID = id;
        log.Clear();
        EXPECT_FALSE(Serializer::SaveAnimator(animator));
        EXPECT_FALSE(log.ContainsPart("\" saved"));
    }
    EXPECT_TRUE(SceneTestSupport::ListFolder(scratch.Path() / "Assets/Animators").empty());
    // A file that climbed one level would be a fourth entry here, which the check of the empty
    // animator folder would not reveal.
    EXPECT_TRUE(SceneTestSupport::ListFolder(scratch.Path() / "Assets").size() == 3u);
}

// Removing the target folder makes the write fail without depending on file permissions. The save
// must not create the folder on its own.
TEST_F(AnimatorFileTest, SaveThatCannotWriteReportsFalseAndNoSuccess)
{
    std::filesystem::remove_all(scratch.Path() / "Assets/Animators");
    EXPECT_FALSE(Serializer::SaveAnimator(MakeWalker()));
    EXPECT_FALSE(log.ContainsPart("\" saved"));
    const auto* line =
        log.Find("Animator \"Walker.animator\" not saved: the file cannot be written");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->mLevel, spdlog::level::err);
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "Assets/Animators"));
}

// A minimal accepted file; the rejection cases below each break one part of it.
const char* const kValid = R"({"Animator": {"animatorID": "A", "mIsLooping": false,
    "modelID": "M", "modelPath": "m.sa", "SequencesArray": [
    {"seqName": "S", "seqRoot": "R", "seqDuration": 1, "seqTicksPerSecond": 30.5,
     "BoneArray": [{"boneID": "B", "BoneDataArray": [
        {"bonePosition": {"x": 1, "y": 2, "z": 3}, "boneRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
         "boneScale": {"x": 1, "y": 1, "z": 1}, "boneTime": 2}]}],
     "HierarchyArray": [{"hieID": "R", "hieTransform": {
        "col0": {"x": 1, "y": 0, "z": 0, "w": 0}, "col1": {"x": 0, "y": 1, "z": 0, "w": 0},
        "col2": {"x": 0, "y": 0, "z": 1, "w": 0}, "col3": {"x": 0, "y": 0, "z": 0, "w": 1}},
        "ChildrenArray": [{"ChildName": "B"}]}]}]}})";

// Returns a copy with the first match exchanged. If nothing matches, the test fails and the text
// comes back unchanged; without that check, a case with a misspelled pattern would quietly run on
// the valid file. ASSERT cannot be used in a function that returns a value.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Patterns must be long enough to hit the wanted place, as later matches are left alone: "x":
    // 1 occurs in bonePosition, boneScale and col0.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(AnimatorFileTest, MinimalFileIsAcceptedWithIntegersReadAsFloats)
{
    ASSERT_TRUE(Load(kValid));
    const auto& queue = AssetsLoader::GetInstance().mAnimators;
    ASSERT_EQ(queue.size(), 1u);
    const AnimatorLoadRequest& r = queue.front();
    EXPECT_EQ(r.mAnimatorId, "A");
    EXPECT_EQ(r.mModelPath, "m.sa");
    EXPECT_FALSE(r.mLooping);
    ASSERT_EQ(r.mSequences.size(), 1u);
    EXPECT_EQ(r.mSequences[0].mDuration, 1.0f);
    EXPECT_EQ(r.mSequences[0].mTicksPerSecond, 30.5f);
    const BoneKey& key = r.mSequences[0].mBoneChannels.at("B").mKeys.at(0);
    EXPECT_EQ(key.mTime, 2.0f);
    EXPECT_EQ(key.mPosition.z, 3.0f);
    EXPECT_EQ(key.mRotation.w, 1.0f);
    EXPECT_EQ(r.mSequences[0].mHierarchy.at("R").mChildren, std::vector<std::string>{"B"});
    // [3][3] is the w of col3, the first index being the column.
    EXPECT_EQ(r.mSequences[0].mHierarchy.at("R").mTransform[3][3], 1.0f);
    EXPECT_FALSE(log.ContainsPart("Unable"));
}

TEST_F(AnimatorFileTest, AcceptedVariants)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool looping;
        size_t sequences;
    };
    // The number 1 for mIsLooping does not reject the file but counts as false. An empty modelPath
    // and empty arrays are accepted as well, and so is a member the reader does not know.
    const Case cases[] = {
        {"looping only for the literal true",
         Replace(kValid, "\"mIsLooping\": false", "\"mIsLooping\": 1"), false, 1},
        {"looping true", Replace(kValid, "\"mIsLooping\": false", "\"mIsLooping\": true"), true, 1},
        {"no sequences", R"({"Animator": {"animatorID": "A", "mIsLooping": true, "modelID": "M",
            "modelPath": "m.sa", "SequencesArray": []}})",
         true, 0},
        {"empty bone and hierarchy arrays", R"({"Animator": {"animatorID": "A", "mIsLooping": true,
            "modelID": "M", "modelPath": "", "SequencesArray": [{"seqName": "S", "seqRoot": "R",
            "seqDuration": 0.5, "seqTicksPerSecond": 1, "BoneArray": [], "HierarchyArray": []}]}})",
         true, 1},
        {"unknown members ignored",
         Replace(kValid, "\"modelID\"", "\"extra\": [1, 2], \"modelID\""), false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DropQueued();
        ASSERT_TRUE(Load(c.text));
        const auto& queue = AssetsLoader::GetInstance().mAnimators;
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue.front().mLooping, c.looping);
        EXPECT_EQ(queue.front().mSequences.size(), c.sequences);
    }
}

// Bones and nodes are kept in maps by name, so a repeated name has to be decided: the last entry
// in the file wins.
TEST_F(AnimatorFileTest, LaterEntriesWithTheSameNameReplaceEarlierOnes)
{
    // Puts another B without keys ahead of the original one. If the first entry were kept, the key
    // count would be 0 and not 1.
    std::string text =
        Replace(kValid, R"("BoneArray": [{"boneID": "B",)",
                R"("BoneArray": [{"boneID": "B", "BoneDataArray": []}, {"boneID": "B",)");
    text = Replace(
        text, R"("HierarchyArray": [{"hieID": "R",)",
        R"("HierarchyArray": [{"hieID": "R", "hieTransform": {"col0": {"x": 9, "y": 9, "z": 9, "w": 9}, "col1": {"x": 9, "y": 9, "z": 9, "w": 9}, "col2": {"x": 9, "y": 9, "z": 9, "w": 9}, "col3": {"x": 9, "y": 9, "z": 9, "w": 9}}, "ChildrenArray": []}, {"hieID": "R",)");
    ASSERT_TRUE(Load(text));
    const AnimationSequence& s = AssetsLoader::GetInstance().mAnimators.front().mSequences[0];
    EXPECT_EQ(s.mBoneChannels.at("B").mKeys.size(), 1u);
    EXPECT_EQ(s.mHierarchy.at("R").mTransform[0][0], 1.0f);
    EXPECT_EQ(s.mHierarchy.at("R").mChildren.size(), 1u);
}

// Runs one broken file per case and expects the same four things: false, an empty queue, nothing
// pending, and exactly one warning with the text from the table.
TEST_F(AnimatorFileTest, EachRejectionLogsItsMessageAndQueuesNothing)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    const std::string seqPart = R"("seqName": "S")";
    // Goes from the outer levels to the inner ones. To give an array or object a wrong type and
    // still have valid JSON, a case moves the old content under a dummy key: "SequencesArray": [
    // becomes "SequencesArray": 5, "Seq": [ so that the closing bracket still matches. Text that
    // does not parse, as in the first case, gets the "Unable to locate" message.
    const Case cases[] = {
        {"{\"Animator\": ", "Unable to locate Assets\\Animators\\Test.animator"},
        {"[1, 2]", "Wrong json parse format"},
        {R"({"animator": {}})", "Wrong json parse format"},
        {R"({"Animator": []})", "Unable to parse animator member! Check if members are correct."},
        {Replace(kValid, "\"animatorID\": \"A\",", ""),
         "Unable to parse animator member! Check if members are correct."},
        {Replace(kValid, "\"mIsLooping\": false,", ""),
         "Unable to parse animator member! Check if members are correct."},
        {Replace(kValid, "\"modelID\": \"M\",", ""),
         "Unable to parse animator member! Check if members are correct."},
        {Replace(kValid, "\"modelPath\": \"m.sa\",", ""),
         "Unable to parse animator member! Check if members are correct."},
        {Replace(kValid, "\"animatorID\": \"A\"", "\"animatorID\": 7"),
         "Unable to parse animator member! Check if members are correct."},
        {Replace(kValid, "\"modelPath\": \"m.sa\"", "\"modelPath\": null"),
         "Unable to parse animator member! Check if members are correct."},
        {Replace(kValid, "\"SequencesArray\": [", "\"SequencesArray\": 5, \"Seq\": ["),
         "Unable to get SequencesArray"},
        {Replace(kValid, "\"SequencesArray\": [", "\"SequenceArray\": ["),
         "Unable to get SequencesArray"},
        {Replace(kValid, "\"SequencesArray\": [", "\"SequencesArray\": [7, "),
         "Unable to parse SequenceArray members! Check if members are correct."},
        {Replace(kValid, seqPart + ",", ""),
         "Unable to parse SequenceArray members! Check if members are correct."},
        {Replace(kValid, seqPart, "\"seqName\": [\"S\"]"),
         "Unable to parse SequenceArray members! Check if members are correct."},
        {Replace(kValid, "\"seqDuration\": 1", "\"seqDuration\": \"1\""),
         "Unable to parse SequenceArray members! Check if members are correct."},
        {Replace(kValid, "\"seqTicksPerSecond\": 30.5,", ""),
         "Unable to parse SequenceArray members! Check if members are correct."},
        {Replace(kValid, "\"BoneArray\"", "\"Bones\""), "Unable to get BoneArray"},
        {Replace(kValid, "\"boneID\": \"B\"", "\"bone\": \"B\""),
         "Unable to parse BoneArray members! Check if members are correct."},
        {Replace(kValid, "\"boneID\": \"B\"", "\"boneID\": 1"),
         "Unable to parse BoneArray members! Check if members are correct."},
        {Replace(kValid, "\"BoneDataArray\": [", "\"BoneDataArray\": 3, \"x\": ["),
         "Unable to parse BoneDataArray members! Check if members are correct."},
        {Replace(kValid, "\"bonePosition\": {\"x\": 1, \"y\": 2, \"z\": 3}",
                 "\"bonePosition\": [1, 2, 3]"),
         "Unable to parse bonePosition/boneRotation/boneScale object!"},
        {Replace(kValid, "\"boneScale\"", "\"scale\""),
         "Unable to parse bonePosition/boneRotation/boneScale object!"},
        {Replace(kValid, "\"BoneDataArray\": [", "\"BoneDataArray\": [true, "),
         "Unable to parse bonePosition/boneRotation/boneScale object!"},
        {Replace(kValid, "{\"x\": 1, \"y\": 2, \"z\": 3}", "{\"x\": 1, \"y\": 2}"),
         "Unable to parse bonePosition! Not a Float3 format!"},
        {Replace(kValid, "{\"x\": 1, \"y\": 2, \"z\": 3}", "{\"x\": 1, \"y\": \"2\", \"z\": 3}"),
         "Unable to parse bonePosition! Not a Float3 format!"},
        {Replace(kValid, "\"boneRotation\": {\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 1}",
                 "\"boneRotation\": {\"x\": 0, \"y\": 0, \"z\": 0}"),
         "Unable to parse boneRotation! Not a Float4 format!"},
        {Replace(kValid, "\"boneScale\": {\"x\": 1, \"y\": 1, \"z\": 1}",
                 "\"boneScale\": {\"y\": 1, \"z\": 1}"),
         "Unable to parse boneScale! Not a Float3 format!"},
        {Replace(kValid, ", \"boneTime\": 2", ""), "Unable to parse boneTime!"},
        {Replace(kValid, "\"boneTime\": 2", "\"boneTime\": false"), "Unable to parse boneTime!"},
        {Replace(kValid, "\"HierarchyArray\": [", "\"HierarchyArray\": {}, \"y\": ["),
         "Unable to get HierarchyArray"},
        {Replace(kValid, "\"hieID\": \"R\", ", ""),
         "Unable to parse HierarchyArray members! Check if members are correct."},
        {Replace(kValid, "\"hieID\": \"R\"", "\"hieID\": {}"),
         "Unable to parse HierarchyArray members! Check if members are correct."},
        {Replace(kValid, "\"ChildrenArray\": [{\"ChildName\": \"B\"}]", "\"Children\": []"),
         "Unable to parse HierarchyArray members! Check if members are correct."},
        {Replace(kValid, "\"hieTransform\": {", "\"hieTransform\": 5, \"t\": {"),
         "Unable to parse hieTransform members! Check if members are correct."},
        {Replace(kValid, "\"col2\": {\"x\": 0, \"y\": 0, \"z\": 1, \"w\": 0}",
                 "\"col2\": {\"x\": 0, \"y\": 0, \"w\": 0}"),
         "Unable to parse hieTransform members! Check if members are correct."},
        {Replace(kValid, "\"col3\": {\"x\": 0, \"y\": 0, \"z\": 0, \"w\": 1}",
                 "\"col3\": [0, 0, 0, 1]"),
         "Unable to parse hieTransform members! Check if members are correct."},
        {Replace(kValid, "\"ChildrenArray\": [{\"ChildName\": \"B\"}]",
                 "\"ChildrenArray\": {\"ChildName\": \"B\"}"),
         "Unable to get ChildrenArray!"},
        {Replace(kValid, "{\"ChildName\": \"B\"}", "{\"Child\": \"B\"}"),
         "Unable to parse ChildrenArray members! Check if members are correct."},
        {Replace(kValid, "{\"ChildName\": \"B\"}", "\"B\""),
         "Unable to parse ChildrenArray members! Check if members are correct."},
        {Replace(kValid, "{\"ChildName\": \"B\"}", "{\"ChildName\": 2}"),
         "Unable to parse ChildrenArray members! Check if members are correct."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message + " <- " + c.text);
        // Both resets are needed per case: a left-over request would break the emptiness check,
        // and an old log line could satisfy Find or spoil the line count.
        DropQueued();
        log.Clear();
        EXPECT_FALSE(Load(c.text));
        EXPECT_TRUE(AssetsLoader::GetInstance().mAnimators.empty());
        EXPECT_EQ(AssetsLoader::GetInstance().GetPending(), 0);
        const auto* line = log.Find(c.message);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->mLogger, "ENGINE");
        EXPECT_EQ(line->mLevel, spdlog::level::warn);
        // Reading has to stop at the first fault, and outer levels must not add a message of their
        // own on top of the inner one.
        EXPECT_EQ(log.Lines().size(), 1u) << "one message per rejection";
    }
}

// The complete sequence comes first and the fault only after it, so an empty queue shows that
// nothing is queued until the whole file has passed.
TEST_F(AnimatorFileTest, LaterBrokenSequenceRejectsTheWholeFile)
{
    // Sequences [complete, complete but a rotation without "w"].
    const std::string valid = kValid;
    // The first bracket opens SequencesArray, and the last "]}}" closes it together with the two
    // objects around it. What lies between is exactly one sequence object.
    const size_t open = valid.find('[') + 1;
    const size_t close = valid.rfind("]}}");
    const std::string good = valid.substr(open, close - open);
    // The pattern also matches the end of col3, but boneRotation comes earlier in the text and
    // Replace takes the first match.
    const std::string broken = Replace(good, "\"z\": 0, \"w\": 1}", "\"z\": 0}");
    EXPECT_FALSE(Load(valid.substr(0, open) + good + ", " + broken + "]}}"));
    EXPECT_TRUE(log.Contains("Unable to parse boneRotation! Not a Float4 format!"));
    EXPECT_TRUE(AssetsLoader::GetInstance().mAnimators.empty());
    EXPECT_EQ(AssetsLoader::GetInstance().GetPending(), 0);
}

// A missing file is told only by the return value, unlike a file that exists but does not parse,
// which logs a warning.
TEST_F(AnimatorFileTest, MissingFileReturnsFalseSilently)
{
    EXPECT_FALSE(Serializer::LoadAnimator("Assets\\Animators\\Nothing.animator"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(AssetsLoader::GetInstance().mAnimators.empty());
}

} // namespace
