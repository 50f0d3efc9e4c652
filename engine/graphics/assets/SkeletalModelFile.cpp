// The skeletal model file (".sa"): little-endian, no padding between fields, a u64 body length
// and then the body: name, box, global inverse, meshes (vertices, indices, bones) and clips
// (channels with their keys, hierarchy nodes). Strings are a u64 byte count and the bytes.

#include "engine/graphics/assets/SkeletalModelFile.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/systems/SkeletalModel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace TolvekEngine::AssetHelper
{

namespace
{

// Vertices are copied to and from the file as raw memory, so this is both the size in the file and
// the size of the struct.
constexpr std::size_t kVertexBytes = 112;
// Eleven floats make 44 bytes; four zero bytes fill the record up to 48.
constexpr std::size_t kKeyBytes = 48;
// A matrix of 64 bytes, a 4-byte id and 12 zero bytes.
constexpr std::size_t kBoneBlockBytes = 80;
// The fewest bytes a record can take: its counts and fixed fields with empty strings and
// lists. A count is refused when even that many records would not fit in the bytes left.
constexpr std::size_t kMinMeshBytes = 5 * 8;
// The length of the name, then the fixed block: 88 bytes. These minimums must follow the format,
// since one that is too large would refuse valid files.
constexpr std::size_t kMinBoneBytes = 8 + kBoneBlockBytes;
// Name length, duration, ticks per second, root name length, channel count and node count: 40
// bytes.
constexpr std::size_t kMinClipBytes = 8 + 4 + 4 + 8 + 8 + 8;
// Name length, current key, key count and key byte count: 28 bytes.
constexpr std::size_t kMinChannelBytes = 8 + 4 + 8 + 8;
// Name length, transform and child count: 80 bytes.
constexpr std::size_t kMinNodeBytes = 8 + 64 + 8;
// The shader's bone array.
constexpr std::size_t kShaderBones = 100;

// A change to the vertex struct alters the file format, so it must fail here rather than give
// files that older data no longer matches.
static_assert(sizeof(SkeletalMeshVertex) == kVertexBytes);

// --- Writing ------------------------------------------------------------------------------

class ByteWriter
{
public:
    // Callers name T explicitly, so the width of a field is set by the format and not by the type
    // of the argument, such as std::size_t.
    template <typename T> void Put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        mBytes.append(bytes, sizeof(T));
    }
    void PutRaw(const void* data, std::size_t size)
    {
        mBytes.append(static_cast<const char*>(data), size);
    }
    // The length goes first, so the text needs no terminator and may contain zero bytes.
    void PutString(const std::string& text)
    {
        Put<std::uint64_t>(text.size());
        mBytes.append(text);
    }
    void PutMatrix(const float4x4& m) { PutRaw(m.Data(), 16 * sizeof(float)); }
    void PutZeros(std::size_t count) { mBytes.append(count, '\0'); }

    // Public because SerializeSkeletalModel takes the finished bytes straight from here.
    std::string mBytes;
};

// Map entries by name, so a model always gives the same bytes whatever the maps' order.
template <typename Map> std::vector<typename Map::const_iterator> ByName(const Map& map)
{
    // Holds iterators instead of copies; they are valid only while the map is left unchanged.
    std::vector<typename Map::const_iterator> entries;
    entries.reserve(map.size());
    for (auto it = map.begin(); it != map.end(); ++it)
        entries.push_back(it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a->first < b->first; });
    return entries;
}

// Writes one mesh in the field order that ReadMesh expects; the two must be changed together. The
// bone matrices are not stored, as the reader makes them anew from the bone count.
void WriteMesh(ByteWriter& out, const SkeletalMesh& mesh)
{
    out.Put<std::uint64_t>(mesh.mVertices.size());
    // The byte count repeats what the count implies, three vertices giving 336, and lets the
    // reader check that both sides agree on the record size.
    out.Put<std::uint64_t>(mesh.mVertices.size() * kVertexBytes);
    out.PutRaw(mesh.mVertices.data(), mesh.mVertices.size() * kVertexBytes);
    out.Put<std::uint64_t>(mesh.mIndices.size());
    out.Put<std::uint64_t>(mesh.mIndices.size() * 4);
    out.PutRaw(mesh.mIndices.data(), mesh.mIndices.size() * 4);
    out.Put<std::uint64_t>(mesh.mBoneMap.size());
    for (const auto& bone : ByName(mesh.mBoneMap))
    {
        out.PutString(bone->first);
        out.PutMatrix(bone->second.mOffset);
        out.Put<std::int32_t>(bone->second.mId);
        // Fills the bone block up to kBoneBlockBytes; the reader skips these bytes.
        out.PutZeros(12);
    }
}

