/*
 * Sorts the changed paths into one plan: the demotrack file, textures the callback recognizes, and
 * a rebuild for anything else.
 */
#include "edit/TReloadPolicy.h"

TReloadPlan TReloadPolicy::Plan(const std::set<std::string>& changed, bool demoPlaying,
                                const std::string& demotrackFile) const
{
    TReloadPlan plan;
    // Without a playing demo nothing can be patched in place: any change rebuilds, none does
    // nothing.
    if (!demoPlaying) {
        plan.rebuild = !changed.empty();
        return plan;
    }
    for (const std::string& path : changed) {
        if (path == demotrackFile) {
            plan.demotrack = true;
        } else if (isTexture_(path)) {
            plan.textures.insert(path);
        } else {
            plan.rebuild = true;
        }
    }
    // A rebuild reads the demotrack afresh.
    plan.demotrack = plan.demotrack && !plan.rebuild;
    return plan;
}
