// Compiling, linking and reflecting GL programs; uploading shader values to them.
#include "engine/gpu/detail/program.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/gpu/gpu_error.h"
#include "engine/gpu/property_id.h"

namespace pel::gpu::detail {
namespace {

// Builds a GL program from shader sections, lists what it declares and feeds it values. The
// constructor compiles each section, links, hands the name to handle_ and calls reflect, which
// sorts the active uniforms into samplers, images and plain uniforms and numbers their units and
// the storage bindings. Later applyUniforms resolves each plain uniform through lookup and sends
// it with upload. Failures to compile or link throw GpuError carrying the driver's log.
const char* stageName(SectionKind kind)
{
    switch (kind) {
    case SectionKind::Kernel: return "compute";
    case SectionKind::Vertex: return "vertex";
    case SectionKind::Fragment: return "fragment";
    }
    return "?";
}

GLenum stageEnum(SectionKind kind)
{
    switch (kind) {
    case SectionKind::Kernel: return GL_COMPUTE_SHADER;
    case SectionKind::Vertex: return GL_VERTEX_SHADER;
    case SectionKind::Fragment: return GL_FRAGMENT_SHADER;
    }
    return GL_COMPUTE_SHADER;
}

std::string shaderLog(GLuint shader)
{
    // The reported length counts the terminating null, so the string has room for it and the loop
    // below trims it along with trailing newlines. A length of 0 gives an empty log.
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

std::string programLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// "Spectrums[0]" and "Spectrums" name the same property.
std::string baseName(std::string name)
{
    if (auto bracket = name.find('['); bracket != std::string::npos) name.erase(bracket);
    return name;
}

// Reads the uniform's value from the freshly linked program, so it has to run before the first
// upload overwrites what the shader declared.
ShaderValue initialValue(GLuint program, GLint location, GLenum type)
{
    ShaderValue v;
    GLfloat f[16] = {};
    GLint i[4] = {};
    switch (type) {
    case GL_FLOAT:
        glGetUniformfv(program, location, f);
        // Both number and integer are filled, so either reading works: 2.7 gives number 2.7 and
        // integer 2.
        v.number = f[0];
        v.integer = static_cast<int>(f[0]);
        break;
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
        // GL writes only the components the type has, and the rest stay zero from the array's
        // initialiser: a vec2 of (3, 4) becomes (3, 4, 0, 0).
        glGetUniformfv(program, location, f);
        v.kind = ValueKind::Vector;
        v.vector = Vec4(f[0], f[1], f[2], f[3]);
        break;
    case GL_INT:
    case GL_BOOL:
    case GL_UNSIGNED_INT:
        glGetUniformiv(program, location, i);
        v.integer = i[0];
        v.number = static_cast<float>(i[0]);
        break;
    case GL_INT_VEC2:
        glGetUniformiv(program, location, i);
        v.kind = ValueKind::Vector;
        v.vector = Vec4(static_cast<float>(i[0]), static_cast<float>(i[1]), 0, 0);
        break;
    case GL_FLOAT_MAT4:
    case GL_FLOAT_MAT3:
        glGetUniformfv(program, location, f);
        v.kind = ValueKind::Matrix;
        // A mat3 arrives as nine packed floats; widening it to Mat4 adds an identity last row and
        // column, which upload cuts off again.
        v.matrix = type == GL_FLOAT_MAT4 ? glm::make_mat4(f) : Mat4(glm::make_mat3(f));
        break;
    // Types not listed keep a default value here, and upload skips them too, so the program keeps
    // what the shader declared.
    default: break;
    }
    return v;
}

}

// Decides which uniforms reflect gives a texture unit. A type missing here is treated as a plain
// uniform, which upload then ignores.
bool isSamplerType(GLenum type)
{
    switch (type) {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_ARRAY:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D: return true;
    default: return false;
    }
}

bool isImageType(GLenum type)
{
    switch (type) {
    case GL_IMAGE_2D:
    case GL_IMAGE_3D:
    case GL_IMAGE_2D_ARRAY:
    case GL_IMAGE_BUFFER:
    case GL_INT_IMAGE_2D:
    case GL_UNSIGNED_INT_IMAGE_2D: return true;
    default: return false;
    }
}

Program::Program(const ShaderSource& source, std::span<const ShaderSource::Section* const> sections,
                 std::span<const std::string> defines, const std::string& what)
    : what_(what)
{
    requireContext(what.c_str());
    GLuint program = glCreateProgram();
    std::vector<GLuint> shaders;
    // A constructor that throws gets no destructor call, and handle_ does not own the program yet,
    // so the failure paths must delete the names themselves.
    auto cleanUp = [&] {
        for (GLuint s : shaders) glDeleteShader(s);
        glDeleteProgram(program);
    };
    for (const ShaderSource::Section* section : sections) {
        std::string text = source.compose(*section, defines);
        GLuint shader = glCreateShader(stageEnum(section->kind));
        shaders.push_back(shader);
        // The pointer is into text, which stays alive through glShaderSource; the null length
        // array tells GL the string is null-terminated.
        const char* pointer = text.c_str();
        glShaderSource(shader, 1, &pointer, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // The message is built before cleanUp, because shaderLog needs the shader to exist.
            std::string message = what + ": the " + stageName(section->kind) + " stage does not compile (" +
                                  source.fileLegend() + "):\n" + shaderLog(shader);
            cleanUp();
            throw GpuError(message);
        }
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::string message = what + ": does not link (" + source.fileLegend() + "):\n" + programLog(program);
        cleanUp();
        throw GpuError(message);
    }
    // GL puts off deleting a shader while it is attached, so detaching first lets it go now; the
    // linked program no longer needs it.
    for (GLuint s : shaders) {
        glDetachShader(program, s);
        glDeleteShader(s);
    }
    // reflect reads handle_.id, so the name has to be adopted first.
    handle_.adopt(program);
    reflect();
}

Program::~Program()
{
    // release returns 0 when the program's context is not current, and then nothing is deleted:
    // the same number could name another object in the current context.
    if (GLuint program = handle_.release()) glDeleteProgram(program);
}

void Program::reflect()
{
    GLuint program = handle_.id;
    GLint count = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
    // Texture units and image units are separate ranges, each counted from 0: a sampler, an image
    // and another sampler get texture unit 0, image unit 0 and texture unit 1.
    GLuint nextSampler = 0, nextImage = 0;
    for (GLint i = 0; i < count; ++i) {
        // The results come back in the order of props, so values[3] is the block index, which is
        // -1 for a uniform outside any block.
        const GLenum props[] = {GL_NAME_LENGTH, GL_TYPE, GL_LOCATION, GL_BLOCK_INDEX};
        GLint values[4] = {};
        glGetProgramResourceiv(program, GL_UNIFORM, static_cast<GLuint>(i), 4, props, 4, nullptr, values);
        if (values[3] != -1) continue;  // inside a uniform block
        std::string name(static_cast<std::size_t>(values[0]), '\0');
        glGetProgramResourceName(program, GL_UNIFORM, static_cast<GLuint>(i), values[0], nullptr, name.data());
        // The queried length includes the terminating null, which would otherwise stay in the name
        // and make it a different property.
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        if (name.rfind("gl_", 0) == 0) continue;
        int id = propertyId(baseName(name));
        auto type = static_cast<GLenum>(values[1]);
        GLint location = values[2];
        if (isSamplerType(type)) {
            glProgramUniform1i(program, location, static_cast<GLint>(nextSampler));
            samplers_.push_back({id, location, nextSampler++, type});
        } else if (isImageType(type)) {
            glProgramUniform1i(program, location, static_cast<GLint>(nextImage));
            images_.push_back({id, location, nextImage++, type});
        } else {
            uniforms_.push_back({id, location, type, initialValue(program, location, type)});
        }
    }
    GLint blocks = 0;
    glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        const GLenum props[] = {GL_NAME_LENGTH};
        GLint length = 0;
        glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), 1, props, 1, nullptr, &length);
        std::string name(static_cast<std::size_t>(length), '\0');
        glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), length, nullptr, name.data());
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        // Bindings follow the order of the list: the first block gets 0, the second 1. Blocks have
        // no uniform location, hence the -1 stored below.
        auto binding = static_cast<GLuint>(storageBlocks_.size());
        glShaderStorageBlockBinding(program, static_cast<GLuint>(i), binding);
        storageBlocks_.push_back({propertyId(baseName(name)), -1, binding, GL_SHADER_STORAGE_BLOCK});
    }
}

