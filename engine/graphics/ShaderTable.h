#pragma once

#include "engine/graphics/Shader.h"

#include <array>
#include <string>
#include <vector>

namespace TolvekEngine
{

// The slots of the shader table; materials and passes name their program by these numbers.
enum ShaderSlot : int
{
    kShaderBasic = 0,
    kShaderPbr = 1,
    kShaderText = 2,
    kShaderLine = 3,
    kShaderSkybox = 4,
    kShaderParticle = 5,
    kShaderPostProcessing = 6,
    kShaderIrradiance = 7,
    kShaderPrefilter = 8,
    kShaderBrdf = 9,
    kShaderBasic2D = 10,
    kShaderSkeletalAnimation = 11,
    kShaderPointShadow = 12,
    kShaderDirShadow = 13,
    kShaderSpotShadow = 14,
};

// The table has 17 slots; 15 and 16 stay empty records.
inline constexpr int kShaderSlotCount = 17;

// One loaded slot: its name and stage file names (geometry empty for none).
struct ShaderFiles
{
    int mSlot;
    const char* mName;
    const char* mVertex;
    const char* mFragment;
    const char* mGeometry;
};

// The loaded slots in load order.
extern const std::array<ShaderFiles, 15> kShaderLoadOrder;

// Fills the table: exactly 17 records, each loaded slot built from rootFolder +
// "\\Assets\\Shaders\\" + its file names, in load order. A slot whose files fail keeps its
// record (logged) and start-up goes on.
void LoadShaders(std::vector<Shader>& shaders, const std::string& rootFolder);

} // namespace TolvekEngine
