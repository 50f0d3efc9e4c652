// Animator files: one skeletal animator (id, looping flag, skinned model, sequences with bone
// key frames and node hierarchy) as JSON in "Assets\\Animators\\<id>.animator".

#include "engine/meta/Serializer.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/systems/AnimationSystem.h"
#include "engine/systems/AnimatorData.h"

#include "engine/core/json/Json.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace TolvekEngine
{

namespace
{
void WriteKey(JsonWriter& writer, const char* key)
{
    writer.Key(key);
}

// ReadFloat3 is the counterpart and looks for numeric members x, y and z.
void WriteFloat3(JsonWriter& writer, const float3& v)
{
    TolvekMeta::GetTypeDetail<float3>()->Write(&v, writer);
}

// Takes loose components so that key rotations and matrix columns can both use it; the float4 is
// built because the type detail writes from an object of that type.
void WriteFloat4(JsonWriter& writer, float x, float y, float z, float w)
{
    const float4 v{x, y, z, w};
    TolvekMeta::GetTypeDetail<float4>()->Write(&v, writer);
}

// Map entries are written sorted by name, so that saving the same animator twice gives the same
// file whatever the hash maps' order.
template <typename Map> std::vector<typename Map::const_iterator> SortedEntries(const Map& map)
{
    // Holds iterators instead of copies, so the map must outlive the result and must not change
    // while it is in use.
    std::vector<typename Map::const_iterator> entries;
    entries.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it)
        entries.push_back(it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a->first < b->first; });
    return entries;
}

