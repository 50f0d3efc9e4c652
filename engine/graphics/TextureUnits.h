#pragma once

#include <vector>

namespace TolvekEngine
{

// Hands out texture units so that every live texture keeps one unit for all its uses and a
// unit never holds textures of two types: Mesa refuses a draw in which a 2D and a cube sampler
// share a unit. Units 0 and 1 hold the black 2D and cube defaults and are never handed out;
// 2D textures take units from 2 up, cube maps from the top quarter of the units, lowest free
// first. A unit returns when its texture is deleted.
class TextureUnits
{
public:
    enum class Kind
    {
        Texture2D,
        Cubemap
    };

    // The defaults' units.
    static constexpr int kDefault2DUnit = 0;
    static constexpr int kDefaultCubeUnit = 1;

    // A table over totalUnits units (GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS).
    explicit TextureUnits(int totalUnits);

    // The process-wide table, sized from the current context on first use.
    static TextureUnits& Global();

    // The lowest free unit of the kind's range, now taken; -1 when the range is full.
    int Acquire(Kind kind);
    // Gives a taken unit back; a unit that is not taken is ignored.
    void Release(int unit);

    // First unit and one past the last of a kind's range.
    int RangeBegin(Kind kind) const;
    int RangeEnd(Kind kind) const;
    // Number of units taken.
    int InUse() const;
    bool IsTaken(int unit) const;

private:
    int mCubeBegin;
    std::vector<bool> mTaken;
};

} // namespace TolvekEngine
