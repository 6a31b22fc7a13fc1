// Fuzz target: one file's text read as a scene, as a prefab and as a data record, by the game's own
// loader. Every outcome but the loader's one-line error (or a load) is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/scene/asset.h"
#include "engine/scene/field_types.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_file.h"

namespace {

void readAsRecord(std::string_view text)
{
    nlohmann::json document;
    std::string error;
    if (!pel::parseJsonText(text, document, error) || !document.is_object()) return;
    auto type = document.find("type");
    const pel::TypeInfo* info = type != document.end() && type->is_string() ? pel::TypeRegistry::find(type->get<std::string>()) : nullptr;
    if (!info || info->isComponent) return;
    auto record = info->createRecord();
    pel::RecordLoadContext context;
    try {
        pel::detail::readRecordInto(*info, record.get(), document, context);
    } catch (const pel::FieldError&) {
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        pel::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto scene = pel::loadSceneText("fuzzed", text);
    } catch (const pel::SceneError&) {
    }
    try {
        pel::Scene scratch("fuzzed prefab");
        pel::loadPrefabTextInto(scratch, "fuzzed", text);
    } catch (const pel::SceneError&) {
    }
    readAsRecord(text);
    return 0;
}
