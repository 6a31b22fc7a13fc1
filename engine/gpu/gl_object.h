// GlObject: a GL name with the context it belongs to, so a name from a context that is gone or not
// current is never used or deleted by mistake. Kept free of GL headers for the public ones.
#pragma once

#include <cstdint>

#include "engine/gpu/context.h"

namespace pel::gpu {

struct GlObject {
    unsigned id = 0;
    std::uint32_t context = 0;

    bool live() const { return id != 0 && context == currentContextId(); }
    void adopt(unsigned name)
    {
        id = name;
        context = currentContextId();
    }
    // Forgets the name; returns it when it belongs to the current context (the caller deletes it).
    unsigned release()
    {
        unsigned name = live() ? id : 0;
        id = 0;
        context = 0;
        return name;
    }
};

}
