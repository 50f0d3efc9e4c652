/*
 * Fills the reflection record of each engine component with a name and an ordered list of fields,
 * then defines the accessors that hand those records out. Nothing here runs on its own: the first
 * DetailOf<T>::Get() call takes a type id, passes the new record to the RegisterMembers
 * specialisation for T, and keeps the result in a static. Each list entry carries a field's name,
 * byte offset and type record, so code holding a component's address can reach the field without
 * knowing the struct. A new component needs a row in the component table of ReflectedTypes.h as
 * well as a specialisation here.
 */
#include "engine/core/components/Components.h"
#include "engine/meta/ReflectedTypes.h"

#include <cstddef>

// The member lists of every reflected component (each script's is in its header). A member's
// name is its JSON key and its inspector label; the order of a list is the order of the keys in
// scene and prefab files, which is not always the order in which the struct declares the fields.

namespace TolvekMeta
{

template <> void RegisterMembers<Tags>(TypeDetail& record)
{
    record.mName = "Tags";
    // The entries in the braces are evaluated left to right, and each one asks for the type record
    // of its field. A primitive kind met here for the first time therefore takes its type id in
    // list order, after the id the Tags record already holds. The first entry becomes the name
    // "mTag", the offset of mTag within Tags, its type record and the name length 4.
    record.mMembers = {
        TOLVEK_MEMBER(Tags, mTag),
        TOLVEK_MEMBER(Tags, mName),
    };
}

template <> void RegisterMembers<AIStateComponent>(TypeDetail& record)
{
    record.mName = "AIStateComponent";
    // The macro turns each field name into text, so renaming mAIState in the struct forces the
    // same change here and also changes the key. A value saved under the old key then matches no
    // member.
    record.mMembers = {
        TOLVEK_MEMBER(AIStateComponent, mAIState),
        TOLVEK_MEMBER(AIStateComponent, mAIPrevState),
        TOLVEK_MEMBER(AIStateComponent, mDeployedSwitchID),
    };
}

template <> void RegisterMembers<Flock>(TypeDetail& record)
{
    // Only the name is set, so no field of Flock is listed in its record. The specialisation is
    // still needed, because the Get() defined below calls it and would not link without it.
    record.mName = "Flock";
}

template <> void RegisterMembers<Transform>(TypeDetail& record)
{
    record.mName = "Transform";
    // offsetof and the member pointer both name the field from outside the class, so each listed
    // field must be accessible to this function. Making one private without a friend declaration
    // stops the build.
    record.mMembers = {
        TOLVEK_MEMBER(Transform, mPosition),
        TOLVEK_MEMBER(Transform, mRotation),
        TOLVEK_MEMBER(Transform, mScale),
    };
}

template <> void RegisterMembers<RigidBody>(TypeDetail& record)
{
    record.mName = "RigidBody";
    // Two entries share a row and the order runs across, then down: mOffset, mMass, mDamping,
    // mRestitution. Moving an entry to tidy the columns also moves its key in newly saved files.
    record.mMembers = {
        TOLVEK_MEMBER(RigidBody, mOffset),    TOLVEK_MEMBER(RigidBody, mMass),
        TOLVEK_MEMBER(RigidBody, mDamping),   TOLVEK_MEMBER(RigidBody, mRestitution),
        TOLVEK_MEMBER(RigidBody, mShapeType), TOLVEK_MEMBER(RigidBody, mRadius),
        TOLVEK_MEMBER(RigidBody, mHeight),    TOLVEK_MEMBER(RigidBody, mHalfExtent),
        TOLVEK_MEMBER(RigidBody, mGravity),   TOLVEK_MEMBER(RigidBody, mIsKinematic),
        TOLVEK_MEMBER(RigidBody, mInvisWall),
    };
}

template <> void RegisterMembers<SkeletalAnimationComponent>(TypeDetail& record)
{
    record.mName = "SkeletalAnimationComponent";
    // Prefab saving reads these two fields directly: mAnimator as the id to look up among the
    // skeletal animators, mMaterial as the name to look up among the materials.
    record.mMembers = {
        TOLVEK_MEMBER(SkeletalAnimationComponent, mAnimator),
        TOLVEK_MEMBER(SkeletalAnimationComponent, mMaterial),
    };
}

template <> void RegisterMembers<Audio>(TypeDetail& record)
{
    record.mName = "Audio";
    // Each field's type is deduced from its member pointer, so changing the type of mPitch in the
    // struct changes its type record without an edit here. The new type must be one that
    // GetTypeDetail can supply a record for.
    record.mMembers = {
        TOLVEK_MEMBER(Audio, mAudioUsed),   TOLVEK_MEMBER(Audio, mSoundType),
        TOLVEK_MEMBER(Audio, mPersonalVol), TOLVEK_MEMBER(Audio, mLoop),
        TOLVEK_MEMBER(Audio, mSounds),      TOLVEK_MEMBER(Audio, mPitch),
        TOLVEK_MEMBER(Audio, mMin),         TOLVEK_MEMBER(Audio, mMax),
        TOLVEK_MEMBER(Audio, mFrequency),   TOLVEK_MEMBER(Audio, mReverb),
    };
}

template <> void RegisterMembers<GhostObject>(TypeDetail& record)
{
    record.mName = "GhostObject";
    // The macro keeps the spelling of the fields, so the keys are "OffSet" and "HalfExtent" where
    // RigidBody has "mOffset" and "mHalfExtent".
    record.mMembers = {
        TOLVEK_MEMBER(GhostObject, OffSet),     TOLVEK_MEMBER(GhostObject, ShapeType),
        TOLVEK_MEMBER(GhostObject, Radius),     TOLVEK_MEMBER(GhostObject, Height),
        TOLVEK_MEMBER(GhostObject, HalfExtent),
    };
}

template <> void RegisterMembers<PickingComponent>(TypeDetail& record)
{
    record.mName = "PickingComponent";
}

template <> void RegisterMembers<SelectedEntityComponent>(TypeDetail& record)
{
    record.mName = "SelectedEntityComponent";
}

template <> void RegisterMembers<EntityNameComponent>(TypeDetail& record)
{
    record.mName = "EntityNameComponent";
    // The loader of prefab children searches for "mName" inside "EntityNameComponent" as literal
    // strings and builds the child's template name from it: "Rock" gives "Rock.prefab". A rename
    // here has to be made there too, or saved children would get no template.
    record.mMembers = {
        TOLVEK_MEMBER(EntityNameComponent, mName),
    };
}

template <> void RegisterMembers<ButtonComponent>(TypeDetail& record)
{
    record.mName = "ButtonComponent";
    record.mMembers = {
        TOLVEK_MEMBER(ButtonComponent, mActive),
    };
}

template <> void RegisterMembers<NavMeshBoxVolume>(TypeDetail& record)
{
    record.mName = "NavMeshBoxVolume";
    record.mMembers = {
        TOLVEK_MEMBER(NavMeshBoxVolume, mNumberOfWalkableAreas),
    };
}

template <> void RegisterMembers<RenderComponent>(TypeDetail& record)
{
    record.mName = "RenderComponent";
    // Prefab saving looks up mName among the models and mMaterialName among the materials. The
    // component holds just the names; the asset paths go to separate sections of the file.
    record.mMembers = {
        TOLVEK_MEMBER(RenderComponent, mName),
        TOLVEK_MEMBER(RenderComponent, mRenderTypeEnum),
        TOLVEK_MEMBER(RenderComponent, mMaterialName),
        TOLVEK_MEMBER(RenderComponent, mIsAdditive),
        TOLVEK_MEMBER(RenderComponent, mIsAffectedByLight),
        TOLVEK_MEMBER(RenderComponent, mForceNotActive),
        TOLVEK_MEMBER(RenderComponent, mAlpha),
    };
}

template <> void RegisterMembers<Render2DComponent>(TypeDetail& record)
{
    record.mName = "Render2DComponent";
    record.mMembers = {
        TOLVEK_MEMBER(Render2DComponent, mMaterialName),
        TOLVEK_MEMBER(Render2DComponent, mAlpha),
        TOLVEK_MEMBER(Render2DComponent, mIsActive),
        TOLVEK_MEMBER(Render2DComponent, mCenterEnum),
        TOLVEK_MEMBER(Render2DComponent, mUsePosPercentage),
        TOLVEK_MEMBER(Render2DComponent, mPosOverride),
        TOLVEK_MEMBER(Render2DComponent, mMaxImgAndMaintainAspectRatio),
        TOLVEK_MEMBER(Render2DComponent, mUseScalePercentage),
        TOLVEK_MEMBER(Render2DComponent, mScaleOverride),
    };
}

template <> void RegisterMembers<AnimationComponent>(TypeDetail& record)
{
    record.mName = "AnimationComponent";
    record.mMembers = {
        TOLVEK_MEMBER(AnimationComponent, mAnimator),
        TOLVEK_MEMBER(AnimationComponent, mMaterial),
    };
}

template <> void RegisterMembers<EmitterComponent>(TypeDetail& record)
{
    record.mName = "EmitterComponent";
    // The list is kept by hand. A field added to the struct compiles without an entry here but
    // stays out of the record, while a field removed from the struct breaks the build at its
    // entry.
    record.mMembers = {
        TOLVEK_MEMBER(EmitterComponent, offset),
        TOLVEK_MEMBER(EmitterComponent, lifeTime),
        TOLVEK_MEMBER(EmitterComponent, lifeRemaining),
        TOLVEK_MEMBER(EmitterComponent, particleDist),
        TOLVEK_MEMBER(EmitterComponent, particleLifeTimeLow),
        TOLVEK_MEMBER(EmitterComponent, particleLifeTimeHigh),
        TOLVEK_MEMBER(EmitterComponent, particleScaleStart),
        TOLVEK_MEMBER(EmitterComponent, particleScaleEnd),
        TOLVEK_MEMBER(EmitterComponent, spawnInterval),
        TOLVEK_MEMBER(EmitterComponent, spawnOffsetY),
        TOLVEK_MEMBER(EmitterComponent, particleName),
        TOLVEK_MEMBER(EmitterComponent, particleMaterialName),
        TOLVEK_MEMBER(EmitterComponent, startSpawnRadius),
        TOLVEK_MEMBER(EmitterComponent, endSpawnRadius),
        TOLVEK_MEMBER(EmitterComponent, numOfParticlesPerInterval),
        TOLVEK_MEMBER(EmitterComponent, forceStr),
        TOLVEK_MEMBER(EmitterComponent, gravity),
        TOLVEK_MEMBER(EmitterComponent, isActive),
        TOLVEK_MEMBER(EmitterComponent, isStatic),
        TOLVEK_MEMBER(EmitterComponent, isSphere),
        TOLVEK_MEMBER(EmitterComponent, destroyWhenLifeTimeIsUp),
        TOLVEK_MEMBER(EmitterComponent, infiniteLifeTime),
        TOLVEK_MEMBER(EmitterComponent, typeEnum),
        TOLVEK_MEMBER(EmitterComponent, spawnWidth),
        TOLVEK_MEMBER(EmitterComponent, spawnLength),
    };
}

template <> void RegisterMembers<ParticleComponent>(TypeDetail& record)
{
    record.mName = "ParticleComponent";
    record.mMembers = {
        TOLVEK_MEMBER(ParticleComponent, scaleBegin), TOLVEK_MEMBER(ParticleComponent, scaleEnd),
        TOLVEK_MEMBER(ParticleComponent, colorBegin), TOLVEK_MEMBER(ParticleComponent, colorEnd),
        TOLVEK_MEMBER(ParticleComponent, isActive),   TOLVEK_MEMBER(ParticleComponent, isAdditive),
    };
}

template <> void RegisterMembers<LightComponent>(TypeDetail& record)
{
    record.mName = "LightComponent";
    record.mMembers = {
        TOLVEK_MEMBER(LightComponent, color),          TOLVEK_MEMBER(LightComponent, maxDist),
        TOLVEK_MEMBER(LightComponent, lightTypeEnum),  TOLVEK_MEMBER(LightComponent, isActive),
        TOLVEK_MEMBER(LightComponent, ambient),        TOLVEK_MEMBER(LightComponent, diffuse),
        TOLVEK_MEMBER(LightComponent, specular),       TOLVEK_MEMBER(LightComponent, intensity),
        TOLVEK_MEMBER(LightComponent, direction),      TOLVEK_MEMBER(LightComponent, cutOffDegree),
        TOLVEK_MEMBER(LightComponent, generateShadow),
    };
}

template <> void RegisterMembers<CameraComponent>(TypeDetail& record)
{
    record.mName = "CameraComponent";
    // MakeMember stores a name, an offset, a type and a length, but no range. mMinPitch and
    // mMaxPitch are therefore ordinary members beside mPitch, and nothing in the record ties the
    // three together.
    record.mMembers = {
        TOLVEK_MEMBER(CameraComponent, mWorldUp),
        TOLVEK_MEMBER(CameraComponent, mFollowDist),
        TOLVEK_MEMBER(CameraComponent, mIsActive),
        TOLVEK_MEMBER(CameraComponent, mSensitivity),
        TOLVEK_MEMBER(CameraComponent, mFov),
        TOLVEK_MEMBER(CameraComponent, mNear),
        TOLVEK_MEMBER(CameraComponent, mFar),
        TOLVEK_MEMBER(CameraComponent, mFogDensity),
        TOLVEK_MEMBER(CameraComponent, mFogColor),
        TOLVEK_MEMBER(CameraComponent, mFogIsActive),
        TOLVEK_MEMBER(CameraComponent, mFogIsCalcPerVertex),
        TOLVEK_MEMBER(CameraComponent, mUseMainScreen),
        TOLVEK_MEMBER(CameraComponent, mMinX),
        TOLVEK_MEMBER(CameraComponent, mMinY),
        TOLVEK_MEMBER(CameraComponent, mMaxX),
        TOLVEK_MEMBER(CameraComponent, mMaxY),
        TOLVEK_MEMBER(CameraComponent, mPitch),
        TOLVEK_MEMBER(CameraComponent, mMinPitch),
        TOLVEK_MEMBER(CameraComponent, mMaxPitch),
        TOLVEK_MEMBER(CameraComponent, mAngleAroundPlayer),
        TOLVEK_MEMBER(CameraComponent, mMinAngle),
        TOLVEK_MEMBER(CameraComponent, mMaxAngle),
        TOLVEK_MEMBER(CameraComponent, mFront),
    };
}

template <> void RegisterMembers<InstanceMeshComponent>(TypeDetail& record)
{
    record.mName = "InstanceMeshComponent";
    record.mMembers = {
        TOLVEK_MEMBER(InstanceMeshComponent, mName),
        TOLVEK_MEMBER(InstanceMeshComponent, mRenderTypeEnum),
    };
}

template <> void RegisterMembers<TextComponent>(TypeDetail& record)
{
    record.mName = "TextComponent";
    // Some names, such as mCenterEnum and mPosOverride, also occur in Render2DComponent. An entry
    // copied from that list with its type argument left unchanged would still compile, but would
    // carry the offset of the field in the other struct.
    record.mMembers = {
        TOLVEK_MEMBER(TextComponent, isActive),
        TOLVEK_MEMBER(TextComponent, text),
        TOLVEK_MEMBER(TextComponent, color),
        TOLVEK_MEMBER(TextComponent, alpha),
        TOLVEK_MEMBER(TextComponent, mSpacing),
        TOLVEK_MEMBER(TextComponent, mStart),
        TOLVEK_MEMBER(TextComponent, mEnd),
        TOLVEK_MEMBER(TextComponent, mCenterEnum),
        TOLVEK_MEMBER(TextComponent, mUsePosPercentage),
        TOLVEK_MEMBER(TextComponent, mPosOverride),
        TOLVEK_MEMBER(TextComponent, mUseScalePercentage),
        TOLVEK_MEMBER(TextComponent, mScaleOverride),
    };
}

// The component table passes three arguments while the record macro takes the name alone, so this
// adapter drops the other two.
#define TOLVEK_DEFINE_COMPONENT_RECORD(kind, keyword, name) TOLVEK_DEFINE_RECORD(name)
// Expands to one DetailOf<T>::Get() definition per table row. Type ids follow the order in which
// these functions are first called, not the order of the rows. The expansion must stay in a single
// source file, since a second one would define the same symbols twice.
TOLVEK_COMPONENT_RECORDS(TOLVEK_DEFINE_COMPONENT_RECORD)
#undef TOLVEK_DEFINE_COMPONENT_RECORD

} // namespace TolvekMeta