GLint Program::location(int propertyId) const
{
    for (const Uniform& u : uniforms_)
        if (u.id == propertyId) return u.location;
    return -1;
}

const ShaderValue* Program::lookup(const ShaderValues* own, int id)
{
    if (own)
        if (const ShaderValue* v = own->find(id)) return v;
    return globalValues().find(id);
}

void Program::applyUniforms(const ShaderValues* own)
{
    std::uint64_t ownStamp = own ? own->stamp() : 0;
    std::uint64_t globalStamp = globalValues().stamp();
    // uploaded_ is needed for the first call: with a null own and a global stamp of 0, all the
    // other comparisons would match the members' starting values and skip the upload.
    if (uploaded_ && own == lastOwn_ && ownStamp == lastOwnStamp_ && globalStamp == lastGlobalStamp_) return;
    for (const Uniform& u : uniforms_) {
        const ShaderValue* v = lookup(own, u.id);
        // GL programs keep their uniform values between uses, so a value set by one table must be
        // overwritten when the next table lacks it; u.initial does that.
        upload(u, v ? *v : u.initial);
    }
    uploaded_ = true;
    lastOwn_ = own;
    lastOwnStamp_ = ownStamp;
    lastGlobalStamp_ = globalStamp;
}

void Program::upload(const Uniform& u, const ShaderValue& v) const
{
    GLuint p = handle_.id;
    // A plain number fills x alone, so 2 sent to a vec4 gives (2, 0, 0, 0). The reference keeps
    // the temporary alive to the end of the function.
    const Vec4& vec = v.kind == ValueKind::Number ? Vec4(v.number, 0, 0, 0) : v.vector;
    switch (u.type) {
    case GL_FLOAT: glProgramUniform1f(p, u.location, v.kind == ValueKind::Number ? v.number : vec.x); break;
    case GL_FLOAT_VEC2: glProgramUniform2f(p, u.location, vec.x, vec.y); break;
    case GL_FLOAT_VEC3: glProgramUniform3f(p, u.location, vec.x, vec.y, vec.z); break;
    case GL_FLOAT_VEC4: glProgramUniform4f(p, u.location, vec.x, vec.y, vec.z, vec.w); break;
    case GL_INT:
    // A vector sent to an integer uniform uses x, truncated: 3.7 becomes 3.
    case GL_BOOL: glProgramUniform1i(p, u.location, v.kind == ValueKind::Number ? v.integer : static_cast<GLint>(vec.x)); break;
    case GL_UNSIGNED_INT:
        glProgramUniform1ui(p, u.location, static_cast<GLuint>(v.kind == ValueKind::Number ? v.integer : static_cast<GLint>(vec.x)));
        break;
    case GL_INT_VEC2:
        glProgramUniform2i(p, u.location, static_cast<GLint>(vec.x), static_cast<GLint>(vec.y));
        break;
    case GL_FLOAT_MAT4: glProgramUniformMatrix4fv(p, u.location, 1, GL_FALSE, glm::value_ptr(v.matrix)); break;
    case GL_FLOAT_MAT3: {
        glm::mat3 m(v.matrix);
        glProgramUniformMatrix3fv(p, u.location, 1, GL_FALSE, glm::value_ptr(m));
        break;
    }
    default: break;
    }
}

}