// Writes one clip in the field order that ReadClip expects.
void WriteClip(ByteWriter& out, const AnimationSequence& clip)
{
    out.PutString(clip.mName);
    out.Put<float>(clip.mDuration);
    out.Put<float>(clip.mTicksPerSecond);
    out.PutString(clip.mRootNode);
    out.Put<std::uint64_t>(clip.mBoneChannels.size());
    for (const auto& channel : ByName(clip.mBoneChannels))
    {
        out.PutString(channel->first);
        out.Put<std::int32_t>(channel->second.mCurrentKey);
        const auto& keys = channel->second.mKeys;
        out.Put<std::uint64_t>(keys.size());
        out.Put<std::uint64_t>(keys.size() * kKeyBytes);
        // Keys are written field by field, so the layout of BoneKey in memory does not matter,
        // unlike that of the vertex. The order is time, position, rotation with w last, then
        // scale, and ReadKeys picks them out by the same positions.
        for (const BoneKey& key : keys)
        {
            out.Put<float>(key.mTime);
            out.Put<float>(key.mPosition.x);
            out.Put<float>(key.mPosition.y);
            out.Put<float>(key.mPosition.z);
            out.Put<float>(key.mRotation.x);
            out.Put<float>(key.mRotation.y);
            out.Put<float>(key.mRotation.z);
            out.Put<float>(key.mRotation.w);
            out.Put<float>(key.mScale.x);
            out.Put<float>(key.mScale.y);
            out.Put<float>(key.mScale.z);
            out.PutZeros(4);
        }
    }
    out.Put<std::uint64_t>(clip.mHierarchy.size());
    // Only the nodes are sorted; each node's children keep their own order.
    for (const auto& node : ByName(clip.mHierarchy))
    {
        out.PutString(node->first);
        out.PutMatrix(node->second.mTransform);
        out.Put<std::uint64_t>(node->second.mChildren.size());
        for (const std::string& child : node->second.mChildren)
            out.PutString(child);
    }
}

// --- Reading ------------------------------------------------------------------------------

// Reads fields from the bytes left; every read checks the length first, and a failed read
// leaves a reason in capitals for the caller's message.
class ByteReader
{
public:
    // Keeps a view and not a copy, so the bytes must outlive the reader.
    explicit ByteReader(std::string_view bytes) : mBytes(bytes) {}

    // Cannot wrap below zero, because mAt moves only after a length check and so stays within the
    // size.
    std::size_t Left() const { return mBytes.size() - mAt; }
    const char* Failure() const { return mFailure; }

    // Keeps the first reason, which is nearest to the cause, and returns false so that callers can
    // fail and return in one statement.
    bool Fail(const char* reason)
    {
        if (!mFailure)
            mFailure = reason;
        return false;
    }

