// Blinn-Phong lighting, after lights.glsl. The stage declares "material" with index, ambient,
// diffuse, specular, diffuseTex and specularTex, and "u_isAffectedByLight".

// The Blinn-Phong colours of one fragment: the material's, times its textures for the
// textured kind (index 0).
struct BlinnSurface
{
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

BlinnSurface ReadBlinnSurface()
{
    BlinnSurface s;
    s.ambient = material.ambient;
    s.diffuse = material.diffuse;
    s.specular = material.specular;
    if (material.index == 0)
    {
        vec3 texel = texture(material.diffuseTex, v_texCoord).rgb;
        s.ambient *= texel;
        s.diffuse *= texel;
        s.specular *= texture(material.specularTex, v_texCoord).rgb;
    }
    return s;
}

vec3 BlinnTerm(BlinnSurface s, vec3 toLight, vec3 color, float ambient, float diffuse,
               float specular, float shadow, vec3 normal, vec3 toEye)
{
    vec3 halfway = normalize(toLight + toEye);
    float lambert = max(dot(normal, toLight), 0.0);
    float shine = lambert > 0.0 ? pow(max(dot(normal, halfway), 0.0), 32.0) : 0.0;
    return color * (ambient * s.ambient +
                    shadow * (diffuse * lambert * s.diffuse + specular * shine * s.specular));
}

vec3 BlinnLit(BlinnSurface s)
{
    vec3 normal = normalize(v_normal);
    vec3 toEye = normalize(cameraPos - v_worldPos);
    vec3 result = vec3(0.0);
    // The active lights of each type come first in its array (the engine packs them), so
    // each walk ends at the first inactive one: a fragment pays only for lights that shine.
    for (int i = 0; i < MAX_LIGHTS && dirLightArr[i].isActive != 0; ++i)
    {
        DirLight l = dirLightArr[i];
        vec3 toLight = normalize(-l.dir);
        result += BlinnTerm(s, toLight, l.color, l.ambient, l.diffuse, l.specular,
                            DirShadow(i, normal, toLight), normal, toEye);
    }
    for (int i = 0; i < MAX_LIGHTS && pointLightArr[i].isActive != 0; ++i)
    {
        PointLight l = pointLightArr[i];
        vec3 toLight = l.pos - v_worldPos;
        float falloff = RangeFalloff(length(toLight), l.maxDist);
        result += falloff * BlinnTerm(s, normalize(toLight), l.color, l.ambient, l.diffuse,
                                      l.specular, PointShadow(i), normal, toEye);
    }
    for (int i = 0; i < MAX_LIGHTS && spotLightArr[i].isActive != 0; ++i)
    {
        SpotLight l = spotLightArr[i];
        vec3 toLight = l.pos - v_worldPos;
        float falloff = RangeFalloff(length(toLight), l.maxDist) * InSpotCone(l, toLight);
        vec3 direction = normalize(toLight);
        result += falloff * BlinnTerm(s, direction, l.color, l.ambient, l.diffuse, l.specular,
                                      SpotShadow(i, normal, direction), normal, toEye);
    }
    return result;
}

// Unlit, a Blinn-Phong fragment shows its diffuse colour.
vec3 BlinnColor()
{
    BlinnSurface s = ReadBlinnSurface();
    return u_isAffectedByLight != 0 ? BlinnLit(s) : s.diffuse;
}
