#version 330 core
// Skinned meshes, lit as static meshes are: Blinn-Phong materials as basic.fs lights them, PBR
// materials as pbr.fs does. Before a material sets its values the draw sets both kind uniforms
// to -1, so the one that holds a kind (0 or more) tells which family the material belongs to:
// "material.index" for Blinn-Phong, "materialIndex" for PBR. Unlit (u_isAffectedByLight 0) the
// fragment is the base colour (the Blinn diffuse colour or the PBR albedo).
#define MAX_LIGHTS 10
#define PI 3.14159265359

// The Blinn-Phong values, and the plain values of PBR kind 3 (each a vector holding the
// number), share the one "material" uniform.
struct Material
{
    int index; // Blinn-Phong: 0 textured, 1 plain colours
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    sampler2D diffuseTex;
    sampler2D specularTex;
    vec3 ao;
    vec3 roughness;
    vec3 metallic;
};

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

uniform Material material;
uniform int materialIndex; // PBR: 0 plain values, 1 every map a texture, 2 albedo colour, 3 albedo texture
uniform PbrMaterial pbrMaterial;
uniform TexPbrMaterial texPbrMaterial;
uniform AlbedoPbrMaterial albedoPbrMaterial;
uniform AlbedoTexPbrMaterial albedoTexPbrMaterial;
uniform float u_alpha;
uniform int u_isAffectedByLight;
uniform vec3 cameraPos;

uniform PointLight pointLightArr[MAX_LIGHTS];
uniform DirLight dirLightArr[MAX_LIGHTS];
uniform SpotLight spotLightArr[MAX_LIGHTS];

uniform int u_shadowActive;
uniform sampler2D dirShadow[MAX_LIGHTS];
uniform sampler2D spotShadow[MAX_LIGHTS];
uniform samplerCube pointShadow[MAX_LIGHTS];
uniform mat4 u_dirLightSpaceMatrix[MAX_LIGHTS];
uniform mat4 u_spotLightSpaceMatrix[MAX_LIGHTS];

uniform samplerCube irradianceMap;
uniform samplerCube prefilterMap;
uniform sampler2D brdfLUT;

uniform float u_fogDensity;
uniform vec4 u_fogColor;
uniform int u_fogActive;
uniform int u_fogIsCalcPerVertex;

in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_texCoord;
in float v_fogVisibility;

out vec4 FragColor;

vec3 BlinnTerm(vec3 toLight, vec3 color, float ambient, float diffuse, float specular,
               vec3 baseColor, vec3 specularColor, vec3 normal, vec3 toEye)
{
    vec3 halfway = normalize(toLight + toEye);
    float lambert = max(dot(normal, toLight), 0.0);
    float shine = lambert > 0.0 ? pow(max(dot(normal, halfway), 0.0), 32.0) : 0.0;
    return color * (ambient * material.ambient * baseColor + diffuse * lambert * baseColor +
                    specular * shine * specularColor);
}

// Light falls off to nothing at the light's range.
float RangeFalloff(float distance, float maxDist)
{
    float x = clamp(1.0 - distance / max(maxDist, 0.0001), 0.0, 1.0);
    return x * x;
}

vec3 BlinnLit(vec3 baseColor, vec3 specularColor)
{
    vec3 normal = normalize(v_normal);
    vec3 toEye = normalize(cameraPos - v_worldPos);
    vec3 result = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i)
    {
        if (dirLightArr[i].isActive != 0)
        {
            DirLight l = dirLightArr[i];
            result += BlinnTerm(normalize(-l.dir), l.color, l.ambient, l.diffuse, l.specular,
                                baseColor, specularColor, normal, toEye);
        }
        if (pointLightArr[i].isActive != 0)
        {
            PointLight l = pointLightArr[i];
            vec3 toLight = l.pos - v_worldPos;
            float falloff = RangeFalloff(length(toLight), l.maxDist);
            result += falloff * BlinnTerm(normalize(toLight), l.color, l.ambient, l.diffuse,
                                          l.specular, baseColor, specularColor, normal, toEye);
        }
        if (spotLightArr[i].isActive != 0)
        {
            SpotLight l = spotLightArr[i];
            vec3 toLight = l.pos - v_worldPos;
            float inCone = dot(normalize(-toLight), normalize(l.dir)) >= l.cutOffRad ? 1.0 : 0.0;
            float falloff = RangeFalloff(length(toLight), l.maxDist) * inCone;
            result += falloff * BlinnTerm(normalize(toLight), l.color, l.ambient, l.diffuse,
                                          l.specular, baseColor, specularColor, normal, toEye);
        }
    }
    return result;
}