    template <typename T> bool Get(T& value)
    {
        if (Left() < sizeof(T))
            return Fail("TRUNCATED FILE");
        // memcpy is used because fields follow strings of any length and may be unaligned.
        std::memcpy(&value, mBytes.data() + mAt, sizeof(T));
        mAt += sizeof(T);
        return true;
    }
    bool GetRaw(void* data, std::size_t size)
    {
        if (Left() < size)
            return Fail("TRUNCATED FILE");
        // An empty vector may give a null data pointer, which memcpy must not receive even for
        // zero bytes.
        if (size > 0)
            std::memcpy(data, mBytes.data() + mAt, size);
        mAt += size;
        return true;
    }
    bool Skip(std::size_t size)
    {
        if (Left() < size)
            return Fail("TRUNCATED FILE");
        mAt += size;
        return true;
    }
    bool GetString(std::string& text)
    {
        std::uint64_t size = 0;
        if (!Get(size))
            return false;
        // The size is compared with what is left before it is added to the position; a huge size
        // could wrap the sum and pass.
        if (size > Left())
            return Fail("STRING PAST THE END");
        text.assign(mBytes.data() + mAt, static_cast<std::size_t>(size));
        mAt += static_cast<std::size_t>(size);
        return true;
    }
    bool GetMatrix(float4x4& m) { return GetRaw(m.Data(), 16 * sizeof(float)); }
    // A count of records that take at least minBytes each: refused before anything is
    // allocated when that many could not fit in the bytes left.
    bool GetCount(std::uint64_t& count, std::size_t minBytes, const char* reason)
    {
        if (!Get(count))
            return false;
        // Dividing cannot overflow as count x minBytes could. With 100 bytes left and a minimum of
        // 40, a count of 2 passes and 3 is refused. minBytes must not be zero.
        if (count > Left() / minBytes)
            return Fail(reason);
        return true;
    }
    // A count followed by its byte count, which must be count x size and fit in the bytes left.
    bool GetSizedCount(std::uint64_t& count, std::size_t size, const char* reason)
    {
        std::uint64_t bytes = 0;
        if (!Get(count) || !Get(bytes))
            return false;
        std::uint64_t expected = 0;
        // For 3 vertices of 112 bytes only 336 is accepted. Without the overflow test, a huge
        // count could wrap to a small product that matches the stored bytes, and the later resize
        // would use the huge count.
        if (__builtin_mul_overflow(count, static_cast<std::uint64_t>(size), &expected) ||
            bytes != expected)
            return Fail(reason);
        if (bytes > Left())
            return Fail("TRUNCATED FILE");
        return true;
    }

private:
    std::string_view mBytes;
    // The offset of the next unread byte, never more than the size of mBytes.
    std::size_t mAt = 0;
    // Null until a read fails.
    const char* mFailure = nullptr;
};

// The influences a vertex holds: set 0 slots below min(n, 4), set 1 slots below min(n - 4, 4).
bool VertexBonesInRange(const SkeletalMeshVertex& v, std::uint64_t bones)
{
    // A negative count is refused first; it would otherwise give empty loops and pass unnoticed.
    if (v.mNumWeights < 0)
        return false;
    // Six weights check four slots of set 0 and two of set 1. Nine or more check all eight,
    // matching an importer that counts on after the slots are full.
    const int first = std::min(v.mNumWeights, 4);
    const int second = std::clamp(v.mNumWeights - 4, 0, 4);
    for (int i = 0; i < first; ++i)
        if (v.mBoneIds0[i] < 0 || static_cast<std::uint64_t>(v.mBoneIds0[i]) >= bones)
            return false;
    for (int i = 0; i < second; ++i)
        if (v.mBoneIds1[i] < 0 || static_cast<std::uint64_t>(v.mBoneIds1[i]) >= bones)
            return false;
    return true;
}

