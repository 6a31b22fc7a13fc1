// The automation script interpreter.
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/scene/automation.h"
#include "engine/scene/load_context.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/progress_store.h"

#if __has_include("engine/input/scripted_device.h")
#include "engine/input/scripted_device.h"
#define PELAGORA_HAS_INPUT 1
#else
// Without the input layer, key, mouse and pointer fall through to the handler lookup near the end
// of execute.
#define PELAGORA_HAS_INPUT 0
#endif

namespace pel::app {

// Reads a whole automation script before the first frame, then runs it in stretches, one step per
// frame. parse splits each line into tokens and checks the command, the argument count and most
// numbers, so that such mistakes show at start-up. step hands lines to execute until one has to
// wait for time, frames or a scene, or fails; the waiting state and the next line's index stay in
// Script between frames. A log sink gathers the lines that expect log looks through. The first
// failure sets failed_ and ends the script.
std::vector<Token> tokenize(const std::string& line, std::string& error)
{
    std::vector<Token> tokens;
    Token current;
    // inToken is kept apart from the text so that "" still counts as an argument, an empty one.
    bool inToken = false, inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuotes) {
            // A backslash escapes just a quote or another backslash; before any other character,
            // or at the end of the line, it is plain text.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) current.text += line[++i];
            else if (c == '"') inQuotes = false;
            else current.text += c;
            continue;
        }
        // Within a word # is an ordinary character, so a#b stays one token.
        if (c == '#' && !inToken) break;
        // The carriage return counts as a space, so that a script with Windows line ends reads the
        // same.
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inToken) tokens.push_back(std::move(current));
            // Clears the quoted mark as well as the text, which would otherwise carry over to the
            // next token.
            current = Token{};
            inToken = false;
            continue;
        }
        inToken = true;
        // A quote may open or close inside a word: a"b c"d is the single token ab cd, marked as
        // quoted as a whole.
        if (c == '"') {
            inQuotes = true;
            current.quoted = true;
        } else {
            current.text += c;
        }
    }
    if (inQuotes) {
        error = "a quote is not closed";
        return {};
    }
    if (inToken) tokens.push_back(std::move(current));
    return tokens;
}

