#version 330 core
uniform samplerCube texCube;

in vec3 v_direction;

out vec4 FragColor;

void main()
{
    FragColor = vec4(texture(texCube, v_direction).rgb, 1.0);
}