// Reads what WriteMesh wrote and checks every index and bone id, so that later code can use them
// without range tests. On failure the mesh is left partly filled, and the caller discards it.
bool ReadMesh(ByteReader& in, SkeletalMesh& mesh)
{
    std::uint64_t vertices = 0;
    if (!in.GetSizedCount(vertices, kVertexBytes, "BAD VERTEX BYTE COUNT"))
        return false;
    // The resize is bounded by the file: GetSizedCount has already shown that this many vertices
    // are present.
    mesh.mVertices.resize(static_cast<std::size_t>(vertices));
    if (!in.GetRaw(mesh.mVertices.data(), mesh.mVertices.size() * kVertexBytes))
        return false;

    std::uint64_t indices = 0;
    if (!in.GetSizedCount(indices, 4, "BAD INDEX BYTE COUNT"))
        return false;
    // The indices form a triangle list, so a remainder would be an unfinished triangle.
    if (indices % 3 != 0)
        return in.Fail("INDEX COUNT NOT A MULTIPLE OF 3");
    mesh.mIndices.resize(static_cast<std::size_t>(indices));
    if (!in.GetRaw(mesh.mIndices.data(), mesh.mIndices.size() * 4))
        return false;
    // With no vertices, any index at all is refused.
    for (const std::uint32_t index : mesh.mIndices)
        if (index >= vertices)
            return in.Fail("INDEX OUT OF RANGE");

    std::uint64_t bones = 0;
    if (!in.GetCount(bones, kMinBoneBytes, "BAD BONE COUNT"))
        return false;
    for (std::uint64_t b = 0; b < bones; ++b)
    {
        std::string name;
        BoneInfo info;
        if (!in.GetString(name) || !in.GetMatrix(info.mOffset) || !in.Get(info.mId) || !in.Skip(12))
            return false;
        // Ids are used as positions in mBoneMatrices, which gets exactly this many entries below.
        if (info.mId < 0 || static_cast<std::uint64_t>(info.mId) >= bones)
            return in.Fail("BONE ID OUT OF RANGE");
        // A repeated name replaces the earlier bone, but the limit for ids remains the count from
        // the file.
        mesh.mBoneMap[name] = info;
    }
    // This has to wait until here, because the bone count comes after the vertices in the file.
    for (const SkeletalMeshVertex& vertex : mesh.mVertices)
        if (!VertexBonesInRange(vertex, bones))
            return in.Fail("VERTEX BONE ID OUT OF RANGE");
    mesh.mBoneMatrices.assign(static_cast<std::size_t>(bones), float4x4{});
    return true;
}

bool ReadKeys(ByteReader& in, BoneChannel& channel)
{
    std::uint64_t keys = 0;
    if (!in.Get(channel.mCurrentKey) || !in.GetSizedCount(keys, kKeyBytes, "BAD KEY BYTE COUNT"))
        return false;
    // The current key must be the index of an existing key; a channel without keys may only hold
    // 0.
    const bool keyInRange = keys == 0 ? channel.mCurrentKey == 0
                                      : channel.mCurrentKey >= 0 &&
                                            static_cast<std::uint64_t>(channel.mCurrentKey) < keys;
    if (!keyInRange)
        return in.Fail("KEY INDEX OUT OF RANGE");
    channel.mKeys.resize(static_cast<std::size_t>(keys));
    for (BoneKey& key : channel.mKeys)
    {
        // f[0] is the time, f[1] to f[3] the position, f[4] to f[7] the rotation with w last, and
        // f[8] to f[10] the scale. The four bytes skipped complete the 48.
        float f[11];
        if (!in.GetRaw(f, sizeof(f)) || !in.Skip(4))
            return false;
        key = BoneKey(f[0], {f[1], f[2], f[3]}, Quaternion(f[4], f[5], f[6], f[7]),
                      {f[8], f[9], f[10]});
    }
    return true;
}

// Whether following children from any node comes back to a node on the way.
bool HasCycle(const std::unordered_map<std::string, HierarchyNode>& hierarchy)
{
    // An open node is on the current path; a done node has had everything below it searched.
    // Meeting an open node closes a cycle: A to B to A finds A still open. Meeting a done node
    // does not: when B and C share the child D, D is done by the time C reaches it.
    enum class Mark
    {
        kOpen,
        kDone
    };
    // Keyed by address, which is stable because the map is not changed during the search.
    std::unordered_map<const HierarchyNode*, Mark> marks;
    struct Step
    {
        // The node and the index of the child to look at next, which lets the search resume after
        // returning from a child.
        const HierarchyNode* mNode;
        std::size_t mNext;
    };
    // An explicit stack replaces recursion, so the depth of a hierarchy read from a file cannot
    // overflow the call stack.
    std::vector<Step> path;
    for (const auto& [name, start] : hierarchy)
    {
        // Already reached from an earlier start, so each node is searched once in all.
        if (marks.count(&start))
            continue;
        marks[&start] = Mark::kOpen;
        path.push_back({&start, 0});
        while (!path.empty())
        {
            Step& step = path.back();
            if (step.mNext == step.mNode->mChildren.size())
            {
                marks[step.mNode] = Mark::kDone;
                path.pop_back();
                continue;
            }
            // mNext is advanced before anything is pushed, since push_back may move the steps and
            // invalidate the reference.
            const auto child = hierarchy.find(step.mNode->mChildren[step.mNext++]);
            // A child name without a node of its own leads nowhere and is not an error.
            if (child == hierarchy.end())
                continue;
            const auto mark = marks.find(&child->second);
            if (mark == marks.end())
            {
                marks[&child->second] = Mark::kOpen;
                path.push_back({&child->second, 0});
            }
            else if (mark->second == Mark::kOpen)
                return true;
        }
    }
    return false;
}

