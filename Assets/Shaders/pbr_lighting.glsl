// PBR lighting with the environment's image-based ambient, after lights.glsl: the material
// kinds' uniforms and the environment maps. The stage declares "material" with the plain
// values of kind 3 (ao, roughness, metallic) and "u_isAffectedByLight".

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

// 0 plain values, 1 every map a texture, 2 albedo colour with texture maps, 3 albedo texture
// with plain values.
uniform int materialIndex;
uniform PbrMaterial pbrMaterial;
uniform TexPbrMaterial texPbrMaterial;
uniform AlbedoPbrMaterial albedoPbrMaterial;
uniform AlbedoTexPbrMaterial albedoTexPbrMaterial;

uniform samplerCube irradianceMap;
uniform samplerCube prefilterMap;
uniform sampler2D brdfLUT;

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
    // The active lights of each type come first in its array (the engine packs them), so
    // each walk ends at the first inactive one: a fragment pays only for lights that shine.
    for (int i = 0; i < MAX_LIGHTS && dirLightArr[i].isActive != 0; ++i)
    {
        DirLight l = dirLightArr[i];
        vec3 toLight = normalize(-l.dir);
        result += Radiance(s, v, toLight, l.color, l.ambient, l.diffuse,
                           DirShadow(i, n, toLight));
    }
    for (int i = 0; i < MAX_LIGHTS && pointLightArr[i].isActive != 0; ++i)
    {
        PointLight l = pointLightArr[i];
        vec3 toLight = l.pos - v_worldPos;
        float falloff = RangeFalloff(length(toLight), l.maxDist);
        result += falloff * Radiance(s, v, normalize(toLight), l.color, l.ambient, l.diffuse,
                                     PointShadow(i));
    }
    for (int i = 0; i < MAX_LIGHTS && spotLightArr[i].isActive != 0; ++i)
    {
        SpotLight l = spotLightArr[i];
        vec3 toLight = l.pos - v_worldPos;
        float falloff = RangeFalloff(length(toLight), l.maxDist) * InSpotCone(l, toLight);
        vec3 direction = normalize(toLight);
        result += falloff * Radiance(s, v, direction, l.color, l.ambient, l.diffuse,
                                     SpotShadow(i, n, direction));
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
