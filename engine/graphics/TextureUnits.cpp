/*
 * Keeps one taken flag per texture unit and serves 2D textures and cube maps from two ranges that
 * never overlap. Acquire scans the range of the requested kind and sets a flag, and Release clears
 * it. The scan is linear and nothing here locks.
 */
#include "engine/graphics/TextureUnits.h"

#include "engine/graphics/Shader.h"

#include <glad/gl.h>

#include <algorithm>

namespace TolvekEngine
{

static_assert(TextureUnits::kDefault2DUnit == kDefault2DTextureUnit &&
                  TextureUnits::kDefaultCubeUnit == kDefaultCubeTextureUnit,
              "the defaults the programs' samplers start on");

// At least four units are assumed, so that each kind has one. With 48 units the cube maps start at
// 48 - 12 = 36: 2D textures get 2 to 35, cube maps 36 to 47.
TextureUnits::TextureUnits(int totalUnits)
    : mCubeBegin(std::max(totalUnits, 4) - std::max(totalUnits, 4) / 4),
      mTaken(static_cast<std::size_t>(std::max(totalUnits, 4)), false)
{
}

TextureUnits& TextureUnits::Global()
{
    // Never destroyed: textures owned by other single instances give their units back from
    // static destructors that may run after this one would have.
    static TextureUnits& units = *[]
    {
        // The first call needs a current context; the size is not queried again later.
        GLint total = 0;
        glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &total);
        // OpenGL 3.3 guarantees 48.
        return new TextureUnits(total > 0 ? total : 48);
    }();
    return units;
}

int TextureUnits::RangeBegin(Kind kind) const
{
    return kind == Kind::Cubemap ? mCubeBegin : kDefaultCubeUnit + 1;
}

int TextureUnits::RangeEnd(Kind kind) const
{
    return kind == Kind::Cubemap ? static_cast<int>(mTaken.size()) : mCubeBegin;
}

int TextureUnits::Acquire(Kind kind)
{
    for (int unit = RangeBegin(kind); unit < RangeEnd(kind); ++unit)
    {
        if (!mTaken[unit])
        {
            mTaken[unit] = true;
            return unit;
        }
    }
    return -1;
}

void TextureUnits::Release(int unit)
{
    // Units 0 and 1, negative values and units past the table are ignored, so the defaults never
    // become marked.
    if (unit > kDefaultCubeUnit && unit < static_cast<int>(mTaken.size()))
        mTaken[unit] = false;
}

int TextureUnits::InUse() const
{
    return static_cast<int>(std::count(mTaken.begin(), mTaken.end(), true));
}

bool TextureUnits::IsTaken(int unit) const
{
    return unit >= 0 && unit < static_cast<int>(mTaken.size()) && mTaken[unit];
}

} // namespace TolvekEngine