namespace {

// Bounds for the number of arguments, the command word not counted. For expect this is a coarse
// test from 2 to 4; checkLine then wants the exact count of the check.
struct CommandShape {
    const char* name;
    std::size_t minArgs;
    std::size_t maxArgs;
};

// Arguments after the command word.
constexpr CommandShape shapes[] = {
    {"wait", 1, 1},   {"frames", 1, 1},     {"key", 2, 2},    {"mouse", 3, 3},     {"pointer", 2, 2},
    {"aim", 1, 1},    {"click-ui", 1, 1},   {"point-at", 1, 1}, {"call", 2, 3},   {"expect", 2, 4},    {"screenshot", 1, 1},
    {"set-store", 3, 3}, {"load", 1, 1}, {"render-every", 1, 1}, {"set", 3, 3}, {"combine-static", 1, 1},
};

// A finite number, written whole (no trailing text, no "nan" or "inf").
bool isNumber(const std::string& s, double& out)
{
    // from_chars takes no leading space or plus sign and ignores the locale, so 0.5 reads alike on
    // every machine.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// A number that a float holds without becoming infinite.
bool isFloat(const std::string& s, float& out)
{
    double d = 0;
    // Tested as a double before the cast: 1e39 is finite there but beyond the largest float, about
    // 3.4e38.
    if (!isNumber(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// "3.0" is no integer here, because reading stops at the point; expect store relies on that to
// choose between int and float.
bool isInteger(const std::string& s, long long& out)
{
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool isInt(const std::string& s, int& out)
{
    long long v = 0;
    // Reading through the wider type lets the range be tested: 3000000000 is read and then
    // refused.
    if (!isInteger(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

// Longer waits than these are a mistake in the script, not a playthrough.
constexpr double kMaxWaitSeconds = 24 * 3600;
constexpr long long kMaxFrames = 100'000'000;

// Words after `expect`, by check (the check's own word included).
struct ExpectShape {
    const char* check;
    std::size_t words;
    const char* form;
};
// expect indexes its tokens by these counts: 4 words for near mean that t[3] and t[4] exist.
constexpr ExpectShape expectShapes[] = {
    {"store", 3, "expect store KEY VALUE"},       {"scene", 2, "expect scene NAME"},
    {"log", 2, "expect log \"LINE\""},           {"active", 3, "expect active PATH true|false"},
    {"text", 3, "expect text PATH \"TEXT\""},     {"field", 4, "expect field PATH TYPE.FIELD VALUE"},
    {"facing", 4, "expect facing PATH YAW PITCH"}, {"near", 4, "expect near PATH OTHER METRES"},
    {"height", 4, "expect height PATH LOWEST HIGHEST"},
};

// The checks that need no scene: numbers, the words of an expect. Empty when the line is sound.
std::string checkLine(const std::vector<Token>& t)
{
    // parse has tested the argument count before this call, so the indexes below exist.
    const std::string& command = t[0].text;
    if (command == "wait") {
        double seconds = 0;
        if (!isNumber(t[1].text, seconds) || seconds < 0 || seconds > kMaxWaitSeconds)
            return "wait: expected seconds from 0 to 86400, found '" + t[1].text + "'";
    } else if (command == "frames" || command == "render-every") {
        long long n = 0;
        // Waiting zero frames is allowed, but drawing every zeroth frame has no meaning.
        long long least = command == "frames" ? 0 : 1;
        if (!isInteger(t[1].text, n) || n < least || n > kMaxFrames)
            return command + ": expected a whole number from " + std::to_string(least) + " to " +
                   std::to_string(kMaxFrames) + ", found '" + t[1].text + "'";
    } else if (command == "set-store") {
        const std::string& type = t[2].text;
        int i = 0;
        float f = 0;
        if (type == "int" && !isInt(t[3].text, i)) return "set-store: expected a whole number an int holds, found '" + t[3].text + "'";
        if (type == "float" && !isFloat(t[3].text, f)) return "set-store: expected a finite number a float holds, found '" + t[3].text + "'";
        if (type != "int" && type != "float" && type != "text") return "set-store: expected int, float or text, found '" + type + "'";
    } else if (command == "mouse" && t[1].text == "move") {
        // The words of mouse button are not looked at here; execute checks them when the line
        // runs.
        float dx = 0, dy = 0;
        if (!isFloat(t[2].text, dx) || !isFloat(t[3].text, dy)) return "mouse move: expected two finite numbers DX DY";
    } else if (command == "pointer") {
        float x = 0, y = 0;
        if (!isFloat(t[1].text, x) || !isFloat(t[2].text, y)) return "pointer: expected two finite numbers X Y";
    } else if (command == "expect") {
        // A check that is found returns at once, either empty for the right count or with the form
        // the line should have.
        for (const auto& shape : expectShapes)
            if (t[1].text == shape.check)
                return t.size() - 1 == shape.words ? std::string() : std::string("expected ") + shape.form;
        return "expect: unknown check '" + t[1].text + "'";
    }
    return {};
}

// The tolerance is 0.0001 up to a size of 1 and grows with the larger number above that: 1000 and
// 1000.05 match (0.1 allowed), 0.5 and 0.5002 do not. A NaN matches nothing.
bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

// Lists are compared item by item so that their numbers get the tolerance too, at any depth of
// nested lists.
bool jsonMatches(const nlohmann::json& found, const nlohmann::json& wanted)
{
    if (found.is_number() && wanted.is_number()) return nearlyEqual(found.get<double>(), wanted.get<double>());
    if (found.is_array() && wanted.is_array()) {
        if (found.size() != wanted.size()) return false;
        for (std::size_t i = 0; i < found.size(); ++i)
            if (!jsonMatches(found[i], wanted[i])) return false;
        return true;
    }
    // Objects end here as well, so numbers inside an object have to be exactly equal.
    return found == wanted;
}

// Object paths in a set line are scene paths, as in the script's other lines.
class ScriptLoadContext final : public LoadContext {
public:
    explicit ScriptLoadContext(Scene& scene) : scene_(scene) {}
    GameObject* resolveObject(std::string_view path) override
    {
        std::string error;
        GameObject* object = automation::resolvePath(scene_, path, error);
        // The set command catches this and reports it as a failure of its line.
        if (!object) throw FieldError(error);
        return object;
    }

private:
    Scene& scene_;
};

// The first component of the type is taken when an object has several. An unregistered type name
// and a missing component both give null, so callers have one message for the two.
Component* componentOfType(GameObject& object, const std::string& typeName)
{
    const TypeInfo* info = TypeRegistry::find(typeName);
    if (!info) return nullptr;
    for (const auto& c : object.components())
        if (TypeRegistry::of(*c) == info) return c.get();
    return nullptr;
}

}

Script::Script()
{
    // The sink holds this, so a Script has to stay at its address until the destructor removes the
    // sink. The line is copied, as the view belongs to the caller.
    logSink_ = Log::addSink([this](std::string_view line) { logSinceExpect_.emplace_back(line); });
}

Script::~Script() { Log::removeSink(logSink_); }

bool Script::load(const std::string& file, std::string& error)
{
    std::error_code ec;
    // On Linux a folder can be opened for reading and then gives no bytes, which would pass for an
    // empty script.
    if (std::filesystem::is_directory(file, ec)) {
        error = file + ": a folder, not a script";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the script";
        return false;
    }
    return parse(in, file, error);
}

// Stops at the first bad line with a message of the form file:line: reason. Lines read before it
// stay in lines_, so the result has to be checked before the script is run.
bool Script::parse(std::istream& in, const std::string& file, std::string& error)
{
    file_ = file;
    lines_.clear();
    std::string text;
    std::size_t total = 0;
    int number = 0;
    auto lineError = [&](const std::string& what) {
        error = file + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    // The last line counts even without a line end. After a closing line end there is one more
    // pass with empty text, which gives no tokens.
    for (bool more = true; more;) {
        // Read by hand rather than with getline, so that a line without end (/dev/zero) stops at the cap.
        text.clear();
        // Blank and comment lines are counted too, so that messages carry the number an editor
        // shows.
        ++number;
        int c = 0;
        while ((c = in.get()) != std::char_traits<char>::eof() && c != '\n') {
            // Tested before the character is added, so a line of exactly the limit passes.
            if (text.size() == ScriptLimits::lineBytes)
                return lineError("the line is longer than " + std::to_string(ScriptLimits::lineBytes) + " bytes");
            text.push_back(static_cast<char>(c));
        }
        more = c == '\n';
        // The extra 1 stands for the line end; without it an endless run of empty lines would
        // never reach the limit.
        total += text.size() + 1;
        if (total > ScriptLimits::scriptBytes)
            return lineError("the script is longer than " + std::to_string(ScriptLimits::scriptBytes) + " bytes");
        std::string tokenError;
        auto tokens = tokenize(text, tokenError);
        // Comes before the test for no tokens, because a failed tokenize returns an empty list as
        // well and the line would be skipped as blank.
        if (!tokenError.empty()) return lineError(tokenError);
        if (tokens.empty()) continue;
        const CommandShape* shape = nullptr;
        for (const auto& s : shapes)
            if (tokens[0].text == s.name) shape = &s;
        if (!shape) return lineError("unknown command '" + tokens[0].text + "'");
        std::size_t args = tokens.size() - 1;
        if (args < shape->minArgs || args > shape->maxArgs) return lineError(std::string(shape->name) + ": wrong number of arguments");
        // Has to follow the argument count test, since checkLine indexes the tokens without
        // looking at their number.
        if (std::string problem = checkLine(tokens); !problem.empty()) return lineError(problem);
        lines_.push_back(ScriptLine{number, std::move(tokens)});
    }
    return true;
}

// Returns false so that callers can write return fail(...). In execute false also means "wait",
// and failed_ is what tells step the two apart.
bool Script::fail(const ScriptLine& line, const std::string& what)
{
    logLine(file_, ":", line.number, ": ", what);
    failed_ = true;
    return false;
}

// Reports the failure itself; a caller that gets null just returns false.
GameObject* Script::resolve(const ScriptLine& line, Scene& scene, const std::string& path)
{
    std::string error;
    GameObject* object = automation::resolvePath(scene, path, error);
    if (!object) fail(line, error);
    return object;
}

// Ends what key press and mouse click began. The names were accepted when they were pressed, so
// the error is not read.
void Script::releasePressedKeys()
{
#if PELAGORA_HAS_INPUT
    std::string error;
    for (const auto& key : keysToRelease_) input::scriptKey(key, false, error);
    for (const auto& button : buttonsToRelease_) input::scriptMouseButton(button, false, error);
#endif
    keysToRelease_.clear();
    buttonsToRelease_.clear();
}

bool Script::step(Scene& scene)
{
    // Comes before the tests for waiting and failure, so a press lasts from one step to the next
    // even when the following line is a long wait.
    releasePressedKeys();
    if (failed_) return false;
    if (waitingForScene_) {
        // The frame loop switches scenes at the end of the frame that asked. Three further steps
        // are let pass, and the fourth ends the script as failed, since a scene file that does not
        // load brings no switch to wait for.
        if (++framesWaitedForScene_ > 3) {
            failed_ = true;
            logLine(file_, ": load: the scene did not load (the line before says why)");
            return false;
        }
        return true;
    }
    // With "frames 3" run in step 10, steps 11 and 12 count down to 2 and 1 and return; step 13
    // reaches 0 and goes on with the next line. "frames 0" and "frames 1" both go on in the next
    // step.
    if (framesLeft_ > 0 && --framesLeft_ > 0) return true;
    if (waitUntil_ >= 0) {
        // The small allowance takes up rounding: a sum of many 1/60 s frames can end a hair below
        // the whole second and would cost one more frame.
        if (Time::unscaledTime() < waitUntil_ - 1e-9) return true;
        waitUntil_ = -1;
    }
    while (next_ < lines_.size()) {
        // The index moves on before the line runs, so a line that waits is not run again when the
        // wait is over.
        const ScriptLine& line = lines_[next_++];
        // For a line that waits this is true and the frame goes on; for a failed one it is false
        // and the loop stops.
        if (!execute(line, scene)) return !failed_;
    }
    logLine(file_, ": script finished, every expect held");
    // False stops the frame before anything of it is run or drawn, so effects of the last lines
    // that need a frame want a wait after them.
    return false;
}

// True lets step run the next line in the same frame; false ends this frame's stretch, for a wait
// or a failure.
bool Script::execute(const ScriptLine& line, Scene& scene)
{
    const auto& t = line.tokens;
    const std::string& command = t[0].text;

    // Numbers were checked when the script was read.
    if (command == "wait") {
        double seconds = 0;
        isNumber(t[1].text, seconds);
        // The step runs before the frame advances the clock, so the wait counts from the time of
        // the previous frame.
        waitUntil_ = Time::unscaledTime() + seconds;
        return false;
    }
    if (command == "frames") {
        isInteger(t[1].text, framesLeft_);
        return false;
    }
    if (command == "load") {
        // This is a note and the load goes on. Names with a folder in them are left out of it.
        if (SceneManager::positionOf(t[1].text) < 0 && t[1].text.find('/') == std::string::npos)
            logLine(file_, ":", line.number, ": note: '", t[1].text, "' is not in the scene list");
        SceneManager::loadScene(t[1].text);
        // The old scene is still active until the end of this frame; without the wait the next
        // lines would act on it.
        waitingForScene_ = true;
        framesWaitedForScene_ = 0;
        return false;
    }
    if (command == "set-store") {
        const std::string& key = t[1].text;
        const std::string& type = t[2].text;
        const std::string& value = t[3].text;
        auto& store = ProgressStore::current();
        int i = 0;
        float f = 0;
        // The tests fill i and f as they go, so a value is stored just when its text fits the
        // type.
        if (type == "int" && isInt(value, i)) store.setInt(key, i);
        else if (type == "float" && isFloat(value, f)) store.setFloat(key, f);
        else if (type == "text") store.setString(key, value);
        else return fail(line, "set-store: expected int, float or text and a value of that type");
        return true;
    }
    if (command == "call") {
        GameObject* object = resolve(line, scene, t[1].text);
        if (!object) return false;
        const std::string& call = t[2].text;
        std::size_t dot = call.find('.');
        // Without a dot the whole text is taken as the type name, and the missing operation is
        // reported further down.
        std::string typeName = call.substr(0, dot);
        Component* component = componentOfType(*object, typeName);
        if (!component) return fail(line, "call: " + object->path() + " has no " + typeName);
        const TypeInfo* info = TypeRegistry::of(*component);
        const OperationInfo* op = dot == std::string::npos ? nullptr : info->operation(call.substr(dot + 1));
        if (!op) return fail(line, "call: " + typeName + " has no operation '" + call.substr(dot == std::string::npos ? call.size() : dot + 1) + "'");
        Arg arg;
        // A missing argument becomes empty text, which fails the Int, Float and Bool tests by
        // itself. Text has to look at the token count instead, because "" is a proper text, and
        // None uses the count to refuse an argument too many.
        std::string text = t.size() > 3 ? t[3].text : "";
        int i = 0;
        float f = 0;
        bool ok = true;
        switch (op->kind) {
        case ArgKind::None: ok = t.size() == 3; break;
        case ArgKind::Int: ok = isInt(text, i); arg = i; break;
        case ArgKind::Float: ok = isFloat(text, f); arg = f; break;
        case ArgKind::Bool: ok = text == "true" || text == "false"; arg = text == "true"; break;
        case ArgKind::Text: ok = t.size() > 3; arg = text; break;
        case ArgKind::Object: {
            GameObject* target = resolve(line, scene, text);
            // resolve has already reported the path, so a second fail here would log the line
            // twice.
            if (!target) return false;
            arg = Ref<GameObject>(target);
            break;
        }
        }
        if (!ok) return fail(line, "call: " + call + " takes " + argKindName(op->kind));
        guardHook(*component, op->name.c_str(), [&] { op->invoke(info->selfOf(component), arg); });
        return true;
    }
    if (command == "set") {
        // The value as a scene file writes it: a number, true or false, a list, a path, a quoted text.
        GameObject* object = resolve(line, scene, t[1].text);
        if (!object) return false;
        const std::string& spec = t[2].text;
        std::size_t dot = spec.find('.');
        Component* component = componentOfType(*object, spec.substr(0, dot));
        if (!component) return fail(line, "set: " + object->path() + " has no " + spec.substr(0, dot));
        const TypeInfo* info = TypeRegistry::of(*component);
        const FieldInfo* field = dot == std::string::npos ? nullptr : info->field(spec.substr(dot + 1));
        if (!field) return fail(line, "set: " + info->name + " has no field '" + spec.substr(dot == std::string::npos ? 0 : dot + 1) + "'");
        // Quotes decide the type: "5" stays text, while a bare 5 is a number and a bare true is a
        // boolean. With false as the last argument a text that is not JSON gives a discarded value
        // instead of an exception.
        nlohmann::json value = t[3].quoted ? nlohmann::json(t[3].text) : nlohmann::json::parse(t[3].text, nullptr, false);
        // This is what lets an object path or a plain word stand without quotes.
        if (value.is_discarded()) value = t[3].text;
        ScriptLoadContext context(scene);
        try {
            // The codec writes straight into the component's field, using the context to turn
            // object paths into objects of this scene.
            field->codec->read(value, field->address(info->selfOf(component)), context);
        } catch (const FieldError& e) {
            return fail(line, "set: " + spec + ": " + e.what());
        }
        return true;
    }
    if (command == "expect") return expect(line, scene);

#if PELAGORA_HAS_INPUT
    std::string error;
    if (command == "key") {
        const std::string& action = t[1].text;
        const std::string& key = t[2].text;
        // These words are not checked while the script is read, so a misspelt one shows when its
        // line runs.
        if (action != "down" && action != "up" && action != "press") return fail(line, "key: expected down, up or press");
        if (!input::scriptKey(key, action != "up", error)) return fail(line, "key: " + error);
        // Noted after the key was accepted; the next step lets it go. A key down has no such entry
        // and holds until a key up.
        if (action == "press") keysToRelease_.push_back(key);
        return true;
    }
    if (command == "mouse") {
        if (t[1].text == "move") {
            float dx = 0, dy = 0;
            if (!isFloat(t[2].text, dx) || !isFloat(t[3].text, dy)) return fail(line, "mouse move: expected DX DY");
            input::scriptMouseMove(dx, dy);
            return true;
        }
        if (t[1].text == "button") {
            const std::string& action = t[2].text;
            const std::string& button = t[3].text;
            if (action != "down" && action != "up" && action != "click") return fail(line, "mouse button: expected down, up or click");
            if (!input::scriptMouseButton(button, action != "up", error)) return fail(line, "mouse button: " + error);
            // As with key press, the button goes up at the start of the next step, so the game
            // sees it held for one frame.
            if (action == "click") buttonsToRelease_.push_back(button);
            return true;
        }
        return fail(line, "mouse: expected move or button");
    }
    if (command == "pointer") {
        float x = 0, y = 0;
        if (!isFloat(t[1].text, x) || !isFloat(t[2].text, y)) return fail(line, "pointer: expected X Y");
        input::scriptPointer(x, y);
        return true;
    }
#endif

    // Commands that engine modules and the game provide: aim, click-ui, screenshot (and key, mouse,
    // pointer when the input layer is not built in).
    if (const automation::Handler* handler = automation::findCommand(command)) {
        std::vector<std::string> args;
        // Handlers get the bare texts without the command word; whether an argument was quoted is
        // lost here.
        for (std::size_t i = 1; i < t.size(); ++i) args.push_back(t[i].text);
        std::string reason;
        if (!(*handler)(scene, args, reason)) return fail(line, command + ": " + reason);
        // The picture is taken when this frame is drawn: the script goes on after it, so a
        // screenshot on the last line is still written.
        if (command == "screenshot") {
            framesLeft_ = 1;
            return false;
        }
        return true;
    }
    // Reached by a command that the table knows but for which no handler is registered.
    return fail(line, command + ": this build has no subsystem for it yet (" +
                          (command == "screenshot" ? std::string("rendering")
                           : command == "aim"     ? std::string("the desktop player")
                           : command == "click-ui" || command == "point-at" ? std::string("the UI")
                                                   : std::string("input")) +
                          " is missing)");
}

// Each check looks once at the state of this moment and does not wait for it to come true, so a
// script puts wait or frames before it where needed.
bool Script::expect(const ScriptLine& line, Scene& scene)
{
    const auto& t = line.tokens;
    const std::string& what = t[1].text;

    if (what == "store") {
        if (t.size() != 4) return fail(line, "expect store: expected KEY VALUE");
        const std::string& key = t[2].text;
        const Token& value = t[3];
        auto& store = ProgressStore::current();
        long long i = 0;
        double f = 0;
        // The way the value is written picks the kind of entry read: "5" a text, 5 an int, 5.0 a
        // float. The integer test comes before the number test because 5 would pass both.
        if (value.quoted) {
            std::string found = store.getString(key);
            if (found != value.text) return fail(line, "expected store \"" + key + "\" = \"" + value.text + "\", found \"" + found + "\"");
        } else if (isInteger(value.text, i)) {
            int found = store.getInt(key);
            if (found != i) return fail(line, "expected store \"" + key + "\" = " + value.text + ", found " + std::to_string(found));
        } else if (isNumber(value.text, f)) {
            // NaN as the fallback equals nothing, so a missing key fails even against 0.0.
            float found = store.getFloat(key, std::nanf(""));
            if (!nearlyEqual(found, f)) {
                std::ostringstream s;
                s << found;
                return fail(line, "expected store \"" + key + "\" = " + value.text + ", found " + s.str());
            }
        } else {
            return fail(line, "expect store: the value is a number, or a text in quotes");
        }
        return true;
    }
    if (what == "scene") {
        const std::string& found = SceneManager::activeSceneName();
        if (found != t[2].text) return fail(line, "expected scene " + t[2].text + ", found " + found);
        return true;
    }
    if (what == "log") {
        // The lines up to the one found are used up, so that expects in a row follow the log's order.
        auto found = std::find(logSinceExpect_.begin(), logSinceExpect_.end(), t[2].text);
        // Taken before the list is cleared, since the message gives the count.
        std::size_t count = logSinceExpect_.size();
        if (found == logSinceExpect_.end()) {
            logSinceExpect_.clear();
            return fail(line, "expected the log line \"" + t[2].text + "\" since the previous expect log, found " +
                                  std::to_string(count) + " other lines");
        }
        // The found line goes too. With A, B and C gathered, expecting B leaves C, and expecting A
        // after that fails.
        logSinceExpect_.erase(logSinceExpect_.begin(), found + 1);
        return true;
    }

    // The checks from here on begin with an object path in t[2].
    if (t.size() < 4 && what != "text") return fail(line, "expect " + what + ": expected PATH and a value");
    if (t.size() < 4) return fail(line, "expect text: expected PATH \"TEXT\"");
    GameObject* object = resolve(line, scene, t[2].text);
    if (!object) return false;

    if (what == "active") {
        if (t[3].text != "true" && t[3].text != "false") return fail(line, "expect active: expected true or false");
        bool wanted = t[3].text == "true";
        if (object->activeInHierarchy() != wanted)
            return fail(line, "expected " + object->path() + " active " + t[3].text + ", found " + (wanted ? "false" : "true"));
        return true;
    }
    if (what == "text") {
        // The first component with a text field named "text" (the UI's labels).
        for (const auto& c : object->components()) {
            const TypeInfo* info = TypeRegistry::of(*c);
            const FieldInfo* field = info ? info->field("text") : nullptr;
            // The kind is tested because the cast below holds just for a field stored as
            // std::string; a field named text of another kind is passed over.
            if (!field || field->codec->kind != "text") continue;
            const auto& found = *static_cast<const std::string*>(field->address(info->selfOf(c.get())));
            if (found != t[3].text) return fail(line, "expected text \"" + t[3].text + "\" at " + object->path() + ", found \"" + found + "\"");
            return true;
        }
        return fail(line, "expect text: " + object->path() + " has no text label");
    }
    if (what == "facing") {
        float yaw = 0, pitch = 0;
        if (!isFloat(t[3].text, yaw) || !isFloat(t[4].text, pitch)) return fail(line, "expect facing: expected PATH YAW PITCH in degrees");
        // Heading from +z toward +x; pitch positive looking down, as the desktop look counts it.
        Vec3 f = object->transform().forward();
        // A forward of (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
        float foundYaw = glm::degrees(std::atan2(f.x, f.z));
        // Rounding can leave f.y slightly beyond 1, where asin gives NaN; a NaN would slip through
        // the comparison below, and the check would hold.
        float foundPitch = -glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
        // remainder brings the difference into -180 to 180, so 359 and -1 count as equal. A
        // difference of exactly 1 degree still holds.
        if (std::fabs(std::remainder(foundYaw - yaw, 360.0f)) > 1 || std::fabs(foundPitch - pitch) > 1) {
            std::ostringstream found;
            found.precision(1);
            found << std::fixed << foundYaw << " " << foundPitch;
            return fail(line, "expected " + object->path() + " facing " + t[3].text + " " + t[4].text + ", found " + found.str());
        }
        return true;
    }
    if (what == "near") {
        float metres = 0;
        if (!isFloat(t[4].text, metres) || metres < 0) return fail(line, "expect near: expected PATH OTHER METRES");
        GameObject* other = resolve(line, scene, t[3].text);
        if (!other) return false;
        // Measured between the two transforms' positions, not between surfaces; a distance of
        // exactly METRES holds.
        float apart = glm::distance(object->transform().position(), other->transform().position());
        if (apart > metres) {
            std::ostringstream found;
            found.precision(3);
            found << std::fixed << apart;
            return fail(line, "expected " + object->path() + " within " + t[4].text + " m of " + other->path() + ", found " + found.str() + " m");
        }
        return true;
    }
    if (what == "height") {
        float lowest = 0, highest = 0;
        if (!isFloat(t[3].text, lowest) || !isFloat(t[4].text, highest)) return fail(line, "expect height: expected PATH LOWEST HIGHEST");
        Vec3 at = object->transform().position();
        // Both bounds belong to the range.
        if (at.y < lowest || at.y > highest) {
            std::ostringstream found;
            found.precision(3);
            found << std::fixed << at.y << " (at " << at.x << " " << at.y << " " << at.z << ")";
            return fail(line, "expected " + object->path() + " at a height from " + t[3].text + " to " + t[4].text + ", found " + found.str());
        }
        return true;
    }
    if (what == "field") {
        if (t.size() != 5) return fail(line, "expect field: expected PATH TYPE.FIELD VALUE");
        const std::string& spec = t[3].text;
        std::size_t dot = spec.find('.');
        Component* component = componentOfType(*object, spec.substr(0, dot));
        if (!component) return fail(line, "expect field: " + object->path() + " has no " + spec.substr(0, dot));
        const TypeInfo* info = TypeRegistry::of(*component);
        // TYPE.FIELD, or TYPE.FIELD.PART... for a part of a nested value (Rigidbody.constraints.freezePositionX).
        std::size_t partDot = dot == std::string::npos ? dot : spec.find('.', dot + 1);
        // In Rigidbody.constraints.freezePositionX the dots are at 9 and 21, so the field name
        // starts at 10 and has 21 - 9 - 1 = 11 characters.
        std::string fieldName = dot == std::string::npos ? spec : spec.substr(dot + 1, partDot == std::string::npos ? partDot : partDot - dot - 1);
        const FieldInfo* field = dot == std::string::npos ? nullptr : info->field(fieldName);
        if (!field) return fail(line, "expect field: " + info->name + " has no field '" + fieldName + "'");
        // The field is turned into JSON by its codec, so the wanted value is written as a scene
        // file writes it.
        nlohmann::json found = field->codec->write(field->address(info->selfOf(component)));
        // Each pass goes one level down into the value and ends after the last part of the name.
        while (partDot != std::string::npos) {
            std::size_t next = spec.find('.', partDot + 1);
            std::string part = spec.substr(partDot + 1, next == std::string::npos ? next : next - partDot - 1);
            if (!found.is_object() || !found.contains(part))
                return fail(line, "expect field: " + spec + ": the value has no part '" + part + "'");
            // The part is copied out first: it lives inside found, and assigning it directly would
            // overwrite its own owner.
            nlohmann::json inner = found[part];
            found = std::move(inner);
            partDot = next;
        }
        nlohmann::json wanted;
        if (t[4].quoted) wanted = t[4].text;
        else wanted = nlohmann::json::parse(t[4].text, nullptr, false);
        // The same reading as in set: a bare word that is not JSON is compared as text.
        if (wanted.is_discarded()) wanted = t[4].text;
        if (!jsonMatches(found, wanted))
            return fail(line, "expected " + object->path() + " " + spec + " = " + wanted.dump() + ", found " + found.dump());
        return true;
    }
    return fail(line, "expect: unknown check '" + what + "'");
}

}
