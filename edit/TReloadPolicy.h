#pragma once
// Which files that changed on disk bring in what, while a demo plays: the
// demotrack is read again into the playing demo; a texture in the registry
// is uploaded again where it is; anything else (the script, a model, the
// music, a texture loaded uncached) rebuilds the demo, and so does any
// change while no demo plays. Pure logic on paths; the edit session carries
// the plan out. Main thread.
#include <functional>
#include <set>
#include <string>
#include <utility>

struct TReloadPlan {
    bool rebuild = false;
    std::set<std::string> textures;  // uploaded again in place, before a rebuild too
    bool demotrack = false;          // read again into the playing demo
};

class TReloadPolicy {
public:
    // True for the absolute path of a texture in the registry.
    using TIsTexture = std::function<bool(const std::string& path)>;

    explicit TReloadPolicy(TIsTexture isTexture) : isTexture_(std::move(isTexture)) {}

    // demotrackFile: the playing demo's, absolute; empty when no demo plays
    // or it has none. demoPlaying: a build has succeeded.
    [[nodiscard]] TReloadPlan Plan(const std::set<std::string>& changed, bool demoPlaying,
                                   const std::string& demotrackFile) const;

private:
    TIsTexture isTexture_;
};