// Reads what WriteClip wrote. Names that occur twice among the channels or nodes keep the last
// entry.
bool ReadClip(ByteReader& in, AnimationSequence& clip)
{
    if (!in.GetString(clip.mName) || !in.Get(clip.mDuration) || !in.Get(clip.mTicksPerSecond) ||
        !in.GetString(clip.mRootNode))
        return false;
    std::uint64_t channels = 0;
    if (!in.GetCount(channels, kMinChannelBytes, "BAD CHANNEL COUNT"))
        return false;
    for (std::uint64_t c = 0; c < channels; ++c)
    {
        std::string name;
        BoneChannel channel;
        if (!in.GetString(name) || !ReadKeys(in, channel))
            return false;
        clip.mBoneChannels[name] = std::move(channel);
    }
    std::uint64_t nodes = 0;
    if (!in.GetCount(nodes, kMinNodeBytes, "BAD NODE COUNT"))
        return false;
    for (std::uint64_t n = 0; n < nodes; ++n)
    {
        std::string name;
        HierarchyNode node;
        std::uint64_t children = 0;
        if (!in.GetString(name) || !in.GetMatrix(node.mTransform) ||
            !in.GetCount(children, 8, "BAD CHILD COUNT"))
            return false;
        // Each child name takes at least its 8-byte length, so the count was checked against the
        // bytes left before this allocation.
        node.mChildren.resize(static_cast<std::size_t>(children));
        for (std::string& child : node.mChildren)
            if (!in.GetString(child))
                return false;
        clip.mHierarchy[name] = std::move(node);
    }
    // Checked after the last node, because a child may be named before its own record has been
    // read. Code that follows children from node to node would not end on a cycle.
    if (HasCycle(clip.mHierarchy))
        return in.Fail("CYCLIC HIERARCHY");
    return true;
}

// Everything read from a file is gathered here first, so a failure halfway leaves the caller's
// model untouched.
struct FileContent
{
    std::string mName;
    float3 mMinimum;
    float3 mMaximum;
    float4x4 mGlobalInverse;
    std::vector<SkeletalMesh> mMeshes;
    std::vector<AnimationSequence> mClips;
};

bool ReadBody(ByteReader& in, FileContent& content)
{
    std::uint64_t bodyLength = 0;
    if (!in.Get(bodyLength))
        return false;
    // The length must match exactly, so a file that was cut short or has grown is refused before
    // any record is read.
    if (bodyLength != in.Left())
        return in.Fail("BODY LENGTH DOES NOT MATCH THE FILE");
    // The minimum corner's x, y and z, then those of the maximum.
    float box[6];
    if (!in.GetString(content.mName) || !in.GetRaw(box, sizeof(box)) ||
        !in.GetMatrix(content.mGlobalInverse))
        return false;
    content.mMinimum = {box[0], box[1], box[2]};
    content.mMaximum = {box[3], box[4], box[5]};

    std::uint64_t meshes = 0;
    if (!in.GetCount(meshes, kMinMeshBytes, "BAD MESH COUNT"))
        return false;
    // Sized before reading, so each mesh is filled in place.
    content.mMeshes.resize(static_cast<std::size_t>(meshes));
    for (SkeletalMesh& mesh : content.mMeshes)
        if (!ReadMesh(in, mesh))
            return false;

    std::uint64_t clips = 0;
    if (!in.GetCount(clips, kMinClipBytes, "BAD ANIMATION COUNT"))
        return false;
    content.mClips.resize(static_cast<std::size_t>(clips));
    for (AnimationSequence& clip : content.mClips)
        if (!ReadClip(in, clip))
            return false;
    // The body length can be right while the counts inside describe less data; leftover bytes show
    // that mismatch.
    if (in.Left() != 0)
        return in.Fail("BYTES AFTER THE LAST ANIMATION");
    return true;
}

} // namespace

