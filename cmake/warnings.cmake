# Warning flags shared by every target of the project; sanitizers on request.
function(pelagora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
  # GCC 12 reports std::string copies inlined with optimisation as out of bounds (false positives
  # fixed in later releases); the sanitizer build checks those accesses for real.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
  endif()
  if(PELAGORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Fuzzing: coverage for libFuzzer everywhere, and any sanitizer report ends the run as a finding.
if(PELAGORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(PELAGORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every behaviour includes the reflection header, which carries the JSON library: precompile the
# heavy headers once per target.
function(pelagora_precompile target)
  target_precompile_headers(${target} PRIVATE
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <functional> <map> <memory> <string> <string_view> <unordered_map> <vector>)
endfunction()
