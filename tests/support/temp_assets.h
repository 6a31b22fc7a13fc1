// Test support: a throwaway assets folder that the asset library reads from while it lives.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/scene/asset.h"

namespace pel::test {

// Redirects the library's global root while it lives. Nested instances must end in reverse order,
// since each restores the root it found.
class TempAssets {
public:
    TempAssets()
    {
        previous_ = AssetLibrary::root();
        // The process id separates parallel test runs and the counter separates instances within
        // one: process 4242 gets "pelagora-assets-4242-0", then "pelagora-assets-4242-1".
        root_ = std::filesystem::temp_directory_path() / ("pelagora-assets-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(counter()++));
        std::filesystem::create_directories(root_);
        AssetLibrary::setRoot(root_.string());
    }
    ~TempAssets()
    {
        // Restored before the folder goes, so the library never points at a deleted root.
        AssetLibrary::setRoot(previous_);
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& name, const std::string& text) const
    {
        auto path = root_ / name;
        // Lets a name such as "a/b.txt" create its subfolder first.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    const std::filesystem::path& root() const { return root_; }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path root_;
    std::string previous_;
};

}