// Returns the complete file as bytes. The body is built separately, because its length stands in
// front of it and is known only when it is finished.
std::string SerializeSkeletalModel(const SkeletalModel& model)
{
    ByteWriter body;
    body.PutString(model.mName);
    const float box[6] = {model.mMinimum.x, model.mMinimum.y, model.mMinimum.z,
                          model.mMaximum.x, model.mMaximum.y, model.mMaximum.z};
    body.PutRaw(box, sizeof(box));
    body.PutMatrix(model.mGlobalInverseTransform);
    body.Put<std::uint64_t>(model.mRenderers.size());
    for (const SkeletalMeshRenderer& renderer : model.mRenderers)
        WriteMesh(body, renderer.mMesh);
    body.Put<std::uint64_t>(model.mSequences.size());
    for (const AnimationSequence& clip : model.mSequences)
        WriteClip(body, clip);

    ByteWriter file;
    // The length covers the body alone and not these eight bytes, which is what ReadBody compares
    // with the bytes left after reading it.
    file.Put<std::uint64_t>(body.mBytes.size());
    file.mBytes.append(body.mBytes);
    return file.mBytes;
}

// Parses file bytes already in memory and builds the model only when all of them are valid. The
// path serves the messages and is handed to Build.
bool ParseSkeletalModel(std::string_view bytes, const std::string& path, SkeletalModel& model)
{
    ByteReader in(bytes);
    FileContent content;
    if (!ReadBody(in, content))
    {
        TV_ENGINE_LOG()->error("AssetHelper::LoadSkeletalModel ({0}): {1}", in.Failure(), path);
        return false;
    }
    // Too many bones for the shader is no reason to refuse the file, so the model is still built.
    for (const SkeletalMesh& mesh : content.mMeshes)
        if (mesh.mBoneMatrices.size() > kShaderBones)
            TV_ENGINE_LOG()->warn("AssetHelper::LoadSkeletalModel: a mesh of {0} has {1} bones; "
                                  "the skinned program animates the first {2}",
                                  path, mesh.mBoneMatrices.size(), kShaderBones);
    model.Build(content.mName, path, content.mMeshes, content.mClips, content.mGlobalInverse);
    // Set after Build, so that the box stored in the file is the one the model ends up with.
    model.mMinimum = content.mMinimum;
    model.mMaximum = content.mMaximum;
    return true;
}

// Imports a source model, builds the model from it and writes that as a model file. A failed
// import leaves the model alone; after a failed write it is already built, though the function
// returns false.
bool GenerateSkeletalModelFile(const std::string& name, const std::string& sourcePath,
                               const std::string& outputPath, SkeletalModel& model)
{
    TV_ENGINE_LOG()->debug("Generating skeletal model file: {0}", sourcePath);
    std::vector<SkeletalMesh> meshes;
    std::vector<AnimationSequence> sequences;
    float4x4 globalInverse;
    if (!ImportSkeletalModel(sourcePath, meshes, globalInverse, sequences))
        return false;
    // The model gets the path of the file about to be written, not that of the source. It is built
    // first because the file is serialized from the model itself.
    model.Build(name, outputPath, meshes, sequences, globalInverse);
    if (!WriteFileWhole(outputPath, SerializeSkeletalModel(model)))
    {
        TV_ENGINE_LOG()->error("AssetHelper::GenerateSkeletalModelFile (UNABLE TO WRITE FILE): {0}",
                               outputPath);
        return false;
    }
    return true;
}

// Reads the whole file before parsing, so ParseSkeletalModel can check every count against the
// real size. False means the file could not be read or its content was refused, and the reason has
// been logged.
bool LoadSkeletalModel(const std::string& path, SkeletalModel& model)
{
    std::string bytes;
    if (!ReadFileWhole(path, bytes))
    {
        TV_ENGINE_LOG()->error("AssetHelper::LoadSkeletalModel (UNABLE TO LOAD FILE): {0}", path);
        return false;
    }
    TV_ENGINE_LOG()->info("Loading Model from: {0}", path);
    return ParseSkeletalModel(bytes, path, model);
}

} // namespace TolvekEngine::AssetHelper
