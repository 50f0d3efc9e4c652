#include "engine/graphics/assets/ModelFile.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace TolvekEngine::AssetHelper
{
namespace
{

// Joins identical vertices, triangulates and flips the uvs (0x0080000A).
constexpr unsigned kImportFlags =
    aiProcess_JoinIdenticalVertices | aiProcess_Triangulate | aiProcess_FlipUVs;
static_assert(kImportFlags == 0x0080000A);

// -90 degrees as the 32-bit product -90 * (3.14159 / 180).
constexpr float kUpAxisAngle = -1.5707952f;

void ProcessMesh(const aiMesh& source, bool turnUpAxis, std::vector<Mesh>& meshes,
                 const std::string& path)
{
    std::size_t triangles = 0;
    for (unsigned f = 0; f < source.mNumFaces; ++f)
        if (source.mFaces[f].mNumIndices == 3)
            ++triangles;
    if (triangles == 0)
    {
        TV_ENGINE_LOG()->warn(
            "AssetHelper::ImportModel: mesh \"{0}\" of {1} has no triangles; skipped",
            source.mName.C_Str(), path);
        return;
    }
    Mesh& mesh = meshes.emplace_back();
    mesh.mVertices.reserve(source.mNumVertices);
    mesh.mIndices.reserve(triangles * 3);
    const float c = std::cos(kUpAxisAngle);
    const float s = std::sin(kUpAxisAngle);
    for (unsigned i = 0; i < source.mNumVertices; ++i)
    {
        MeshVertex vertex;
        const aiVector3D& p = source.mVertices[i];
        vertex.mPosition =
            turnUpAxis ? float3{p.x, p.y * c - p.z * s, p.y * s + p.z * c} : float3{p.x, p.y, p.z};
        if (source.HasVertexColors(0))
            vertex.mColor = {source.mColors[0][i].r, source.mColors[0][i].g,
                             source.mColors[0][i].b};
        else
            vertex.mColor = {1.0f, 0.0f, 0.0f};
        if (source.HasTextureCoords(0))
            vertex.mTexCoords = {source.mTextureCoords[0][i].x, source.mTextureCoords[0][i].y};
        if (source.HasNormals())
            vertex.mNormal = {source.mNormals[i].x, source.mNormals[i].y, source.mNormals[i].z};
        mesh.mVertices.push_back(vertex);
    }
    for (unsigned f = 0; f < source.mNumFaces; ++f)
    {
        const aiFace& face = source.mFaces[f];
        if (face.mNumIndices != 3)
            continue;
        mesh.mIndices.insert(mesh.mIndices.end(), face.mIndices, face.mIndices + 3);
    }
}

// Reads little-endian values straight from a file of known size into their destinations,
// refusing any read past its end (the size, not the stream, bounds every count).
class Reader
{
public:
    Reader(std::ifstream& in, std::uint64_t size) : mIn(in), mLeft(size) {}

    std::uint64_t Left() const { return mLeft; }

    bool U64(std::uint64_t& out)
    {
        unsigned char bytes[8];
        if (!Bytes(bytes, 8))
            return false;
        out = 0;
        for (int i = 0; i < 8; ++i)
            out |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        return true;
    }
    // count bytes copied into out; false when fewer are left or the read fails.
    bool Bytes(void* out, std::uint64_t count)
    {
        if (count > mLeft)
            return false;
        if (count > 0 && !mIn.read(static_cast<char*>(out), static_cast<std::streamsize>(count)))
            return false;
        mLeft -= count;
        return true;
    }

private:
    std::ifstream& mIn;
    std::uint64_t mLeft;
};

bool Finite(const float3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The two checks below run over every number of a model. Each is one pass over a plain array
// without early exit or branches, a shape the compiler turns into vector instructions, so
// that a large model is checked at memory speed. Kept out of line: inlined into the reader,
// the loops lose that shape.

// Whether every float is finite. A float is infinite or NaN exactly when its exponent bits
// are all set; adding one to such an exponent carries into the top bit.
[[gnu::noinline]] bool AllFinite(const float* numbers, std::size_t count)
{
    std::uint32_t carries = 0;
    for (std::size_t i = 0; i < count; ++i)
        carries |= (std::bit_cast<std::uint32_t>(numbers[i]) & 0x7f800000u) + 0x00800000u;
    return (carries & 0x80000000u) == 0;
}

// Whether every index lies below the limit.
[[gnu::noinline]] bool AllBelow(const std::uint32_t* indices, std::size_t count,
                                std::uint32_t limit)
{
    std::uint32_t outside = 0;
    for (std::size_t i = 0; i < count; ++i)
        outside |= static_cast<std::uint32_t>(indices[i] >= limit);
    return outside == 0;
}

// One mesh record; false when any count disagrees with its byte count or the bytes left, an
// index lies outside the vertices, or a number is not finite.
bool ReadMesh(Reader& reader, Mesh& mesh)
{
    std::uint64_t vertexCount = 0;
    std::uint64_t vertexBytes = 0;
    std::uint64_t expected = 0;
    if (!reader.U64(vertexCount) || !reader.U64(vertexBytes) ||
        __builtin_mul_overflow(vertexCount, sizeof(MeshVertex), &expected) ||
        vertexBytes != expected || vertexBytes > reader.Left())
        return false;
    mesh.mVertices.resize(static_cast<std::size_t>(vertexCount));
    if (!reader.Bytes(mesh.mVertices.data(), vertexBytes))
        return false;
    static_assert(sizeof(MeshVertex) == 11 * sizeof(float), "a vertex is eleven floats");
    if (!mesh.mVertices.empty() &&
        !AllFinite(&mesh.mVertices.front().mPosition.x, mesh.mVertices.size() * 11))
        return false;

    std::uint64_t indexCount = 0;
    std::uint64_t indexBytes = 0;
    if (!reader.U64(indexCount) || !reader.U64(indexBytes) ||
        __builtin_mul_overflow(indexCount, sizeof(std::uint32_t), &expected) ||
        indexBytes != expected || indexBytes > reader.Left() || indexCount % 3 != 0)
        return false;
    mesh.mIndices.resize(static_cast<std::size_t>(indexCount));
    if (!reader.Bytes(mesh.mIndices.data(), indexBytes))
        return false;
    // Every 32-bit index is below a count beyond the 32-bit range.
    return vertexCount > UINT32_MAX || AllBelow(mesh.mIndices.data(), mesh.mIndices.size(),
                                                static_cast<std::uint32_t>(vertexCount));
}

template <typename T> void Append(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

void AppendU64(std::string& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

bool ImportModel(const std::string& path, std::vector<Mesh>& meshes)
{
    TV_ENGINE_LOG()->info("Loading Model from: {0}", path);
    const std::filesystem::path native = ToNativePath(path);
    std::error_code error;
    // A folder, a device or a pipe is no model; assimp would block on some of them.
    if (!std::filesystem::is_regular_file(native, error))
    {
        TV_ENGINE_LOG()->error("Could not load model at {0}", path);
        TV_ENGINE_LOG()->error("Not a regular file");
        return false;
    }
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(native.string(), kImportFlags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode)
    {
        TV_ENGINE_LOG()->error("Could not load model at {0}", path);
        TV_ENGINE_LOG()->error("{0}", importer.GetErrorString());
        return false;
    }
    int upAxis = 0;
    const bool turnUpAxis =
        scene->mMetaData && scene->mMetaData->Get("UpAxis", upAxis) && upAxis == 2;

    // Depth first, children in order, without recursion: node trees from files can be deep.
    std::vector<const aiNode*> pending{scene->mRootNode};
    while (!pending.empty())
    {
        const aiNode* node = pending.back();
        pending.pop_back();
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
        {
            const unsigned index = node->mMeshes[i];
            if (index < scene->mNumMeshes && scene->mMeshes[index])
                ProcessMesh(*scene->mMeshes[index], turnUpAxis, meshes, path);
        }
        for (unsigned i = node->mNumChildren; i > 0; --i)
            pending.push_back(node->mChildren[i - 1]);
    }
    return true;
}

bool GenerateModelFile(const std::string& name, const std::string& sourcePath,
                       const std::string& outputPath, bool normalize, Model& model)
{
    std::vector<Mesh> meshes;
    if (!ImportModel(sourcePath, meshes))
        return false;
    Model built;
    built.Build(name, "", meshes, normalize);
    model = built;
    model.mPath = outputPath;

    std::string body;
    AppendU64(body, name.size());
    body += name;
    for (const float3* corner : {&model.mMin, &model.mMax})
    {
        Append(body, corner->x);
        Append(body, corner->y);
        Append(body, corner->z);
    }
    AppendU64(body, model.mRenderers->size());
    for (const MeshRenderer& renderer : *model.mRenderers)
    {
        const Mesh& mesh = renderer.mMesh;
        AppendU64(body, mesh.mVertices.size());
        AppendU64(body, mesh.mVertices.size() * sizeof(MeshVertex));
        body.append(reinterpret_cast<const char*>(mesh.mVertices.data()),
                    mesh.mVertices.size() * sizeof(MeshVertex));
        AppendU64(body, mesh.mIndices.size());
        AppendU64(body, mesh.mIndices.size() * sizeof(std::uint32_t));
        body.append(reinterpret_cast<const char*>(mesh.mIndices.data()),
                    mesh.mIndices.size() * sizeof(std::uint32_t));
    }
    std::string file;
    AppendU64(file, body.size());
    file += body;
    return WriteFileWhole(outputPath, file);
}

bool LoadModel(const std::string& path, Model& model)
{
    // The file is read straight into the meshes: a model file is mostly vertex and index
    // bytes, and a copy of it all first would cost as much again as reading it.
    const std::filesystem::path native = ToNativePath(path);
    std::error_code error;
    std::uintmax_t size = 0;
    std::ifstream in;
    if (std::filesystem::is_regular_file(native, error))
        size = std::filesystem::file_size(native, error);
    if (!error)
        in.open(native, std::ios::binary);
    if (error || !in)
    {
        TV_ENGINE_LOG()->error("AssetHelper::LoadModel (UNABLE TO LOAD FILE): {0}", path);
        return false;
    }
    TV_ENGINE_LOG()->info("Loading Model from: {0}", path);
    const auto malformed = [&]
    {
        TV_ENGINE_LOG()->error("AssetHelper::LoadModel (MALFORMED FILE): {0}", path);
        return false;
    };

    Reader reader(in, size);
    std::uint64_t bodyLength = 0;
    std::uint64_t nameLength = 0;
    if (!reader.U64(bodyLength) || !reader.U64(nameLength) || nameLength > reader.Left())
        return malformed();
    Model loaded;
    loaded.mId.assign(static_cast<std::size_t>(nameLength), '\0');
    loaded.mPath = path;
    std::uint64_t meshCount = 0;
    if (!reader.Bytes(loaded.mId.data(), nameLength) ||
        !reader.Bytes(&loaded.mMin, sizeof(float3)) ||
        !reader.Bytes(&loaded.mMax, sizeof(float3)) || !Finite(loaded.mMin) ||
        !Finite(loaded.mMax) || !reader.U64(meshCount))
        return malformed();
    // Each mesh record takes at least its four counts.
    if (meshCount > reader.Left() / 32)
        return malformed();
    loaded.mRenderers->resize(static_cast<std::size_t>(meshCount));
    for (MeshRenderer& renderer : *loaded.mRenderers)
        if (!ReadMesh(reader, renderer.mMesh))
            return malformed();
    if (reader.Left() > 0)
        TV_ENGINE_LOG()->warn(
            "AssetHelper::LoadModel: {0} bytes after the last mesh ignored in {1}", reader.Left(),
            path);
    model = loaded;
    return true;
}

} // namespace TolvekEngine::AssetHelper

namespace TolvekEngine
{

Mesh CreateCubeMesh()
{
    std::vector<Mesh> meshes;
    AssetHelper::ImportModel("Assets/GameAssets/Models/BasicModels/cube.obj", meshes);
    return meshes.empty() ? Mesh{} : meshes.front();
}

} // namespace TolvekEngine
