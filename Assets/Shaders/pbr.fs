#version 330 core
// PBR materials of four kinds (materialIndex): 0 plain values, 1 every map a texture, 2 albedo
// colour with texture maps, 3 albedo texture with plain values. Unlit (u_isAffectedByLight 0)
// the fragment is the kind's albedo, without tone mapping. The blocks marked "shared" are the
// same text in every lit fragment stage.

struct PbrMaterial
{
    vec3 albedo;
    float metallic;
    float roughness;
    float ao;
};

struct TexPbrMaterial
{
    sampler2D albedoTex;
    sampler2D metallicTex;
    sampler2D roughnessTex;
    sampler2D normalTex;
    sampler2D aoTex;
};

struct AlbedoPbrMaterial
{
    vec3 albedo;
    sampler2D metallicTex;
    sampler2D roughnessTex;
    sampler2D normalTex;
    sampler2D aoTex;
};

struct AlbedoTexPbrMaterial
{
    sampler2D albedoTex;
};

// The plain values of kind 3, each set as a vector whose components hold the number.
struct Material
{
    vec3 ao;
    vec3 roughness;
    vec3 metallic;
};

uniform int materialIndex;
uniform PbrMaterial pbrMaterial;
uniform TexPbrMaterial texPbrMaterial;
uniform AlbedoPbrMaterial albedoPbrMaterial;
uniform AlbedoTexPbrMaterial albedoTexPbrMaterial;
uniform Material material;
uniform float u_alpha;
uniform int u_isAffectedByLight;

uniform samplerCube irradianceMap;
uniform samplerCube prefilterMap;
uniform sampler2D brdfLUT;

out vec4 FragColor;

// shared:lights begin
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
float DirShadow(int i, vec3 normal, vec3 toLight)
{
    if (u_shadowActive == 0 || dirLightArr[i].shadowActive == 0)
        return 1.0;
    if (i == 0)
        return DepthMapShadow(dirShadow[0], u_dirLightSpaceMatrix[0], normal, toLight);
    if (i == 1)
        return DepthMapShadow(dirShadow[1], u_dirLightSpaceMatrix[1], normal, toLight);
    if (i == 2)
        return DepthMapShadow(dirShadow[2], u_dirLightSpaceMatrix[2], normal, toLight);
    if (i == 3)
        return DepthMapShadow(dirShadow[3], u_dirLightSpaceMatrix[3], normal, toLight);
    return 1.0;
}

