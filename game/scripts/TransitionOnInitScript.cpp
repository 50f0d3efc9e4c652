/*
 * Hands the transition and border settings to the render engine's post-processing state once, at
 * Init; either effect can be switched off alone.
 */
#include "game/scripts/TransitionOnInitScript.h"

#include "engine/graphics/RenderEngine.h"

void TransitionOnInitScript::Init(TolvekEngine::EntityRegistry*)
{
    auto& render = TolvekEngine::RenderEngine::GetInstance();
    auto& post = render.mPostProcessing;
    if (activateTransition)
    {
        // The remaining and the full time start equal, so the transition begins at its very start.
        post.mTime = transitionTime;
        post.mMaxTime = transitionTime;
        post.mTransitionIndex = transitionIndex;
        post.mTransition = true;
        post.mTransitionDone = false;
        post.mPending = true;
    }
    if (activateBorder)
    {
        post.mBorderType = borderIndex;
        post.mBorderTime = borderTime;
        post.mPending = true;
    }
    render.UpdateRender2DAnchors();
    render.UpdateTextAnchors();
}
