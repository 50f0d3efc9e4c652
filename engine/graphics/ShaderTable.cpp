/*
 * Fills the shader table from a constant list that pairs each slot number with a name and its
 * stage file names. List order settles only when a program is built; the slot number in the entry
 * settles where it lands, so "pbr" is built seventh but fills slot 1.
 */
#include "engine/graphics/ShaderTable.h"

namespace TolvekEngine
{

// The start-up log lists the slots in this order.
const std::array<ShaderFiles, 15> kShaderLoadOrder = {{
    {kShaderBasic, "basic", "basic.vs", "basic.fs", ""},
    {kShaderText, "text", "text.vs", "text.fs", ""},
    {kShaderLine, "line", "line.vs", "line.fs", ""},
    {kShaderSkybox, "skybox", "skybox.vs", "skybox.fs", ""},
    {kShaderParticle, "particle", "particle.vs", "particle.fs", ""},
    {kShaderPostProcessing, "postProcessing", "post_processing.vs", "post_processing.fs", ""},
    {kShaderPbr, "pbr", "pbr.vs", "pbr.fs", ""},
    {kShaderIrradiance, "irradiance_convolution", "irradiance_convolution.vs",
     "irradiance_convolution.fs", ""},
    {kShaderPrefilter, "prefilter", "prefilter.vs", "prefilter.fs", ""},
    {kShaderBrdf, "brdf", "brdf.vs", "brdf.fs", ""},
    {kShaderBasic2D, "basic_2d", "basic_2D.vs", "basic_2D.fs", ""},
    {kShaderPointShadow, "shadow_pointLight", "pointShadow.vs", "pointShadow.fs", "pointShadow.gs"},
    {kShaderDirShadow, "shadow_dirLight", "dirShadow.vs", "dirShadow.fs", ""},
    {kShaderSkeletalAnimation, "skeletal_animation", "skeletal_animation.vs",
     "skeletal_animation.fs", ""},
    {kShaderSpotShadow, "shadow_spotLight", "spotShadow.vs", "spotShadow.fs", ""},
}};

void LoadShaders(std::vector<Shader>& shaders, const std::string& rootFolder)
{
    // Sizing comes before the loop because the entries index straight into the table. The highest
    // slot listed is 14.
    shaders.resize(kShaderSlotCount);
    const std::string folder = rootFolder + "\\Assets\\Shaders\\";
    for (const ShaderFiles& files : kShaderLoadOrder)
    {
        // An empty name has to stay an empty path, since joining it to the folder would name the
        // folder itself. The test reads the first character, so an entry without a geometry stage
        // needs "" and not a null pointer.
        const std::string geometry = files.mGeometry[0] ? folder + files.mGeometry : "";
        shaders[files.mSlot].Load(files.mSlot, files.mName, folder + files.mVertex,
                                  folder + files.mFragment, geometry);
    }
}

} // namespace TolvekEngine
