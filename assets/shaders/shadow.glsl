// The shadow pass: depth only, seen from the sun.
uniform mat4 pel_LightViewProjection;

#pragma vertex
#include "instancing.glsl"

layout(location = 0) in vec3 pel_Position;
void main() { gl_Position = pel_LightViewProjection * pel_ObjectToWorld * vec4(pel_Position, 1.0); }

#pragma fragment
void main() {}