struct Surface
{
    vec3 albedo;
    float metallic;
    float roughness;
    float ao;
};

Surface ReadSurface()
{
    Surface s;
    if (materialIndex == 1)
    {
        s.albedo = texture(texPbrMaterial.albedoTex, v_texCoord).rgb;
        s.metallic = texture(texPbrMaterial.metallicTex, v_texCoord).r;
        s.roughness = texture(texPbrMaterial.roughnessTex, v_texCoord).r;
        s.ao = texture(texPbrMaterial.aoTex, v_texCoord).r;
    }
    else if (materialIndex == 2)
    {
        s.albedo = albedoPbrMaterial.albedo;
        s.metallic = texture(albedoPbrMaterial.metallicTex, v_texCoord).r;
        s.roughness = texture(albedoPbrMaterial.roughnessTex, v_texCoord).r;
        s.ao = texture(albedoPbrMaterial.aoTex, v_texCoord).r;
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

vec3 Radiance(Surface s, vec3 n, vec3 v, vec3 l, vec3 radiance)
{
    vec3 h = normalize(v + l);
    float nv = max(dot(n, v), 0.0001);
    float nl = max(dot(n, l), 0.0);
    vec3 f0 = mix(vec3(0.04), s.albedo, s.metallic);
    vec3 f = Fresnel(max(dot(h, v), 0.0), f0);
    vec3 specular = DistributionGGX(n, h, s.roughness) * GeometrySmith(nv, nl, s.roughness) * f /
                    max(4.0 * nv * nl, 0.0001);
    vec3 kd = (vec3(1.0) - f) * (1.0 - s.metallic);
    return (kd * s.albedo / PI + specular) * radiance * nl;
}

vec3 PbrLit(Surface s)
{
    vec3 n = normalize(v_normal);
    vec3 v = normalize(cameraPos - v_worldPos);
    vec3 result = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i)
    {
        if (dirLightArr[i].isActive != 0)
            result += Radiance(s, n, v, normalize(-dirLightArr[i].dir),
                               dirLightArr[i].color * dirLightArr[i].diffuse);
        if (pointLightArr[i].isActive != 0)
        {
            vec3 toLight = pointLightArr[i].pos - v_worldPos;
            float falloff = RangeFalloff(length(toLight), pointLightArr[i].maxDist);
            result += Radiance(s, n, v, normalize(toLight),
                               pointLightArr[i].color * pointLightArr[i].diffuse * falloff);
        }
        if (spotLightArr[i].isActive != 0)
        {
            vec3 toLight = spotLightArr[i].pos - v_worldPos;
            float inCone =
                dot(normalize(-toLight), normalize(spotLightArr[i].dir)) >= spotLightArr[i].cutOffRad
                    ? 1.0
                    : 0.0;
            float falloff = RangeFalloff(length(toLight), spotLightArr[i].maxDist) * inCone;
            result += Radiance(s, n, v, normalize(toLight),
                               spotLightArr[i].color * spotLightArr[i].diffuse * falloff);
        }
    }
    // Ambient light from the environment.
    vec3 ambient = texture(irradianceMap, n).rgb * s.albedo * s.ao * 0.03;
    vec3 color = ambient + result;
    return color / (color + vec3(1.0));
}

void main()
{
    vec3 color;
    if (material.index >= 0 || materialIndex < 0)
    {
        vec3 baseColor = material.diffuse;
        vec3 specularColor = material.specular;
        if (material.index == 0)
        {
            baseColor *= texture(material.diffuseTex, v_texCoord).rgb;
            specularColor *= texture(material.specularTex, v_texCoord).rgb;
        }
        color = u_isAffectedByLight != 0 ? BlinnLit(baseColor, specularColor) : baseColor;
    }
    else
    {
        Surface s = ReadSurface();
        color = u_isAffectedByLight != 0 ? PbrLit(s) : s.albedo;
    }
    if (u_fogActive != 0)
    {
        float visibility = v_fogVisibility;
        if (u_fogIsCalcPerVertex == 0)
            visibility = exp(-pow(length(cameraPos - v_worldPos) * u_fogDensity, 2.0));
        color = mix(u_fogColor.rgb, color, clamp(visibility, 0.0, 1.0));
    }
    FragColor = vec4(color, u_alpha);
}
