#pragma once
// GL past 1.1 (shaders, buffer objects, samplers, float textures) through
// libepoxy, which looks each entry point up in the current context at its
// first call, so nothing depends on what the system's libGL exports. It
// replaces GL/gl.h and GL/glext.h and refuses to follow them: include this
// before any other header that brings GL into the translation unit.
#include <epoxy/gl.h>
