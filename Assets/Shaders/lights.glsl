// The lights, shadow maps and fog of every lit fragment stage: the light uniforms the lit pass
// sets, the shadow lookups, the range falloff and the fog. Declares the world-space inputs
// (v_worldPos, v_normal, v_texCoord, v_fogVisibility) and "cameraPos" for the stage.

#define MAX_LIGHTS 10
// Shadow maps per light type: with the material and environment samplers a fragment stage
// stays within 32 samplers.
#define MAX_SHADOW_MAPS 4
// The point-light shadow pass stores distances from the light divided by its far plane.
#define POINT_SHADOW_FAR 1000.0

struct PointLight
{
    vec3 pos;
    vec3 color;
    float intensity;
    float ambient;
    float diffuse;
    float specular;
    float maxDist;
    int isActive;
    int shadowActive;
};

struct DirLight
{
    vec3 pos;
    vec3 dir;
    vec3 color;
    float intensity;
    float ambient;
    float diffuse;
    float specular;
    int isActive;
    int shadowActive;
};

struct SpotLight
{
    vec3 pos;
    vec3 dir;
    vec3 color;
    float intensity;
    float ambient;
    float diffuse;
    float specular;
    float cutOffRad; // cosine of the cone angle
    float maxDist;
    int isActive;
    int shadowActive;
};

uniform PointLight pointLightArr[MAX_LIGHTS];
uniform DirLight dirLightArr[MAX_LIGHTS];
uniform SpotLight spotLightArr[MAX_LIGHTS];

uniform int u_shadowActive;
uniform sampler2D dirShadow[MAX_SHADOW_MAPS];
uniform sampler2D spotShadow[MAX_SHADOW_MAPS];
uniform samplerCube pointShadow[MAX_SHADOW_MAPS];
uniform mat4 u_dirLightSpaceMatrix[MAX_SHADOW_MAPS];
uniform mat4 u_spotLightSpaceMatrix[MAX_SHADOW_MAPS];

uniform float u_fogDensity;
uniform vec4 u_fogColor;
uniform int u_fogActive;
uniform int u_fogIsCalcPerVertex;

uniform vec3 cameraPos;

in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_texCoord;
in float v_fogVisibility;

// Light falls off to nothing at the light's range.
float RangeFalloff(float distance, float maxDist)
{
    float x = clamp(1.0 - distance / max(maxDist, 0.0001), 0.0, 1.0);
    return x * x;
}

float InSpotCone(SpotLight l, vec3 toLight)
{
    return dot(normalize(-toLight), normalize(l.dir)) >= l.cutOffRad ? 1.0 : 0.0;
}

// 1 where the fragment sees the light, 0 where the map holds something nearer to it. Outside
// the map's view nothing is shadowed.
float DepthMapShadow(sampler2D map, mat4 lightSpace, vec3 normal, vec3 toLight)
{
    vec4 clip = lightSpace * vec4(v_worldPos, 1.0);
    if (clip.w <= 0.0)
        return 1.0;
    vec3 p = clip.xyz / clip.w * 0.5 + 0.5;
    if (p.z > 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0))))
        return 1.0;
    // A depth of 0 is the black default texture, not an occluder on the near plane.
    float nearest = textureLod(map, p.xy, 0.0).r;
    if (nearest <= 0.0)
        return 1.0;
    // A surface facing away from the light needs more bias against its own depth.
    float bias = max(0.005 * (1.0 - dot(normal, toLight)), 0.0005);
    return p.z - bias > nearest ? 0.0 : 1.0;
}

float CubeMapShadow(samplerCube map, vec3 lightPos)
{
    vec3 fromLight = v_worldPos - lightPos;
    float nearest = textureLod(map, fromLight, 0.0).r * POINT_SHADOW_FAR;
    if (nearest <= 0.0)
        return 1.0;
    return length(fromLight) - 0.05 > nearest ? 0.0 : 1.0;
}

// Sampler arrays take constant indices only; a light past the last map casts no shadow. A map
// is read only while that light's shadow is on, so the default texture a light without a map
// names never darkens it.
// The depth map of index i among maps, read through its light-space matrix.
float DepthMapShadowAt(sampler2D maps[MAX_SHADOW_MAPS], mat4 spaces[MAX_SHADOW_MAPS], int i,
                       vec3 normal, vec3 toLight)
{
    if (i == 0)
        return DepthMapShadow(maps[0], spaces[0], normal, toLight);
    if (i == 1)
        return DepthMapShadow(maps[1], spaces[1], normal, toLight);
    if (i == 2)
        return DepthMapShadow(maps[2], spaces[2], normal, toLight);
    if (i == 3)
        return DepthMapShadow(maps[3], spaces[3], normal, toLight);
    return 1.0;
}

float DirShadow(int i, vec3 normal, vec3 toLight)
{
    if (u_shadowActive == 0 || dirLightArr[i].shadowActive == 0)
        return 1.0;
    return DepthMapShadowAt(dirShadow, u_dirLightSpaceMatrix, i, normal, toLight);
}

float SpotShadow(int i, vec3 normal, vec3 toLight)
{
    if (u_shadowActive == 0 || spotLightArr[i].shadowActive == 0)
        return 1.0;
    return DepthMapShadowAt(spotShadow, u_spotLightSpaceMatrix, i, normal, toLight);
}

float PointShadow(int i)
{
    if (u_shadowActive == 0 || pointLightArr[i].shadowActive == 0)
        return 1.0;
    if (i == 0)
        return CubeMapShadow(pointShadow[0], pointLightArr[0].pos);
    if (i == 1)
        return CubeMapShadow(pointShadow[1], pointLightArr[1].pos);
    if (i == 2)
        return CubeMapShadow(pointShadow[2], pointLightArr[2].pos);
    if (i == 3)
        return CubeMapShadow(pointShadow[3], pointLightArr[3].pos);
    return 1.0;
}

vec3 ApplyFog(vec3 color)
{
    if (u_fogActive == 0)
        return color;
    float visibility = v_fogVisibility;
    if (u_fogIsCalcPerVertex == 0)
        visibility = exp(-pow(length(cameraPos - v_worldPos) * u_fogDensity, 2.0));
    return mix(u_fogColor.rgb, color, clamp(visibility, 0.0, 1.0));
}
