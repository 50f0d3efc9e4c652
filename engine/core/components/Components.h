#pragma once

// Every component record, in the order in which the application registers them.
// clang-format off
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/AnimationComponent.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/ParticleComponent.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/LightComponent.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/components/NavMeshBoxVolume.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Flock.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/PickingComponent.h"
// clang-format on
