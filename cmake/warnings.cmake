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
  find_file(PELAGORA_GL_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri NO_DEFAULT_PATH)
endif()

# Sanitizer builds: the program or test runner keeps Mesa's GL driver loaded (see keep_gl_driver.cpp).
function(pelagora_keep_gl_driver target)
  if(PELAGORA_SANITIZE AND PELAGORA_GL_DRIVER)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/keep_gl_driver.cpp)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/keep_gl_driver.cpp TARGET_DIRECTORY ${target} PROPERTIES
                                COMPILE_DEFINITIONS PELAGORA_GL_DRIVER="${PELAGORA_GL_DRIVER}" SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Every behaviour includes the reflection header, which carries the JSON library: precompile the
# heavy headers once per target.
function(pelagora_precompile target)
  target_precompile_headers(${target} PRIVATE
    <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <functional> <map> <memory> <string> <string_view> <unordered_map> <vector>)
endfunction()
