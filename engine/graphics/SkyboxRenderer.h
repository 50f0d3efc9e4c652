#pragma once

#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace TolvekEngine
{

// One skybox: its id, the six ".texture" faces (right, left, top, bottom, front, back), the
// ".skybox" file it came from and the cube map built from the faces. The render engine draws
// the cube map itself; this renderer's Draw does nothing.
//
// The skybox file is JSON: {"Structure": {"id", "right", "left", "top", "bottom", "front",
// "back"}}, every value a string.
class SkyboxRenderer : public Renderer
{
public:
    // The renderer's Init is Reload.
    void Init() override { Reload(); }
    void Draw() override {}
    // Deletes the cube map.
    void Destroy() override;

    // Builds the cube map from the six faces; without six faces logs and keeps the old one.
    void Reload();
    // Id and faces, when every face names a ".texture" file; else logged, nothing changed.
    bool SetFaces(const std::string& id, const std::vector<std::string>& faces);
    // Writes the file "Assets\\GameAssets\\Skybox\\" + id + ".skybox" below the working
    // directory, whole; the file path becomes that relative path. Refused (logged, false) unless
    // there are six faces and the id can be a file name.
    bool SaveFile();
    // Reads id and faces from a skybox file; true when it was read. Each failure is logged
    // once and loads nothing.
    bool LoadFile(const std::string& path);
    // Six empty faces, then the members of the "Structure" object by name.
    void ReadStructure(const rapidjson::Value& structure);

    // Whether the cube map holds an image on all six faces, of one square size.
    bool IsComplete() const { return mComplete; }

    Texture mCubemap;
    std::vector<std::string> mFaces;
    std::string mId;
    std::string mFilePath;

private:
    bool mComplete = false;
};

} // namespace TolvekEngine