float SpotShadow(int i, vec3 normal, vec3 toLight)
{
    if (u_shadowActive == 0 || spotLightArr[i].shadowActive == 0)
        return 1.0;
    if (i == 0)
        return DepthMapShadow(spotShadow[0], u_spotLightSpaceMatrix[0], normal, toLight);
    if (i == 1)
        return DepthMapShadow(spotShadow[1], u_spotLightSpaceMatrix[1], normal, toLight);
    if (i == 2)
        return DepthMapShadow(spotShadow[2], u_spotLightSpaceMatrix[2], normal, toLight);
    if (i == 3)
        return DepthMapShadow(spotShadow[3], u_spotLightSpaceMatrix[3], normal, toLight);
    return 1.0;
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
// shared:lights end

// shared:pbr begin
#define PI 3.14159265359
// The prefiltered environment holds rising roughness in its mip levels 0 to 4.
#define PREFILTER_LEVELS 4.0

struct Surface
{
    vec3 albedo;
    float metallic;
    float roughness;
    float ao;
    vec3 normal;
};

// The vertex layout has no tangents: the frame of a normal map comes from how position and
// texture coordinate change across the screen. A texel pointing into the surface (the black
// default texture where a material has no map) leaves the normal as it is.
vec3 MappedNormal(vec3 normal, vec3 texel)
{
    if (texel.b < 0.5)
        return normal;
    vec3 dp1 = dFdx(v_worldPos);
    vec3 dp2 = dFdy(v_worldPos);
    vec2 duv1 = dFdx(v_texCoord);
    vec2 duv2 = dFdy(v_texCoord);
    vec3 dp2perp = cross(dp2, normal);
    vec3 dp1perp = cross(normal, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float size = max(dot(t, t), dot(b, b));
    if (size < 1e-20)
        return normal;
    float scale = inversesqrt(size);
    return normalize(mat3(t * scale, b * scale, normal) * (texel * 2.0 - 1.0));
}

Surface ReadSurface()
{
    Surface s;
    vec3 normal = normalize(v_normal);
    s.normal = normal;
    if (materialIndex == 1)
    {
        s.albedo = texture(texPbrMaterial.albedoTex, v_texCoord).rgb;
        s.metallic = texture(texPbrMaterial.metallicTex, v_texCoord).r;
        s.roughness = texture(texPbrMaterial.roughnessTex, v_texCoord).r;
        s.ao = texture(texPbrMaterial.aoTex, v_texCoord).r;
        s.normal = MappedNormal(normal, texture(texPbrMaterial.normalTex, v_texCoord).rgb);
    }
    else if (materialIndex == 2)
    {
        s.albedo = albedoPbrMaterial.albedo;
        s.metallic = texture(albedoPbrMaterial.metallicTex, v_texCoord).r;
        s.roughness = texture(albedoPbrMaterial.roughnessTex, v_texCoord).r;
        s.ao = texture(albedoPbrMaterial.aoTex, v_texCoord).r;
        s.normal = MappedNormal(normal, texture(albedoPbrMaterial.normalTex, v_texCoord).rgb);
    }
    else if (materialIndex == 3)
    {
        s.albedo = texture(albedoTexPbrMaterial.albedoTex, v_texCoord).rgb;
        s.metallic = material.metallic.x;
        s.roughness = material.roughness.x;
        s.ao = material.ao.x;
    }
    else
    {
        s.albedo = pbrMaterial.albedo;
        s.metallic = pbrMaterial.metallic;
        s.roughness = pbrMaterial.roughness;
        s.ao = pbrMaterial.ao;
    }
    s.metallic = clamp(s.metallic, 0.0, 1.0);
    s.roughness = clamp(s.roughness, 0.0, 1.0);
    return s;
}

float DistributionGGX(vec3 n, vec3 h, float roughness)
{
    float a = roughness * roughness;
    float a2 = a * a;
    float nh = max(dot(n, h), 0.0);
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / max(PI * d * d, 0.0001);
}

float GeometrySmith(float nv, float nl, float roughness)
{
    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    return (nv / (nv * (1.0 - k) + k)) * (nl / (nl * (1.0 - k) + k));
}

vec3 Fresnel(float cosTheta, vec3 f0)
{
    return f0 + (1.0 - f0) * pow(clamp(1.0 - cosTheta, 0.0, 1.0), 5.0);
}

vec3 FresnelRoughness(float cosTheta, vec3 f0, float roughness)
{
    return f0 + (max(vec3(1.0 - roughness), f0) - f0) * pow(clamp(1.0 - cosTheta, 0.0, 1.0), 5.0);
}

// What one light adds: its ambient share unshadowed, the rest as shadow lets it.
vec3 Radiance(Surface s, vec3 v, vec3 l, vec3 color, float ambient, float diffuse,
              float shadow)
{
    vec3 n = s.normal;
    vec3 h = normalize(v + l);
    float nv = max(dot(n, v), 0.0001);
    float nl = max(dot(n, l), 0.0);
    vec3 f0 = mix(vec3(0.04), s.albedo, s.metallic);
    vec3 f = Fresnel(max(dot(h, v), 0.0), f0);
    vec3 specular = DistributionGGX(n, h, s.roughness) * GeometrySmith(nv, nl, s.roughness) * f /
                    max(4.0 * nv * nl, 0.0001);
    vec3 kd = (vec3(1.0) - f) * (1.0 - s.metallic);
    return color * (ambient * s.albedo * s.ao +
                    shadow * diffuse * (kd * s.albedo / PI + specular) * nl);
}

vec3 PbrLit(Surface s)
{
    vec3 n = s.normal;
    vec3 v = normalize(cameraPos - v_worldPos);
    vec3 result = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i)
    {
        if (dirLightArr[i].isActive != 0)
        {
            DirLight l = dirLightArr[i];
            vec3 toLight = normalize(-l.dir);
            result += Radiance(s, v, toLight, l.color, l.ambient, l.diffuse,
                               DirShadow(i, n, toLight));
        }
        if (pointLightArr[i].isActive != 0)
        {
            PointLight l = pointLightArr[i];
            vec3 toLight = l.pos - v_worldPos;
            float falloff = RangeFalloff(length(toLight), l.maxDist);
            result += falloff * Radiance(s, v, normalize(toLight), l.color, l.ambient, l.diffuse,
                                         PointShadow(i));
        }
        if (spotLightArr[i].isActive != 0)
        {
            SpotLight l = spotLightArr[i];
            vec3 toLight = l.pos - v_worldPos;
            float falloff = RangeFalloff(length(toLight), l.maxDist) * InSpotCone(l, toLight);
            vec3 direction = normalize(toLight);
            result += falloff * Radiance(s, v, direction, l.color, l.ambient, l.diffuse,
                                         SpotShadow(i, n, direction));
        }
    }
    // Ambient light from the environment: diffuse from the irradiance map, glossy from the
    // prefiltered map at the surface's roughness, weighted by the BRDF table.
    float nv = max(dot(n, v), 0.0);
    vec3 f0 = mix(vec3(0.04), s.albedo, s.metallic);
    vec3 f = FresnelRoughness(nv, f0, s.roughness);
    vec3 kd = (vec3(1.0) - f) * (1.0 - s.metallic);
    vec3 irradiance = texture(irradianceMap, n).rgb;
    vec3 prefiltered =
        textureLod(prefilterMap, reflect(-v, n), s.roughness * PREFILTER_LEVELS).rgb;
    vec2 brdf = texture(brdfLUT, vec2(nv, s.roughness)).rg;
    vec3 environment = (kd * irradiance * s.albedo + prefiltered * (f * brdf.x + brdf.y)) * s.ao;
    vec3 color = environment + result;
    return color / (color + vec3(1.0));
}

// Unlit, a PBR fragment shows its albedo.
vec3 PbrColor()
{
    Surface s = ReadSurface();
    return u_isAffectedByLight != 0 ? PbrLit(s) : s.albedo;
}
// shared:pbr end

void main()
{
    FragColor = vec4(ApplyFog(PbrColor()), u_alpha);
}
