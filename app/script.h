// Automation scripts: one command a line, run at the start of frames, driving the real input
// layer and checking outcomes. A failed expect names the script's file and line.
//
//   wait SECONDS | frames N | key down|up|press KEY | mouse move DX DY |
//   mouse button down|up|click left|right | pointer X Y | aim PATH | click-ui PATH | point-at PATH |
//   call PATH TYPE.OPERATION [ARG] | expect store KEY VALUE | expect text PATH "TEXT" |
//   expect active PATH true|false | expect field PATH TYPE.FIELD VALUE | expect log "LINE" |
//   expect facing PATH YAW PITCH (the object's forward, in degrees, within one degree) |
//   expect near PATH OTHER METRES (world positions at most that far apart) |
//   expect height PATH LOWEST HIGHEST (the world y, in metres) |
//   expect scene NAME | screenshot FILE | set-store KEY int|float|text VALUE | load SCENE |
//   render-every N (headless: draw every n-th frame from now on) | set PATH TYPE.FIELD VALUE
//
// expect field TYPE.FIELD.PART compares a part of a nested value (Rigidbody.constraints.freezePositionX).
// set writes a reflected field as a scene file would (VALUE in JSON: 3, true, [1,2], "text").
// expect log finds a line logged since the line the previous one found. A screenshot is taken as
// that frame is drawn; the script goes on with the next frame.
// PATH: /Deck/Crates/"Crate 3" (quote names with blanks), or @Type / @Type#2: the first (second)
// object in scene order, inactive ones included, that carries a component of that type.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace pel {
class GameObject;
class Scene;
}

namespace pel::app {

struct Token {
    std::string text;
    bool quoted = false;
};

struct ScriptLine {
    int number;
    std::vector<Token> tokens;
};

// Splits a line into tokens: blanks separate, double quotes group (and are dropped), # starts a comment.
std::vector<Token> tokenize(const std::string& line, std::string& error);

// What one script may hold: far above any playthrough, low enough that /dev/zero is refused at once.
struct ScriptLimits {
    static constexpr std::size_t lineBytes = 4096;
    static constexpr std::size_t scriptBytes = 1u << 20;
};

class Script {
public:
    // Reads and checks the whole file (a folder is refused); false with "file:line: reason" in error.
    bool load(const std::string& file, std::string& error);
    // The same from a stream; `file` names it in messages.
    bool parse(std::istream& in, const std::string& file, std::string& error);
    // Runs commands until one waits. Returns false when the run is over: see finished()/failed().
    bool step(Scene& scene);

    bool failed() const { return failed_; }
    const std::string& file() const { return file_; }

    // Called after each scene switch (so `load` can go on).
    void sceneSwitched() { waitingForScene_ = false; }

private:
    // Executes one line; false when it asked to wait.
    bool execute(const ScriptLine& line, Scene& scene);
    bool expect(const ScriptLine& line, Scene& scene);
    bool fail(const ScriptLine& line, const std::string& what);
    GameObject* resolve(const ScriptLine& line, Scene& scene, const std::string& path);
    void releasePressedKeys();

    std::string file_;
    std::vector<ScriptLine> lines_;
    std::size_t next_ = 0;
    bool failed_ = false;
    double waitUntil_ = -1;
    long long framesLeft_ = 0;
    bool waitingForScene_ = false;
    int framesWaitedForScene_ = 0;
    std::vector<std::string> keysToRelease_;
    std::vector<std::string> buttonsToRelease_;
    std::vector<std::string> logSinceExpect_;
    int logSink_ = 0;

public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
};

}
