#pragma once
// A linked shader program; compile and link errors come back as text.
#include <string>

namespace platform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `header` is the context's "#version" line (Window::shaderHeader()).
    bool build(const char* header, const char* vertex, const char* fragment, std::string& error);
    unsigned id() const { return id_; }
    int uniform(const char* name) const;
    void use() const;

private:
    unsigned id_ = 0;
};

}  // namespace platform
