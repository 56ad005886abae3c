#version 440
// The coverage as alpha: the blending keeps (1 - coverage) of what lies below.
layout(location = 0) in float coverage;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(0.0, 0.0, 0.0, coverage);
}
