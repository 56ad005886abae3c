#version 440
// The corner cut's triangles: each vertex carries the cut's coverage in its colour's alpha.
layout(location = 0) in vec4 vertexCoord;
layout(location = 1) in vec4 vertexColor;
layout(location = 0) out float coverage;
layout(std140, binding = 0) uniform buf {
    mat4 matrix;
};
void main() {
    coverage = vertexColor.a;
    gl_Position = matrix * vertexCoord;
}
