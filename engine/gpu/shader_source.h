// ShaderSource: a GLSL file read with its includes and split into sections. The engine adds the
// `#version` line; the file holds, in any order after a shared part:
//
//   shared code (uniforms, images, buffers, helpers)      -- compiled into every section below
//   #include "name.glsl"          the folder of the including file, then assets/shaders/include/
//   #extension Name : behaviour   anywhere, even in an include: composed right after `#version`
//   #pragma keywords _EMISSION CLOSE MID    keywords that select variants (each enabled one is #defined)
//   #pragma kernel Name           starts a compute kernel: its own `layout(local_size_x...) in;` and main()
//   #pragma vertex / #pragma fragment       start the two stages of a material shader
//   #pragma vertex_tinted         the material's _Color multiplies the vertex colour, and with _VertexGloss
//                                 at 1 the vertex colour's alpha is the glossiness: combined meshes may
//                                 carry each part's colour and glossiness in their vertices
//
// Each section runs to the next one. A kernel is compiled from the shared part and its own section,
// with PEL_COMPUTE defined; material stages get PEL_VERTEX or PEL_FRAGMENT, and PEL_VARYING (out in
// the vertex stage, in in the fragment stage). `#line` directives keep the driver's line numbers
// those of the files; source-string numbers index fileLegend().
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pel::gpu {

enum class SectionKind { Kernel, Vertex, Fragment };

class ShaderSource {
public:
    struct Line {
        std::string text;
        int file;
        int line;
    };
    struct Section {
        SectionKind kind;
        std::string name;  // kernels only
        std::vector<Line> lines;
    };

    // Reads the file; name is what messages call it. Throws GpuError "<file>:<line>: <reason>".
    static ShaderSource load(const std::string& name, const std::string& path);
    // Parses text as if it were the file name in folder (includes resolve from there).
    static ShaderSource parse(const std::string& name, std::string_view text, const std::string& folder);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& keywords() const { return keywords_; }
    bool vertexTinted() const { return vertexTinted_; }
    const std::vector<Section>& sections() const { return sections_; }
    const Section* find(SectionKind kind, std::string_view kernelName = {}) const;
    std::vector<std::string> kernelNames() const;

    // The GLSL of one section, with the defines (keywords) given.
    std::string compose(const Section& section, std::span<const std::string> defines) const;
    // "source 0 = shaders/lit.glsl, 1 = shaders/include/engine.glsl"
    std::string fileLegend() const;

private:
    void read(std::string_view text, int file, const std::string& folder, int depth, std::vector<Line>& out);
    void split(std::vector<Line> lines);

    std::string name_;
    std::vector<std::string> files_;
    std::vector<std::string> keywords_;
    std::vector<std::string> extensions_;
    bool vertexTinted_ = false;
    std::vector<Line> shared_;
    std::vector<Section> sections_;
};

}
