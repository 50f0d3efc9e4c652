#version 330 core
// Only the depth is written.

void main()
{
}