// Writes one element of "SequencesArray". ReadSequence, ReadBone and ReadNode look members up by
// these exact names, so a renamed key has to change on both sides; the order of members within an
// object does not matter to them.
void WriteSequence(JsonWriter& writer, const AnimationSequence& sequence)
{
    writer.StartObject();
    WriteKey(writer, "seqName");
    WriteString(writer, sequence.mName);
    WriteKey(writer, "seqRoot");
    WriteString(writer, sequence.mRootNode);
    WriteKey(writer, "seqDuration");
    WriteFloat(writer, sequence.mDuration);
    WriteKey(writer, "seqTicksPerSecond");
    WriteFloat(writer, sequence.mTicksPerSecond);

    WriteKey(writer, "BoneArray");
    writer.StartArray();
    // The map key becomes "boneID". A channel without keys still gets an empty "BoneDataArray",
    // because ReadBone rejects a bone that lacks the array but accepts an empty one. mCurrentKey
    // is not written.
    for (const auto& entry : SortedEntries(sequence.mBoneChannels))
    {
        writer.StartObject();
        WriteKey(writer, "boneID");
        WriteString(writer, entry->first);
        WriteKey(writer, "BoneDataArray");
        writer.StartArray();
        // Keys go out in their stored order and ReadBone appends them in file order, so the
        // sequence of keys survives a save and load without sorting.
        for (const BoneKey& key : entry->second.mKeys)
        {
            writer.StartObject();
            WriteKey(writer, "bonePosition");
            WriteFloat3(writer, key.mPosition);
            WriteKey(writer, "boneRotation");
            WriteFloat4(writer, key.mRotation.x, key.mRotation.y, key.mRotation.z, key.mRotation.w);
            WriteKey(writer, "boneScale");
            WriteFloat3(writer, key.mScale);
            WriteKey(writer, "boneTime");
            WriteFloat(writer, key.mTime);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();

    WriteKey(writer, "HierarchyArray");
    writer.StartArray();
    for (const auto& entry : SortedEntries(sequence.mHierarchy))
    {
        writer.StartObject();
        WriteKey(writer, "hieID");
        WriteString(writer, entry->first);
        WriteKey(writer, "hieTransform");
        writer.StartObject();
        static const char* const kColumns[4] = {"col0", "col1", "col2", "col3"};
        // The matrix is split by its first index, so mTransform[2] becomes "col2".
        // ReadMatrixColumns fills m[c] from the same names; swapping the index on one side alone
        // would transpose the loaded transforms.
        for (int c = 0; c < 4; ++c)
        {
            const float4& column = entry->second.mTransform[c];
            WriteKey(writer, kColumns[c]);
            WriteFloat4(writer, column.x, column.y, column.z, column.w);
        }
        writer.EndObject();
        WriteKey(writer, "ChildrenArray");
        writer.StartArray();
        for (const std::string& child : entry->second.mChildren)
        {
            writer.StartObject();
            WriteKey(writer, "ChildName");
            WriteString(writer, child);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

// Any JSON number, integer or real, narrowed to float the way the type details do it.
bool ReadNumber(const rapidjson::Value& object, const char* key, float& out)
{
    // FindMember is used because rapidjson's operator[] asserts on a missing member. The value
    // passed in must already be known to be a JSON object. On false, out keeps its old value.
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsNumber())
        return false;
    TolvekMeta::GetTypeDetail<float>()->Read(&out, it->value);
    return true;
}

// The length is passed along so that a string with an embedded zero character is kept whole. A
// missing member and one of another type both give false.
bool ReadString(const rapidjson::Value& object, const char* key, std::string& out)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString())
        return false;
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

// Null stands for both a missing member and one that is not an array. The pointer refers into the
// parsed document and is valid only as long as that document is.
const rapidjson::Value* FindArray(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

// Works as FindArray does, for a member that must be an object; the same limit on the pointer's
// lifetime applies.
const rapidjson::Value* FindObject(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

// Each reader below logs its rejection and returns false; the caller then drops everything it
// has read so far, so that a rejected file leaves nothing behind.
bool Reject(const char* message)
{
    TV_ENGINE_LOG()->warn(message);
    return false;
}

// Appends one key only after all four parts have been read, so a rejected element adds nothing to
// keys.
bool ReadKey(const rapidjson::Value& element, std::vector<BoneKey>& keys)
{
    // FindObject needs a JSON object, hence the test before each lookup. An element of another
    // type leaves all three pointers null and ends in the one rejection below, which also makes
    // the later "boneTime" lookup valid.
    const rapidjson::Value* position =
        element.IsObject() ? FindObject(element, "bonePosition") : nullptr;
    const rapidjson::Value* rotation =
        element.IsObject() ? FindObject(element, "boneRotation") : nullptr;
    const rapidjson::Value* scale = element.IsObject() ? FindObject(element, "boneScale") : nullptr;
    if (!position || !rotation || !scale)
        return Reject("Unable to parse bonePosition/boneRotation/boneScale object!");
    float3 p;
    float4 r;
    float3 s;
    if (!ReadFloat3(*position, p))
        return Reject("Unable to parse bonePosition! Not a Float3 format!");
    if (!ReadFloat4(*rotation, r))
        return Reject("Unable to parse boneRotation! Not a Float4 format!");
    if (!ReadFloat3(*scale, s))
        return Reject("Unable to parse boneScale! Not a Float3 format!");
    float time = 0.0f;
    if (!ReadNumber(element, "boneTime", time))
        return Reject("Unable to parse boneTime!");
    keys.emplace_back(time, p, Quaternion(r.x, r.y, r.z, r.w), s);
    return true;
}

// Collects the keys in a local channel and stores it only when the last one was read; the first
// bad key rejects the bone and, through ReadSequence, the whole file.
bool ReadBone(const rapidjson::Value& element, AnimationSequence& sequence)
{
    std::string name;
    if (!element.IsObject() || !ReadString(element, "boneID", name))
        return Reject("Unable to parse BoneArray members! Check if members are correct.");
    const rapidjson::Value* data = FindArray(element, "BoneDataArray");
    if (!data)
        return Reject("Unable to parse BoneDataArray members! Check if members are correct.");
    BoneChannel channel;
    // Not part of the file, so a loaded channel starts at its first key.
    channel.mCurrentKey = 0;
    channel.mKeys.reserve(data->Size());
    for (const auto& key : data->GetArray())
        if (!ReadKey(key, channel.mKeys))
            return false;
    // Assigns instead of merging: when two elements carry the same "boneID", the later one
    // replaces the earlier one's keys.
    sequence.mBoneChannels[name] = std::move(channel);
    return true;
}

bool ReadNode(const rapidjson::Value& element, AnimationSequence& sequence)
{
    std::string name;
    // Presence of all three members is tested first, under one message; the checks further down
    // then report a transform or child list of the wrong form separately. The object test must
    // stay leftmost, since HasMember requires an object.
    if (!element.IsObject() || !element.HasMember("hieID") || !element.HasMember("hieTransform") ||
        !element.HasMember("ChildrenArray") || !ReadString(element, "hieID", name))
        return Reject("Unable to parse HierarchyArray members! Check if members are correct.");
    HierarchyNode node;
    const rapidjson::Value* transform = FindObject(element, "hieTransform");
    if (!transform || !ReadMatrixColumns(*transform, node.mTransform))
        return Reject("Unable to parse hieTransform members! Check if members are correct.");
    const rapidjson::Value* children = FindArray(element, "ChildrenArray");
    if (!children)
        return Reject("Unable to get ChildrenArray!");
    node.mChildren.reserve(children->Size());
    for (const auto& child : children->GetArray())
    {
        std::string childName;
        if (!child.IsObject() || !ReadString(child, "ChildName", childName))
            return Reject("Unable to parse ChildrenArray members! Check if members are correct.");
        node.mChildren.push_back(std::move(childName));
    }
    // As with bones, a repeated "hieID" replaces the earlier node, children included.
    sequence.mHierarchy[name] = std::move(node);
    return true;
}

// Fills a local sequence that ReadBone and ReadNode add to directly. It reaches the list only when
// complete, so their partial work vanishes with the local on failure. Both arrays must be present,
// but either may be empty.
bool ReadSequence(const rapidjson::Value& element, std::vector<AnimationSequence>& sequences)
{
    AnimationSequence sequence;
    if (!element.IsObject() || !ReadString(element, "seqName", sequence.mName) ||
        !ReadString(element, "seqRoot", sequence.mRootNode) ||
        !ReadNumber(element, "seqDuration", sequence.mDuration) ||
        !ReadNumber(element, "seqTicksPerSecond", sequence.mTicksPerSecond))
        return Reject("Unable to parse SequenceArray members! Check if members are correct.");
    const rapidjson::Value* bones = FindArray(element, "BoneArray");
    if (!bones)
        return Reject("Unable to get BoneArray");
    for (const auto& bone : bones->GetArray())
        if (!ReadBone(bone, sequence))
            return false;
    const rapidjson::Value* hierarchy = FindArray(element, "HierarchyArray");
    if (!hierarchy)
        return Reject("Unable to get HierarchyArray");
    for (const auto& node : hierarchy->GetArray())
        if (!ReadNode(node, sequence))
            return false;
    sequences.push_back(std::move(sequence));
    return true;
}

} // namespace

// Defined outside the unnamed namespace because it is declared in an included header, which is
// also what lets the readers above call it. Reads into a local first, so out is unchanged when,
// say, x and y are there but z is not. Extra members are ignored.
bool ReadFloat3(const rapidjson::Value& object, float3& out)
{
    if (!object.IsObject())
        return false;
    float3 v;
    if (!ReadNumber(object, "x", v.x) || !ReadNumber(object, "y", v.y) ||
        !ReadNumber(object, "z", v.z))
        return false;
    out = v;
    return true;
}

// The same contract as ReadFloat3, with w required as well: there is no default for it.
bool ReadFloat4(const rapidjson::Value& object, float4& out)
{
    if (!object.IsObject())
        return false;
    float4 v;
    if (!ReadNumber(object, "x", v.x) || !ReadNumber(object, "y", v.y) ||
        !ReadNumber(object, "z", v.z) || !ReadNumber(object, "w", v.w))
        return false;
    out = v;
    return true;
}

// Needs all four columns, each with four numbers. ReadFloat4 may write straight into m because m
// is local; out changes only after "col3" has been read.
bool ReadMatrixColumns(const rapidjson::Value& object, float4x4& out)
{
    if (!object.IsObject())
        return false;
    static const char* const kColumns[4] = {"col0", "col1", "col2", "col3"};
    float4x4 m;
    for (int c = 0; c < 4; ++c)
    {
        const rapidjson::Value* column = FindObject(object, kColumns[c]);
        if (!column || !ReadFloat4(*column, m[c]))
            return false;
    }
    out = m;
    return true;
}

namespace
{
// Builds the whole text in memory, so SaveAnimator has the complete content before it touches the
// file. ParseAnimatorText requires every member written at this level, even those it does not
// keep.
std::string WriteAnimatorText(const std::string& id, bool looping, const std::string& modelName,
                              const std::string& modelPath,
                              const std::vector<AnimationSequence>& sequences)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    WriteKey(writer, "Animator");
    writer.StartObject();
    WriteKey(writer, "animatorID");
    WriteString(writer, id);
    WriteKey(writer, "mIsLooping");
    writer.Bool(looping);
    WriteKey(writer, "modelID");
    WriteString(writer, modelName);
    WriteKey(writer, "modelPath");
    WriteString(writer, modelPath);
    WriteKey(writer, "SequencesArray");
    writer.StartArray();
    for (const AnimationSequence& sequence : sequences)
        WriteSequence(writer, sequence);
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Fills a local request and moves it to out as the last step, so any rejection, even in the last
// sequence, leaves out as it was.
bool ParseAnimatorText(const std::string& text, const std::string& path, AnimatorLoadRequest& out)
{
    rapidjson::Document document;
    if (!ParseJsonDocument(document, text))
    {
        TV_ENGINE_LOG()->warn("Unable to locate {0}", path);
        return false;
    }
    if (!document.IsObject() || !document.HasMember("Animator"))
        return Reject("Wrong json parse format");

    // Relies on the HasMember test above, since operator[] asserts when the member is missing.
    const rapidjson::Value& animator = document["Animator"];
    AnimatorLoadRequest request;
    if (!animator.IsObject() || !ReadString(animator, "animatorID", request.mAnimatorId))
        return Reject("Unable to parse animator member! Check if members are correct.");
    const auto looping = animator.FindMember("mIsLooping");
    // Read only to require that "modelID" is a string; the request carries the model's path and
    // not this name.
    std::string modelName;
    if (looping == animator.MemberEnd() || !ReadString(animator, "modelID", modelName) ||
        !ReadString(animator, "modelPath", request.mModelPath))
        return Reject("Unable to parse animator member! Check if members are correct.");
    // Only the JSON value true turns looping on; false, and values of other types such as 1 or
    // "true", give a non-looping animator.
    request.mLooping = looping->value.IsTrue();

    const rapidjson::Value* sequences = FindArray(animator, "SequencesArray");
    if (!sequences)
        return Reject("Unable to get SequencesArray");
    request.mSequences.reserve(sequences->Size());
    for (const auto& sequence : sequences->GetArray())
        if (!ReadSequence(sequence, request.mSequences))
            return false;

    request.mPath = path;
    out = std::move(request);
    return true;
}
} // namespace

// True means that the file was read and parsed and the request handed to AssetsLoader; no animator
// is built in this call. The request is moved, so it must not be used after the hand-over.
bool Serializer::LoadAnimator(const std::string& path)
{
    std::string text;
    if (!ReadFileWhole(path, text))
        return false;
    AnimatorLoadRequest request;
    if (!ParseAnimatorText(text, path, request))
        return false;
    AssetsLoader::GetInstance().QueueAnimator(std::move(request));
    return true;
}

bool Serializer::SaveAnimator(const SkeletalAnimator& animator)
{
    const std::string& id = animator.mAnimatorID;
    const std::string name = id + "." + "animator";
    // The id becomes part of the path below, so it is checked before any text is built or any file
    // is written.
    if (!IsPlainFileName(id))
    {
        TV_CLIENT_LOG()->error("Animator \"{0}\" not saved: the id must be a plain file name", id);
        return false;
    }
    const std::string text = WriteAnimatorText(id, animator.mIsLooping, animator.mModel.mName,
                                               animator.mModel.mPath, animator.mSequences);
    if (!WriteFileWhole("Assets\\Animators\\" + name, text))
    {
        TV_CLIENT_LOG()->error("Animator \"{0}\" not saved: the file cannot be written", name);
        return false;
    }
    TV_CLIENT_LOG()->info("Animator \"{0}\" saved", name);
    return true;
}

} // namespace TolvekEngine
