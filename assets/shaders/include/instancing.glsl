// Per-object matrices: a uniform for a single draw, or, in an instanced draw (one mesh and material
// at many places), each instance's entry in PelInstances from pel_InstanceBase on. Shaders read
// pel_ObjectToWorld and pel_NormalToWorld either way.
uniform mat4 pel_ObjectMatrix = mat4(1.0);
uniform mat3 pel_NormalMatrix = mat3(1.0);

#ifdef PEL_VERTEX
struct PelInstance {
    mat4 objectToWorld;
    mat4 normalToWorld;
};
layout(std430) readonly buffer PelInstances { PelInstance pel_instances[]; };
uniform int pel_InstanceBase = -1;

mat4 pel_objectToWorld() { return pel_InstanceBase < 0 ? pel_ObjectMatrix : pel_instances[pel_InstanceBase + gl_InstanceID].objectToWorld; }
mat3 pel_normalToWorld() { return pel_InstanceBase < 0 ? pel_NormalMatrix : mat3(pel_instances[pel_InstanceBase + gl_InstanceID].normalToWorld); }
#define pel_ObjectToWorld pel_objectToWorld()
#define pel_NormalToWorld pel_normalToWorld()
#else
#define pel_ObjectToWorld pel_ObjectMatrix
#define pel_NormalToWorld pel_NormalMatrix
#endif
