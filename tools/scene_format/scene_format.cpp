// scene_format [--check] [FILE...]: writes scene, prefab and data files in their canonical text.
//
// Without files it takes every .json under the asset root's scenes/, prefabs/ and data/ (the files
// `pelagora --check-scenes` checks). --check rewrites nothing: it names each file not canonical and
// exits 1 if there is one.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/scene/asset.h"
#include "engine/scene/canonical_json.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    bool check = false;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--check") check = true;
        else if (arg.starts_with("-")) {
            std::cerr << "usage: scene_format [--check] [FILE...]\n";
            return arg == "--help" ? 0 : 2;
        } else files.push_back(arg);
    }
    if (files.empty())
        for (const auto& folder : pel::canonicalFolders())
            for (auto& file : pel::jsonFilesUnder(fs::path(pel::AssetLibrary::root()) / folder))
                files.push_back(std::move(file));

    int failures = 0, rewritten = 0;
    for (const auto& file : files) {
        std::string text, canonical, error;
        if (!pel::canonicalizeFile(file, text, canonical, error)) {
            std::cerr << file.string() << ": " << error << "\n";
            ++failures;
            continue;
        }
        if (canonical == text) continue;
        if (check) {
            std::cout << file.string() << ": not in the canonical format\n";
            ++failures;
            continue;
        }
        // Write beside the file and rename, so a failed write never leaves half a scene.
        fs::path temporary = file;
        temporary += ".formatting";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << canonical;
            if (!out.flush()) {
                out.close();
                std::error_code ignored;
                fs::remove(temporary, ignored);
                std::cerr << file.string() << ": cannot be written\n";
                ++failures;
                continue;
            }
        }
        std::error_code renamed;
        fs::rename(temporary, file, renamed);
        if (renamed) {
            fs::remove(temporary, renamed);
            std::cerr << file.string() << ": cannot be replaced\n";
            ++failures;
            continue;
        }
        std::cout << file.string() << ": reformatted\n";
        ++rewritten;
    }
    if (!check) std::cout << "scene_format: " << files.size() << " files, " << rewritten << " reformatted\n";
    return failures == 0 ? 0 : 1;
}
