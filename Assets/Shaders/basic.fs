#version 330 core
// Blinn-Phong materials. Unlit (u_isAffectedByLight 0) the fragment is the material's base
// colour: the diffuse colour, times the diffuse texture for textured materials (index 0).
#define MAX_LIGHTS 10

struct Material
{
    int index; // 0 textured, 1 plain colours
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    sampler2D diffuseTex;
    sampler2D specularTex;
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

vec3 Lit(vec3 baseColor, vec3 specularColor)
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

void main()
{
    vec3 baseColor = material.diffuse;
    vec3 specularColor = material.specular;
    if (material.index == 0)
    {
        baseColor *= texture(material.diffuseTex, v_texCoord).rgb;
        specularColor *= texture(material.specularTex, v_texCoord).rgb;
    }
    vec3 color = u_isAffectedByLight != 0 ? Lit(baseColor, specularColor) : baseColor;
    if (u_fogActive != 0)
    {
        float visibility = v_fogVisibility;
        if (u_fogIsCalcPerVertex == 0)
            visibility = exp(-pow(length(cameraPos - v_worldPos) * u_fogDensity, 2.0));
        color = mix(u_fogColor.rgb, color, clamp(visibility, 0.0, 1.0));
    }
    FragColor = vec4(color, u_alpha);
}
