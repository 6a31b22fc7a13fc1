// Reading shader files: includes, pragmas, sections and the composed GLSL of a section.
#include "engine/gpu/shader_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/gpu/gpu_error.h"
#include "engine/scene/asset.h"

namespace pel::gpu {
namespace {

// Turns shader text into GLSL in three steps: read() flattens the includes into one list of lines,
// split() deals them out to the shared part and the sections, and compose() joins the shared part
// and one section behind a generated header. Each line carries its file index and line number
// throughout, so errors and #line directives point at the file it came from. load() and parse()
// run the same two first steps and differ in where the text comes from.
constexpr int maxIncludeDepth = 16;

// The result is a view into s, so the underlying text must outlive it. The casts matter because
// isspace is undefined for negative values, which bytes above 127 can be as plain char.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// "#pragma kernel X" -> {"pragma", "kernel", "X"}; directive words after the '#'.
std::vector<std::string> directiveWords(std::string_view line)
{
    std::vector<std::string> words;
    line = trim(line);
    if (line.empty() || line.front() != '#') return words;
    std::istringstream in{std::string(line.substr(1))};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool isIdentifier(std::string_view s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string readFile(const std::string& path, bool& ok)
{
    // Binary mode leaves line endings as they are in the file; read() strips a trailing '\r'
    // itself.
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How messages name a file: relative to the assets folder when inside it.
std::string displayName(const std::filesystem::path& path)
{
    // The error_code overload reports failure without throwing. A relative path that starts with
    // ".." lies outside the assets folder, so the path is then shown as given.
    std::error_code ec;
    auto relative = std::filesystem::relative(path, AssetLibrary::root(), ec);
    if (!ec && !relative.empty() && relative.native().rfind("..", 0) != 0) return relative.generic_string();
    return path.generic_string();
}

}

ShaderSource ShaderSource::load(const std::string& name, const std::string& path)
{
    bool ok = false;
    std::string text = readFile(path, ok);
    if (!ok) throw GpuError("shader '" + name + "': no file " + path);
    ShaderSource source;
    source.name_ = name;
    // The main file takes index 0, the index passed to read() below; includes are numbered from 1
    // as they are met.
    source.files_.push_back(name);
    std::vector<Line> lines;
    source.read(text, 0, std::filesystem::path(path).parent_path().string(), 0, lines);
    source.split(std::move(lines));
    return source;
}

ShaderSource ShaderSource::parse(const std::string& name, std::string_view text, const std::string& folder)
{
    ShaderSource source;
    source.name_ = name;
    source.files_.push_back(name);
    std::vector<Line> lines;
    source.read(text, 0, folder, 0, lines);
    source.split(std::move(lines));
    return source;
}

void ShaderSource::read(std::string_view text, int file, const std::string& folder, int depth, std::vector<Line>& out)
{
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        start = end + 1;
        // Text that ends in a newline leaves an empty remainder that is not a line: "a\n" yields
        // one line. Empty lines elsewhere are kept.
        if (end == text.size() && line.empty()) break;

        auto words = directiveWords(line);
        std::string where = files_[static_cast<std::size_t>(file)] + ":" + std::to_string(number) + ": ";
        if (!words.empty() && words[0] == "version") continue;  // the engine writes its own
        if (!words.empty() && words[0] == "extension") {
            // GLSL takes these only before any code, so they go right after the version line
            // wherever a file or include puts them.
            std::string directive(trim(line));
            // Compared as whole text, so a directive repeated by several includes is composed
            // once.
            if (std::find(extensions_.begin(), extensions_.end(), directive) == extensions_.end()) extensions_.push_back(directive);
            continue;
        }
        if (!words.empty() && words[0] == "include") {
            std::string_view rest = trim(trim(line).substr(1));
            // Drops the seven letters of "include"; the '#' and any space after it went in the
            // step before.
            rest = trim(rest.substr(7));
            if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
                throw GpuError(where + "expected #include \"file\"");
            std::string included(rest.substr(1, rest.size() - 2));
            // The main file is at depth 0, so 16 nested includes pass and the 17th throws, which
            // ends a cycle of includes before it can exhaust the stack.
            if (depth >= maxIncludeDepth) throw GpuError(where + "includes nest too deep (a file includes itself?)");
            // Tried in order, so a file beside the including one hides a shared include of the
            // same name.
            std::filesystem::path candidates[] = {std::filesystem::path(folder) / included,
                                                  std::filesystem::path(AssetLibrary::pathOf("shaders/include/" + included))};
            bool found = false;
            for (const auto& candidate : candidates) {
                bool ok = false;
                std::string body = readFile(candidate.string(), ok);
                if (!ok) continue;
                // Each inclusion gets its own index, even when the same file was included before,
                // and its lines are then emitted again.
                files_.push_back(displayName(candidate));
                // The lines land in out exactly where the directive stood, and nested includes
                // resolve from the included file's own folder.
                read(body, static_cast<int>(files_.size()) - 1, candidate.parent_path().string(), depth + 1, out);
                found = true;
                break;
            }
            if (!found) throw GpuError(where + "no include file \"" + included + "\"");
            continue;
        }
        out.push_back({std::string(line), file, number});
    }
}

void ShaderSource::split(std::vector<Line> lines)
{
    Section* current = nullptr;
    for (Line& line : lines) {
        auto words = directiveWords(line.text);
        std::string where = files_[static_cast<std::size_t>(line.file)] + ":" + std::to_string(line.line) + ": ";
        if (words.size() >= 2 && words[0] == "pragma") {
            if (words[1] == "kernel") {
                if (words.size() != 3 || !isIdentifier(words[2])) throw GpuError(where + "expected #pragma kernel Name");
                if (find(SectionKind::Kernel, words[2])) throw GpuError(where + "kernel '" + words[2] + "' is defined twice");
                // Growing sections_ may move its elements, so current is taken afresh from each
                // emplace_back and no older pointer is used.
                current = &sections_.emplace_back(Section{SectionKind::Kernel, words[2], {}});
                continue;
            }
            if (words[1] == "vertex" || words[1] == "fragment") {
                SectionKind kind = words[1] == "vertex" ? SectionKind::Vertex : SectionKind::Fragment;
                if (find(kind)) throw GpuError(where + "a second #pragma " + words[1]);
                current = &sections_.emplace_back(Section{kind, {}, {}});
                continue;
            }
            if (words[1] == "vertex_tinted" && words.size() == 2) {
                vertexTinted_ = true;
                continue;
            }
            if (words[1] == "keywords") {
                for (std::size_t i = 2; i < words.size(); ++i) {
                    if (!isIdentifier(words[i])) throw GpuError(where + "bad keyword '" + words[i] + "'");
                    // Several keywords lines add up, in order of first appearance and without
                    // duplicates.
                    if (std::find(keywords_.begin(), keywords_.end(), words[i]) == keywords_.end()) keywords_.push_back(words[i]);
                }
                continue;
            }
        }
        (current ? current->lines : shared_).push_back(std::move(line));
    }
}

const ShaderSource::Section* ShaderSource::find(SectionKind kind, std::string_view kernelName) const
{
    // The name counts only for kernels; a vertex or fragment section is found by kind alone. The
    // pointer refers into sections_ and lives no longer than this source.
    for (const Section& s : sections_)
        if (s.kind == kind && (kind != SectionKind::Kernel || s.name == kernelName)) return &s;
    return nullptr;
}

std::vector<std::string> ShaderSource::kernelNames() const
{
    std::vector<std::string> names;
    for (const Section& s : sections_)
        if (s.kind == SectionKind::Kernel) names.push_back(s.name);
    return names;
}

std::string ShaderSource::compose(const Section& section, std::span<const std::string> defines) const
{
    // The order is fixed by GLSL and by use: the version comes first, extensions precede code, and
    // the defines come before the shared part so that it can test them.
    std::string out = "#version 450 core\n";
    for (const std::string& extension : extensions_) out += extension + "\n";
    switch (section.kind) {
    case SectionKind::Kernel: out += "#define PEL_COMPUTE 1\n"; break;
    case SectionKind::Vertex: out += "#define PEL_VERTEX 1\n#define PEL_VARYING out\n"; break;
    case SectionKind::Fragment: out += "#define PEL_FRAGMENT 1\n#define PEL_VARYING in\n"; break;
    }
    // The value 1 lets shader code test a keyword with #if as well as #ifdef.
    for (const std::string& d : defines) out += "#define " + d + " 1\n";
    // No line has file -1, so the first line emitted gets a #line directive. Both variables carry
    // over from the shared part to the section.
    int file = -1, next = -1;
    auto emit = [&](const std::vector<Line>& lines) {
        for (const Line& l : lines) {
            if (l.file != file || l.line != next) out += "#line " + std::to_string(l.line) + " " + std::to_string(l.file) + "\n";
            out += l.text;
            out += '\n';
            file = l.file;
            next = l.line + 1;
        }
    };
    emit(shared_);
    emit(section.lines);
    return out;
}

std::string ShaderSource::fileLegend() const
{
    std::string legend = "source ";
    for (std::size_t i = 0; i < files_.size(); ++i) legend += (i ? ", " : "") + std::to_string(i) + " = " + files_[i];
    return legend;
}

}
