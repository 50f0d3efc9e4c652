/*
 * Lets the user reload one shader at a time while the editor runs, and restores the camera
 * uniforms right after.
 */
#include "editor/tools/ShaderOutliner.h"

#include "engine/graphics/RenderEngine.h"

#include <imgui.h>
#include <string>

namespace TolvekEditor
{

void ShaderOutliner::Update()
{
    TolvekEngine::RenderEngine& engine = TolvekEngine::RenderEngine::GetInstance();
    for (TolvekEngine::Shader& shader : engine.mShaders)
    {
        // The shader's name after "##" is hidden but gives each equally labelled button its own
        // ImGui ID.
        if (ImGui::Button(("Recompile##" + shader.mName).c_str()))
        {
            shader.Reload();
            // A new program has none of the camera's values yet.
            for (TolvekEngine::Camera& camera : engine.mCameras)
                engine.SetCameraUniforms(camera);
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(shader.mName.c_str());
    }
}

} // namespace TolvekEditor
