#version 330 core
in vec4 v_color;

out vec4 FragColor;

void main()
{
    FragColor = v_color;
}
