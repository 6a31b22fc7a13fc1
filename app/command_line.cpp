// Command-line parsing: every flag takes at most one value; unknown flags are an error.
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/scene/json_file.h"

namespace pel::app {

// Walks the arguments once, left to right, and fills an Options whose defaults stand for the flags
// not given. A flag with a value takes the argument after it. Numbers go through one template that
// wants the whole text used up; the caller then tests the range. The first bad flag or value ends
// the walk with an empty result and a message in error. The usage text is separate from the
// parser, so a new flag has to be added in both.
const char* usage()
{
    return "usage: pelagora [options]\n"
           "  --scene NAME        start in this scene (default: the first of the scene list)\n"
           "  --headless          no window: render offscreen through EGL\n"
           "  --width N           headless framebuffer width (default 1280)\n"
           "  --height N          headless framebuffer height (default 720)\n"
           "  --frames N          stop after N frames\n"
           "  --render-every N    headless: draw every N-th frame only (scripted playthroughs)\n"
           "  --dt SECONDS        fixed frame time (default: real time; 1/60 s headless)\n"
           "  --seed N            seed of the random source (default 0)\n"
           "  --data-dir DIR      where the progress store lives (default $XDG_DATA_HOME/pelagora)\n"
           "  --log FILE          write the log to FILE (default $XDG_STATE_HOME/pelagora/pelagora.log)\n"
           "  --script FILE       run an automation script; exit 1 when an expect fails\n"
           "  --screenshot FILE   write the last frame as PNG\n"
           "  --check-scenes      validate every scene, prefab and data record, then exit\n"
           "  --check-dialogue FILE  list a dialogue file's groups and dialogues and check its references\n"
           "  --help              this text\n";
}

namespace {

// T comes from the Options field passed as out, so the field's type sets the range: for the
// unsigned 32-bit seed both "-1" and "4294967296" fail.
template <class T>
bool parseNumber(const std::string& text, T& out)
{
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        // Empty text needs its own test: strtod uses none of it and leaves end on the terminator,
        // as a complete number does. "0.5s" stops at the s, and "inf" is read but is not finite.
        if (text.empty() || *end != '\0' || !std::isfinite(v)) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // from_chars reports success for "12x" as well, with ptr left on the x, so the end is
        // compared too.
        return ec == std::errc() && ptr == text.data() + text.size();
    }
}

}

// Each flag writes its own field, so the last of a repeated flag wins.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves i onto the value, so that the loop's ++i reaches the next flag. The next argument
        // is taken as it stands: "--log --headless" logs to a file named --headless.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            out = args[++i];
            if (out.empty()) {
                // An empty --data-dir would quietly mean the player's own store.
                error = flag + " needs a value, found an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        if (flag == "--headless") o.headless = true;
        else if (flag == "--check-scenes") o.checkScenes = true;
        else if (flag == "--help" || flag == "-h") o.help = true;
        else if (flag == "--scene") {
            if (!value(o.scene)) return {};
            if (std::string problem = assetNameProblem(o.scene); !problem.empty()) {
                error = "--scene: " + problem;
                return {};
            }
        }
        else if (flag == "--data-dir") { if (!value(o.dataDir)) return {}; }
        else if (flag == "--log") { if (!value(o.logFile)) return {}; }
        else if (flag == "--script") {
            if (!value(o.script)) return {};
            std::error_code ec;
            // With an error_code this does not throw; a missing path gives false and is left for
            // Script::load to report.
            if (std::filesystem::is_directory(o.script, ec)) {
                error = "--script: '" + o.script + "' is a folder, not a script";
                return {};
            }
        }
        else if (flag == "--screenshot") { if (!value(o.screenshot)) return {}; }
        else if (flag == "--check-dialogue") { if (!value(o.checkDialogue)) return {}; }
        else if (flag == "--frames" || flag == "--seed" || flag == "--width" || flag == "--height" || flag == "--dt" ||
                   flag == "--render-every") {
            if (!value(v)) return {};
            // The range is tested after a successful parse. "--frames 0" passes and runs no frame,
            // "--frames -1" is refused although -1 is the default for no limit, and "--dt 0" is
            // refused because 0 stands for no fixed time.
            bool ok = flag == "--frames" ? parseNumber(v, o.frames) && o.frames >= 0
                    : flag == "--seed"   ? parseNumber(v, o.seed)
                    : flag == "--width"  ? parseNumber(v, o.width) && o.width > 0
                    : flag == "--height" ? parseNumber(v, o.height) && o.height > 0
                    : flag == "--render-every" ? parseNumber(v, o.renderEvery) && o.renderEvery > 0
                                         : parseNumber(v, o.dt) && o.dt > 0 && o.dt <= 1;
            if (!ok) {
                error = flag + ": not a valid value: '" + v + "'";
                return {};
            }
        } else {
            error = "unknown option '" + flag + "'";
            return {};
        }
    }
    return o;
}

}
