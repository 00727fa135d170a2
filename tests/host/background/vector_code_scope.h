#pragma once

#include <string>

#include "host/background/segmentation/vector_code.h"

// Runs the segmentation layers on their vector paths or on their plain C++
// paths while it lives, then back on the vector paths (where the CPU has them).
class VectorCodeScope
{
public:
    explicit VectorCodeScope(bool vector) { velmarine::host::segmentation::setVectorCodeEnabled(vector); }
    ~VectorCodeScope() { velmarine::host::segmentation::setVectorCodeEnabled(true); }
    VectorCodeScope(const VectorCodeScope &) = delete;
    VectorCodeScope &operator=(const VectorCodeScope &) = delete;

    static std::string name(bool vector) { return vector ? "vector code" : "plain code"; }
};
