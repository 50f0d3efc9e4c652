/*
 * Turns image files, cube map faces and empty float storage into OpenGL textures that each own one
 * texture unit. A loader reads pixels, the size is checked against the context's limit, CreateName
 * supplies the texture name and its unit, and OwnUnitBinding binds it there while storage and
 * sampling state are set. Units come from the process-wide TextureUnits table, so a texture and
 * its unit are taken and given back together. Nearly all of it calls OpenGL and needs a current
 * context.
 */
#include "engine/graphics/Texture.h"

#include "engine/core/Logger.h"
#include "engine/graphics/TextureUnits.h"
#include "engine/graphics/assets/TextureFile.h"

#include <glad/gl.h>

namespace TolvekEngine
{
namespace
{

// The pixel format of a file's channel count, used as internal format too.
GLenum PixelFormat(int channels)
{
    // Only 1, 2 and 3 are told apart; every other count is uploaded as four bytes per pixel.
    switch (channels)
    {
    case 1:
        return GL_RED;
    case 2:
        return GL_RG;
    case 3:
        return GL_RGB;
    default:
        return GL_RGBA;
    }
}

bool FitsMaximumSize(int width, int height, GLenum sizeQuery)
{
    // A query that fails writes nothing, so the 0 stays and every image with pixels is refused.
    // Each side is compared alone: with a limit of 16384, 16384 x 1 passes and 16385 x 1 does not.
    GLint maximum = 0;
    glGetIntegerv(sizeQuery, &maximum);
    return width <= maximum && height <= maximum;
}

// Grey with alpha reads as (grey, grey, grey, alpha) rather than (grey, alpha, 0, 1).
void SwizzleGreyAlpha(GLenum target)
{
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

// Binds a new texture on its own unit, keeping the unit the caller had active.
class OwnUnitBinding
{
public:
    OwnUnitBinding(const Texture& texture)
    {
        // The active unit has to be read before the next line changes it. The destructor restores
        // that unit only; the texture stays bound on its own.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &mPreviousUnit);
        glActiveTexture(GL_TEXTURE0 + texture.mUnit);
        glBindTexture(texture.mTarget, texture.mId);
    }
    ~OwnUnitBinding() { glActiveTexture(static_cast<GLenum>(mPreviousUnit)); }
    OwnUnitBinding(const OwnUnitBinding&) = delete;
    OwnUnitBinding& operator=(const OwnUnitBinding&) = delete;

private:
    GLint mPreviousUnit = GL_TEXTURE0;
};

// Gives the record a new texture name of the target. A record that held a texture of the
// same target keeps its unit, so a reload never moves a texture; otherwise a unit of the
// kind is taken. False (logged, record empty) when the kind's units are all taken.
bool CreateName(Texture& texture, GLenum target, TextureUnits::Kind kind)
{
    if (texture.mId != 0 && texture.mTarget == target)
    {
        // The name is replaced rather than reused, so no state survives a reload: a two-channel
        // image followed by an RGB one starts with the default swizzle again. Deleting also drops
        // the old binding, so the caller has to bind the new name.
        glDeleteTextures(1, &texture.mId);
        glGenTextures(1, &texture.mId);
        return true;
    }
    // Releasing first puts the record's old unit back before another is sought, and leaves the
    // record empty if none is found.
    texture.Release();
    const int unit = TextureUnits::Global().Acquire(kind);
    if (unit < 0)
    {
        TV_ENGINE_LOG()->error("ERROR::TEXTURE::NO_FREE_TEXTURE_UNIT: {0} textures are live",
                               TextureUnits::Global().InUse());
        return false;
    }
    // Target and unit are both set before the caller builds an OwnUnitBinding, which reads them.
    texture.mTarget = target;
    texture.mUnit = unit;
    glGenTextures(1, &texture.mId);
    return true;
}

} // namespace

void Texture::Release()
{
    // This makes a second Release harmless: without it, an empty record would pass unit 0, which
    // it does not own, to the table.
    if (mId == 0)
        return;
    glDeleteTextures(1, &mId);
    TextureUnits::Global().Release(mUnit);
    mId = 0;
    mUnit = 0;
}

void Texture::LoadFromFile(const std::string& path)
{
    // The size is read into locals, so a load that fails leaves mWidth and mHeight as they were.
    int width = mWidth;
    int height = mHeight;
    int channels = 0;
    std::vector<unsigned char> pixels;
    if (!AssetHelper::LoadTexture(path, width, height, channels, pixels))
        TV_ENGINE_LOG()->error("ERROR::TEXTURE::TEXTURE_LOADING_FAILED: {0}", path);
    // This runs after a failed read too: given no pixels, Upload2D releases the old texture, so a
    // failed reload does not go on showing the previous image.
    Upload2D(path, width, height, channels, pixels);
}

void Texture::LoadFromImage(const std::string& path)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;
    std::string reason;
    if (!AssetHelper::DecodeImage(path, width, height, channels, pixels, reason))
        TV_ENGINE_LOG()->error("ERROR::TEXTURE::IMAGE_DECODING_FAILED: {0} ({1})", path, reason);
    Upload2D(path, width, height, channels, pixels);
}

void Texture::Upload2D(const std::string& path, int width, int height, int channels,
                       const std::vector<unsigned char>& pixels)
{
    // Both refusals come before CreateName and release the old texture, so a refused image never
    // takes a unit.
    if (pixels.empty())
    {
        TV_ENGINE_LOG()->error("ERROR::TEXTURE::EMPTY_DATA: {0}", path);
        Release();
        return;
    }
    if (!FitsMaximumSize(width, height, GL_MAX_TEXTURE_SIZE))
    {
        TV_ENGINE_LOG()->error("ERROR::TEXTURE::TOO_LARGE: {0} ({1} x {2})", path, width, height);
        Release();
        return;
    }
    if (!CreateName(*this, GL_TEXTURE_2D, TextureUnits::Kind::Texture2D))
        return;
    mWidth = width;
    mHeight = height;

    OwnUnitBinding binding(*this);
    const GLenum format = PixelFormat(channels);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), mWidth, mHeight, 0, format,
                 GL_UNSIGNED_BYTE, pixels.data());
    // The mipmaps are derived from level 0, so this has to follow the upload. The minifying filter
    // set below reads them, and without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    if (channels == 2)
        SwizzleGreyAlpha(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture::LoadCubemap(const std::vector<std::string>& facePaths)
{
    // Checked before CreateName, so a wrong list keeps the old cube map, unlike a refused 2D
    // image.
    if (facePaths.size() != 6)
    {
        TV_ENGINE_LOG()->error("ERROR::TEXTURE::CUBEMAP_NEEDS_SIX_FACES: {0} given",
                               facePaths.size());
        return;
    }
    if (!CreateName(*this, GL_TEXTURE_CUBE_MAP, TextureUnits::Kind::Cubemap))
        return;
    TV_ENGINE_LOG()->info("Loading Cubemap Textures");

    OwnUnitBinding binding(*this);
    for (std::size_t i = 0; i < facePaths.size(); ++i)
    {
        const std::string& path = facePaths[i];
        TV_ENGINE_LOG()->info("Loading Cubemap Texture: {0}", path);
        int channels = 0;
        std::vector<unsigned char> pixels;
        if (!AssetHelper::LoadTexture(path, mWidth, mHeight, channels, pixels))
            TV_ENGINE_LOG()->error("ERROR::TEXTURE::TEXTURE_LOADING_FAILED: {0}", path);
        if (!pixels.empty() && !FitsMaximumSize(mWidth, mHeight, GL_MAX_CUBE_MAP_TEXTURE_SIZE))
        {
            TV_ENGINE_LOG()->error("ERROR::TEXTURE::TOO_LARGE: {0} ({1} x {2})", path, mWidth,
                                   mHeight);
            // Clearing the pixels sends an oversized face down the same path as an unreadable one,
            // so it is logged twice.
            pixels.clear();
        }
        if (pixels.empty())
        {
            TV_ENGINE_LOG()->error("Cubemap texture failed to load at path: {0}", path);
            // The remaining faces are still uploaded, and the record keeps its name and unit
            // although this face has no image.
            continue;
        }
        const GLenum format = PixelFormat(channels);
        // The six face targets are consecutive constants starting at +X, so the list index selects
        // the face: i = 3 is the fourth, -Y.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0,
                     static_cast<GLint>(format), mWidth, mHeight, 0, format, GL_UNSIGNED_BYTE,
                     pixels.data());
        if (channels == 2)
            SwizzleGreyAlpha(GL_TEXTURE_CUBE_MAP);
    }
    // The default minifying filter expects mipmaps; as none are made here, the cube map would be
    // incomplete without this line.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

void Texture::Bind() const
{
    // An empty record must not bind name 0 over the default texture of unit 0.
    if (mId == 0)
        return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(mUnit));
    glBindTexture(mTarget, mId);
}

void Texture::CreateFloat2D(unsigned internalFormat, unsigned format, int width, int height)
{
    if (!CreateName(*this, GL_TEXTURE_2D, TextureUnits::Kind::Texture2D))
        return;
    OwnUnitBinding binding(*this);
    // The null pointer allocates storage without filling it, so the texels are undefined until
    // something writes them.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture::CreateFloatCubemap(unsigned internalFormat, unsigned format, int width, int height)
{
    if (!CreateName(*this, GL_TEXTURE_CUBE_MAP, TextureUnits::Kind::Cubemap))
        return;
    OwnUnitBinding binding(*this);
    for (GLenum face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, static_cast<GLint>(internalFormat),
                     width, height, 0, format, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    // Builds the smaller levels from level 0, so all six faces must exist by now. OpenGL accepts
    // the call only when they are square and alike, so width has to equal height.
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
}

} // namespace TolvekEngine
