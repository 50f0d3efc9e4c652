#version 330 core
// Diffuse irradiance: the environment integrated over the hemisphere around each direction.
#define PI 3.14159265359

uniform samplerCube environmentMap;

in vec3 v_localPos;

out vec4 FragColor;

void main()
{
    vec3 normal = normalize(v_localPos);
    vec3 up = abs(normal.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 right = normalize(cross(up, normal));
    up = cross(normal, right);
    vec3 irradiance = vec3(0.0);
    float samples = 0.0;
    const float step = 0.05;
    for (float phi = 0.0; phi < 2.0 * PI; phi += step * 2.0)
    {
        for (float theta = 0.0; theta < 0.5 * PI; theta += step)
        {
            vec3 tangent = vec3(sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta));
            vec3 direction = tangent.x * right + tangent.y * up + tangent.z * normal;
            irradiance += texture(environmentMap, direction).rgb * cos(theta) * sin(theta);
            samples += 1.0;
        }
    }
    FragColor = vec4(PI * irradiance / max(samples, 1.0), 1.0);
}
