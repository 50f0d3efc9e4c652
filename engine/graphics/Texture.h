#pragma once

#include <string>
#include <vector>

namespace TolvekEngine
{

// One OpenGL texture with a texture unit of its own, on which it is always bound (units come
// from TextureUnits). mId is 0 while the record holds no texture, and then it holds no unit
// either: users treat such a record as absent. A record is a plain value: destroying or
// copying it releases nothing; Release (or the next load or create) deletes the texture.
struct Texture
{
    unsigned mId = 0;
    int mWidth = 0;
    int mHeight = 0;
    unsigned mTarget = 0;
    int mUnit = 0;

    // A mipmapped 2D texture from a ".texture" file (1 channel red, 2 grey with alpha,
    // 3 RGB, 4 RGBA), repeating, trilinear. A file that gives no pixels leaves the record
    // without a texture, logged.
    void LoadFromFile(const std::string& path);
    // The same from an image file (PNG, JPEG, BMP, TGA, ...) decoded where it stands; an
    // image that cannot be decoded leaves the record without a texture, logged.
    void LoadFromImage(const std::string& path);
    // A cube map from exactly six ".texture" faces in the order +X, -X, +Y, -Y, +Z, -Z,
    // clamped, linear, no mipmaps. A face that fails is logged and left without an image;
    // a list that is not six paths is refused and changes nothing.
    void LoadCubemap(const std::vector<std::string>& facePaths);
    // Makes the texture's unit active and binds the texture on it; the unit stays active.
    // An empty record binds nothing.
    void Bind() const;
    // An empty 2D texture with float texel data, clamped, linear; sizes are not recorded.
    void CreateFloat2D(unsigned internalFormat, unsigned format, int width, int height);
    // An empty cube map with float texel data on all six faces, clamped, nearest, mipmapped.
    void CreateFloatCubemap(unsigned internalFormat, unsigned format, int width, int height);
    // Deletes the texture and gives its unit back; the record is then empty.
    void Release();

private:
    // The pixels (rows top first) as a mipmapped, repeating 2D texture; none, logged, when
    // empty or larger than the context allows.
    void Upload2D(const std::string& path, int width, int height, int channels,
                  const std::vector<unsigned char>& pixels);
};

} // namespace TolvekEngine
